#include "platform/text/TextArchiveCoders.h"

#include "platform/archiver/CoderRegistry.h"
#include "platform/archiver/Color.h"
#include "platform/archiver/Font.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"
#include "platform/text/CCTextList.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/FontNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextShadow.h"
#include "platform/text/TextTab.h"

#include <cmath>
#include <mutex>

namespace platform::text {

namespace {

using archiver::ClassCoder;
using archiver::KeyedArchiver;
using archiver::KeyedUnarchiver;

QStringList chain(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n));
    out.append(QStringLiteral("NSObject"));
    return out;
}

// The unkeyed object of a coder that writes one object without a key.
const QString kUnkeyed = QStringLiteral("$0");

// NSAttributeInfo: pairs of (run length, index into NSAttributes), each an
// unsigned little-endian base-128 number.
void appendVarint(QByteArray& out, quint64 v)
{
    do {
        quint8 b = quint8(v & 0x7f);
        v >>= 7;
        if (v)
            b |= 0x80;
        out.append(char(b));
    } while (v);
}

bool readVarint(const QByteArray& in, qsizetype& at, quint64* v)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size())
            return false;
        const quint8 b = quint8(in[at++]);
        value |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            *v = value;
            return true;
        }
    }
    return false;
}

QVariant decodeAttributedString(KeyedUnarchiver& coder)
{
    const QVariant s = coder.decodeObject(QStringLiteral("NSString"));
    if (coder.failed())
        return {};
    if (s.isValid() && s.typeId() != QMetaType::QString) {
        coder.fail(QStringLiteral("%1.NSString is not a string").arg(coder.className()));
        return {};
    }
    const QString string = s.toString();
    TextStorage text(string);
    const QVariant attributes = coder.decodeObject(QStringLiteral("NSAttributes"));
    if (coder.failed())
        return {};
    if (!coder.contains(QStringLiteral("NSAttributeInfo"))) {
        if (attributes.typeId() == QMetaType::QVariantMap)
            text.setAttributes(TextArchiveCoders::attributesFromArchive(attributes.toMap()),
                               TextRange(0, text.length()));
        return QVariant::fromValue(text);
    }
    const QVariantList table = attributes.toList();
    const QByteArray info = coder.decodeBytes(QStringLiteral("NSAttributeInfo"));
    if (coder.failed())
        return {};
    std::vector<TextAttributes> converted;
    converted.reserve(size_t(table.size()));
    for (const QVariant& entry : table) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            coder.fail(QStringLiteral("NSAttributes holds something that is no dictionary"));
            return {};
        }
        converted.push_back(TextArchiveCoders::attributesFromArchive(entry.toMap()));
    }
    qsizetype at = 0;
    qint64 position = 0;
    text.beginEditing();
    while (at < info.size()) {
        quint64 length = 0;
        quint64 index = 0;
        if (!readVarint(info, at, &length) || !readVarint(info, at, &index) ||
            index >= converted.size() || position + qint64(length) > text.length()) {
            text.endEditing();
            coder.fail(QStringLiteral("NSAttributeInfo does not fit its string"));
            return {};
        }
        text.setAttributes(converted[size_t(index)], TextRange(int(position), int(length)));
        position += qint64(length);
    }
    text.endEditing();
    return QVariant::fromValue(text);
}

void encodeAttributedString(KeyedArchiver& coder, const QVariant& value)
{
    const TextStorage text = value.value<TextStorage>();
    coder.encodeObject(QStringLiteral("NSString"), text.string());
    const auto& runs = text.runs();
    if (runs.empty())
        return;
    if (runs.size() == 1) {
        coder.encodeObject(QStringLiteral("NSAttributes"),
                           TextArchiveCoders::archivableAttributes(runs.front().attributes));
        return;
    }
    QVariantList table;
    std::vector<TextAttributes> seen;
    QByteArray info;
    for (const TextStorage::Run& run : runs) {
        auto it = std::find(seen.begin(), seen.end(), run.attributes);
        size_t index = size_t(it - seen.begin());
        if (it == seen.end()) {
            seen.push_back(run.attributes);
            table.append(TextArchiveCoders::archivableAttributes(run.attributes));
        }
        appendVarint(info, quint64(run.range.length));
        appendVarint(info, quint64(index));
    }
    coder.encodeObject(QStringLiteral("NSAttributes"), table);
    coder.encodeBytes(QStringLiteral("NSAttributeInfo"), info);
}

