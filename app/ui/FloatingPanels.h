#pragma once

// The shared colour and font panels seen from the application: the commands
// that show them, and their visibility kept across runs
// ("QVColorPanelVisible", "QVFontPanelVisible").

#include "platform/ui/IResponder.h"

#include <QObject>

class FloatingPanels : public QObject, public platform::IResponder
{
    Q_OBJECT

public:
    using QObject::QObject;

    // "orderFrontColorPanel:" shows the colour panel; "orderFrontFontPanel:"
    // shows the font panel when it is hidden and closes it when it is shown.
    bool respondsToCommand(const QByteArray& command) const override;
    void performCommand(const QByteArray& command, QObject* sender) override;

    // The font panel toggle of Window > "Fonts" as a receiver's action.
    Q_INVOKABLE void orderFrontFontPanel(QObject* sender = nullptr);

    // At quit: stores whether each panel is shown.
    static void storeVisibility();
    // When the first document window is up: the colour panel shows its
    // opacity control, and each panel that was shown at the last quit is
    // shown again.
    static void restoreVisibility();
};
