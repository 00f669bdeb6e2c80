#include "drawing/CDDPostalBars.h"

#include "platform/graphics/BezierPath.h"

#include <QtGlobal>
#include <array>

namespace {

// FIM patterns of nine bars, first bar in the highest bit.
constexpr std::array<int, 4> kFIMPatterns = {403, 365, 427, 471};

// POSTNET digits, five bars each, first bar in the highest bit (1 = full bar).
constexpr std::array<int, 10> kPOSTNETDigits = {0b11000, 0b00011, 0b00101, 0b00110, 0b01001,
                                                0b01010, 0b01100, 0b10001, 0b10010, 0b10100};

constexpr double kRM4SCCPitch = BARCODE_RM4SCC_WIDTH + BARCODE_RM4SCC_SPACE;
constexpr double kCPCPitch = BARCODE_CPC_WIDTH + BARCODE_CPC_SPACE;
constexpr double kFIMPitch = FIM_BARCODE_WIDTH + FIM_BARCODE_SPACE;
constexpr double kOneCodePitch = BARCODE_ONECODE_WIDTH + BARCODE_ONECODE_SPACE;

// The pair of bars that carries the ascenders of a row, or the descenders of
// a column (1 to 6), as a mask with the first bar in bit 3.
constexpr int pairMask(int index)
{
    switch (index) {
    case 1:
        return 0b0011; // bars 3 and 4
    case 2:
        return 0b0101; // bars 2 and 4
    case 3:
        return 0b0110; // bars 2 and 3
    case 4:
        return 0b1001; // bars 1 and 4
    case 5:
        return 0b1010; // bars 1 and 3
    case 6:
        return 0b1100; // bars 1 and 2
    default:
        return 0;
    }
}

// Table byte of the character of value v: four 2-bit kinds, 1 ascender,
// 2 descender, 3 both, first bar in the highest bits.
constexpr int rm4sccByte(int row, int column)
{
    const int up = pairMask(row);
    const int down = pairMask(column);
    int code = 0;
    for (int bar = 0; bar < 4; ++bar) {
        const int bit = 3 - bar;
        const int kind = ((up >> bit) & 1) | (((down >> bit) & 1) << 1);
        code = (code << 2) | kind;
    }
    return code;
}

constexpr std::array<int, 36> makeRM4SCCTable()
{
    std::array<int, 36> table{};
    for (int v = 0; v < 36; ++v)
        table[size_t(v)] = rm4sccByte(v / 6 + 1, v % 6 + 1);
    return table;
}

constexpr std::array<int, 36> kRM4SCCTable = makeRM4SCCTable();

int rm4sccValue(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return -1;
}

CDDPostalBar rm4sccBar(double x, double y, int kind)
{
    switch (kind) {
    case 0:
        return {x, y - BARCODE_RM4SCC_ASCENDER - BARCODE_RM4SCC_TRACK,
                y - BARCODE_RM4SCC_DESCENDER};
    case 1:
        return {x, y - BARCODE_RM4SCC_HEIGHT, y - BARCODE_RM4SCC_DESCENDER};
    case 2:
        return {x, y - BARCODE_RM4SCC_DESCENDER - BARCODE_RM4SCC_TRACK, y};
    case 3:
        return {x, y - BARCODE_RM4SCC_HEIGHT, y};
    default:
        return {x, y, y};
    }
}

void appendRM4SCCCharacter(std::vector<CDDPostalBar>& bars, double x, double y, int position,
                           int code)
{
    for (int i = 0; i < 4; ++i) {
        const int kind = (code >> (2 * (3 - i))) & 3;
        bars.push_back(rm4sccBar(x + (position + i) * kRM4SCCPitch, y, kind));
    }
}

CDDPostalBar postnetBar(double x, double y, bool full)
{
    return {x, y - (full ? BARCODE_HIGHT_BIG : BARCODE_HIGHT_SMALL), y};
}

void appendBar(platform::BezierPath* path, const CDDPostalBar& bar)
{
    path->moveTo(QPointF(bar.x, bar.bottom));
    path->lineTo(QPointF(bar.x, bar.top));
}

// How many entries of the view a drawer may read: never more than it holds.
qsizetype boundedCount(QByteArrayView bars, int count, bool zeroEnds)
{
    const qsizetype limit =
        count < 0 ? (count == -1 ? bars.size() : 0) : std::min<qsizetype>(count, bars.size());
    if (!zeroEnds)
        return limit;
    for (qsizetype i = 0; i < limit; ++i) {
        if (bars[i] == 0)
            return i;
    }
    return limit;
}

} // namespace

std::vector<CDDPostalBar> FIMBars(double x, double y, FIMType type)
{
    std::vector<CDDPostalBar> bars;
    if (int(type) < 0 || int(type) >= int(kFIMPatterns.size()))
        return bars;
    const int pattern = kFIMPatterns[size_t(type)];
    for (int i = 0; i < 9; ++i) {
        if (pattern & (1 << (8 - i)))
            bars.push_back({x + i * kFIMPitch, y - FIM_BARCODE_HEIGHT, y});
    }
    return bars;
}

