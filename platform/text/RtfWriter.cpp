#include "platform/text/RtfWriter.h"

#include "platform/text/FontNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/RtfdContainer.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextShadow.h"

#include <QBuffer>
#include <QImageReader>
#include <QMap>

#include <QList>
#include <cmath>

namespace platform::text {

namespace {

int twips(double points)
{
    return int(std::lround(points * 20.0));
}

QByteArray num(long long v)
{
    return QByteArray::number(v);
}

class Writer
{
public:
    Writer(const TextStorage& text, QMap<QString, QByteArray>* files) : mText(text), mFiles(files)
    {}

    QByteArray run()
    {
        const QString s = mText.string();
        const auto& runs = mText.runs();
        for (const auto& r : runs) {
            fontIndex(r.attributes.font());
            colorIndex(r.attributes.foregroundColor());
            colorIndex(r.attributes.backgroundColor());
            colorIndex(r.attributes.value(attr::StrokeColor).value<QColor>());
            if (r.attributes.contains(attr::Shadow))
                colorIndex(r.attributes.value(attr::Shadow).value<TextShadow>().color);
        }
        QByteArray body;
        bool paragraphStart = true;
        for (const auto& r : runs) {
            for (int i = r.range.location; i < r.range.end(); ++i) {
                if (paragraphStart) {
                    body += paragraphProperties(mText.attributesAt(i).paragraphStyle());
                    paragraphStart = false;
                }
                if (i == r.range.location || mLastChars != r.attributes)
                    body += characterProperties(r.attributes);
                const QChar c = s[i];
                if (c == QChar(0xFFFC) && r.attributes.contains(attr::Attachment)) {
                    body += attachment(r.attributes.value(attr::Attachment).value<TextAttachment>());
                } else if (c == QLatin1Char('\n')) {
                    body += "\\par\n";
                    paragraphStart = true;
                } else {
                    body += escaped(c);
                }
            }
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0\n{\\fonttbl";
        for (int i = 0; i < mFonts.size(); ++i)
            out += "\\f" + num(i) + "\\fnil\\fcharset0 " + fontNameBytes(mFonts[i]) + ";";
        out += "}\n{\\colortbl;";
        for (const QColor& c : mColors) {
            const QColor rgb = c.toRgb();
            out += "\\red" + num(rgb.red()) + "\\green" + num(rgb.green()) + "\\blue" +
                   num(rgb.blue()) + ";";
        }
        out += "}\n";
        out += body;
        out += "}";
        return out;
    }

private:
    // An attachment as the platform writes it: the file's name in a group
    // of its own, then a placeholder character. Plain RTF has no place for
    // the file, so there it is left out.
    QByteArray attachment(const TextAttachment& a)
    {
        if (!mFiles)
            return QByteArray();
        QString name = RtfdContainer::isPlainFileName(a.fileName) &&
                               a.fileName != QLatin1String("TXT.rtf")
                           ? a.fileName
                           : QStringLiteral("Attachment");
        // Two different files under one name get names of their own.
        const QString base = name;
        for (int n = 2; mFiles->contains(name) && mFiles->value(name) != a.contents; ++n) {
            const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
            const QString number = QStringLiteral(" %1").arg(n);
            name = dot > 0 ? QString(base.left(dot) + number + base.mid(dot)) : QString(base + number);
        }
        mFiles->insert(name, a.contents);
        QByteArray out = "{{\\NeXTGraphic ";
        for (QChar c : name)
            out += escaped(c);
        QBuffer device;
        device.setData(a.contents);
        device.open(QIODevice::ReadOnly);
        // The size of a picture in twips (at 72 pixels an inch).
        const QSize size = QImageReader(&device).size();
        out += " \\width" + num(size.isValid() ? size.width() * 20 : 0) + " \\height" +
               num(size.isValid() ? size.height() * 20 : 0) + "\n}\\'ac}";
        return out;
    }

    static QByteArray fontNameBytes(const QString& name)
    {
        QByteArray out;
        for (QChar c : name) {
            if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') ||
                c == QLatin1Char('\\'))
                continue;
            out += escaped(c);
        }
        return out;
    }

    static QByteArray escaped(QChar c)
    {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            return "\\\\";
        case u'{':
            return "\\{";
        case u'}':
            return "\\}";
        case u'\t':
            return "\\tab ";
        case 0x2028:
            return "\\line ";
        default:
            break;
        }
        if (u >= 0x20 && u < 0x80)
            return QByteArray(1, char(u));
        // RTF numbers are signed 16-bit.
        return "\\u" + num(qint16(u)) + " ";
    }

    // A face read under its PostScript name is written under it; any other
    // font by its family as it was read (with \b and \i for the face), so
    // that the name reads back as the same family everywhere.
    static QString rtfFontName(const QFont& f)
    {
        const QString known = FontNames::knownName(f);
        return known.isEmpty() ? FontNames::familyName(f) : known;
    }

    int fontIndex(const QFont& f)
    {
        const QString name = rtfFontName(f);
        int i = int(mFonts.indexOf(name));
        if (i < 0) {
            mFonts.append(name);
            i = int(mFonts.size()) - 1;
        }
        return i;
    }

