#include "platform/archiver/CoderRegistry.h"

#include "platform/archiver/ColorCoders.h"
#include "platform/archiver/FontCoder.h"
#include "platform/archiver/FoundationCoders.h"

namespace platform::archiver {

CoderRegistry& CoderRegistry::shared()
{
    static CoderRegistry* registry = [] {
        auto* r = new CoderRegistry; // never destroyed: coders may run during exit
        addBuiltInCoders(*r);
        return r;
    }();
    return *registry;
}

void CoderRegistry::addBuiltInCoders(CoderRegistry& registry)
{
    addFoundationCoders(registry);
    addColorCoders(registry);
    addFontCoder(registry);
}

void CoderRegistry::add(ClassCoder coder)
{
    auto shared = std::make_shared<const ClassCoder>(std::move(coder));
    QWriteLocker locker(&lock_);
    byName_.insert(shared->className, shared);
    for (const QString& name : shared->alsoDecodes)
        byName_.insert(name, shared);
    if (shared->type.isValid())
        byType_.insert(shared->type.id(), shared);
}

std::shared_ptr<const ClassCoder> CoderRegistry::decoderFor(const QStringList& classChain) const
{
    QReadLocker locker(&lock_);
    for (const QString& name : classChain) {
        if (name == QLatin1String("NSObject"))
            break;
        const auto found = byName_.constFind(name);
        if (found != byName_.constEnd())
            return found.value();
    }
    return nullptr;
}

std::shared_ptr<const ClassCoder> CoderRegistry::encoderFor(QMetaType type) const
{
    QReadLocker locker(&lock_);
    return byType_.value(type.id());
}

} // namespace platform::archiver
