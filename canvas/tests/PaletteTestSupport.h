#pragma once

// A window for the palettes and the scroll view: the canvas's fake window
// that records the commands the palettes and the scroll view's controls
// send and keeps the side, the layer and the tool they set, over a
// one-page document with its editing controller.

#include "canvas/tests/DocViewTestSupport.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CCModeMatrix.h"

#include <QString>

namespace palettetest {

class RecordingWindow : public docviewtest::FakeWindow
{
public:
    void record(const QString& call) { calls << call; }
    void tool(const char* name, toolMode mode)
    {
        record(QString::fromLatin1(name));
        view->setToolMode(mode);
        view->setBindToolMode(false);
    }
    void selectMode() override { tool("selectMode", toolModeSelect); }
    void textMode() override { tool("textMode", toolModeTextField); }
    void fieldMode() override { tool("fieldMode", toolModeRectangle); }
    void separatorMode() override { tool("separatorMode", toolModeLine); }
    // As the window does: the tool stays, and the palette's selected cell
    // shows its bind picture unless it is the selection tool.
    void bindSelectedToolMode() override
    {
        record(QStringLiteral("bindSelectedToolMode"));
        view->setBindToolMode(true);
        if (palette && view->getToolMode() != toolModeSelect && palette->selectedCell())
            palette->selectedCell()->setBindToolMode(true);
    }
    void contactsCollection() override { record(QStringLiteral("contactsCollection")); }
    void pictureCollection() override { record(QStringLiteral("pictureCollection")); }
    void clipartCollection() override { record(QStringLiteral("clipartCollection")); }
    void zoomIn() override { record(QStringLiteral("zoomIn")); }
    void zoomOut() override { record(QStringLiteral("zoomOut")); }
    void setZoom(double percent) override { record(QStringLiteral("setZoom %1").arg(percent)); }
    int currentSide() const override { return side; }
    void setCurrentSide(int s) override
    {
        record(QStringLiteral("setCurrentSide %1").arg(s));
        side = s;
    }
    bool editBackgroundMode() const override { return background; }
    void setEditBackgroundMode(bool b) override
    {
        record(QStringLiteral("setEditBackgroundMode %1").arg(b));
        background = b;
    }

    CCModeMatrix* palette = nullptr;
    int side = 0;
    bool background = false;
};

// The document, its controller and the recording window.
struct Document
{
    Document(double w = 200.0, double h = 120.0)
    {
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc.setDocumentSizeX(w, 0, false);
        doc.setDocumentSizeY(h, 0, false);
        window.document = &doc;
        window.showLayoutElements = false;
        view = std::make_unique<CQVCoreView>(&window);
        window.view = view.get();
        window.undo = &undo;
    }

    CQVCoreDoc doc;
    platform::UndoManager undo;
    RecordingWindow window;
    std::unique_ptr<CQVCoreView> view;
};

} // namespace palettetest
