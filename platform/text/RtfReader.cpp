#include "platform/text/RtfReader.h"

#include "platform/text/FontNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/RtfdContainer.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextShadow.h"

#include <QHash>
#include <QMutex>
#include <QList>
#include <QMap>
#include <cerrno>
#include <climits>
#include <cmath>
#include <iconv.h>
#include <memory>
#include <optional>
#include <utility>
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
    Attachment, // {\NeXTGraphic name ...}: the file name of an attachment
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

class CodePage;

struct FontEntry
{
    QString name;
    std::shared_ptr<const CodePage> codePage; // null: the document's
};

// Text of the legacy 8-bit and double-byte code pages, by Windows code-page
// number. A code page we cannot convert is read as Windows Latin 1, which
// holds for most Western text, and named once in the log.
class CodePage
{
public:
    static std::shared_ptr<const CodePage> forNumber(int number);

    int number() const { return mNumber; }
    // Whether the byte starts a two-byte character.
    bool isLeadByte(quint8 b) const
    {
        switch (mNumber) {
        case 932:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950:
        case 1361:
            return b >= 0x81 && b <= 0xFE;
        default:
            return false;
        }
    }
    QString decode(const QByteArray& bytes) const;

private:
    CodePage(int number, const char* iconvName) : mNumber(number), mIconvName(iconvName) {}

    int mNumber;
    const char* mIconvName; // null: Windows Latin 1 in place of one we cannot convert
};

const char* iconvNameOf(int codePage)
{
    switch (codePage) {
    case 437:
        return "CP437";
    case 850:
        return "CP850";
    case 852:
        return "CP852";
    case 866:
        return "CP866";
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1252:
        return "CP1252";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 20127:
        return "ASCII";
    case 65001:
        return "UTF-8";
    default:
        return nullptr; // the ISO 8859 pages are named by CodePage::forNumber
    }
}

std::shared_ptr<const CodePage> CodePage::forNumber(int number)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const CodePage>> known;
    QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(number); found != known.constEnd())
        return *found;
    static const char* const kIsoNames[] = {"ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",
                                            "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",
                                            "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",
                                            "ISO-8859-10", "ISO-8859-11", nullptr,
                                            "ISO-8859-13", "ISO-8859-14", "ISO-8859-15",
                                            "ISO-8859-16"};
    const char* name = iconvNameOf(number);
    if (!name && number >= 28591 && number <= 28606)
        name = kIsoNames[number - 28591];
    if (name) {
        const iconv_t probe = iconv_open("UTF-16LE", name);
        if (probe == reinterpret_cast<iconv_t>(-1))
            name = nullptr;
        else
            iconv_close(probe);
    }
    if (!name)
        qWarning("RTF text in code page %d, which cannot be converted, is read as Windows Latin 1",
                 number);
    std::shared_ptr<const CodePage> page(new CodePage(number, name));
    known.insert(number, page);
    return page;
}

QString CodePage::decode(const QByteArray& bytes) const
{
    const char* name = mIconvName ? mIconvName : "CP1252";
    const iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    QString out;
    std::vector<char16_t> buffer(size_t(bytes.size()) * 2 + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char* o = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(char16_t);
        const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buffer.data()),
                   qsizetype((o - reinterpret_cast<char*>(buffer.data())) / 2));
        if (rc == size_t(-1) && errno != E2BIG) {
            // A byte the code page has no character for (or a lead byte
            // without its trail) reads as the replacement character.
            out.append(QChar(0xFFFD));
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

// The code page of a font's \fcharset; 0 for the document's own.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0; // ANSI, default, symbol and the rest: the document's code page
    }
}

class Reader
{
public:
    Reader(const QByteArray& in, const QMap<QString, QByteArray>* files) : mIn(in), mFiles(files) {}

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
            // Blanks after a group's brace are held back until the group
            // shows whether it is a destination ("{ \fonttbl ..."), whose
            // blanks are no text.
            if (mNewGroup && (c == ' ' || c == '\r' || c == '\n')) {
                ++mAt;
                if (c == ' ')
                    ++mPendingBlanks;
                continue;
            }
            if (c != '\\')
                emitPendingBlanks();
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
                if (std::exchange(mAttachmentPending, false))
                    attachment();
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

    void emitPendingBlanks()
    {
        const int blanks = std::exchange(mPendingBlanks, 0);
        for (int i = 0; i < blanks; ++i)
            byte(quint8(' '));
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
        // Within ±INT_MAX, so that negating a parameter never overflows.
        handleWord(word, hasParam, int(std::clamp<long long>(param, -INT_MAX, INT_MAX)));
    }

    void controlSymbol(char c)
    {
        if (c != '*')
            emitPendingBlanks();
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
            text(QChar(0x00AD)); // an optional hyphen
            return;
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
        if (mPendingBlanks > 0) {
            const bool destination = w == "fonttbl" || w == "colortbl" || w == "NeXTGraphic" ||
                                     skipped.contains(w) || (ignorable && !known(w));
            if (destination)
                mPendingBlanks = 0;
            else
                emitPendingBlanks();
        }
        if (w == "NeXTGraphic") {
            flushBytes();
            g.destination = Destination::Attachment;
            mAttachmentName.clear();
            return;
        }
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
        if (w == "u" || w == "uc") {
            // Unicode characters, in the text and in font names alike.
            if (w == "uc") {
                g.uc = std::clamp(p, 0, 10);
                return;
            }
            flushBytes();
            int v = p;
            if (v < 0)
                v += 65536;
            text(QChar(char16_t(v & 0xffff)));
            mSkip = g.uc;
            return;
        }
        if (g.destination == Destination::Attachment)
            return; // its size and placement words: the file has its own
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
            mCodePage = CodePage::forNumber(p);
        } else if (w == "mac") {
            mCodePage = CodePage::forNumber(10000);
        } else if (w == "pc") {
            mCodePage = CodePage::forNumber(437);
        } else if (w == "pca") {
            mCodePage = CodePage::forNumber(850);
        } else if (w == "ansi") {
            mCodePage = CodePage::forNumber(1252);
        } else if (w == "deff") {
            mDefaultFont = p;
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
            mLastSl = 0;
            mLastSlMult = 0;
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
            mFontCodePage.reset();
        } else if (w == "fcharset") {
            const int codePage = codePageOfCharset(p);
            mFontCodePage = codePage ? CodePage::forNumber(codePage) : nullptr;
        } else if (w == "cpg") {
            mFontCodePage = CodePage::forNumber(p);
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
            mFonts.insert(mFontNumber, FontEntry{name.trimmed(), mFontCodePage});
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
        // The character belongs to the enclosing group: added once this one
        // is closed.
        if (d == Destination::Attachment && outer != Destination::Attachment)
            mAttachmentPending = true;
    }

