/*
 * Claims the canvas's rulers and keeps a hidden marker widget at the page corner for them to
 * measure from. update() moves the marker, claims free rulers through serve() and then has their
 * hash marks redone. Guarded pointers let the canvas or a ruler be destroyed before this object.
 */
#include "mainwindow/ui/CanvasRulerClient.h"

#include "canvas/ui/CCDocView.h"
#include "platform/ui/RulerView.h"

#include <QWidget>

CanvasRulerClient::CanvasRulerClient(CCDocView* canvas, QObject* parent)
    : QObject(parent), m_canvas(canvas)
{
    if (canvas) {
        // Never shown: it only marks where the page begins.
        m_origin = new QWidget(canvas);
        m_origin->setObjectName(QStringLiteral("rulerOrigin"));
        m_origin->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_origin->setGeometry(0, 0, 0, 0);
        m_origin->hide();
        // Editors hand the rulers back to this client when they are done.
        canvas->setRulerClient(this);
    }
}

CanvasRulerClient::~CanvasRulerClient()
{
    // Only links that still point here are cut, so a client that has taken over since keeps its
    // place.
    if (m_canvas && m_canvas->rulerClient() == this)
        m_canvas->setRulerClient(nullptr);
    for (platform::RulerView* ruler : {m_horizontal.data(), m_vertical.data()}) {
        if (ruler && ruler->clientView() == this)
            ruler->setClientView(nullptr);
    }
}

QWidget* CanvasRulerClient::rulerClientWidget()
{
    return m_origin;
}

double CanvasRulerClient::rulerClientScale() const
{
    return m_canvas ? m_canvas->viewTransform().scale : 1.0;
}

void CanvasRulerClient::update()
{
    if (!m_canvas || !m_origin)
        return;
    m_origin->move(m_canvas->viewTransform().origin.toPoint());
    serve(m_horizontal, m_vertical);
    for (platform::RulerView* ruler : {m_horizontal.data(), m_vertical.data()}) {
        if (ruler)
            ruler->invalidateHashMarks();
    }
}

void CanvasRulerClient::serve(platform::RulerView* horizontal, platform::RulerView* vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    for (platform::RulerView* ruler : {horizontal, vertical}) {
        // A ruler with another client stays with it, but it is remembered, and update() still
        // invalidates its marks.
        if (ruler && !ruler->clientView())
            ruler->setClientView(this);
    }
}
