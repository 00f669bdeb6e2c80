#include "foundation/ui/CRadioMenuItem.h"

#include "platform/ui/Binder.h"

#include <QActionEvent>
#include <QEvent>
#include <QMenu>

CRadioMenuItem::CRadioMenuItem(QObject* parent) : CRadioMenuItem(QString(), parent) {}

CRadioMenuItem::CRadioMenuItem(const QString& title, QObject* parent)
    : QAction(title, parent), m_popup(new QMenu)
{
    m_popup->setTitle(title);
    m_popup->installEventFilter(this);
    setMenu(m_popup);
    setEnabled(m_popup->isEnabled());
}

CRadioMenuItem::~CRadioMenuItem()
{
    m_popup->removeEventFilter(this);
    setMenu(static_cast<QMenu*>(nullptr));
    delete m_popup;
}

QStringList CRadioMenuItem::newBindings()
{
    return {QStringLiteral("content"), QStringLiteral("contentObjects"),
            QStringLiteral("contentValues"), QStringLiteral("selectedObject")};
}

QStringList CRadioMenuItem::exposedBindings() const
{
    return newBindings() + QStringList{QStringLiteral("value"), QStringLiteral("title"),
                                       QStringLiteral("enabled"), QStringLiteral("hidden")};
}

void CRadioMenuItem::bind(const QString& binding, QObject* observable, const QString& keyPath,
                          const platform::kvc::BindingOptions& options)
{
    if (newBindings().contains(binding))
        platform::Binder::bind(m_popup, binding, observable, keyPath, options);
    else
        platform::Binder::bind(this, binding, observable, keyPath, options);
}

bool CRadioMenuItem::eventFilter(QObject* watched, QEvent* event)
{
    // The entries are enabled with the pop-up as well: a disabled submenu
    // does not disable its actions, and whoever lists the menu's actions
    // (a desktop's exported menu bar, the shortcuts) would offer choices
    // that there is nothing to apply to.
    if (watched == m_popup && event->type() == QEvent::EnabledChange) {
        setEnabled(m_popup->isEnabled());
        for (QAction* entry : m_popup->actions())
            entry->setEnabled(m_popup->isEnabled());
    } else if (watched == m_popup && event->type() == QEvent::ActionAdded) {
        static_cast<QActionEvent*>(event)->action()->setEnabled(m_popup->isEnabled());
    }
    return QAction::eventFilter(watched, event);
}