QVariant decodeTab(KeyedUnarchiver& coder)
{
    double location = coder.decodeDouble(QStringLiteral("NSLocation"));
    if (!std::isfinite(location))
        location = 0.0;
    TextTab::Type type = TextTab::Type::Left;
    if (coder.contains(QStringLiteral("NSTextAlignment"))) {
        // Newer archives: the text alignment of the stop (1 right, 2 centre).
        const qint64 a = coder.decodeInt(QStringLiteral("NSTextAlignment"));
        type = a == 1 ? TextTab::Type::Right : a == 2 ? TextTab::Type::Center : TextTab::Type::Left;
    } else {
        const qint64 t = coder.decodeInt(QStringLiteral("NSType")) & 0xf;
        if (t >= 0 && t <= 3)
            type = TextTab::Type(t);
    }
    QVariantMap options;
    if (coder.contains(QStringLiteral("NSTabOptions")))
        options = coder.decodeObject(QStringLiteral("NSTabOptions")).toMap();
    if (coder.failed())
        return {};
    return QVariant::fromValue(TextTab(type, location, options));
}

void encodeTab(KeyedArchiver& coder, const QVariant& value)
{
    const TextTab tab = value.value<TextTab>();
    coder.encodeDouble(QStringLiteral("NSLocation"), tab.location());
    coder.encodeInt(QStringLiteral("NSType"), qint64(tab.type()));
    if (!tab.options().isEmpty())
        coder.encodeObject(QStringLiteral("NSTabOptions"), tab.options());
}

struct DoubleField
{
    const char* key;
    double ParagraphStyle::*field;
};

constexpr DoubleField kStyleDoubles[] = {
    {"NSLineSpacing", &ParagraphStyle::lineSpacing},
    {"NSParagraphSpacing", &ParagraphStyle::paragraphSpacing},
    {"NSParagraphSpacingBefore", &ParagraphStyle::paragraphSpacingBefore},
    {"NSHeadIndent", &ParagraphStyle::headIndent},
    {"NSFirstLineHeadIndent", &ParagraphStyle::firstLineHeadIndent},
    {"NSTailIndent", &ParagraphStyle::tailIndent},
    {"NSMinLineHeight", &ParagraphStyle::minimumLineHeight},
    {"NSMaxLineHeight", &ParagraphStyle::maximumLineHeight},
    {"NSLineHeightMultiple", &ParagraphStyle::lineHeightMultiple},
    {"NSDefaultTabInterval", &ParagraphStyle::defaultTabInterval},
};

QVariant decodeParagraphStyle(KeyedUnarchiver& coder)
{
    ParagraphStyle style;
    const qint64 a = coder.decodeInt(QStringLiteral("NSAlignment"), 4);
    style.alignment =
        a >= 0 && a <= 4 ? ParagraphStyle::Alignment(a) : ParagraphStyle::Alignment::Natural;
    for (const DoubleField& f : kStyleDoubles) {
        const double v = coder.decodeDouble(QString::fromLatin1(f.key), 0.0);
        style.*(f.field) = std::isfinite(v) ? v : 0.0;
    }
    style.lineBreakMode = int(coder.decodeInt(QStringLiteral("NSLineBreakMode"), 0));
    if (coder.contains(QStringLiteral("NSTabStops"))) {
        style.tabStops.clear();
        const QVariant tabs = coder.decodeObject(QStringLiteral("NSTabStops"));
        for (const QVariant& t : tabs.toList()) {
            if (t.metaType() != QMetaType::fromType<TextTab>()) {
                coder.fail(QStringLiteral("NSTabStops holds something that is no tab stop"));
                return {};
            }
            style.tabStops.append(t.value<TextTab>());
        }
    }
    if (coder.failed())
        return {};
    return QVariant::fromValue(style);
}

