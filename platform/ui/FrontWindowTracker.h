#pragma once

// Knows which document window is in front: the one whose controller every
// binding under "delegate.mainWCController" and every menu command addresses.
//
// The tracker follows QGuiApplication::focusWindowChanged:
// - a registered document window that becomes active becomes front, unless a
//   sheet is attached to it;
// - tool windows (the inspector, the page comment, colour and font panels),
//   dialogs, popups and the moment the application itself loses the focus
//   keep the last front, so a panel always edits the window behind it;
// - any other plain window (a window of the application that is no document
//   window) takes the front away, as it would in a desktop whose windows
//   compete to be main.
//
// A sheet (a window-modal dialog opened through Sheet::open) takes the front
// away from its window while it is shown. When it ends, its window becomes
// front again only when that window is still the active document window;
// when another document window was activated meanwhile, that one stays front.
//
// The tracker owns the object controller whose content is the controller of
// the front window (the document controller answers it as
// "mainWCController"). Main thread only.

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace platform::kvc {
class ObjectController;
}

namespace platform {

class FrontWindowTracker : public QObject
{
    Q_OBJECT

public:
    explicit FrontWindowTracker(QObject* parent = nullptr);
    ~FrontWindowTracker() override;

    // The process-wide tracker, made on first use (needs the application).
    static FrontWindowTracker* shared();

    // Registers a top-level document window and the object that stands for
    // it in the bindings (its window controller). A window that is already
    // active becomes front at once. Destroying either unregisters the window.
    void addDocumentWindow(QWidget* window, QObject* controller);
    void removeDocumentWindow(QWidget* window);
    bool isDocumentWindow(const QWidget* window) const;
    // The controller registered for a document window; null for others.
    QObject* controllerOf(const QWidget* window) const;
    // The document windows in the order they were registered.
    QList<QWidget*> documentWindows() const;

    // The front document window and its controller; null when none.
    QWidget* frontWindow() const { return m_front; }
    QObject* frontController() const;

    // The document window that was activated last and has not lost the
    // focus to another plain window since; it may carry a sheet.
    QWidget* activeDocumentWindow() const { return m_active; }

    // The object controller whose content is frontController().
    kvc::ObjectController* mainWCController() const { return m_mainWCController; }

    // Sheet bookkeeping (Sheet::open calls these). Sheets may nest; the
    // window counts as carrying a sheet until the last one ends.
    void sheetWillBegin(QWidget* window);
    void sheetDidEnd(QWidget* window);
    bool hasSheet(const QWidget* window) const;

    // Looks at the focus window again (also called on every focus change).
    void update();

signals:
    // The front controller changed; null when no document window is front.
    void frontChanged(QObject* controller);

private:
    struct Entry
    {
        QPointer<QWidget> window;
        QPointer<QObject> controller;
        int sheets = 0;
        int order = 0;
    };

    void focusWindowChanged(QWindow* window);
    QWidget* documentWindowOf(QWindow* window) const;
    void setFront(QWidget* window);
    void forget(QWidget* window);

    QHash<const QWidget*, Entry> m_windows;
    QPointer<QWidget> m_front;
    QPointer<QWidget> m_active;
    kvc::ObjectController* m_mainWCController;
    int m_nextOrder = 0;
};

} // namespace platform
