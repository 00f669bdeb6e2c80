#include "objects/CQVTableDirectGuide.h"

#include "drawing/CDDArchive.h"

CQVTableDirectGuide::CQVTableDirectGuide()
    : CQVTableDirectGuide(tableDirectGuideHorizontal, 0.0, tablePlugSideNone)
{}

CQVTableDirectGuide::CQVTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                                         tablePlugSide side)
    : CQVComponent(0.0, 0.0, 0.0, 0.0), mOrientation(orientation), mdPosition(position),
      mPlugSide(side)
{
    mbHasOutline = true;
    mOutlineColor = CDDColor(0.f, 0.f, 0.f, 1.f);
}

CQVTableDirectGuide::CQVTableDirectGuide(tableDirectGuideOrientation orientation, double position,
                                         tablePlugSide side, double thickness)
    : CQVTableDirectGuide(orientation, position, side)
{
    mOutlinePen.mWidth = thickness;
}

CQVTableDirectGuide::~CQVTableDirectGuide() = default;

void CQVTableDirectGuide::SetStroked(bool stroked)
{
    mbHasOutline = stroked;
    mShadow.invalidateCache();
}

void CQVTableDirectGuide::SetStrokeColor(const CDDColor* color)
{
    if (color)
        mOutlineColor = *color;
}

void CQVTableDirectGuide::SetLineWidth(double width)
{
    mOutlinePen.mWidth = width;
}

void CQVTableDirectGuide::SetLineStyle(lineStyle style)
{
    mOutlinePen.mStyle = std::int32_t(style);
    mShadow.invalidateCache();
}

bool CQVTableDirectGuide::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Table Direct Guide Position", mdPosition);
        archive.SetData("Table Direct Guide Orientation", int(mOrientation));
        archive.SetData("Table Direct Guide PlugSide", int(mPlugSide));
        return true;
    }
    archive.GetData("Table Direct Guide Position", &mdPosition);
    int value = int(mOrientation);
    if (archive.GetData("Table Direct Guide Orientation", &value))
        mOrientation = tableDirectGuideOrientation(value);
    value = int(mPlugSide);
    if (archive.GetData("Table Direct Guide PlugSide", &value))
        mPlugSide = tablePlugSide(value);
    return true;
}
