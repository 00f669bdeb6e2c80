#pragma once

// Builders of menu items for menus made in code. Each answers a new action
// owned by the parent (or by the caller without one). Key equivalents are a
// key character and a modifier mask in the values the menu tables use:
// Command 1048576 (Ctrl here), Shift 131072, Option 524288 (Alt), Control
// 262144 (Meta); the arrow characters U+F700 to U+F703 and the backspace
// U+0008 stand for those keys. The tag of an item is its property "tag".
//
// An item with an action but no target carries the action's name in its
// property "command", for the command routing to deliver.

#include "platform/kvc/BindingOptions.h"

#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QAction;
class QObject;
class CRadioMenuItem;

namespace platform::kvc {
class ArrayController;
} // namespace platform::kvc

// The key sequence of a key equivalent and modifier mask.
QKeySequence keySequenceForKeyEquivalent(const QString& key, unsigned mask);

// The title and the tag.
QAction* MenuItem(const QString& title, int tag, QObject* parent = nullptr);

// The title, and the object in the item's data.
QAction* MenuItem2(const QString& title, const QVariant& object, QObject* parent = nullptr);

// Sets the action (choosing the item calls the target's invokable method of
// that name, with the item as argument when the method takes one), the
// target, the key equivalent, the title and the tag; without showState the
// item never shows a check mark. A target that has no such method is logged
// and the item is still answered.
QAction* MenuItem(const QString& title, const char* action, QObject* target, const QString& key,
                  unsigned mask, bool showState, int tag, QObject* parent = nullptr);

// An item whose "value" is bound to object.keyPath: it shows the value's
// state, and choosing it stores the other state (or, for a command key, runs
// the key's setter); "not applicable" and "no selection" disable it.
QAction* MenuItem(const QString& title, QObject* object, const QString& keyPath, const QString& key,
                  unsigned mask, bool showState, const platform::kvc::BindingOptions& options,
                  QObject* parent = nullptr);

// A bound item without check mark whose title flips between the two texts as
// the bound flag changes; the yes title also stands for no selection,
// multiple values and not applicable.
QAction* MenuItem(const QString& yesTitle, const QString& noTitle, QObject* object,
                  const QString& keyPath, const QString& key, unsigned mask,
                  QObject* parent = nullptr);

// An item whose submenu lists the choices (entries with "id", the value
// stored, and "lname", the title shown) and checks the one object.keyPath
// holds; choosing an entry stores its id.
CRadioMenuItem* RadioMenuItem(const QString& title, QObject* object, const QString& keyPath,
                              platform::kvc::ArrayController* choices, QObject* parent = nullptr);
// The same with the choices as a list (kept by the item).
CRadioMenuItem* RadioMenuItem(const QString& title, QObject* object, const QString& keyPath,
                              const QVariantList& choices, QObject* parent = nullptr);
