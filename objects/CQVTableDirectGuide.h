#pragma once

// One straight line of a table's grid: a row line or a column line, with its
// position (relative to the table's origin) and its pen. Lines belong to
// their table, which makes, reads, draws and deletes them; they never stand
// on a page by themselves, so their base bounds stay empty.

#include "model/CQVComponent.h"

enum tableDirectGuideOrientation : int
{
    // A row line: its position is a y coordinate.
    tableDirectGuideHorizontal = 0,
    // A column line: its position is an x coordinate.
    tableDirectGuideVertical = 1,
};

enum tablePlugSide : int
{
    tablePlugSideNone = 0, // an inner line
    tablePlugSideLeft = 1,
    tablePlugSideRight = 2,
    tablePlugSideTop = 3,
    tablePlugSideBottom = 4,
};

class CQVTableDirectGuide : public CQVComponent
{
public:
    CQVTableDirectGuide();
    CQVTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                        tablePlugSide side);
    CQVTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                        tablePlugSide side, double thickness);
    ~CQVTableDirectGuide() override;

    double position() const { return mdPosition; }
    void setPosition(double position) { mdPosition = position; }
    tableDirectGuideOrientation orientation() const { return mOrientation; }
    tablePlugSide plugSide() const { return mPlugSide; }
    double getThickness() const { return GetPen()->mWidth; }

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 22; }
    bool canStrok() const override { return true; }
    bool IsStroked() const override { return mbHasOutline; }
    void SetStroked(bool stroked) override;
    const CDDColor* GetStrokeColor() const override { return &mOutlineColor; }
    // Unlike other objects, restyling a line does not switch its stroke on:
    // an unstroked line is one the user took out of the grid's look.
    void SetStrokeColor(const CDDColor* color) override;
    float GetStrokeWidth() const override { return float(mOutlinePen.mWidth); }
    void SetLineWidth(double width) override;
    lineStyle GetLineStyle() const override { return lineStyle(mOutlinePen.mStyle); }
    void SetLineStyle(lineStyle style) override;
    const CDDPen* GetPen() const override { return &mOutlinePen; }
    CDDPen* GetPen() override { return &mOutlinePen; }
    bool canChangeTextStyle() const override { return false; }
    compType getType() const override { return compType(44); }

private:
    tableDirectGuideOrientation mOrientation = tableDirectGuideHorizontal;
    double mdPosition = 0.0;
    tablePlugSide mPlugSide = tablePlugSideNone;
};