void encodeParagraphStyle(KeyedArchiver& coder, const QVariant& value)
{
    const ParagraphStyle style = value.value<ParagraphStyle>();
    coder.encodeInt(QStringLiteral("NSAlignment"), qint64(style.alignment));
    for (const DoubleField& f : kStyleDoubles) {
        if (style.*(f.field) != 0.0)
            coder.encodeDouble(QString::fromLatin1(f.key), style.*(f.field));
    }
    if (style.lineBreakMode != 0)
        coder.encodeInt(QStringLiteral("NSLineBreakMode"), style.lineBreakMode);
    if (style.tabStops != ParagraphStyle::defaultStyle().tabStops) {
        QVariantList tabs;
        for (const TextTab& t : style.tabStops)
            tabs.append(QVariant::fromValue(t));
        coder.encodeObject(QStringLiteral("NSTabStops"), tabs);
    }
}

QVariant decodeShadow(KeyedUnarchiver& coder)
{
    TextShadow shadow;
    // The platform's offsets point up the page; ours point down.
    shadow.offset = QSizeF(coder.decodeDouble(QStringLiteral("NSShadowHoriz")),
                           -coder.decodeDouble(QStringLiteral("NSShadowVert")));
    shadow.blurRadius = coder.decodeDouble(QStringLiteral("NSShadowBlurRadius"));
    if (coder.contains(QStringLiteral("NSShadowColor"))) {
        const QVariant c = coder.decodeObject(QStringLiteral("NSShadowColor"));
        if (c.metaType() == QMetaType::fromType<archiver::Color>())
            shadow.color = c.value<archiver::Color>().toQColor();
    }
    if (coder.failed())
        return {};
    return QVariant::fromValue(shadow);
}

void encodeShadow(KeyedArchiver& coder, const QVariant& value)
{
    const TextShadow shadow = value.value<TextShadow>();
    coder.encodeDouble(QStringLiteral("NSShadowHoriz"), shadow.offset.width());
    coder.encodeDouble(QStringLiteral("NSShadowVert"), -shadow.offset.height());
    coder.encodeDouble(QStringLiteral("NSShadowBlurRadius"), shadow.blurRadius);
    coder.encodeObject(QStringLiteral("NSShadowColor"),
                       QVariant::fromValue(archiver::Color::fromQColor(shadow.color)));
}

int unkeyedInt(KeyedUnarchiver& coder)
{
    const QVariant v = coder.decodeObject(kUnkeyed);
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok && !coder.failed())
        coder.fail(QStringLiteral("%1 without its number").arg(coder.className()));
    return i;
}

} // namespace

void TextArchiveCoders::addTo(archiver::CoderRegistry& registry)
{
    registry.add({QStringLiteral("NSAttributedString"),
                  chain({"NSAttributedString"}),
                  {QStringLiteral("NSMutableAttributedString"), QStringLiteral("NSTextStorage"),
                   QStringLiteral("NSConcreteAttributedString"),
                   QStringLiteral("NSConcreteMutableAttributedString")},
                  QMetaType::fromType<TextStorage>(),
                  decodeAttributedString,
                  encodeAttributedString});
    registry.add({QStringLiteral("NSMutableParagraphStyle"),
                  chain({"NSMutableParagraphStyle", "NSParagraphStyle"}),
                  {QStringLiteral("NSParagraphStyle")},
                  QMetaType::fromType<ParagraphStyle>(),
                  decodeParagraphStyle,
                  encodeParagraphStyle});
    registry.add({QStringLiteral("NSTextTab"),
                  chain({"NSTextTab"}),
                  {},
                  QMetaType::fromType<TextTab>(),
                  decodeTab,
                  encodeTab});
    registry.add({QStringLiteral("NSShadow"),
                  chain({"NSShadow"}),
                  {},
                  QMetaType::fromType<TextShadow>(),
                  decodeShadow,
                  encodeShadow});
    registry.add({QStringLiteral("CCTextTagAttribute"),
                  chain({"CCTextTagAttribute"}),
                  {},
                  QMetaType::fromType<CCTextTagAttribute>(),
                  [](KeyedUnarchiver& coder) -> QVariant {
                      const int tag = unkeyedInt(coder);
                      if (coder.failed())
                          return {};
                      return QVariant::fromValue(CCTextTagAttribute(tag));
                  },
                  [](KeyedArchiver& coder, const QVariant& value) {
                      coder.encodeObject(kUnkeyed, qint64(value.value<CCTextTagAttribute>().tag()));
                  }});
    registry.add({QStringLiteral("CCTextList"),
                  chain({"CCTextList"}),
                  {},
                  QMetaType::fromType<CCTextList>(),
                  [](KeyedUnarchiver& coder) -> QVariant {
                      const int type = unkeyedInt(coder);
                      if (coder.failed())
                          return {};
                      return QVariant::fromValue(CCTextList(type));
                  },
                  [](KeyedArchiver& coder, const QVariant& value) {
                      coder.encodeObject(kUnkeyed, qint64(value.value<CCTextList>().listType()));
                  }});
}