    // The attachment character where {\NeXTGraphic ...} stood, with the file
    // the name refers to.
    void attachment()
    {
        GroupState& g = state();
        if (g.destination != Destination::Text)
            return;
        TextAttachment a;
        a.fileName = mAttachmentName.trimmed();
        mAttachmentName.clear();
        if (RtfdContainer::isPlainFileName(a.fileName) && mFiles)
            a.contents = mFiles->value(a.fileName);
        mAttachments.push_back(a);
        mRuns.push_back(Run{QString(QChar(0xFFFC)), g.chars, int(mAttachments.size()) - 1});
        mParagraphState = g.para;
        ++mLength;
        // Writers put a placeholder character after the group.
        mSwallowPlaceholder = true;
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
        if (!escaped && b < 0x80 && !inDoubleByteCharacter()) {
            flushBytes();
            if (g.destination == Destination::Attachment) {
                mAttachmentName.append(QChar(b));
                return;
            }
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

    // A font's character set overrides the document's code page for the
    // text in that font; the names in the font table are in their entry's.
    const CodePage& currentCodePage() const
    {
        const GroupState& g = mStack.empty() ? mNoGroup : mStack.back();
        if (g.destination == Destination::FontTable && mFontCodePage)
            return *mFontCodePage;
        if (g.destination == Destination::Text) {
            const int f = g.chars.font >= 0 ? g.chars.font : mDefaultFont;
            const auto it = mFonts.constFind(f);
            if (it != mFonts.constEnd() && it->codePage)
                return *it->codePage;
        }
        return *mCodePage;
    }

    // Whether the pending bytes end inside a two-byte character, whose trail
    // byte may come as a plain character.
    bool inDoubleByteCharacter() const
    {
        if (mBytes.isEmpty())
            return false;
        const CodePage& page = currentCodePage();
        bool lead = false;
        for (char b : mBytes)
            lead = !lead && page.isLeadByte(quint8(b));
        return lead;
    }

    void flushBytes()
    {
        if (mBytes.isEmpty())
            return;
        const QByteArray bytes = mBytes;
        mBytes.clear();
        const QString decoded = currentCodePage().decode(bytes);
        GroupState& g = state();
        if (g.destination == Destination::Attachment) {
            mAttachmentName += decoded;
            return;
        }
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
        if (g.destination == Destination::Attachment) {
            mAttachmentName.append(ch);
            return;
        }
        flushBytes();
        appendChar(ch);
    }

    void appendChar(QChar ch)
    {
        if (std::exchange(mSwallowPlaceholder, false) && ch == QChar(0x00AC))
            return;
        const GroupState& g = state();
        if (mRuns.empty() || !(mRuns.back().chars == g.chars) || mRuns.back().attachment >= 0)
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
            TextAttributes a = attributesOf(r.chars);
            if (r.attachment >= 0)
                a.insert(attr::Attachment, QVariant::fromValue(mAttachments[size_t(r.attachment)]));
            out.setAttributes(a, TextRange(at, int(r.text.size())));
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
        int attachment = -1; // index into mAttachments for an attachment character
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
    const QMap<QString, QByteArray>* mFiles = nullptr;
    std::vector<TextAttachment> mAttachments;
    QString mAttachmentName;
    bool mSwallowPlaceholder = false;
    bool mAttachmentPending = false;
    qsizetype mAt = 0;
    std::vector<GroupState> mStack;
    bool mNewGroup = false;
    int mPendingBlanks = 0;
    bool mIgnorableNext = false;
    int mSkip = 0;
    QByteArray mBytes;
    std::shared_ptr<const CodePage> mCodePage = CodePage::forNumber(1252);
    GroupState mNoGroup;
    int mDefaultFont = 0;
    QHash<int, FontEntry> mFonts;
    int mFontNumber = -1;
    QString mFontName;
    std::shared_ptr<const CodePage> mFontCodePage;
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
    return Reader(rtf, nullptr).run(error);
}

std::optional<TextStorage> RtfReader::readRtfd(const QByteArray& data, QString* error)
{
    const std::optional<RtfdContainer::Contents> rtfd = RtfdContainer::read(data, error);
    if (!rtfd)
        return std::nullopt;
    return Reader(rtfd->rtf, &rtfd->files).run(error);
}

std::optional<TextStorage> RtfReader::readRtfdFolder(const QString& path, QString* error)
{
    const std::optional<RtfdContainer::Contents> rtfd = RtfdContainer::readFolder(path, error);
    if (!rtfd)
        return std::nullopt;
    return Reader(rtfd->rtf, &rtfd->files).run(error);
}

} // namespace platform::text
