/*
 * Forwards each command to a static operation, the help window's for help and the environment's
 * for the rest, and keeps no state of its own.
 */
#include "app/ui/EnvironmentLinks.h"

#include "environment/CCEnvironment.h"
#include "app/ui/HelpWindow.h"

void EnvironmentLinks::showHelp()
{
    HelpWindow::showHelp();
}

void EnvironmentLinks::gotoHomePage()
{
    CCEnvironment::gotoHomePage();
}

void EnvironmentLinks::gotoUsefulResources()
{
    CCEnvironment::gotoUsefulResources();
}

void EnvironmentLinks::gotoScriptane()
{
    CCEnvironment::gotoScriptane();
}

void EnvironmentLinks::gotoImbrilo()
{
    CCEnvironment::gotoImbrilo();
}

void EnvironmentLinks::sendFeedBack()
{
    CCEnvironment::sendFeedBack();
}
