#pragma once

// A menu item whose submenu lists choices and checks the chosen one. The
// submenu (the item's pop-up) is filled and checked by its bindings:
// "content", "contentObjects" and "contentValues" give its entries,
// "selectedObject" the chosen value, which choosing an entry stores. Every
// other binding belongs to the item itself. The item is enabled exactly when
// its pop-up is (the pop-up is disabled while there is no selection).

#include "platform/kvc/BindingOptions.h"

#include <QAction>
#include <QStringList>

class QMenu;

class CRadioMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit CRadioMenuItem(QObject* parent = nullptr);
    explicit CRadioMenuItem(const QString& title, QObject* parent = nullptr);
    ~CRadioMenuItem() override;

    bool hasSubmenu() const { return true; }
    QMenu* submenu() const { return m_popup; }

    // The bindings the pop-up takes.
    static QStringList newBindings();
    // Those, then the item's own.
    QStringList exposedBindings() const;

    void bind(const QString& binding, QObject* observable, const QString& keyPath,
              const platform::kvc::BindingOptions& options = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* m_popup;
};
