#pragma once

// Text that runs along the ellipse inscribed in its box instead of in lines.
//
// The box does not follow its text: the user sizes it, and resizing keeps
// the ellipse centred (both opposite sides move, the corners keep the
// proportion). The reading direction lives both in the two fields and in
// the alignment word (0x40 right, 0x20 inverted, the low four bits are the
// horizontal alignment). Every draw records the boxes of the glyphs it
// placed; picking and the marquee test use them, so that an unselected
// circle text is hit only by its letters.

#include "objects/CQVText.h"
#include "text/QVAGlyphLocation.h"

#include <vector>

class CQVCircleText : public CQVText
{
public:
    static constexpr textAlignment kRightDirectionBit = 0x40;
    static constexpr textAlignment kInvertedDirectionBit = 0x20;

    explicit CQVCircleText(const CQVComponent* style);
    CQVCircleText(double x, double y, double width, double height, const CQVComponent* style);
    // A box 3 points wide and one line high holding the sample text.
    CQVCircleText(double x, double y, const CQVComponent* style);
    ~CQVCircleText() override;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 4; }

    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;
    void DrawSelection(CDDDrawer* drawer, const IEditingView* view) override;
    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance, actionType& action,
                         int modifiers) override;
    CQVComponent* TestMe(double x, double y, bool& selected, double tolerance) override;
    int PickMyDot(double x, double y, double tolerance) override;
    int getCursorRectsByType(cursorType type, SRect* rects, double tolerance,
                             pointsOfRectForCursorRects which) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    bool isIntersectRect(double x1, double y1, double x2, double y2) override;
    void ModifyVectorForConstrain(int, double*, double*, int) override {}
    bool canStrok() const override { return false; }
    void startEditText(void* context) override;
    CQVComponent* endEditText() override;
    void SetObjectData(const QVariant& data) override;
    void ExpandByText() const override {}

    void SetRightTextDirection(bool right);
    bool GetRightTextDirection() const { return (mAlignment & kRightDirectionBit) != 0; }
    void SetFormatString(const CDDString& format) { mFormatString = format; }
    CDDString GetFormatString() const { return mFormatString; }
    void SetDelimeterString(const CDDString& delimiter) { mDelimiterString = delimiter; }
    CDDString GetDelimiterString() const { return mDelimiterString; }
    void copyAttributesToString(platform::text::TextStorage* target) const
    {
        mText.copyAttributesToString(target);
    }

    float textRotationAngle() const { return mTextRotationAngle; }
    bool isInverted() const { return mInverted; }
    const std::vector<QVAGlyphLocation>& glyphLocations() const { return mGlyphLocations; }

    // Replaces the words, each new character taking the attributes of the
    // first one, as one undoable step when the host gives the document's
    // history.
    void replaceWords(const QString& words);

private:
    void initCircle();
    // Sets the text, registering the old one as the inverse.
    void replaceText(const platform::text::TextStorage& text);
    // The smallest upright rectangle around a recorded glyph.
    static QRectF glyphBox(const QVAGlyphLocation& glyph);
    bool hitsGlyph(double x, double y) const;

    float mTextRotationAngle = 1.5707964f;
    bool mInverted = false;
    CDDString mFormatString;
    CDDString mDelimiterString;
    std::vector<QVAGlyphLocation> mGlyphLocations;
};
