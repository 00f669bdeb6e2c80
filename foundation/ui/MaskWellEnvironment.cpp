#include "foundation/ui/MaskWellEnvironment.h"

namespace {

MaskWellEnvironment*& registered()
{
    static MaskWellEnvironment* environment = nullptr;
    return environment;
}

} // namespace

MaskWellEnvironment* MaskWellEnvironment::shared()
{
    return registered();
}

void MaskWellEnvironment::setShared(MaskWellEnvironment* environment)
{
    registered() = environment;
}
