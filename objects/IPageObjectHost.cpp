#include "objects/IPageObjectHost.h"

namespace {

IPageObjectHost* gHost = nullptr;

} // namespace

IPageObjectHost* IPageObjectHost::shared()
{
    return gHost;
}

void IPageObjectHost::setShared(IPageObjectHost* host)
{
    gHost = host;
}
