#pragma once

// The clip-art tab of the side panel: the clip-art browser, following the
// document window it sits in (its canvas is told when the shown pane
// changes, so the panel's commands are validated again).

#include "mainwindow/ui/CCMinSizeView.h"

#include <QPointer>

class CCDocView;
class CCPictBrowserView;
class QLabel;

class CCCatalogClipartView : public CCMinSizeView
{
    Q_OBJECT

public:
    explicit CCCatalogClipartView(QWidget* parent = nullptr);
    ~CCCatalogClipartView() override;

    void selectClipartViewWithIdentifier(const QString& identifier);
    QString identifierOfSelectedClipartView() const;
    CCPictBrowserView* pictBrowser() const { return _pictBrowserView; }

    // Keeps the canvas of the window (none for none).
    void setMainWindow(QWidget* window);
    CCDocView* inspectingDocView() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> _mainWindow;
    QPointer<QWidget> _inspectingDocView;
    bool _bNeedsUpdate = false;
    CCPictBrowserView* _pictBrowserView = nullptr;
};
