#include "platform/text/RtfReader.h"

#include "platform/strings/TextCodec.h"
#include "platform/text/FontNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/RtfdContainer.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextShadow.h"

#include <QHash>
#include <QList>
#include <cmath>
#include <optional>
#include <vector>

namespace platform::text {

namespace {

// Deeper nesting than this is hostile; such groups are passed over.
constexpr int kMaxDepth = 256;

enum class Destination
{
    Text,
    Skip,
    FontTable,
    ColorTable,
};

struct CharState
{
    int font = -1; // -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    int underline = 0;
    int foreground = 0;
    int background = 0;
    std::optional<double> kern;
    double rise = 0.0;
    std::optional<double> strokeWidth;
    int strokeColor = 0;
    bool shadow = false;
    double shadowX = 0, shadowY = 0, shadowBlur = 0;
    int shadowColor = 0;
    int shadowOpacity = 85;

    bool operator==(const CharState&) const = default;
};

struct ParaState
{
    bool any = false; // a paragraph property was given
    ParagraphStyle style;
    bool tabsGiven = false;
    TextTab::Type pendingTabType = TextTab::Type::Left;
    double leftIndent = 0;
    double firstIndent = 0; // relative to the left indent

    ParaState() { style.tabStops.clear(); }
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int uc = 1;
};

struct FontEntry
{
    QString name;
    std::optional<TextCodec> codec;
};

std::optional<TextCodec> codecForCodePage(int cp)
{
    switch (cp) {
    case 1252:
        return TextCodec(TextCodec::Encoding::WindowsLatin1);
    case 10000:
        return TextCodec(TextCodec::Encoding::MacRoman);
    case 1251:
        return TextCodec(TextCodec::Encoding::WindowsCyrillic);
    case 932:
        return TextCodec(TextCodec::Encoding::ShiftJis);
    case 65001:
        return TextCodec(TextCodec::Encoding::Utf8);
    case 28591:
        return TextCodec(TextCodec::Encoding::IsoLatin1);
    default:
        return std::nullopt;
    }
}

std::optional<TextCodec> codecForCharset(int charset)
{
    switch (charset) {
    case 0:
        return std::nullopt; // the document's code page
    case 77:
        return TextCodec(TextCodec::Encoding::MacRoman);
    case 128:
        return TextCodec(TextCodec::Encoding::ShiftJis);
    case 204:
        return TextCodec(TextCodec::Encoding::WindowsCyrillic);
    default:
        return std::nullopt;
    }
}

class Reader
{
public:
    explicit Reader(const QByteArray& in) : mIn(in) {}

    std::optional<TextStorage> run(QString* error)
    {
        const qsizetype start = mIn.indexOf("{\\rtf");
        if (start < 0 || !mIn.left(start).trimmed().isEmpty()) {
            if (error)
                *error = QStringLiteral("the data is not RTF");
            return std::nullopt;
        }
        mAt = start;
        parse();
        finishParagraph();
        return build();
    }

private:
    // ---- Tokens ----------------------------------------------------------
    void parse()
    {
        while (mAt < mIn.size()) {
            const char c = mIn[mAt];
            if (c == '{') {
                ++mAt;
                flushBytes();
                if (mStack.size() >= kMaxDepth) {
                    skipGroup();
                    continue;
                }
                mStack.push_back(state());
                mNewGroup = true;
                continue;
            }
            if (c == '}') {
                ++mAt;
                flushBytes();
                endGroupDestination();
                if (mStack.size() > 1)
                    mStack.pop_back();
                else if (!mStack.empty()) {
                    mStack.pop_back();
                    return; // the end of the document
                }
                mNewGroup = false;
                continue;
            }
            if (mStack.empty()) {
                ++mAt;
                continue;
            }
            if (c == '\\') {
                controlWord();
                mNewGroup = false;
                continue;
            }
            ++mAt;
            mNewGroup = false;
            if (c == '\r' || c == '\n')
                continue;
            byte(quint8(c));
        }
    }

