#pragma once

// The clip-art catalog of the document window's side panel, as the catalog
// tab view asks for it: its pane, which sub-view it shows ("clipart",
// "smart shapes", "postart") and its picture browser.

#include "mainwindow/ui/CCatalogTabView.h"

#include <QPointer>

class CCCatalogClipartView;

class CCCatalogClipartController : public ICatalogController
{
public:
    CCCatalogClipartController();
    ~CCCatalogClipartController() override;

    QWidget* view() override;
    void selectViewWithItemId(const QString& identifier) override;
    QString viewWithItemId() const override;
    QObject* pictBrowser() const override;

    void selectClipartViewWithItemId(const QString& identifier) { selectViewWithItemId(identifier); }
    QString clipartViewWithItemId() const { return viewWithItemId(); }
    // Tag 0 "clipart", 1 "smart shapes", 2 "postart"; another tag shows the
    // remembered category.
    void changeClipartView(int tag);

    // Registers the catalog's factory as the tab view's "clipart" catalog.
    static void registerCatalog();

private:
    // Made by view(); the tab then owns it.
    QPointer<CCCatalogClipartView> _clipartView;
};
