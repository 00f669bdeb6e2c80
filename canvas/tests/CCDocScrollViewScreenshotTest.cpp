// The scroll view and the palettes on a real X display, grabbed from the
// screen (the screenshot ctest entry runs these under a virtual X server;
// offscreen they are skipped). With PLENWICK_SCREENSHOT_DIR set, the grab
// is saved there as a PNG file.

#include "canvas/tests/PaletteTestSupport.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CCInternetView.h"
#include "canvas/ui/CCMediaMode.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CCZoomMode.h"
#include "tests/support/Waits.h"
#include "text/ui/CCRulerView.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace palettetest;

TEST(Screenshot, ScrollViewShowsTheCanvasWithItsControlsAndThePalettes)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    Document d(252.0, 144.0);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Canvas in its scroll view"));
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(12);
    auto* media = new CCMediaMode;
    auto* tools = new CCToolMode;
    auto* zoom = new CCZoomMode;
    for (CCModeMatrix* palette :
         {static_cast<CCModeMatrix*>(media), static_cast<CCModeMatrix*>(tools),
          static_cast<CCModeMatrix*>(zoom)}) {
        palette->setWindowController(&d.window);
        bar->addWidget(palette);
    }
    bar->addStretch();
    column->addLayout(bar);
    auto* scroll = new CCDocScrollView;
    column->addWidget(scroll, 1);
    scroll->setWindowController(&d.window);
    auto* canvas = new CDocView;
    canvas->setWindowController(&d.window);
    d.window.canvas = canvas;
    scroll->setDocumentView(canvas);

    auto* box = new docviewtest::BoxKind(30, 24, 110, 60, QColor(52, 120, 200));
    d.doc.AddObject(box, 0, false, false, 0, nullptr);
    d.doc.AddObject(new docviewtest::BoxKind(160, 90, 70, 30, QColor(230, 160, 40)), 0, false,
                    false, 0, nullptr);
    d.view->select(box);
    canvas->setViewScale(2.0);
    const QSize page = canvas->sizeHint();
    canvas->resize(page + QSize(80, 80));
    media->selectCellAtColumn(1);
    scroll->internetView()->setAddress(QStringLiteral("https://example.org/picture?id=42"));
    scroll->setShowGoogleImageSearchWarningPanel(true);
    window.resize(560, 440);

    window.show();
    window.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, plenwick::test::kEventTimeoutMs))
        << "the window was not shown";
    plenwick::test::drainEvents();
    scroll->zoomChanged();
    // The layout and repaint the zoom posted are done before the grab.
    plenwick::test::drainEvents();
    QImage image =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(dir);
        image.save(folder + QStringLiteral("/scroll-view.png"));
        // The small controls, enlarged: the scroller row's two ends and the
        // ruler corner.
        const int h = image.height();
        const auto zoomed = [&](const QRect& r, const char* name) {
            image.copy(r)
                .scaled(r.size() * 4)
                .save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        };
        zoomed(QRect(0, h - 24, 160, 24), "scroll-view-row-left");
        zoomed(QRect(image.width() - 160, h - 24, 160, 24), "scroll-view-row-right");
        zoomed(QRect(0, 36, 120, 60), "scroll-view-corner");
    }

    EXPECT_EQ(scroll->zoomPopUpButton()->text(),
              CCDocScrollView::zoomTitle(2.0, canvas->displayModeFactor()));
    // The canvas is larger than the area: both scroll bars can move.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The selected box is on screen in its colour, inside the viewport.
    const QPoint centre =
        canvas->mapTo(&window, canvas->viewTransform().toWidget(QPointF(85, 54)).toPoint());
    const QRect area(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
    if (area.contains(centre)) {
        const QColor c = image.pixelColor(centre * window.devicePixelRatio());
        EXPECT_NEAR(c.blue(), 200, 6) << c.name().toStdString();
    }
}
