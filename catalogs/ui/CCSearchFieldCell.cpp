/*
 * Holds the mode of a search field and the menu that switches it. Both menu items and both public
 * switch methods lead to switchTo, which updates the check marks and the action and then runs the
 * callback.
 */
#include "catalogs/ui/CCSearchFieldCell.h"

#include "platform/strings/StringTable.h"

#include <QAction>
#include <QMenu>

CCSearchFieldCell::CCSearchFieldCell() : m_menu(std::make_unique<QMenu>())
{
    m_collectionItem = m_menu->addAction(platform::localized(QStringLiteral("cc"), QStringLiteral("Collection")));
    m_internetItem = m_menu->addAction(platform::localized(QStringLiteral("cc"), QStringLiteral("Internet")));
    for (QAction* item : {m_collectionItem, m_internetItem})
        item->setCheckable(true);
    m_collectionItem->setChecked(true);
    QObject::connect(m_collectionItem, &QAction::triggered, m_menu.get(), [this] { switchToCollection(); });
    QObject::connect(m_internetItem, &QAction::triggered, m_menu.get(), [this] { switchToInternet(); });
}

CCSearchFieldCell::~CCSearchFieldCell() = default;

void CCSearchFieldCell::switchToCollection()
{
    switchTo(kCollectionAction, m_collectionItem);
}

void CCSearchFieldCell::switchToInternet()
{
    switchTo(kInternetAction, m_internetItem);
}

void CCSearchFieldCell::switchTo(const QByteArray& action, QAction* item)
{
    m_emptyString.clear();
    // A click toggles a checkable item, so picking the current mode would uncheck it; setting
    // every item keeps exactly one checked.
    for (QAction* each : m_menu->actions())
        each->setChecked(each == item);
    const bool changed = action != m_action;
    // Stored before the callback runs, because the callback reads action() to know which search to
    // send.
    m_action = action;
    if (changed && m_performClick)
        m_performClick();
}
