#include "platform/ui/FrontWindowTracker.h"

#include "platform/kvc/ObjectController.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

FrontWindowTracker::FrontWindowTracker(QObject* parent)
    : QObject(parent), m_mainWCController(new kvc::ObjectController(this))
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &FrontWindowTracker::focusWindowChanged);
}

FrontWindowTracker::~FrontWindowTracker() = default;

FrontWindowTracker* FrontWindowTracker::shared()
{
    static QPointer<FrontWindowTracker> tracker;
    if (!tracker)
        tracker = new FrontWindowTracker(qApp);
    return tracker;
}

void FrontWindowTracker::addDocumentWindow(QWidget* window, QObject* controller)
{
    if (!window || !controller)
        return;
    if (m_windows.contains(window))
        removeDocumentWindow(window);
    Entry& entry = m_windows[window];
    entry.window = window;
    entry.controller = controller;
    entry.order = m_nextOrder++;
    connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
    connect(controller, &QObject::destroyed, this, [this, window] { forget(window); });
    update();
}

void FrontWindowTracker::removeDocumentWindow(QWidget* window)
{
    if (!m_windows.contains(window))
        return;
    Entry entry = m_windows.take(window);
    if (entry.window)
        disconnect(entry.window, nullptr, this, nullptr);
    if (entry.controller)
        disconnect(entry.controller, nullptr, this, nullptr);
    forget(window);
}

void FrontWindowTracker::forget(QWidget* window)
{
    m_windows.remove(window);
    if (m_active == window || !m_active)
        m_active = nullptr;
    if (m_front == window || !m_front)
        setFront(nullptr);
}

bool FrontWindowTracker::isDocumentWindow(const QWidget* window) const
{
    return window && m_windows.contains(window);
}

QObject* FrontWindowTracker::controllerOf(const QWidget* window) const
{
    const auto it = m_windows.constFind(window);
    return it == m_windows.cend() ? nullptr : it->controller.data();
}

QList<QWidget*> FrontWindowTracker::documentWindows() const
{
    QList<const Entry*> entries;
    for (const Entry& entry : m_windows)
        if (entry.window)
            entries.append(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
    QList<QWidget*> result;
    for (const Entry* entry : entries)
        result.append(entry->window);
    return result;
}

QObject* FrontWindowTracker::frontController() const
{
    return controllerOf(m_front);
}

void FrontWindowTracker::sheetWillBegin(QWidget* window)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end())
        return;
    ++it->sheets;
    if (m_front == window)
        setFront(nullptr);
}

void FrontWindowTracker::sheetDidEnd(QWidget* window)
{
    const auto it = m_windows.find(window);
    if (it == m_windows.end() || it->sheets == 0)
        return;
    if (--it->sheets > 0)
        return;
    // Only the window that is still the active document window takes the
    // front back; a window activated meanwhile keeps it.
    if (m_active == window)
        setFront(window);
}

bool FrontWindowTracker::hasSheet(const QWidget* window) const
{
    const auto it = m_windows.constFind(window);
    return it != m_windows.cend() && it->sheets > 0;
}

void FrontWindowTracker::update()
{
    focusWindowChanged(QGuiApplication::focusWindow());
}

QWidget* FrontWindowTracker::documentWindowOf(QWindow* window) const
{
    if (!window)
        return nullptr;
    for (const Entry& entry : m_windows) {
        if (entry.window && entry.window->windowHandle() == window)
            return entry.window;
    }
    return nullptr;
}

void FrontWindowTracker::focusWindowChanged(QWindow* window)
{
    if (!window)
        return; // the application lost the focus: the front stays
    if (QWidget* document = documentWindowOf(window)) {
        m_active = document;
        if (!hasSheet(document))
            setFront(document);
        return;
    }
    const Qt::WindowType type = window->type();
    if (type == Qt::Window) {
        // Another of our plain windows is active now.
        m_active = nullptr;
        setFront(nullptr);
    }
    // Tool windows, dialogs (sheets among them), popups: the front stays.
}

void FrontWindowTracker::setFront(QWidget* window)
{
    if (window && !m_windows.contains(window))
        window = nullptr;
    QObject* before = m_mainWCController->content();
    m_front = window;
    QObject* controller = frontController();
    m_mainWCController->setContent(controller);
    if (controller != before)
        emit frontChanged(controller);
}

} // namespace platform
