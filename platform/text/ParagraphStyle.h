#pragma once

// The paragraph attributes of an attributed text: alignment, indents, line
// and paragraph spacing, line height limits and tab stops. Values are points.
// A text stores one style per paragraph; a paragraph without one lays out
// with defaultStyle().

#include "platform/text/TextTab.h"

#include <QList>
#include <QMetaType>
#include <Qt>

namespace platform::text {

class ParagraphStyle
{
public:
    // The platform's alignment values, as archives store them.
    enum class Alignment
    {
        Left = 0,
        Right = 1,
        Center = 2,
        Justified = 3,
        Natural = 4,
    };

    // The platform's line break modes.
    enum LineBreakMode
    {
        WordWrapping = 0,
        CharWrapping = 1,
        Clipping = 2,
        TruncatingHead = 3,
        TruncatingTail = 4,
        TruncatingMiddle = 5,
    };

    // The platform's default: natural alignment, no spacing or indents, and
    // twelve left tab stops 28 points apart.
    ParagraphStyle();
    static const ParagraphStyle& defaultStyle();

    Alignment alignment = Alignment::Natural;
    double lineSpacing = 0.0;            // added below every line
    double paragraphSpacing = 0.0;       // added below the paragraph
    double paragraphSpacingBefore = 0.0; // added above the paragraph
    // One of the three spacings by the number the text objects use for it:
    // 0 line spacing, 1 spacing before, 2 spacing after; 0 for any other.
    double spacingOfType(int type) const
    {
        switch (type) {
        case 0:
            return lineSpacing;
        case 1:
            return paragraphSpacingBefore;
        case 2:
            return paragraphSpacing;
        default:
            return 0.0;
        }
    }
    double headIndent = 0.0;          // start of every line but the first
    double firstLineHeadIndent = 0.0; // start of the first line
    double tailIndent = 0.0;          // > 0: line end from the start; <= 0: from the end
    double minimumLineHeight = 0.0;
    double maximumLineHeight = 0.0;  // 0: no limit
    double lineHeightMultiple = 0.0; // 0: natural height
    double defaultTabInterval = 0.0;
    int lineBreakMode = WordWrapping;
    QList<TextTab> tabStops;

    // Horizontal alignment for the Qt layout; natural is left.
    Qt::Alignment qtAlignment() const;

    bool operator==(const ParagraphStyle& other) const;
    bool operator!=(const ParagraphStyle& other) const { return !(*this == other); }
};

} // namespace platform::text

Q_DECLARE_METATYPE(platform::text::ParagraphStyle)
