// The canvas on a real X display: the bare window is shown and grabbed from
// the screen. These run only under the xcb platform (the screenshot ctest
// entry starts them under a virtual X server); offscreen they are skipped.
// With PLENWICK_SCREENSHOT_DIR set, the grabs are saved there as PNG files.

#include "canvas/tests/DocViewTestSupport.h"
#include "tests/support/Waits.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using namespace docviewtest;

namespace {

const QColor kHandleFill = QColor::fromRgbF(0.75f, 0.75f, 0.83203125f);

bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage grab(BareWindow& w, const char* name)
{
    w.window.show();
    w.window.raise();
    if (!QTest::qWaitForWindowExposed(&w.window, plenwick::test::kEventTimeoutMs)) {
        ADD_FAILURE() << "the window was not shown on the display";
        return QImage();
    }
    // The paints the showing posted are done before the grab.
    plenwick::test::drainEvents();
    const QPixmap shot = w.window.screen()->grabWindow(w.window.winId());
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) +
                   QLatin1String(".png"));
    return image;
}

} // namespace

TEST(Screenshot, SelectedBoxShowsEightHandlesOnTheCard)
{
    if (!onScreen())
        GTEST_SKIP() << "needs an X display";
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        BareWindow w(200, 120, 40);
        w.setScale(scale);
        w.window.setWindowTitle(QStringLiteral("Canvas"));
        BoxKind* box = w.place(40, 30, 100, 50, QColor(40, 160, 60));
        w.view->select(box);
        const QImage image = grab(w, scale == 1.0 ? "canvas-100" : "canvas-200");
        ASSERT_FALSE(image.isNull());
        // The window's pixels are the canvas's: it fills the window.
        ASSERT_GE(image.width(), w.canvas->width());

        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (i == 1 && j == 1)
                    continue;
                const QPoint p = w.pixel(40 + i * 50.0, 30 + j * 25.0);
                EXPECT_TRUE(near(image.pixelColor(p), kHandleFill, 8))
                    << "handle " << i << "," << j << " at " << p.x() << "," << p.y() << ": "
                    << image.pixelColor(p).name().toStdString();
            }
        }
        EXPECT_TRUE(near(image.pixelColor(w.pixel(90, 55)), QColor(40, 160, 60), 4))
            << "the box between its handles";
        EXPECT_TRUE(near(image.pixelColor(w.pixel(100, 100)), QColor(Qt::white), 2)) << "the card";
        // Outside the card: the desk under the veil.
        EXPECT_TRUE(near(image.pixelColor(w.pixel(-10, 60)), deskColour(), 3));
        EXPECT_TRUE(near(image.pixelColor(w.pixel(100, -10)), deskColour(), 3))
            << "no shadow above the card";
        // The shadow falls below the card: darker than the desk just under
        // its bottom edge.
        const QPoint below = w.pixel(100, 120) + QPoint(0, 2);
        EXPECT_LT(image.pixelColor(below).red(), deskColour().red() - 10)
            << image.pixelColor(below).name().toStdString();
    }
}
