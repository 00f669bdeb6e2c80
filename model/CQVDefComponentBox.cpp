#include "model/CQVDefComponentBox.h"

#include "drawing/CDDArchive.h"

CQVDefComponentBox::CQVDefComponentBox() : CQVComponent(0.0, 0.0, 0.0, 0.0)
{
    Init();
}

CQVDefComponentBox::~CQVDefComponentBox() = default;

void CQVDefComponentBox::Init()
{
    appearanceChanged();
    m_bIsFilled = true;
    m_bIsOutlined = false;
    m_outlineColor = CDDColor(0.f, 0.f, 0.f, 1.f);
    m_outlinePen = CDDPen();
    // The linked setters leave the fill at half opacity and the first
    // gradient colour opaque, both black.
    const CDDColor halfBlack(0.f, 0.f, 0.f, 0.5f);
    SetFillColor(&halfBlack);
    const CDDColor black(0.f, 0.f, 0.f, 1.f);
    SetFirstGradientFillColor(&black);
    m_secondGradientColor = CDDColor(1.f, 1.f, 1.f, 1.f);
}

void CQVDefComponentBox::SetStrokeColor(const CDDColor* color)
{
    appearanceChanged();
    if (color)
        m_outlineColor = *color;
    m_bIsOutlined = true;
}

void CQVDefComponentBox::SetLineWidth(double width)
{
    appearanceChanged();
    m_outlinePen.mWidth = width;
    m_bIsOutlined = true;
}

void CQVDefComponentBox::SetLineStyle(lineStyle style)
{
    appearanceChanged();
    m_outlinePen.mStyle = style;
    m_bIsOutlined = true;
}

bool CQVDefComponentBox::Serialize(const CDDArchive& archive, ComponentList*)
{
    if (archive.IsStoring()) {
        archive.SetData("Fill Background", m_bIsFilled);
        archive.SetData("Stroke", m_bIsOutlined);
        archive.SetData("Outline Color", m_outlineColor);
        archive.SetData("Pen Width", m_outlinePen);
        archive.SetData("Color", mColor);
        archive.SetData("Gradient First Color", m_firstGradientColor);
        archive.SetData("Gradient Second Color", m_secondGradientColor);
        return true;
    }
    appearanceChanged();
    archive.GetData("Fill Background", &m_bIsFilled);
    archive.GetData("Stroke", &m_bIsOutlined);
    archive.GetData("Outline Color", m_outlineColor);
    archive.GetData("Pen Width", m_outlinePen);
    // Stored as read: the linked setter would change the gradient colour.
    archive.GetData("Color", mColor);
    archive.GetData("Gradient First Color", m_firstGradientColor);
    archive.GetData("Gradient Second Color", m_secondGradientColor);
    return true;
}