    void skipGroup()
    {
        int depth = 1;
        while (mAt < mIn.size() && depth > 0) {
            const char c = mIn[mAt++];
            if (c == '\\') {
                if (mAt < mIn.size())
                    ++mAt;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
        }
    }

    void controlWord()
    {
        ++mAt; // the backslash
        if (mAt >= mIn.size())
            return;
        const char c = mIn[mAt];
        if (!std::isalpha(quint8(c))) {
            ++mAt;
            controlSymbol(c);
            return;
        }
        const qsizetype wordStart = mAt;
        while (mAt < mIn.size() && std::isalpha(quint8(mIn[mAt])) && mAt - wordStart < 32)
            ++mAt;
        const QByteArray word = mIn.mid(wordStart, mAt - wordStart);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (mAt < mIn.size() && mIn[mAt] == '-') {
            negative = true;
            ++mAt;
        }
        const qsizetype digits = mAt;
        while (mAt < mIn.size() && std::isdigit(quint8(mIn[mAt])) && mAt - digits < 10) {
            param = param * 10 + (mIn[mAt] - '0');
            ++mAt;
        }
        hasParam = mAt > digits;
        if (negative)
            param = -param;
        if (mAt < mIn.size() && mIn[mAt] == ' ')
            ++mAt;
        if (word == "bin") {
            flushBytes();
            mAt = std::min<qsizetype>(mIn.size(), mAt + std::max<long long>(0, param));
            return;
        }
        handleWord(word, hasParam, int(std::clamp<long long>(param, INT_MIN, INT_MAX)));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            byte(quint8(c));
            return;
        case '\'': {
            if (mAt + 2 <= mIn.size()) {
                bool ok = false;
                const int v = mIn.mid(mAt, 2).toInt(&ok, 16);
                mAt += 2;
                if (ok)
                    byte(quint8(v), true);
            }
            return;
        }
        case '*':
            mIgnorableNext = true;
            return;
        case '~':
            text(QChar(0x00A0));
            return;
        case '_':
            text(QChar(0x2011));
            return;
        case '-':
            return; // an optional hyphen
        case '\n':
        case '\r':
            paragraph();
            return;
        case ':':
        default:
            return;
        }
    }

    GroupState& state()
    {
        static GroupState none;
        return mStack.empty() ? none : mStack.back();
    }

