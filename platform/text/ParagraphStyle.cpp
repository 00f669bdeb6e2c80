#include "platform/text/ParagraphStyle.h"

namespace platform::text {

ParagraphStyle::ParagraphStyle()
{
    tabStops.reserve(12);
    for (int i = 1; i <= 12; ++i)
        tabStops.append(TextTab(TextTab::Type::Left, 28.0 * i));
}

const ParagraphStyle& ParagraphStyle::defaultStyle()
{
    static const ParagraphStyle style;
    return style;
}

Qt::Alignment ParagraphStyle::qtAlignment() const
{
    switch (alignment) {
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Justified:
        return Qt::AlignJustify;
    case Alignment::Left:
    case Alignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

bool ParagraphStyle::operator==(const ParagraphStyle& o) const
{
    return alignment == o.alignment && lineSpacing == o.lineSpacing &&
           paragraphSpacing == o.paragraphSpacing &&
           paragraphSpacingBefore == o.paragraphSpacingBefore && headIndent == o.headIndent &&
           firstLineHeadIndent == o.firstLineHeadIndent && tailIndent == o.tailIndent &&
           minimumLineHeight == o.minimumLineHeight && maximumLineHeight == o.maximumLineHeight &&
           lineHeightMultiple == o.lineHeightMultiple &&
           defaultTabInterval == o.defaultTabInterval && lineBreakMode == o.lineBreakMode &&
           tabStops == o.tabStops;
}

} // namespace platform::text
