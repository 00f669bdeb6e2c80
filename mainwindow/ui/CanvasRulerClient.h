#pragma once

// The canvas as the client of its scroll view's rulers: the rulers count
// page points from the page's top-left corner at the canvas's scale, so their
// hash marks follow zoom and scrolling. The rulers measure from a widget at
// the page's origin inside the canvas, which follows every new layout of the
// canvas (update()).
//
// A text editor takes the rulers over while it edits; once it is gone the
// window hands them back (serve()).

#include "platform/ui/IRulerClient.h"

#include <QObject>
#include <QPointer>

class CCDocView;

namespace platform {
class RulerView;
}

class CanvasRulerClient : public QObject, public platform::IRulerClient
{
    Q_OBJECT

public:
    explicit CanvasRulerClient(CCDocView* canvas, QObject* parent = nullptr);
    ~CanvasRulerClient() override;

    QWidget* rulerClientWidget() override;
    double rulerClientScale() const override;

    // Moves the origin to the page's corner and redraws the rulers.
    void update();
    // Serves the rulers that serve nobody (or this client already).
    void serve(platform::RulerView* horizontal, platform::RulerView* vertical);

private:
    QPointer<CCDocView> m_canvas;
    QPointer<QWidget> m_origin;
    QPointer<platform::RulerView> m_horizontal;
    QPointer<platform::RulerView> m_vertical;
};
