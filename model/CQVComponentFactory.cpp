#include "model/CQVComponentFactory.h"

#include "model/CQVComponent.h"

#include <map>
#include <mutex>

namespace {

struct Registry
{
    std::mutex mutex;
    std::map<int, CQVComponentFactory::Maker> makers;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void CQVComponentFactory::registerMaker(int classID, Maker maker)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    if (maker)
        r.makers[classID] = std::move(maker);
    else
        r.makers.erase(classID);
}

bool CQVComponentFactory::hasMaker(int classID)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.makers.count(classID) != 0;
}

std::unique_ptr<CQVComponent> CQVComponentFactory::make(int classID, CQVComponent* style)
{
    Maker maker;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        const auto found = r.makers.find(classID);
        if (found == r.makers.end())
            return nullptr;
        maker = found->second;
    }
    // Called outside the lock: a maker may read records that make objects.
    return maker(style);
}
