#pragma once

// The key-value face of a document window controller: what the menu bar,
// the inspector and the toolbar read and write under
// "delegate.mainWCController.selection". The front-window tracker holds it
// as the content of that object controller.
//
// Keys changed by another key are announced with it (the table's dependent
// keys), so that, for example, a change of "fitSizeMode" refreshes the check
// marks of the three fit items, and a change of "currentDocument" (a key
// that only triggers) refreshes every binding of the current page.
//
// Commands that later parts of the window carry out answer the
// not-applicable marker, which disables every control bound to them, and
// ignore writes.

#include "platform/kvc/PropertyHost.h"

class CCMainWindowController;

class MainWindowKeys : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    explicit MainWindowKeys(CCMainWindowController* window);

    CCMainWindowController* window() const { return m_window; }

    // The action keys of later parts: not applicable for now.
    static const QStringList& pendingActionKeys();

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;

private:
    CCMainWindowController* m_window;
};
