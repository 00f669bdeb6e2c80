/*
 * Keeps the table from class name to factory and makes controllers from it.
 */
#include "document/WindowControllerRegistry.h"

#include "document/IDocumentWindowController.h"

#include <QHash>

namespace {

QHash<QString, WindowControllerRegistry::Factory>& factories()
{
    // Built at the first call, so a registration made during static initialisation finds the table
    // ready.
    static QHash<QString, WindowControllerRegistry::Factory> registry;
    return registry;
}

} // namespace

void WindowControllerRegistry::registerFactory(const QString& className, Factory factory)
{
    // Empty factories are never stored, because calling an empty std::function in make() would
    // throw.
    if (factory)
        factories().insert(className, std::move(factory));
    else
        factories().remove(className);
}

std::unique_ptr<IDocumentWindowController> WindowControllerRegistry::make(const QString& className,
                                                                          CCDocument& document)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    return (*it)(document);
}
