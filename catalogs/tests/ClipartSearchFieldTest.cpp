/*
 * Exercises two catalog widgets through clicks, setters, signals and painted pixels. The search
 * field is tested idle and then with a progress value, since its text rectangle, stop button and
 * read-only state depend on whether a search runs. The generators browser loads real files from
 * the user's and the predefined folder, then has to notice a new file when a notification is
 * posted. The first test sets the static resources path and clears it at its end, so later tests
 * do not inherit it.
 */
#include "ClipartCatalogFixture.h"

#include "catalogs/ui/CCGeneratorsBrowserView.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCSearchField.h"
#include "platform/notifications/NotificationCenter.h"
#include "tests/support/Waits.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace clipart_test;

TEST(ClipartSearchField, ModeMenuStopZoneAndProgress)
{
    ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_GENERATED_RESOURCES));
    CCSearchField field;
    field.resize(180, CCSearchField::kHeight);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field, plenwick::test::kEventTimeoutMs));
    EXPECT_EQ(field.height(), 21);
    EXPECT_EQ(field.textRectForFrame(), QRect(24, 3, 180 - 31, 21));

    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(field.searchCell().menu()->isVisible());
    field.searchCell().menu()->hide();

    // Each signal carries the action name and the text. Going to Internet emits once, the repeat
    // emits nothing, and going back to the collection emits again, which makes two.
    QSignalSpy searched(&field, &CCSearchField::searchPerformed);
    field.setText(QStringLiteral("cat"));
    field.searchCell().switchToInternet();
    field.searchCell().switchToInternet(); // unchanged: no second search
    field.searchCell().switchToCollection();
    ASSERT_EQ(searched.size(), 2);
    EXPECT_EQ(searched[0][0].toByteArray(), QByteArray("searchInternet:"));
    EXPECT_EQ(searched[0][1].toString(), QStringLiteral("cat"));
    EXPECT_EQ(searched[1][0].toByteArray(), QByteArray("searchText:"));

    QSignalSpy stopped(&field, &CCSearchField::stopClicked);
    // Taken before a progress value is set, as the picture that the running one is compared with.
    const QImage idle = field.grab().toImage();
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(field.width() - 6, 10));
    EXPECT_EQ(stopped.size(), 0); // no search runs

    field.setDoubleValue(100); // the maximum is stored as the minimum
    EXPECT_EQ(field.doubleValue(), 0.0);
    field.setDoubleValue(40);
    EXPECT_TRUE(field.isReadOnly());
    field.clearFocus(); // the fill is drawn while the field is not edited
    // Twelve pixels narrower than the idle rectangle (137 instead of 149), which leaves room for
    // the stop button.
    EXPECT_EQ(field.textRectForFrame(), QRect(24, 3, 180 - 43, 21));
    const QImage running = field.grab().toImage();
    // A grab is measured in device pixels, so the widget point (168, 15) is scaled; at a ratio of
    // 2 it is (336, 30).
    const QPoint stopButton((field.width() - 12) * running.devicePixelRatio(), 15 * running.devicePixelRatio());
    EXPECT_GT(qGray(idle.pixel(stopButton)) - qGray(running.pixel(stopButton)), 60)
        << "the stop button is drawn while a search runs";
    EXPECT_NE(running.pixel(QPoint(5, 15)), idle.pixel(QPoint(5, 15))); // the progress fill

    // The same point did nothing while idle. Now the click emits once, puts the progress back to 0
    // and makes the field editable again.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(field.width() - 6, 10));
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_EQ(field.doubleValue(), 0.0);
    EXPECT_FALSE(field.isReadOnly());
    ApplicationBundle::setResourcesPath(QString());
}

class GeneratorsBrowser : public ClipartLibraryFixture
{
};

TEST_F(GeneratorsBrowser, ReadsBothFoldersCountsDirectEntriesAndReloadsOnNotice)
{
    const QString user = CCEnvironment::generatorsPath();
    QDir(user).removeRecursively();
    const QString predefined = CCEnvironment::predefinedGeneratorsPath();
    writePicture(user + QStringLiteral("/a.png"), Qt::red);
    writePicture(user + QStringLiteral("/deeper/b.png"), Qt::red);
    writePicture(predefined + QStringLiteral("/c.png"), Qt::red);
    QFile(predefined + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

    CCGeneratorsBrowserView view;
    EXPECT_FALSE(view.isLoaded());
    EXPECT_TRUE(view.loadPictures(true, false));
    // Pictures are counted through subfolders, so b.png counts here, while the item count below
    // takes "deeper" as one entry and includes the text file.
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 3);
    EXPECT_EQ(view.itemCount(), 4); // a.png, deeper, c.png, notes.txt
    EXPECT_TRUE(view.pictCatalog()->cellAtIndex(0)->_imageRef.startsWith(QLatin1String("PREFIX_FILE")));

    writePicture(user + QStringLiteral("/d.png"), Qt::red);
    // The counts are read straight after the post, with no event loop in between, so the view has
    // to reload before post returns.
    platform::NotificationCenter::defaultCenter().post(CCGeneratorsBrowserView::kValidateNotification);
    EXPECT_EQ(view.pictCatalog()->imagesCount(), 4);
    EXPECT_EQ(view.itemCount(), 5);

    view.updateWithCoreView(nullptr);
    EXPECT_FALSE(view.addButton()->isEnabled());
    QDir(user).removeRecursively();
}

} // namespace
