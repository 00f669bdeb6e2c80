#pragma once

// The picture catalog of the document window's side panel, as the catalog
// tab view asks for it: its pane and which source it shows ("photos",
// "iPhoto", "aperture", "custom").

#include "mainwindow/ui/CCatalogTabView.h"

#include <QPointer>

class CCCatalogPictureView;

class CCCatalogPictureController : public ICatalogController
{
public:
    CCCatalogPictureController();
    ~CCCatalogPictureController() override;

    QWidget* view() override;
    void selectViewWithItemId(const QString& identifier) override
    {
        selectPictureViewWithItemId(identifier);
    }
    QString viewWithItemId() const override { return pictureViewWithItemId(); }

    // Tag 0 "iPhoto", 1 "aperture", 2 "custom", 3 "photos"; others change
    // nothing.
    void changePictureView(int tag);
    void selectPictureViewWithItemId(const QString& identifier);
    QString pictureViewWithItemId() const;

    // Registers the catalog's factory as the tab view's "picture" catalog.
    static void registerCatalog();

private:
    // Made by view(); the tab then owns it.
    QPointer<CCCatalogPictureView> _designView;
};