    // ---- Control words ---------------------------------------------------
    void handleWord(const QByteArray& w, bool hasParam, int p)
    {
        GroupState& g = state();
        const bool ignorable = mIgnorableNext;
        mIgnorableNext = false;

        static const QList<QByteArray> skipped = {"info",
                                                  "stylesheet",
                                                  "pict",
                                                  "object",
                                                  "header",
                                                  "footer",
                                                  "headerl",
                                                  "headerr",
                                                  "headerf",
                                                  "footerl",
                                                  "footerr",
                                                  "footerf",
                                                  "footnote",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "rsidtbl",
                                                  "generator",
                                                  "xmlnstbl",
                                                  "themedata",
                                                  "colorschememapping",
                                                  "latentstyles",
                                                  "datastore",
                                                  "fldinst",
                                                  "NeXTGraphic",
                                                  "filetbl",
                                                  "revtbl",
                                                  "pgdsctbl",
                                                  "annotation",
                                                  "atnid",
                                                  "atnauthor",
                                                  "bkmkstart",
                                                  "bkmkend",
                                                  "expandedcolortbl",
                                                  "mmathPr",
                                                  "wgrffmtfilter",
                                                  "pnseclvl",
                                                  "nonshppict",
                                                  "userprops",
                                                  "docvar",
                                                  "fonttbl_skip"};
        if (mNewGroup) {
            if (w == "fonttbl") {
                g.destination = Destination::FontTable;
                return;
            }
            if (w == "colortbl") {
                g.destination = Destination::ColorTable;
                mColorPending = ColorPending();
                return;
            }
        }
        if (skipped.contains(w) || (ignorable && !known(w))) {
            flushBytes();
            g.destination = Destination::Skip;
            return;
        }
        if (g.destination == Destination::Skip)
            return;
        if (g.destination == Destination::FontTable) {
            fontTableWord(w, p);
            return;
        }
        if (g.destination == Destination::ColorTable) {
            if (w == "red")
                mColorPending.r = p;
            else if (w == "green")
                mColorPending.g = p;
            else if (w == "blue")
                mColorPending.b = p;
            mColorPending.any = true;
            return;
        }
        CharState& c = g.chars;
        ParaState& para = g.para;
        const int on = hasParam ? p : 1;
        // Document.
        if (w == "ansicpg") {
            mCodec = codecForCodePage(p);
        } else if (w == "mac") {
            mCodec = TextCodec(TextCodec::Encoding::MacRoman);
        } else if (w == "ansi") {
            mCodec = TextCodec(TextCodec::Encoding::WindowsLatin1);
        } else if (w == "deff") {
            mDefaultFont = p;
        } else if (w == "uc") {
            g.uc = std::clamp(p, 0, 10);
        } else if (w == "u") {
            flushBytes();
            int v = p;
            if (v < 0)
                v += 65536;
            text(QChar(char16_t(v & 0xffff)));
            mSkip = g.uc;
        }
        // Characters.
        else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            paragraph();
        } else if (w == "line") {
            text(QChar(0x2028));
        } else if (w == "tab" || w == "cell") {
            text(QChar(u'\t'));
        } else if (w == "emdash") {
            text(QChar(0x2014));
        } else if (w == "endash") {
            text(QChar(0x2013));
        } else if (w == "bullet") {
            text(QChar(0x2022));
        } else if (w == "lquote") {
            text(QChar(0x2018));
        } else if (w == "rquote") {
            text(QChar(0x2019));
        } else if (w == "ldblquote") {
            text(QChar(0x201C));
        } else if (w == "rdblquote") {
            text(QChar(0x201D));
        } else if (w == "emspace") {
            text(QChar(0x2003));
        } else if (w == "enspace") {
            text(QChar(0x2002));
        }
        // Character formatting.
        else if (w == "plain") {
            flushBytes();
            c = CharState();
        } else if (w == "f") {
            flushBytes();
            c.font = p;
        } else if (w == "fs") {
            // Sizes beyond any sheet of paper are refused, not rendered.
            c.halfPoints = hasParam && p > 0 ? std::min(p, 8000) : 24;
        } else if (w == "b") {
            c.bold = on != 0;
        } else if (w == "i") {
            c.italic = on != 0;
        } else if (w == "ul" || w == "uld" || w == "uldash" || w == "ulw" || w == "ulwave") {
            c.underline = on != 0 ? 1 : 0;
        } else if (w == "uldb") {
            c.underline = on != 0 ? 9 : 0;
        } else if (w == "ulth") {
            c.underline = on != 0 ? 2 : 0;
        } else if (w == "ulnone") {
            c.underline = 0;
        } else if (w == "cf") {
            c.foreground = p;
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            c.background = p;
        } else if (w == "expndtw") {
            c.kern = p / 20.0;
        } else if (w == "expnd") {
            c.kern = p / 4.0;
        } else if (w == "up") {
            c.rise = (hasParam ? p : 6) / 2.0;
        } else if (w == "dn") {
            c.rise = -(hasParam ? p : 6) / 2.0;
        } else if (w == "outl") {
            if (on != 0)
                c.strokeWidth = 3.0;
            else if (c.strokeWidth && *c.strokeWidth == 3.0)
                c.strokeWidth.reset();
        } else if (w == "strokewidth") {
            if (p != 0)
                c.strokeWidth = p / 20.0;
            else
                c.strokeWidth.reset();
        } else if (w == "strokec") {
            c.strokeColor = p;
        } else if (w == "shad") {
            c.shadow = on != 0;
        } else if (w == "shadx") {
            c.shadowX = p / 20.0;
        } else if (w == "shady") {
            c.shadowY = p / 20.0;
        } else if (w == "shadr") {
            c.shadowBlur = p / 20.0;
        } else if (w == "shadc") {
            c.shadowColor = p;
        } else if (w == "shado") {
            c.shadowOpacity = p;
        }
        // Paragraph formatting.
        else if (w == "pard") {
            para = ParaState();
        } else if (w == "ql") {
            para.any = true;
            para.style.alignment = ParagraphStyle::Alignment::Left;
        } else if (w == "qnatural") {
            para.any = true;
            para.style.alignment = ParagraphStyle::Alignment::Natural;
        } else if (w == "qr") {
            para.any = true;
            para.style.alignment = ParagraphStyle::Alignment::Right;
        } else if (w == "qc") {
            para.any = true;
            para.style.alignment = ParagraphStyle::Alignment::Center;
        } else if (w == "qj") {
            para.any = true;
            para.style.alignment = ParagraphStyle::Alignment::Justified;
        } else if (w == "li") {
            para.any = true;
            para.leftIndent = p / 20.0;
        } else if (w == "fi") {
            para.any = true;
            para.firstIndent = p / 20.0;
        } else if (w == "ri") {
            para.any = true;
            para.style.tailIndent = -p / 20.0;
        } else if (w == "sb") {
            para.any = true;
            para.style.paragraphSpacingBefore = p / 20.0;
        } else if (w == "sa") {
            para.any = true;
            para.style.paragraphSpacing = p / 20.0;
        } else if (w == "slleading") {
            para.any = true;
            para.style.lineSpacing = p / 20.0;
        } else if (w == "slminimum") {
            para.any = true;
            para.style.minimumLineHeight = p / 20.0;
        } else if (w == "slmaximum") {
            para.any = true;
            para.style.maximumLineHeight = p / 20.0;
        } else if (w == "sl") {
            para.any = true;
            mLastSl = p;
            applyLineHeight(para, p, mLastSlMult);
        } else if (w == "slmult") {
            mLastSlMult = p;
            applyLineHeight(para, mLastSl, p);
        } else if (w == "tqr") {
            para.pendingTabType = TextTab::Type::Right;
        } else if (w == "tqc") {
            para.pendingTabType = TextTab::Type::Center;
        } else if (w == "tqdec") {
            para.pendingTabType = TextTab::Type::Decimal;
        } else if (w == "tx" || w == "tb") {
            para.any = true;
            para.tabsGiven = true;
            para.style.tabStops.append(TextTab(para.pendingTabType, p / 20.0));
            para.pendingTabType = TextTab::Type::Left;
        }
    }

