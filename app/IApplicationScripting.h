#pragma once

// What the scripting interface asks of the application: the document
// controller and the background-task runner implement it at start-up; tests
// give fakes.

#include <QString>
#include <QStringList>
#include <QVariantMap>

class IApplicationScripting
{
public:
    virtual ~IApplicationScripting() = default;

    // Opens the new-document assistant; {"catName": a layout category}.
    virtual void openAssistantWithParameters(const QVariantMap& parameters) = 0;
    // Opens a new, untitled document.
    virtual void openBlankDocument() = 0;
    // Opens the files as documents (absolute paths of existing files or
    // packages); each one that cannot be opened is reported to the user.
    virtual void openFiles(const QStringList& paths) = 0;
    // Tells the user that a path given from outside is no file.
    virtual void reportUnopenablePath(const QString& path, const QString& reason) = 0;

    // The background-task runner: whether a task runs, and its progress bar.
    virtual bool isProgressLaunching() const = 0;
    virtual void setProgressCount(unsigned count) = 0;
    virtual void setProgressIndex(unsigned index) = 0;
};
