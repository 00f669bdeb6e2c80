// The lines a ruler draws for an object its client moves.

#include "platform/ui/IRulerClient.h"
#include "platform/ui/RulerView.h"
#include "tests/support/Waits.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Client : platform::IRulerClient
{
    QWidget* widget = nullptr;
    QWidget* rulerClientWidget() override { return widget; }
    double rulerClientScale() const override { return 2.0; }
};

// Whether the column of the rule holds a pixel much darker than the ruler's
// background.
bool darkColumn(const QImage& image, int x, int from, int to)
{
    const int background = qGray(image.pixel(image.width() - 2, from));
    for (int y = from; y < to; ++y) {
        if (qGray(image.pixel(x, y)) < background - 60)
            return true;
    }
    return false;
}

} // namespace

TEST(RulerViewEcho, LinesStandAtTheClientsLocationsUntilRemoved)
{
    QWidget window;
    window.resize(400, 60);
    auto* origin = new QWidget(&window);
    origin->setGeometry(50, 40, 1, 1);
    auto* ruler = new platform::RulerView(platform::RulerView::Orientation::Horizontal, &window);
    ruler->setGeometry(0, 0, 400, int(ruler->sizeHint().height()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, plenwick::test::kEventTimeoutMs))
        << "the ruler window was not shown";
    Client client;
    client.widget = origin;
    ruler->setClientView(&client);
    // Units so long that no hash mark falls between the lines.
    ruler->setUnitLength(1000.0);

    const int top = int(platform::RulerView::kMarkerThickness) + 1;
    const int bottom = int(platform::RulerView::kMarkerThickness + platform::RulerView::kRuleThickness) - 1;
    ruler->setEchoLocations({10.0, 60.0});
    QImage image = ruler->grab().toImage();
    EXPECT_TRUE(darkColumn(image, 70, top, bottom)) << "10 points at twice the size from 50";
    EXPECT_TRUE(darkColumn(image, 170, top, bottom));
    EXPECT_FALSE(darkColumn(image, 120, top, bottom));

    ruler->setEchoLocations({});
    image = ruler->grab().toImage();
    EXPECT_FALSE(darkColumn(image, 70, top, bottom));
    EXPECT_FALSE(darkColumn(image, 170, top, bottom));
    ruler->setClientView(nullptr);
}
