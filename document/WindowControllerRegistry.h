#pragma once

// Window controller classes by name: the window library registers the
// factory of "CMainWindowController" at start-up, and the document makes its
// windows through it without linking the window library.

#include <QString>
#include <functional>
#include <memory>

class CCDocument;
class IDocumentWindowController;

class WindowControllerRegistry
{
public:
    using Factory = std::function<std::unique_ptr<IDocumentWindowController>(CCDocument& document)>;

    // Replaces a factory registered under the name; an empty factory removes it.
    static void registerFactory(const QString& className, Factory factory);
    // A new controller of the class; null when no factory is registered.
    static std::unique_ptr<IDocumentWindowController> make(const QString& className,
                                                          CCDocument& document);
};
