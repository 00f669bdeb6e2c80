#include "platform/text/TextAttributes.h"

#include "platform/text/CCTextList.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextAttributeNames.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <cmath>

namespace platform::text {

namespace {

QColor colorOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QColor)
        return v.value<QColor>();
    return QColor();
}

// Undoes kFormatPointScale, without the last-bit noise of the division.
double modelSize(double formatSize)
{
    return std::round(formatSize / TextAttributes::kFormatPointScale * 1.0e6) / 1.0e6;
}

double numberOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

} // namespace

TextAttributes::TextAttributes(const QVariantMap& map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        insert(it.key(), it.value());
}

void TextAttributes::insert(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        mMap.remove(key);
        return;
    }
    if (key == attr::Font && value.typeId() == QMetaType::QFont) {
        mMap.insert(key, QVariant::fromValue(normalizedFont(value.value<QFont>())));
        return;
    }
    mMap.insert(key, value);
}

void TextAttributes::add(const TextAttributes& other)
{
    for (auto it = other.mMap.constBegin(); it != other.mMap.constEnd(); ++it)
        mMap.insert(it.key(), it.value());
}

QFont TextAttributes::font() const
{
    return fontIfAny().value_or(defaultFont());
}

std::optional<QFont> TextAttributes::fontIfAny() const
{
    const QVariant v = value(attr::Font);
    if (v.typeId() == QMetaType::QFont)
        return v.value<QFont>();
    return std::nullopt;
}

QColor TextAttributes::foregroundColor() const
{
    return colorOf(value(attr::ForegroundColor));
}

QColor TextAttributes::backgroundColor() const
{
    return colorOf(value(attr::BackgroundColor));
}

double TextAttributes::kern() const
{
    return numberOf(value(attr::Kern));
}

double TextAttributes::baselineOffset() const
{
    return numberOf(value(attr::BaselineOffset));
}

int TextAttributes::underlineStyle() const
{
    return int(numberOf(value(attr::Underline)));
}

int TextAttributes::ligature() const
{
    const QVariant v = value(attr::Ligature);
    return v.isValid() ? int(numberOf(v)) : 1;
}

double TextAttributes::strokeWidth() const
{
    return numberOf(value(attr::StrokeWidth));
}

std::optional<ParagraphStyle> TextAttributes::paragraphStyle() const
{
    const QVariant v = value(attr::ParagraphStyle);
    if (v.canConvert<ParagraphStyle>() && v.metaType() == QMetaType::fromType<ParagraphStyle>())
        return v.value<ParagraphStyle>();
    return std::nullopt;
}

void TextAttributes::setParagraphStyle(const ParagraphStyle& style)
{
    mMap.insert(QString(attr::ParagraphStyle), QVariant::fromValue(style));
}

QFont TextAttributes::defaultFont()
{
    QFont f;
    f.setFamily(QGuiApplication::font().family());
    f.setPointSizeF(12.0);
    return normalizedFont(f);
}

QPaintDevice* TextAttributes::layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 dots per inch, in dots per metre as QImage keeps it.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QFont TextAttributes::layoutFont(const QFont& modelFont)
{
    QFont f = modelFont;
    f.setPointSizeF(modelFont.pointSizeF() * kFormatPointScale);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont TextAttributes::normalizedFont(const QFont& font)
{
    QFont f;
    f.setFamily(font.family());
    f.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 12.0);
    f.setWeight(font.weight());
    f.setItalic(font.italic());
    return f;
}

QTextCharFormat TextAttributes::charFormat() const
{
    QTextCharFormat f;
    for (auto it = mMap.constBegin(); it != mMap.constEnd(); ++it) {
        const QString& k = it.key();
        const QVariant& v = it.value();
        if (k == attr::Font) {
            const QFont font = v.value<QFont>();
            f.setFontFamilies(QStringList{font.family()});
            f.setFontPointSize(font.pointSizeF() * kFormatPointScale);
            f.setFontWeight(font.weight());
            f.setFontItalic(font.italic());
        } else if (k == attr::ForegroundColor) {
            f.setForeground(QBrush(colorOf(v)));
        } else if (k == attr::BackgroundColor) {
            f.setBackground(QBrush(colorOf(v)));
        } else if (k == attr::Kern) {
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            f.setFontLetterSpacing(numberOf(v));
        } else if (k == attr::BaselineOffset) {
            f.setProperty(BaselineOffsetProperty, numberOf(v));
        } else if (k == attr::Underline) {
            const int style = int(numberOf(v));
            f.setFontUnderline(style != 0);
            f.setProperty(UnderlineStyleProperty, style);
        } else if (k == attr::Ligature) {
            const int ligature = int(numberOf(v));
            f.setProperty(LigatureProperty, ligature);
            if (ligature == 0)
                f.setFontStyleStrategy(QFont::PreferNoShaping);
        } else if (k == attr::StrokeWidth) {
            f.setProperty(StrokeWidthProperty, numberOf(v));
        } else if (k == attr::StrokeColor) {
            f.setProperty(StrokeColorProperty, colorOf(v));
        } else if (k == attr::Shadow) {
            f.setProperty(ShadowProperty, v);
        } else if (k == attr::TextTag) {
            f.setProperty(TextTagProperty, v);
        } else if (k == attr::TextList) {
            f.setProperty(TextListProperty, v);
        } else if (k == attr::AnchorText) {
            f.setProperty(AnchorTextProperty, v.toBool());
        }
        if (k == attr::Attachment)
            f.setProperty(AttachmentProperty, v);
        // The paragraph style goes to the block format; names the text
        // system does not know are not kept.
    }
    return f;
}

