#pragma once

// The ruler of the application's scroll views. While a text is edited the
// rulers serve its editor and show the paragraph's tab stops and indents;
// otherwise they serve the canvas. On top of the plain ruler it offers a
// context menu for adding, changing and removing tab stops: it does not change
// markers itself but hands every item of the menu the ruler, the marker
// concerned and whether a new one is wanted, and the canvas's action makes
// the change. It keeps the accessory area empty.

#include "platform/ui/RulerView.h"

#include <QMenu>
#include <QPointer>
#include <optional>

class CCRulerView : public platform::RulerView
{
    Q_OBJECT

public:
    explicit CCRulerView(Orientation orientation = Orientation::Horizontal,
                         QWidget* parent = nullptr);
    ~CCRulerView() override;

    // The menu of tab types; the ruler keeps it (its parent becomes the
    // ruler) and lets a menu it replaces go.
    QMenu* contextMenu() const { return _popupMenu; }
    void setContextMenu(QMenu* menu);

    QWidget* accessoryView() const override { return nullptr; }
    void setAccessoryView(QWidget* view) override { (void)view; }

    // The first marker whose image contains the point (ruler coordinates).
    std::optional<platform::RulerMarker> markerAtMousePosition(const QPointF& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QMenu* menuForEvent(QContextMenuEvent* event) override;

private:
    QPointer<QMenu> _popupMenu;
};
