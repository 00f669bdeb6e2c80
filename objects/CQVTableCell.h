#pragma once

// One cell of a table: bounded by four lines of the table's grid (not
// necessarily neighbouring ones, so a cell may span columns or rows), with
// its own text, its own background (a colour or a picture) and a header
// flag. The table owns its cells and their lines; a cell owns its text and
// its picture but never its lines. A cell takes its rectangle from its lines,
// so its base bounds stay empty.

#include "drawing/CDDPicture.h"
#include "objects/CQVTableDirectGuide.h"
#include "text/CDDText.h"

// Two positions closer than a quarter point count as the same row or column.
inline constexpr float TDGS_MIN_DIFFERRENCE = 0.25f;

class CQVTableCell : public CQVComponent
{
public:
    // No lines; the picture is placed as one image (mode 0).
    CQVTableCell();
    // A cell with a missing line is made all the same (and logged); it then
    // has no rectangle of its own.
    CQVTableCell(CQVTableDirectGuide* left, CQVTableDirectGuide* right, CQVTableDirectGuide* top,
                 CQVTableDirectGuide* bottom);
    ~CQVTableCell() override;

    // The line at a side; the left line for a side outside 1 to 4 or a side
    // without a line.
    CQVTableDirectGuide* directGuideAtPlugSide(tablePlugSide side) const;
    // Sets the line of side 1 to 4; other sides change nothing.
    void setDirectGuide(CQVTableDirectGuide* guide, tablePlugSide side);
    // The positions of the four lines; nothing written when a pointer is null
    // or a line is missing.
    void cellBoundBox(double* left, double* top, double* right, double* bottom) const;
    // x, y, width, height from the four lines; 0, 0, 0, 0 for a cell with a
    // missing line; nothing written when a pointer is null.
    void cellBound(double* x, double* y, double* w, double* h) const;
    // Half the pen width of the line at that side (or of the left line when
    // the side has none); 0 when the left line is missing too.
    double cellBorderInset(tablePlugSide side) const;
    // The row a cell belongs to (its top line, else its left line) and the
    // column (its left line).
    double level() const;
    double level_v() const;
    static bool equalLevel(const CQVTableCell* a, const CQVTableCell* b);
    static bool lessLevel(const CQVTableCell* a, const CQVTableCell* b);
    static bool equalLevel_v(const CQVTableCell* a, const CQVTableCell* b);
    static bool lessLevel_v(const CQVTableCell* a, const CQVTableCell* b);

    bool isHeader() const { return mbHeader; }
    void setHeader(bool header) { mbHeader = header; }
    const CDDPicture& picture() const { return mPicture; }

    // Background and text in the rectangle (page points) the table hands in;
    // the flag is passed on to the text as its "ignore editing" flag.
    void drawCell(const CDDDrawer* drawer, double x, double y, double w, double h, bool flag) const;
    // The base attributes, the other cell's lines (a missing right, top or
    // bottom line taken as its left one) and its header flag; not the text
    // or the picture.
    virtual void copyCell(const CQVTableCell* other);
    virtual void SetText(const TextStorage& text);

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 21; }
    bool canFill() const override { return true; }
    std::set<fillType> supportedFillingType() const override;
    QVariant GetFillingPicture() const override;
    void SetFillingPicture(const QVariant& image, const CDDString& dataRef) override;
    void SetFillingStyle(fillingMode mode) override { mFillingMode = mode; }
    fillingMode GetFillingStyle() const override { return mFillingMode; }
    void SetTileScale(double scale) override;
    double GetTileScale() const override { return mTileScale; }
    bool canChangeTextStyle() const override { return true; }
    const CDDColor* GetTextColor() const override;
    void SetTextColor(const CDDColor* color) override;
    textAlignment GetAlignment() const override;
    void SetAlignment(textAlignment alignment) override;
    float GetSpacingCharacter() const override;
    void SetSpacingCharacter(float kern) override;
    float GetSpacingLine() const override;
    void SetSpacingLine(float spacing) override;
    float GetSpacingBeforeParagraph() const override;
    void SetSpacingBeforeParagraph(float spacing) override;
    float GetSpacingAfterParagraph() const override;
    void SetSpacingAfterParagraph(float spacing) override;
    bool canSetInsetOffset() const override { return true; }
    double GetInsetOffset() const override;
    void SetInsetOffset(double inset) override;
    QFont GetFont(bool* mixed) const override;
    void SetFont(const QFont& font) override;
    void SetFontAttr(const TextAttributes* attributes, bool keepColor) override;
    CDDText* GetText() override { return &mText; }
    const CDDText* GetText() const { return &mText; }
    float GetImageOpacity() const override;
    void SetImageOpacity(float opacity) override;
    compType getType() const override { return compType(43); }
    void SetDataPlacing(placingMode placing) override;
    placingMode GetDataPlacing() const override { return mPlaceMode; }

private:
    CQVTableDirectGuide* mpLeftGuide = nullptr;
    CQVTableDirectGuide* mpRightGuide = nullptr;
    CQVTableDirectGuide* mpTopGuide = nullptr;
    CQVTableDirectGuide* mpBottomGuide = nullptr;
    placingMode mPlaceMode = placingMode(0);
    fillingMode mFillingMode = fillingFit;
    mutable CDDPicture mPicture;
    float mTileScale = 7621.f;
    float mImageOpacity = 1.f;
    bool mbHeader = false;
    CDDText mText{false};
};
