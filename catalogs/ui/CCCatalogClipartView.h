#pragma once

// The clip-art tab of the side panel: the clip-art browser, or the pictures
// of the "Image Depot" folders (the pane "image depot"), following the
// document window it sits in (its canvas is told when the shown pane
// changes, so the panel's commands are validated again).

#include "mainwindow/ui/CCMinSizeView.h"

#include <QPointer>

class CCDocView;
class CCGeneratorsBrowserView;
class CCPictBrowserView;
class QLabel;
class QStackedWidget;

class CCCatalogClipartView : public CCMinSizeView
{
    Q_OBJECT

public:
    static inline const QString kImageDepotPane = QStringLiteral("image depot");

    explicit CCCatalogClipartView(QWidget* parent = nullptr);
    ~CCCatalogClipartView() override;

    void selectClipartViewWithIdentifier(const QString& identifier);
    QString identifierOfSelectedClipartView() const;
    CCPictBrowserView* pictBrowser() const { return _pictBrowserView; }
    // Made when its pane is first chosen.
    CCGeneratorsBrowserView* generatorsBrowser() const { return _generatorsBrowserView; }

    // Keeps the canvas of the window (none for none).
    void setMainWindow(QWidget* window);
    CCDocView* inspectingDocView() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> _mainWindow;
    QPointer<QWidget> _inspectingDocView;
    bool _bNeedsUpdate = false;
    QStackedWidget* m_panes = nullptr;
    CCPictBrowserView* _pictBrowserView = nullptr;
    CCGeneratorsBrowserView* _generatorsBrowserView = nullptr;
};
