/*
 * Builds menu items from nested group dictionaries by walking them depth first. The root call uses
 * level -1, where a group with children opens a submenu; from level 0 on, deeper groups stay in
 * that submenu and are told apart by indentation alone.
 */
#include "catalogs/ui/CCPhotosMenu.h"

#include "catalogs/CCPhotos.h"
#include "drawing/ApplicationImages.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace {

QIcon iconNamed(const QString& name)
{
    const QImage pixels = applicationImageNamed(name).pixels();
    return pixels.isNull() ? QIcon() : QIcon(QPixmap::fromImage(pixels));
}

} // namespace

void CCPhotosMenu::fillLibraryMenu(const CCPhotos& photos, QMenu* menu, QObject* target,
                                   const char* member)
{
    const QVariantList groups = photos.rootAlbums();
    if (!menu || groups.isEmpty())
        return;
    recursiveFillSubMenu(menu, groups, target, member, -1);
}

void CCPhotosMenu::recursiveFillSubMenu(QMenu* menu, const QVariantList& groups, QObject* target,
                                        const char* member, int level)
{
    if (!menu)
        return;
    // Menus cannot indent an item; the title is indented instead.
    const int indentation = level < 0 ? 0 : level;
    // For root A with child B and grandchild C, A goes into the given menu. B goes into A's
    // submenu at level 0 without indentation, and C follows B in the same submenu at level 1,
    // indented by four spaces.
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        const QString iconName = group.value(QStringLiteral("iconName")).toString();
        const QString title = group.value(QStringLiteral("AlbumName")).toString();
        QAction* item = menu->addAction(QString(indentation * 4, u' ') + title);
        item->setIcon(iconNamed(iconName.isEmpty() ? QStringLiteral("media_photos_album")
                                                   : iconName));
        item->setProperty("indentationLevel", indentation);
        // The whole dictionary travels with the item, so a slot can read the group from the action
        // that sent the signal.
        item->setData(group);
        if (target && member)
            QObject::connect(item, SIGNAL(triggered()), target, member);
        const QVariantList children = group.value(QStringLiteral("Folders")).toList();
        if (children.isEmpty())
            continue;
        if (level == -1) {
            auto* submenu = new QMenu(title, menu);
            recursiveFillSubMenu(submenu, children, target, member, 0);
            item->setMenu(submenu);
        } else {
            // Recursing before the next sibling is added keeps descendants directly below their
            // parent.
            recursiveFillSubMenu(menu, children, target, member, level + 1);
        }
    }
}