    static void applyLineHeight(ParaState& para, int sl, int mult)
    {
        para.style.lineHeightMultiple = 0;
        para.style.minimumLineHeight = 0;
        para.style.maximumLineHeight = 0;
        if (sl == 0)
            return;
        if (mult == 1 && sl > 0) {
            para.style.lineHeightMultiple = sl / 240.0;
        } else if (sl > 0) {
            para.style.minimumLineHeight = sl / 20.0;
        } else {
            para.style.minimumLineHeight = -sl / 20.0;
            para.style.maximumLineHeight = -sl / 20.0;
        }
    }

    static bool known(const QByteArray& w)
    {
        // Destinations behind \* that carry text we show.
        return w == "fldrslt";
    }

    void fontTableWord(const QByteArray& w, int p)
    {
        if (w == "f") {
            finishFontEntry();
            mFontNumber = p;
            mFontName.clear();
            mFontCodec.reset();
        } else if (w == "fcharset") {
            mFontCodec = codecForCharset(p);
        } else if (w == "cpg") {
            mFontCodec = codecForCodePage(p);
        }
    }

    void finishFontEntry()
    {
        if (mFontNumber < 0)
            return;
        QString name = mFontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (!name.isEmpty() || !mFonts.contains(mFontNumber))
            mFonts.insert(mFontNumber, FontEntry{name.trimmed(), mFontCodec});
        mFontNumber = -1;
        mFontName.clear();
    }