std::vector<CDDPostalBar> POSTNETBars(double x, double y, const QString& digits)
{
    std::vector<CDDPostalBar> bars;
    int position = 0;
    int sum = 0;
    auto addDigit = [&](int d) {
        const int pattern = kPOSTNETDigits[size_t(d)];
        for (int i = 0; i < 5; ++i)
            bars.push_back(postnetBar(x + position++ * BARCODE_SPACE, y, pattern & (1 << (4 - i))));
    };
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        if (position == 0)
            bars.push_back(postnetBar(x + position++ * BARCODE_SPACE, y, true));
        const int d = c.unicode() - u'0';
        addDigit(d);
        sum += d;
    }
    if (position > 0) {
        addDigit((sum + 9) / 10 * 10 - sum);
        bars.push_back(postnetBar(x + position++ * BARCODE_SPACE, y, true));
    }
    return bars;
}

int RM4SCCCode(QChar c)
{
    const int v = rm4sccValue(c);
    return v < 0 ? -1 : kRM4SCCTable[size_t(v)];
}

std::vector<CDDPostalBar> RM4SCCBars(double x, double y, const QString& text)
{
    std::vector<CDDPostalBar> bars;
    int position = 0;
    int rowSum = 0;
    int columnSum = 0;
    for (QChar c : text) {
        const int v = rm4sccValue(c);
        if (v < 0)
            continue;
        if (position == 0)
            bars.push_back(rm4sccBar(x + position++ * kRM4SCCPitch, y, 1)); // start bar
        appendRM4SCCCharacter(bars, x, y, position, kRM4SCCTable[size_t(v)]);
        position += 4;
        rowSum += v / 6 + 1;
        columnSum += v % 6 + 1;
    }
    if (position > 0) {
        int row = rowSum % 6;
        int column = columnSum % 6;
        if (row == 0)
            row = 6;
        if (column == 0)
            column = 6;
        appendRM4SCCCharacter(bars, x, y, position,
                              kRM4SCCTable[size_t((row - 1) * 6 + column - 1)]);
        position += 4;
        bars.push_back(rm4sccBar(x + position * kRM4SCCPitch, y, 3)); // stop bar
    }
    return bars;
}

std::vector<CDDPostalBar> CPCBars(double x, double y, QByteArrayView bars, int count)
{
    std::vector<CDDPostalBar> out;
    if (bars.isNull())
        return out;
    const qsizetype n = boundedCount(bars, count, count == -1);
    out.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const double bx = x + double(i) * kCPCPitch;
        switch (bars[i]) {
        case 0:
            out.push_back({bx, y - BARCODE_CPC_HEIGHT, y});
            break;
        case 1:
            out.push_back({bx, y - BARCODE_CPC_HEIGHT, y - BARCODE_CPC_DESCENDER});
            break;
        case 2:
            out.push_back({bx, y - BARCODE_CPC_DESCENDER - BARCODE_CPC_TRACK, y});
            break;
        case 3:
            out.push_back(
                {bx, y - BARCODE_CPC_DESCENDER - BARCODE_CPC_TRACK, y - BARCODE_CPC_DESCENDER});
            break;
        default:
            out.push_back({bx, y, y});
            break;
        }
    }
    return out;
}

std::vector<CDDPostalBar> OneCodeBars(double x, double y, QByteArrayView bars, int count,
                                      int* unknown)
{
    std::vector<CDDPostalBar> out;
    int others = 0;
    const qsizetype n = bars.isNull() ? 0 : boundedCount(bars, count, true);
    out.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const double left = x + BARCODE_ONECODE_WIDTH + double(i) * kOneCodePitch;
        const char c = bars[i];
        switch (c) {
        case 'A':
            out.push_back({left, y, y + BARCODE_ONECODE_ASCENDER});
            break;
        case 'D':
            out.push_back({left, y + BARCODE_ONECODE_TRACK,
                           y + BARCODE_ONECODE_TRACK + BARCODE_ONECODE_DESCENDER});
            break;
        case 'F':
            out.push_back({left, y, y + BARCODE_ONECODE_HEIGHT});
            break;
        case 'T':
            out.push_back({left, y + BARCODE_ONECODE_TRACK, y + 2 * BARCODE_ONECODE_TRACK});
            break;
        default:
            qWarning("other char %c %i", c, int(c));
            ++others;
            out.push_back({left, y, y + BARCODE_ONECODE_HEIGHT});
            break;
        }
    }
    if (unknown)
        *unknown = others;
    return out;
}

void addBarToPath(double x, double y, bool full, platform::BezierPath* path)
{
    if (path)
        appendBar(path, postnetBar(x, y, full));
}

void addBar_RM4SCC_ToPath(double x, double y, char kind, platform::BezierPath* path)
{
    if (path)
        appendBar(path, rm4sccBar(x, y, kind));
}

int addTypeCharacter_RM4SCC_ToPath(double x, double y, int code, platform::BezierPath* path)
{
    if (path) {
        std::vector<CDDPostalBar> bars;
        appendRM4SCCCharacter(bars, x, y, 0, code);
        for (const CDDPostalBar& bar : bars)
            appendBar(path, bar);
    }
    return 4;
}
