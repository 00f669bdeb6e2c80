#include "model/IModelObserver.h"

#include <atomic>

namespace {

// Read by page objects on any thread that edits them; set at start-up.
std::atomic<IModelObserver*> gObserver{nullptr};

} // namespace

IModelObserver* IModelObserver::shared()
{
    return gObserver.load(std::memory_order_acquire);
}

void IModelObserver::setShared(IModelObserver* observer)
{
    gObserver.store(observer, std::memory_order_release);
}
