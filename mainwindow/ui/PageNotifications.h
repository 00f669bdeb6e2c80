#pragma once

// The notifications through which the canvas geometry, the pages preview,
// the page comment panel and the window follow the pages of a document
// window. Unless said otherwise the object is the window controller
// (CCMainWindowController::notificationObject()).
//
// Posted at once: "Pages Changes" (any page or master-page operation, a
// change between page and master-page editing) and "Master Pages Changed"
// (master-page operations, leaving master-page editing).
// Queued as soon as possible, coalesced on name and object, and delivered by
// the event loop, so also while a modal dialog or a drag runs: "Current Page
// Changes", "Current Master Page Changes", "List Of Selected Pages Changes"
// (no object), "Content Of Pages Changes" (object: a list holding the page
// number whose content changed) and "Content Of Master Pages Changes"
// (object: a list of master-page numbers).

#include "document/DocumentNotifications.h"

#include <QString>

inline const QString PagesChangesNotify = QStringLiteral("Pages Changes");
inline const QString MasterPagesChangesNotify = QStringLiteral("Master Pages Changed");
inline const QString CurrentPageChangesNotify = QStringLiteral("Current Page Changes");
inline const QString CurrentMasterPageChangesNotify = QStringLiteral("Current Master Page Changes");
inline const QString ListOfSelectedPagesChangesNotify =
    QStringLiteral("List Of Selected Pages Changes");
inline const QString ContentOfPagesChangesNotify = QStringLiteral("Content Of Pages Changes");
inline const QString ContentOfMasterPagesChangesNotify =
    QStringLiteral("Content Of Master Pages Changes");
// Part of the interface; nothing posts or observes it.
inline const QString ActivePageChanged = QStringLiteral("Active Page Changed");
// PageCountChanged ("Page Count Changed", object: the document) comes from
// the document classes.
