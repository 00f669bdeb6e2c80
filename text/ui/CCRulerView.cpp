#include "text/ui/CCRulerView.h"

#include "platform/ui/IRulerClient.h"
#include "platform/ui/TextEditingView.h"
#include "text/ui/ICanvasView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

CCRulerView::CCRulerView(Orientation orientation, QWidget* parent)
    : platform::RulerView(orientation, parent)
{}

CCRulerView::~CCRulerView()
{
    setContextMenu(nullptr);
}

void CCRulerView::setContextMenu(QMenu* menu)
{
    if (menu == _popupMenu)
        return;
    if (_popupMenu && _popupMenu->parent() == this)
        _popupMenu->deleteLater();
    _popupMenu = menu;
    if (menu)
        menu->setParent(this, menu->windowFlags());
}

std::optional<platform::RulerMarker> CCRulerView::markerAtMousePosition(const QPointF& point) const
{
    const int index = markerIndexAt(point);
    if (index < 0)
        return std::nullopt;
    return markers()[index];
}

void CCRulerView::mousePressEvent(QMouseEvent* event)
{
    // Control-click asks for the context menu; it never drags a marker.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->position().toPoint(),
                                    event->globalPosition().toPoint(), event->modifiers());
        contextMenuEvent(&menuEvent);
        event->accept();
        return;
    }
    platform::RulerView::mousePressEvent(event);
}

QMenu* CCRulerView::menuForEvent(QContextMenuEvent* event)
{
    // The tab menu is for the text being edited: while the ruler serves the
    // canvas (through whatever stands in for it) there are no tab stops.
    platform::IRulerClient* client = clientView();
    if (!_popupMenu || !client || dynamic_cast<ICanvasView*>(client) ||
        !qobject_cast<platform::TextEditingView*>(client->rulerClientWidget()))
        return platform::RulerView::menuForEvent(event);

    const QPointF inRuler = event->pos();
    const double inClient = clientLocationForRulerLocation(inRuler.x());
    // The menu opens at the marker line, below the click's x.
    const QPoint at(event->globalPos().x(),
                    mapToGlobal(QPointF(0, baselineLocation() + 5.0)).toPoint().y());

    const std::optional<platform::RulerMarker> hit = markerAtMousePosition(inRuler);
    if (hit) {
        const QString tag = hit->representedObject().toString();
        // Indent markers get no menu: it is for tab stops only.
        if (tag == QLatin1String("NSFirstLineHeadIndentRulerMarkerTag") ||
            tag == QLatin1String("NSHeadIndentRulerMarkerTag") ||
            tag == QLatin1String("NSTailIndentRulerMarkerTag"))
            return platform::RulerView::menuForEvent(event);
    }
    const platform::RulerMarker marker =
        hit ? *hit : platform::RulerMarker(inClient, QImage(), QPointF(0, 0));
    QVariantMap info;
    info.insert(QStringLiteral("NSRulerView"),
                QVariant::fromValue(static_cast<platform::RulerView*>(this)));
    info.insert(QStringLiteral("NSRulerMarker"), QVariant::fromValue(marker));
    info.insert(QStringLiteral("QVAddNewMarker"), !hit.has_value());
    for (QAction* action : _popupMenu->actions())
        action->setData(info);
    _popupMenu->popup(at);
    return platform::RulerView::menuForEvent(event);
}
