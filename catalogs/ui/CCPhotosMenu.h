#pragma once

// The Photos entries of the picture panel's source menu: one item per root
// album, each with a submenu that lists all its descendants indented by
// depth. Every item carries its group dictionary as its data and triggers
// the given slot of the target.

#include <QVariantList>

class CCPhotos;
class QMenu;
class QObject;

class CCPhotosMenu
{
public:
    CCPhotosMenu() = delete;

    // Fills the menu with the reader's root albums; nothing without albums
    // or menu. `member` is a slot as SLOT() spells it.
    static void fillLibraryMenu(const CCPhotos& photos, QMenu* menu, QObject* target,
                                const char* member);

    // The items of the groups at the level: level -1 gives each group with
    // children a submenu of them at level 0; other levels add the children
    // to the same menu one level deeper.
    static void recursiveFillSubMenu(QMenu* menu, const QVariantList& groups, QObject* target,
                                     const char* member, int level);
};