    void endGroupDestination()
    {
        if (mStack.empty())
            return;
        const Destination d = mStack.back().destination;
        const Destination outer =
            mStack.size() > 1 ? mStack[mStack.size() - 2].destination : Destination::Text;
        if (d == Destination::FontTable && outer != Destination::FontTable)
            finishFontEntry();
        if (d == Destination::FontTable && outer == Destination::FontTable)
            finishFontEntry();
    }

    // ---- Text ------------------------------------------------------------
    void byte(quint8 b, bool escaped = false)
    {
        GroupState& g = state();
        if (g.destination == Destination::Skip)
            return;
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        if (g.destination == Destination::ColorTable) {
            if (b == ';') {
                mColors.append(mColorPending.any
                                   ? QColor(mColorPending.r, mColorPending.g, mColorPending.b)
                                   : QColor());
                mColorPending = ColorPending();
            }
            return;
        }
        if (!escaped && b < 0x80) {
            flushBytes();
            if (g.destination == Destination::FontTable) {
                if (b == ';') {
                    mFontName.append(QLatin1Char(';'));
                    finishFontEntry();
                } else {
                    mFontName.append(QChar(b));
                }
                return;
            }
            text(QChar(b));
            return;
        }
        mBytes.append(char(b));
    }

    std::optional<TextCodec> currentCodec()
    {
        const GroupState& g = state();
        if (g.destination == Destination::Text) {
            const int f = g.chars.font >= 0 ? g.chars.font : mDefaultFont;
            const auto it = mFonts.constFind(f);
            if (it != mFonts.constEnd() && it->codec)
                return it->codec;
        }
        return mCodec;
    }

    void flushBytes()
    {
        if (mBytes.isEmpty())
            return;
        const QByteArray bytes = mBytes;
        mBytes.clear();
        QString decoded;
        const std::optional<TextCodec> codec = currentCodec();
        if (codec) {
            const TextCodec::Decoded d = codec->decode(bytes);
            if (d.ok()) {
                decoded = d.text;
            } else {
                for (char b : bytes) {
                    const TextCodec::Decoded one = codec->decode(QByteArray(1, b));
                    decoded += one.ok() ? one.text : QString(QChar(0xFFFD));
                }
            }
        } else {
            decoded = QString::fromLatin1(bytes);
        }
        GroupState& g = state();
        if (g.destination == Destination::FontTable) {
            mFontName += decoded;
            return;
        }
        for (QChar ch : decoded)
            appendChar(ch);
    }

    void text(QChar ch)
    {
        GroupState& g = state();
        if (g.destination == Destination::Skip || g.destination == Destination::ColorTable)
            return;
        if (mSkip > 0) {
            --mSkip;
            return;
        }
        if (g.destination == Destination::FontTable) {
            mFontName.append(ch);
            return;
        }
        flushBytes();
        appendChar(ch);
    }

    void appendChar(QChar ch)
    {
        const GroupState& g = state();
        if (mRuns.empty() || !(mRuns.back().chars == g.chars))
            mRuns.push_back(Run{QString(), g.chars});
        mRuns.back().text.append(ch);
        mParagraphState = g.para;
        ++mLength;
    }

    void paragraph()
    {
        GroupState& g = state();
        if (g.destination != Destination::Text)
            return;
        flushBytes();
        mParagraphState = g.para;
        appendChar(QLatin1Char('\n'));
        finishParagraph();
    }

    void finishParagraph()
    {
        if (mLength > mParagraphStart)
            mParagraphs.push_back(
                Paragraph{mParagraphStart, mLength - mParagraphStart, mParagraphState});
        mParagraphStart = mLength;
    }