TextAttributes TextAttributes::fromCharFormat(const QTextCharFormat& c)
{
    TextAttributes a;
    if (c.hasProperty(QTextFormat::FontFamilies) || c.hasProperty(QTextFormat::FontPointSize) ||
        c.hasProperty(QTextFormat::FontWeight) || c.hasProperty(QTextFormat::FontItalic)) {
        QFont font = defaultFont();
        const QStringList families = c.fontFamilies().toStringList();
        if (!families.isEmpty())
            font.setFamily(families.first());
        if (c.hasProperty(QTextFormat::FontPointSize))
            font.setPointSizeF(modelSize(c.fontPointSize()));
        if (c.hasProperty(QTextFormat::FontWeight))
            font.setWeight(QFont::Weight(c.fontWeight()));
        if (c.hasProperty(QTextFormat::FontItalic))
            font.setItalic(c.fontItalic());
        a.mMap.insert(QString(attr::Font), QVariant::fromValue(normalizedFont(font)));
    }
    if (c.hasProperty(QTextFormat::ForegroundBrush))
        a.mMap.insert(QString(attr::ForegroundColor), c.foreground().color());
    if (c.hasProperty(QTextFormat::BackgroundBrush))
        a.mMap.insert(QString(attr::BackgroundColor), c.background().color());
    if (c.hasProperty(QTextFormat::FontLetterSpacing))
        a.mMap.insert(QString(attr::Kern), c.fontLetterSpacing());
    if (c.hasProperty(BaselineOffsetProperty))
        a.mMap.insert(QString(attr::BaselineOffset), c.doubleProperty(BaselineOffsetProperty));
    if (c.hasProperty(UnderlineStyleProperty))
        a.mMap.insert(QString(attr::Underline), c.intProperty(UnderlineStyleProperty));
    else if (c.fontUnderline())
        a.mMap.insert(QString(attr::Underline), 1);
    if (c.hasProperty(LigatureProperty))
        a.mMap.insert(QString(attr::Ligature), c.intProperty(LigatureProperty));
    if (c.hasProperty(StrokeWidthProperty))
        a.mMap.insert(QString(attr::StrokeWidth), c.doubleProperty(StrokeWidthProperty));
    if (c.hasProperty(StrokeColorProperty))
        a.mMap.insert(QString(attr::StrokeColor), c.colorProperty(StrokeColorProperty));
    if (c.hasProperty(ShadowProperty))
        a.mMap.insert(QString(attr::Shadow), c.property(ShadowProperty));
    if (c.hasProperty(TextTagProperty))
        a.mMap.insert(QString(attr::TextTag), c.property(TextTagProperty));
    if (c.hasProperty(TextListProperty))
        a.mMap.insert(QString(attr::TextList), c.property(TextListProperty));
    if (c.hasProperty(AnchorTextProperty))
        a.mMap.insert(QString(attr::AnchorText), c.boolProperty(AnchorTextProperty));
    if (c.hasProperty(AttachmentProperty))
        a.mMap.insert(QString(attr::Attachment), c.property(AttachmentProperty));
    return a;
}

TextAttributes TextAttributes::fromFormats(const QTextCharFormat& chars,
                                           const QTextBlockFormat& block)
{
    TextAttributes a = fromCharFormat(chars);
    if (block.hasProperty(ParagraphStyleProperty))
        a.mMap.insert(QString(attr::ParagraphStyle), block.property(ParagraphStyleProperty));
    return a;
}

} // namespace platform::text
