#include "platform/image/ImageRegistry.h"

#include <QHash>
#include <memory>
#include <mutex>

namespace platform {

namespace {

struct Entry
{
    // The image's content, held weakly; its type stays private to Image.
    std::weak_ptr<void> image;
    const void* identity = nullptr;
};

struct Registry
{
    std::mutex mutex;
    QHash<QString, Entry> entries;
};

Registry& registry()
{
    // Never destroyed: images held by other statics may go after it at exit.
    static Registry* r = new Registry;
    return *r;
}

} // namespace

Image ImageRegistry::imageNamed(const QString& name)
{
    if (name.isEmpty())
        return Image();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.entries.constFind(name);
    if (it == r.entries.constEnd())
        return Image();
    return Image(std::static_pointer_cast<Image::Data>(it->image.lock()));
}

bool ImageRegistry::contains(const QString& name)
{
    return !imageNamed(name).isNull();
}

QStringList ImageRegistry::names()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    QStringList result;
    for (auto it = r.entries.cbegin(); it != r.entries.cend(); ++it) {
        if (!it->image.expired())
            result.append(it.key());
    }
    result.sort();
    return result;
}

bool ImageRegistry::add(const QString& name, const Image& image)
{
    if (name.isEmpty() || image.isNull())
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.entries.find(name);
    if (it != r.entries.end()) {
        if (it->identity == image.identity() && !it->image.expired())
            return true;
        if (!it->image.expired())
            return false;
    }
    // One name per image: the name it stood under before is given up.
    for (auto other = r.entries.begin(); other != r.entries.end();) {
        if (other->identity == image.identity())
            other = r.entries.erase(other);
        else
            ++other;
    }
    r.entries.insert(name, Entry{std::weak_ptr<void>(image.d), image.identity()});
    return true;
}

void ImageRegistry::remove(const QString& name)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.entries.remove(name);
}

void ImageRegistry::forget(const QString& name, const void* data)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.entries.find(name);
    // Only this image's own registration goes; another image may have taken
    // the name meanwhile.
    if (it != r.entries.end() && it->identity == data)
        r.entries.erase(it);
}

} // namespace platform