    int colorIndex(const QColor& c)
    {
        if (!c.isValid())
            return 0;
        const QColor rgb = QColor::fromRgb(c.toRgb().rgb());
        int i = int(mColors.indexOf(rgb));
        if (i < 0) {
            mColors.append(rgb);
            i = int(mColors.size()) - 1;
        }
        return i + 1;
    }

    QByteArray paragraphProperties(const std::optional<ParagraphStyle>& style)
    {
        if (style == mLastStyle && mHaveStyle)
            return QByteArray();
        mLastStyle = style;
        mHaveStyle = true;
        QByteArray out = "\\pard";
        if (!style)
            return out + " ";
        const ParagraphStyle& s = *style;
        for (const TextTab& t : s.tabStops) {
            switch (t.type()) {
            case TextTab::Type::Right:
                out += "\\tqr";
                break;
            case TextTab::Type::Center:
                out += "\\tqc";
                break;
            case TextTab::Type::Decimal:
                out += "\\tqdec";
                break;
            case TextTab::Type::Left:
                break;
            }
            out += "\\tx" + num(twips(t.location()));
        }
        switch (s.alignment) {
        case ParagraphStyle::Alignment::Right:
            out += "\\qr";
            break;
        case ParagraphStyle::Alignment::Center:
            out += "\\qc";
            break;
        case ParagraphStyle::Alignment::Justified:
            out += "\\qj";
            break;
        case ParagraphStyle::Alignment::Left:
            out += "\\ql";
            break;
        case ParagraphStyle::Alignment::Natural:
            out += "\\ql\\qnatural";
            break;
        }
        if (s.headIndent != 0)
            out += "\\li" + num(twips(s.headIndent));
        if (s.firstLineHeadIndent != s.headIndent)
            out += "\\fi" + num(twips(s.firstLineHeadIndent - s.headIndent));
        if (s.tailIndent < 0)
            out += "\\ri" + num(twips(-s.tailIndent));
        if (s.paragraphSpacingBefore != 0)
            out += "\\sb" + num(twips(s.paragraphSpacingBefore));
        if (s.paragraphSpacing != 0)
            out += "\\sa" + num(twips(s.paragraphSpacing));
        if (s.lineHeightMultiple > 0)
            out += "\\sl" + num(std::lround(s.lineHeightMultiple * 240.0)) + "\\slmult1";
        if (s.lineSpacing != 0)
            out += "\\slleading" + num(twips(s.lineSpacing));
        if (s.minimumLineHeight != 0)
            out += "\\slminimum" + num(twips(s.minimumLineHeight));
        if (s.maximumLineHeight != 0)
            out += "\\slmaximum" + num(twips(s.maximumLineHeight));
        return out + " ";
    }

    QByteArray characterProperties(const TextAttributes& a)
    {
        mLastChars = a;
        const QFont f = a.font();
        QByteArray out =
            "\\plain\\f" + num(fontIndex(f)) + "\\fs" + num(std::lround(f.pointSizeF() * 2.0));
        if (f.weight() >= QFont::DemiBold)
            out += "\\b";
        if (f.italic())
            out += "\\i";
        const int fg = colorIndex(a.foregroundColor());
        if (fg)
            out += "\\cf" + num(fg);
        const int bg = colorIndex(a.backgroundColor());
        if (bg)
            out += "\\cb" + num(bg);
        const int ul = a.underlineStyle();
        if (ul == 9)
            out += "\\uldb";
        else if (ul == 2)
            out += "\\ulth";
        else if (ul != 0)
            out += "\\ul";
        if (a.contains(attr::Kern))
            out += "\\expndtw" + num(twips(a.kern()));
        const double rise = a.baselineOffset();
        if (rise > 0)
            out += "\\up" + num(std::lround(rise * 2.0));
        else if (rise < 0)
            out += "\\dn" + num(std::lround(-rise * 2.0));
        if (a.contains(attr::StrokeWidth)) {
            out += "\\outl0\\strokewidth" + num(std::lround(a.strokeWidth() * 20.0));
            const int sc = colorIndex(a.value(attr::StrokeColor).value<QColor>());
            if (sc)
                out += "\\strokec" + num(sc);
        }
        if (a.contains(attr::Shadow)) {
            const TextShadow sh = a.value(attr::Shadow).value<TextShadow>();
            out += "\\shad\\shadx" + num(twips(sh.offset.width())) + "\\shady" +
                   num(twips(-sh.offset.height())) + "\\shadr" + num(twips(sh.blurRadius)) +
                   "\\shado" + num(std::lround(sh.color.alphaF() * 255.0)) + "\\shadc" +
                   num(colorIndex(sh.color));
        }
        return out + " ";
    }

    const TextStorage& mText;
    QList<QString> mFonts;
    QList<QColor> mColors;
    std::optional<ParagraphStyle> mLastStyle;
    bool mHaveStyle = false;
    TextAttributes mLastChars;
    QMap<QString, QByteArray>* mFiles; // null for plain RTF
};

} // namespace

QByteArray RtfWriter::write(const TextStorage& text)
{
    return Writer(text, nullptr).run();
}

QByteArray RtfWriter::writeRtfd(const TextStorage& text)
{
    QMap<QString, QByteArray> files;
    const QByteArray rtf = Writer(text, &files).run();
    return RtfdContainer::flatten(rtf, files);
}

} // namespace platform::text
