#include "app/environment/NamedImageCache.h"

#include <QHash>
#include <mutex>

namespace {

struct Cache
{
    std::mutex mutex;
    QHash<QString, QImage> images;
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

QImage NamedImageCache::imageNamed(const QString& name)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.images.value(name);
}

bool NamedImageCache::contains(const QString& name)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.images.contains(name);
}

void NamedImageCache::setImage(const QString& name, const QImage& image)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (image.isNull())
        c.images.remove(name);
    else
        c.images.insert(name, image);
}

void NamedImageCache::remove(const QString& name)
{
    setImage(name, QImage());
}