    // ---- Result ----------------------------------------------------------
    TextAttributes attributesOf(const CharState& c) const
    {
        TextAttributes a;
        const int f = c.font >= 0 ? c.font : mDefaultFont;
        const double size = c.halfPoints / 2.0;
        QFont font;
        const auto it = mFonts.constFind(f);
        if (it != mFonts.constEnd() && !it->name.isEmpty()) {
            font = FontNames::fontFromName(it->name, size);
        } else {
            font = TextAttributes::defaultFont();
            font.setPointSizeF(size);
        }
        if (c.bold)
            font.setWeight(QFont::Bold);
        if (c.italic)
            font.setItalic(true);
        a.setFont(font);
        auto color = [&](int index) {
            return index >= 0 && index < mColors.size() ? mColors[index] : QColor();
        };
        if (color(c.foreground).isValid())
            a.insert(attr::ForegroundColor, color(c.foreground));
        if (color(c.background).isValid())
            a.insert(attr::BackgroundColor, color(c.background));
        if (c.underline)
            a.insert(attr::Underline, c.underline);
        if (c.kern)
            a.insert(attr::Kern, *c.kern);
        if (c.rise != 0)
            a.insert(attr::BaselineOffset, c.rise);
        if (c.strokeWidth) {
            a.insert(attr::StrokeWidth, *c.strokeWidth);
            if (color(c.strokeColor).isValid())
                a.insert(attr::StrokeColor, color(c.strokeColor));
        }
        if (c.shadow) {
            TextShadow s;
            s.offset = QSizeF(c.shadowX, -c.shadowY);
            s.blurRadius = c.shadowBlur;
            QColor sc = color(c.shadowColor);
            if (!sc.isValid())
                sc = QColor(Qt::black);
            sc.setAlphaF(std::clamp(c.shadowOpacity / 255.0, 0.0, 1.0));
            s.color = sc;
            a.insert(attr::Shadow, QVariant::fromValue(s));
        }
        return a;
    }

    TextStorage build()
    {
        QString all;
        all.reserve(mLength);
        for (const Run& r : mRuns)
            all += r.text;
        TextStorage out(all);
        out.beginEditing();
        int at = 0;
        for (const Run& r : mRuns) {
            out.setAttributes(attributesOf(r.chars), TextRange(at, int(r.text.size())));
            at += int(r.text.size());
        }
        for (const Paragraph& p : mParagraphs) {
            if (!p.state.any)
                continue;
            ParagraphStyle style = p.state.style;
            if (!p.state.tabsGiven)
                style.tabStops = ParagraphStyle::defaultStyle().tabStops;
            style.headIndent = p.state.leftIndent;
            style.firstLineHeadIndent = p.state.leftIndent + p.state.firstIndent;
            out.addAttribute(attr::ParagraphStyle, QVariant::fromValue(style),
                             TextRange(p.start, p.length));
        }
        out.endEditing();
        return out;
    }

    struct Run
    {
        QString text;
        CharState chars;
    };
    struct Paragraph
    {
        int start = 0;
        int length = 0;
        ParaState state;
    };
    struct ColorPending
    {
        int r = 0, g = 0, b = 0;
        bool any = false;
    };

    const QByteArray& mIn;
    qsizetype mAt = 0;
    std::vector<GroupState> mStack;
    bool mNewGroup = false;
    bool mIgnorableNext = false;
    int mSkip = 0;
    QByteArray mBytes;
    std::optional<TextCodec> mCodec = TextCodec(TextCodec::Encoding::WindowsLatin1);
    int mDefaultFont = 0;
    QHash<int, FontEntry> mFonts;
    int mFontNumber = -1;
    QString mFontName;
    std::optional<TextCodec> mFontCodec;
    QList<QColor> mColors;
    ColorPending mColorPending;
    int mLastSl = 0;
    int mLastSlMult = 0;
    std::vector<Run> mRuns;
    std::vector<Paragraph> mParagraphs;
    ParaState mParagraphState;
    int mLength = 0;
    int mParagraphStart = 0;
};

} // namespace

std::optional<TextStorage> RtfReader::read(const QByteArray& rtf, QString* error)
{
    return Reader(rtf).run(error);
}

std::optional<TextStorage> RtfReader::readRtfd(const QByteArray& data, QString* error)
{
    const std::optional<QByteArray> rtf = RtfdContainer::rtfOf(data, error);
    if (!rtf)
        return std::nullopt;
    return read(*rtf, error);
}

} // namespace platform::text
