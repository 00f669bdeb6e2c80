// The environment every interface test runs in.
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace plenwick::test;

TEST(WidgetTestEnvironment, WidgetsShowOnTheOffscreenPlatform)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));

    QLabel label(QStringLiteral("Plenwick"));
    label.resize(200, 40);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.size(), QSize(200, 40));
}

TEST(WidgetTestEnvironment, WidgetsUseThePinnedFont)
{
    QLabel label(QStringLiteral("Plenwick"));
    EXPECT_EQ(QFontInfo(label.font()).family(), QString::fromLatin1(kPinnedFontFamily));
}
