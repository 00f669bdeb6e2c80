/*
 * Turns two menu commands into calls on the shared colour and font panels, and copies their
 * visibility to and from the environment. The panels themselves hold the state; this object has
 * none. A command must be named in both respondsToCommand and performCommand, which ignores those
 * it does not know.
 */
#include "app/ui/FloatingPanels.h"

#include "environment/CCEnvironment.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/FontManager.h"

bool FloatingPanels::respondsToCommand(const QByteArray& command) const
{
    return command == "orderFrontColorPanel:" || command == "orderFrontFontPanel:";
}

void FloatingPanels::performCommand(const QByteArray& command, QObject* sender)
{
    if (command == "orderFrontColorPanel:")
        platform::ColorPanel::shared()->orderFront();
    else if (command == "orderFrontFontPanel:")
        orderFrontFontPanel(sender);
}

void FloatingPanels::orderFrontFontPanel(QObject*)
{
    platform::FontManager::sharedFontManager()->toggleFontPanel();
}

void FloatingPanels::storeVisibility()
{
    CCEnvironment::setColorPanelVisible(platform::ColorPanel::shared()->isVisible());
    CCEnvironment::setFontPanelVisible(platform::FontManager::sharedFontManager()->isFontPanelVisible());
}

void FloatingPanels::restoreVisibility()
{
    platform::ColorPanel* colors = platform::ColorPanel::shared();
    colors->setShowsAlpha(true);
    // Restoring just shows panels: one that is already open stays open even if it was stored as
    // hidden.
    if (CCEnvironment::colorPanelVisible())
        colors->orderFront();
    if (CCEnvironment::fontPanelVisible())
        platform::FontManager::sharedFontManager()->orderFrontFontPanel();
}
