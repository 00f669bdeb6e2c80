#pragma once

// The style that new shapes of a document take: fill, gradient colours and
// outline. It answers the page-object property interface like a real object,
// so that the inspector can apply the last used style to it, but it never
// stands on a page; the document keeps it and stores it under
// "Default Settings".
//
// Its outline lives in fields of its own: the base outline fields are not
// used.

#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "model/CQVComponent.h"

class CQVDefComponentBox : public CQVComponent
{
public:
    CQVDefComponentBox();
    ~CQVDefComponentBox() override;

    // Writes or reads the style's keys; a missing key leaves its value.
    // Always true.
    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    std::optional<std::uint64_t> recordGeneration() const override { return appearanceGeneration(); }
    // Filled with black at half opacity, not outlined, a solid black
    // outline of width 1, gradient from opaque black to opaque white.
    void Init() override;

    bool canFill() const override { return true; }
    std::set<fillType> supportedFillingType() const override { return {fillTypeColor}; }

    bool canStrok() const override { return true; }
    bool IsStroked() const override { return m_bIsOutlined; }
    void SetStroked(bool stroked) override
    {
        m_bIsOutlined = stroked;
        appearanceChanged();
    }
    // Setting the outline's colour, width or style switches the outline on.
    const CDDColor* GetStrokeColor() const override { return &m_outlineColor; }
    void SetStrokeColor(const CDDColor* color) override;
    float GetStrokeWidth() const override { return float(m_outlinePen.mWidth); }
    void SetLineWidth(double width) override;
    lineStyle GetLineStyle() const override { return lineStyle(m_outlinePen.mStyle); }
    void SetLineStyle(lineStyle style) override;

    const CDDPen& outlinePen() const { return m_outlinePen; }

private:
    bool m_bIsOutlined = false;
    CDDColor m_outlineColor{0.f, 0.f, 0.f, 1.f};
    CDDPen m_outlinePen;
};
