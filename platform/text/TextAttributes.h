#pragma once

// The attributes of a stretch of text, as a dictionary from attribute name
// (TextAttributeNames.h) to value. It is what the Parts call "the attributes
// at index N": TextStorage answers one per run, and takes one to set, add or
// replace attributes. Character attributes map onto a QTextCharFormat; the
// paragraph style onto the block format of the paragraph.

#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextShadow.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextFormat>
#include <QVariantMap>
#include <optional>

class QPaintDevice;

namespace platform::text {

class TextAttributes
{
public:
    // Where the attributes without a Qt property of their own live in the
    // formats of a text document.
    enum Property
    {
        UnderlineStyleProperty = QTextFormat::UserProperty + 1,  // int
        BaselineOffsetProperty,                                  // double
        StrokeWidthProperty,                                     // double
        StrokeColorProperty,                                     // QColor
        ShadowProperty,                                          // TextShadow
        TextTagProperty,                                         // CCTextTagAttribute
        TextListProperty,                                        // CCTextList
        AnchorTextProperty,                                      // bool
        LigatureProperty,                                        // int
        AttachmentProperty = QTextFormat::UserProperty + 15,     // TextAttachment
        ParagraphStyleProperty = QTextFormat::UserProperty + 20, // on block formats
    };

    TextAttributes() = default;
    explicit TextAttributes(const QVariantMap& map);

    bool isEmpty() const { return mMap.isEmpty(); }
    qsizetype count() const { return mMap.size(); }
    bool contains(QLatin1StringView key) const { return mMap.contains(QString(key)); }
    bool contains(const QString& key) const { return mMap.contains(key); }
    QVariant value(QLatin1StringView key) const { return mMap.value(QString(key)); }
    QVariant value(const QString& key) const { return mMap.value(key); }
    QStringList keys() const { return mMap.keys(); }
    const QVariantMap& map() const { return mMap; }

    // An invalid value removes the key. A font is stored in its normal form.
    void insert(const QString& key, const QVariant& value);
    void insert(QLatin1StringView key, const QVariant& value) { insert(QString(key), value); }
    void remove(const QString& key) { mMap.remove(key); }
    void remove(QLatin1StringView key) { mMap.remove(QString(key)); }
    // Adds the other's entries; they win over equal keys.
    void add(const TextAttributes& other);

    // Typed access; the defaults are the platform's for absent attributes.
    QFont font() const; // defaultFont() when none
    std::optional<QFont> fontIfAny() const;
    QColor foregroundColor() const; // invalid when none
    QColor backgroundColor() const; // invalid when none
    double kern() const;            // 0 when none
    double baselineOffset() const;  // 0 when none
    int underlineStyle() const;     // 0 when none
    // 1 (standard ligatures) when none. Qt 6.4 can only switch shaping off
    // for a run, so 0 lays the run out unshaped (no ligatures, and no pair
    // kerning of the font either), and 2 shows the standard ligatures.
    int ligature() const;
    double strokeWidth() const;     // 0 when none
    std::optional<ParagraphStyle> paragraphStyle() const;

    void setFont(const QFont& font) { insert(attrKey("NSFont"), QVariant::fromValue(font)); }
    void setParagraphStyle(const ParagraphStyle& style);

    // The font every text without a font attribute is set in: the
    // application's font family at 12 points.
    static QFont defaultFont();
    // The font reduced to what the attribute keeps: family, size, weight,
    // italic. Equal fonts compare equal after a round trip through a format.
    static QFont normalizedFont(const QFont& font);

    // Font sizes in the formats of a text document are the model's points
    // times this factor, and documents are laid out on a 96-dpi device
    // (layoutDevice()): a glyph of a 12-point font then covers 12 units, as
    // on a 72-dpi device, but Qt applies absolute letter spacing (the kern)
    // unscaled only at 96 dpi.
    static constexpr double kFormatPointScale = 0.75;
    static QPaintDevice* layoutDevice();
    // A model font as Qt lays it out on layoutDevice(), for metrics.
    static QFont layoutFont(const QFont& modelFont);

    // The character part as a format (the paragraph style is left out).
    QTextCharFormat charFormat() const;
    // The attributes a character with these formats has. The paragraph style
    // comes from the block format when it carries one.
    static TextAttributes fromFormats(const QTextCharFormat& chars, const QTextBlockFormat& block);
    // Only the character part.
    static TextAttributes fromCharFormat(const QTextCharFormat& chars);

    bool operator==(const TextAttributes& other) const { return mMap == other.mMap; }
    bool operator!=(const TextAttributes& other) const { return !(*this == other); }

private:
    static QString attrKey(const char* name) { return QString::fromLatin1(name); }
    QVariantMap mMap;
};

} // namespace platform::text
