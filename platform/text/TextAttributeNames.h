#pragma once

// Names of the attributes an attributed text carries, as the keys of its
// attribute dictionaries. The platform's names are those its keyed archives
// store (so texts written there read here and back); the "QV" names are the
// application's own.

#include <QLatin1StringView>

namespace platform::text::attr {

inline constexpr QLatin1StringView Font{"NSFont"};                       // QFont
inline constexpr QLatin1StringView ForegroundColor{"NSColor"};           // QColor
inline constexpr QLatin1StringView BackgroundColor{"NSBackgroundColor"}; // QColor
inline constexpr QLatin1StringView Kern{"NSKern"};                       // double, points
inline constexpr QLatin1StringView BaselineOffset{"NSBaselineOffset"};   // double, points up
inline constexpr QLatin1StringView Underline{"NSUnderline"};             // int style, 0 none
inline constexpr QLatin1StringView Ligature{"NSLigature"}; // int: 0 none, 1 standard (absent), 2 all
inline constexpr QLatin1StringView StrokeWidth{"NSStrokeWidth"};         // double, % of size
inline constexpr QLatin1StringView StrokeColor{"NSStrokeColor"};         // QColor
inline constexpr QLatin1StringView Shadow{"NSShadow"};                   // TextShadow
inline constexpr QLatin1StringView ParagraphStyle{"NSParagraphStyle"};   // ParagraphStyle
inline constexpr QLatin1StringView Attachment{"NSAttachment"};           // TextAttachment, on U+FFFC

// The data field a run belongs to (CCTextTagAttribute).
inline constexpr QLatin1StringView TextTag{"QVTextTag"};
// The list a paragraph is an item of (CCTextList).
inline constexpr QLatin1StringView TextList{"QVTextList"};
// Anchored text (bool).
inline constexpr QLatin1StringView AnchorText{"QVAnchorText"};
// Not a text attribute: the option of a tab stop that a list put in front of
// the paragraph's own tab stops.
inline constexpr QLatin1StringView TextListTab{"QVTextListTab"};

} // namespace platform::text::attr
