#include "platform/image/ImageRegistry.h"

#include <QHash>
#include <algorithm>
#include <list>
#include <vector>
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

struct Retained
{
    std::shared_ptr<void> image;
    qint64 pixels = 0;
};

struct Registry
{
    std::mutex mutex;
    QHash<QString, Entry> entries;
    // Most recently used last.
    std::list<Retained> retained;
    qint64 retainedPixels = 0;
    qint64 budget = ImageRegistry::kDefaultRetainedPixelBudget;

    std::list<Retained>::iterator findRetained(const void* identity)
    {
        return std::find_if(retained.begin(), retained.end(),
                            [identity](const Retained& r) { return r.image.get() == identity; });
    }
    void touch(const void* identity)
    {
        const auto it = findRetained(identity);
        if (it != retained.end())
            retained.splice(retained.end(), retained, it);
    }
    // Lets the least recently used go until the rest fit; the images are
    // handed out so that they die outside the lock (their names go then).
    std::vector<std::shared_ptr<void>> trim()
    {
        std::vector<std::shared_ptr<void>> dropped;
        while (retainedPixels > budget && !retained.empty()) {
            retainedPixels -= retained.front().pixels;
            dropped.push_back(std::move(retained.front().image));
            retained.pop_front();
        }
        return dropped;
    }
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
    std::shared_ptr<void> image = it->image.lock();
    if (image)
        r.touch(image.get());
    return Image(std::static_pointer_cast<Image::Data>(std::move(image)));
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

void ImageRegistry::retain(const Image& image)
{
    if (image.isNull())
        return;
    const QSize size = image.pixelSize();
    const qint64 pixels = std::max<qint64>(1, qint64(size.width()) * qint64(size.height()));
    std::vector<std::shared_ptr<void>> dropped;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.findRetained(image.identity());
        if (it != r.retained.end()) {
            r.retained.splice(r.retained.end(), r.retained, it);
            return;
        }
        r.retained.push_back(Retained{std::static_pointer_cast<void>(image.d), pixels});
        r.retainedPixels += pixels;
        dropped = r.trim();
    }
}

void ImageRegistry::setRetainedPixelBudget(qint64 pixels)
{
    std::vector<std::shared_ptr<void>> dropped;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.budget = std::max<qint64>(0, pixels);
        dropped = r.trim();
    }
}

qint64 ImageRegistry::retainedPixelBudget()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.budget;
}

qint64 ImageRegistry::retainedPixels()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.retainedPixels;
}

void ImageRegistry::releaseRetained()
{
    std::list<Retained> dropped;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        dropped.swap(r.retained);
        r.retainedPixels = 0;
    }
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
