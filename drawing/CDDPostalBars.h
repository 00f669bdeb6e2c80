#pragma once

// Postal bar patterns drawn straight onto a card at fixed physical sizes: the
// facing identification mark (FIM), POSTNET, the Royal Mail 4-state customer
// code (RM4SCC), the Canada Post 4-state code (CPC) and the USPS 4-state code
// (OneCode). Everything here is in points on a page whose y grows downward.
//
// The bar lists are what CDDDrawer draws; they are kept apart from drawing so
// that the patterns can be checked bar by bar.

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace platform {
class BezierPath;
}

inline constexpr double BARCODE_WIDTH = 1.44;
inline constexpr double BARCODE_SPACE = 3.2727273;
inline constexpr double BARCODE_HIGHT_BIG = 9.0;
inline constexpr double BARCODE_HIGHT_SMALL = 3.6;

inline constexpr double FIM_BARCODE_WIDTH = 2.25;
inline constexpr double FIM_BARCODE_SPACE = FIM_BARCODE_WIDTH;
inline constexpr double FIM_BARCODE_HEIGHT = 45.0;

inline constexpr double BARCODE_RM4SCC_WIDTH = 1.41;
inline constexpr double BARCODE_RM4SCC_SPACE = BARCODE_RM4SCC_WIDTH;
inline constexpr double BARCODE_RM4SCC_ASCENDER = 5.33;
inline constexpr double BARCODE_RM4SCC_TRACK = 3.6;
inline constexpr double BARCODE_RM4SCC_DESCENDER = 5.33;
inline constexpr double BARCODE_RM4SCC_HEIGHT =
    BARCODE_RM4SCC_ASCENDER + BARCODE_RM4SCC_TRACK + BARCODE_RM4SCC_DESCENDER;

inline constexpr double BARCODE_CPC_WIDTH = 1.41;
inline constexpr double BARCODE_CPC_SPACE = 1.13;
inline constexpr double BARCODE_CPC_ASCENDER = 4.46;
inline constexpr double BARCODE_CPC_TRACK = 1.7;
inline constexpr double BARCODE_CPC_DESCENDER = 4.46;
inline constexpr double BARCODE_CPC_HEIGHT =
    BARCODE_CPC_ASCENDER + BARCODE_CPC_TRACK + BARCODE_CPC_DESCENDER;

inline constexpr double BARCODE_ONECODE_WIDTH = 1.6;
inline constexpr double BARCODE_ONECODE_SPACE = BARCODE_ONECODE_WIDTH;
inline constexpr double BARCODE_ONECODE_TRACK = 5.0;
inline constexpr double BARCODE_ONECODE_ASCENDER = 2 * BARCODE_ONECODE_TRACK;
inline constexpr double BARCODE_ONECODE_DESCENDER = 2 * BARCODE_ONECODE_TRACK;
inline constexpr double BARCODE_ONECODE_HEIGHT = 3 * BARCODE_ONECODE_TRACK;

enum FIMType : int
{
    FIM_A = 0,
    FIM_B = 1,
    FIM_C = 2,
    FIM_D = 3,
};

// One bar of a pattern: a vertical span at x from top to bottom (top <= bottom
// on the page). Stroked patterns give the bar's centre line; OneCode, whose
// bars are filled rectangles, gives the bar's left edge.
struct CDDPostalBar
{
    double x = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// The bars of each pattern. x is the first bar; for FIM, POSTNET, RM4SCC and
// CPC y is the baseline the bars stand on, for OneCode the top of the bars.
std::vector<CDDPostalBar> FIMBars(double x, double y, FIMType type);
std::vector<CDDPostalBar> POSTNETBars(double x, double y, const QString& digits);
std::vector<CDDPostalBar> RM4SCCBars(double x, double y, const QString& text);

// CPC bars from bytes 0 (full), 1 (ascender), 2 (descender), 3 (tracker); a
// count of -1 ends the sequence at its first zero byte. No byte beyond the
// view or the count is read.
std::vector<CDDPostalBar> CPCBars(double x, double y, QByteArrayView bars, int count);

// OneCode bars from the letters A, D, F and T. The sequence ends at the count,
// at a zero byte or at the end of the view, whichever comes first; a count of
// -1 has no limit of its own. unknown, when given, receives the number of
// other characters, each drawn as a full bar.
std::vector<CDDPostalBar> OneCodeBars(double x, double y, QByteArrayView bars, int count,
                                      int* unknown = nullptr);

// The four bar kinds of an RM4SCC character (0 to 9, A to Z, either case), first
// bar in the highest two bits; -1 for any other character.
int RM4SCCCode(QChar c);

// Bars appended to a path as open segments from the bar's foot to its top.
void addBarToPath(double x, double y, bool full, platform::BezierPath* path);
void addBar_RM4SCC_ToPath(double x, double y, char kind, platform::BezierPath* path);
// The four bars of one RM4SCC character given as its table byte; returns 4.
int addTypeCharacter_RM4SCC_ToPath(double x, double y, int code, platform::BezierPath* path);
