// Help pages open from the help book folder, also from a button.

#include "foundation/ui/CCHelpButton.h"

#include "foundation/tests/BindingTestSupport.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class UrlSink : public QObject
{
    Q_OBJECT

public:
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(HelpButton, OpensItsPageOfTheHelpBook)
{
    bindingtest::FakeEnvironment environment;
    environment.helpFolder = QStringLiteral("/opt/plenwick/help");
    UrlSink sink;

    EXPECT_TRUE(GoToMyHelpAnchor(QStringLiteral("layouts.html")));
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.at(0).toLocalFile(), QStringLiteral("/opt/plenwick/help/layouts.html"));

    CCHelpButton empty;
    QTest::mouseClick(&empty, Qt::LeftButton);
    ASSERT_EQ(sink.opened.size(), 2);
    EXPECT_EQ(sink.opened.at(1).toLocalFile(), QStringLiteral("/opt/plenwick/help/"))
        << "a button without a page opens the folder";

    // No help book, nothing to open.
    environment.helpFolder.clear();
    EXPECT_FALSE(GoToMyHelpAnchor(QStringLiteral("layouts.html")));
    EXPECT_EQ(sink.opened.size(), 2);
    environment.helpFolder = QStringLiteral("/opt/plenwick/help");

    CCHelpButton button(QStringLiteral("print/calibration.html"));
    EXPECT_EQ(button.pageName(), QStringLiteral("print/calibration.html"));
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(sink.opened.size(), 3);
    EXPECT_EQ(sink.opened.at(2).toLocalFile(),
              QStringLiteral("/opt/plenwick/help/print/calibration.html"));
}

#include "CCHelpButtonTest.moc"
