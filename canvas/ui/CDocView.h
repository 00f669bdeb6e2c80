#pragma once

// The product's canvas: the document view with the product's own mouse
// tracking and drops. It remembers where the last press that its tracking
// handled happened (window coordinates), the start of an Option-drag.

#include "canvas/ui/CCDocView.h"

#include <QPointF>

class CDocView : public CCDocView
{
    Q_OBJECT

public:
    explicit CDocView(QWidget* parent = nullptr) : CCDocView(parent) {}

    QPointF mouseDragLoc() const { return m_mouseDragLoc; }
    void setMouseDragLoc(const QPointF& location) { m_mouseDragLoc = location; }

private:
    QPointF m_mouseDragLoc;
};