void TextArchiveCoders::ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { addTo(archiver::CoderRegistry::shared()); });
}

QByteArray TextArchiveCoders::archivedAttributedString(const TextStorage& text, QString* error)
{
    ensureRegistered();
    return KeyedArchiver::archivedData(QVariant::fromValue(text), error);
}

std::optional<TextStorage> TextArchiveCoders::unarchiveAttributedString(const QByteArray& data,
                                                                        QString* error)
{
    ensureRegistered();
    const archiver::UnarchiveResult r = KeyedUnarchiver::unarchive(data);
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    if (r.value.metaType() != QMetaType::fromType<TextStorage>()) {
        if (error)
            *error = QStringLiteral("the archive holds no attributed string");
        return std::nullopt;
    }
    return r.value.value<TextStorage>();
}

QVariantMap TextArchiveCoders::archivableAttributes(const TextAttributes& attributes)
{
    QVariantMap out;
    const QVariantMap& in = attributes.map();
    for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
        const QString& k = it.key();
        const QVariant& v = it.value();
        if (k == attr::Font) {
            const QFont f = v.value<QFont>();
            archiver::Font font;
            font.name = FontNames::nameOfFont(f);
            font.size = f.pointSizeF();
            out.insert(k, QVariant::fromValue(font));
        } else if (k == attr::ForegroundColor || k == attr::BackgroundColor ||
                   k == attr::StrokeColor) {
            out.insert(k, QVariant::fromValue(archiver::Color::fromQColor(v.value<QColor>())));
        } else if (k == attr::Kern || k == attr::BaselineOffset || k == attr::StrokeWidth) {
            out.insert(k, v.toDouble());
        } else if (k == attr::Underline || k == attr::Ligature) {
            out.insert(k, qint64(v.toInt()));
        } else if (k == attr::AnchorText) {
            out.insert(k, v.toBool());
        } else if (k == attr::ParagraphStyle || k == attr::Shadow || k == attr::TextTag ||
                   k == attr::TextList) {
            out.insert(k, v);
        }
    }
    return out;
}

TextAttributes TextArchiveCoders::attributesFromArchive(const QVariantMap& map)
{
    TextAttributes out;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString& k = it.key();
        const QVariant& v = it.value();
        if (k == attr::Font) {
            if (v.metaType() == QMetaType::fromType<archiver::Font>()) {
                const archiver::Font f = v.value<archiver::Font>();
                out.setFont(FontNames::fontFromName(f.name, f.size));
            }
        } else if (k == attr::ForegroundColor || k == attr::BackgroundColor ||
                   k == attr::StrokeColor) {
            if (v.metaType() == QMetaType::fromType<archiver::Color>()) {
                const QColor c = v.value<archiver::Color>().toQColor();
                if (c.isValid())
                    out.insert(k, c);
            }
        } else if (k == attr::Kern || k == attr::BaselineOffset || k == attr::StrokeWidth) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok && std::isfinite(d))
                out.insert(k, d);
        } else if (k == attr::Underline) {
            out.insert(k, v.toInt());
        } else if (k == attr::Ligature) {
            // Only the three values the text system knows; others read as
            // the standard ligatures by leaving the attribute out.
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (ok && n >= 0 && n <= 2)
                out.insert(k, int(n));
        } else if (k == attr::AnchorText) {
            out.insert(k, v.toBool());
        } else if ((k == attr::ParagraphStyle &&
                    v.metaType() == QMetaType::fromType<ParagraphStyle>()) ||
                   (k == attr::Shadow && v.metaType() == QMetaType::fromType<TextShadow>()) ||
                   (k == attr::TextTag &&
                    v.metaType() == QMetaType::fromType<CCTextTagAttribute>()) ||
                   (k == attr::TextList && v.metaType() == QMetaType::fromType<CCTextList>())) {
            out.insert(k, v);
        }
    }
    return out;
}

} // namespace platform::text
