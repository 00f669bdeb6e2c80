#pragma once

// The four notifications through which the model, the text editors and the
// editing controller tell a document window that something it shows may have
// changed. Each goes through the default notification queue, coalesced on
// name and object, so that many changes made while one event is handled reach
// the window once.
//
// The object is the window controller the change belongs to, as
// platform::Notification::objectRef makes it; that controller observes each
// name with itself as the object, so a change reaches only its own window. An
// invalid object (a document that no window shows) posts nothing.
//
// Styles are the queue's numbers: 1 when idle, 2 as soon as possible, 3 now.

#include <QString>
#include <QVariant>

inline const QString kQVSelectionOfObjectsChanged = QStringLiteral("QVSelectionOfObjectsChanged");
inline const QString kQVDocViewBoundsMayBeChanged = QStringLiteral("QVDocViewBoundsMayBeChanged");
inline const QString kQVNextStepForCheckSpelling = QStringLiteral("QVNextStepForCheckSpelling");
inline const QString kQVMaybeChangeTextWrapping = QStringLiteral("QVMaybeChangeTextWrapping");

// The set of selected page objects changed.
void postQVSelectionOfObjectsChanged(const QVariant& object, unsigned style);
// The canvas may need new bounds (card size, turn, zoom, objects added).
void postDocViewBoundsMayBeChanged(const QVariant& object, unsigned style);
// Spell checking of `checked` is done; go on with the object after it. Posted
// when idle; the user info "checked" holds the pointer as objectRef makes it.
void postQVNextStepForCheckSpelling(const void* checked, const QVariant& object);
// The outline of a page object changed; text wrapping around it may change.
void postQVMaybeChangeTextWrapping(const QVariant& object, unsigned style);
