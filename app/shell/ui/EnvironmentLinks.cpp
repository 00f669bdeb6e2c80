#include "app/shell/ui/EnvironmentLinks.h"

#include "app/environment/CCEnvironment.h"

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
