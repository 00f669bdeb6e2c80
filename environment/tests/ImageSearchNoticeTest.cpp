#include "environment/ui/ImageSearchNotice.h"

#include "environment/tests/EnvironmentSandbox.h"
#include "environment/tests/UrlRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class ImageSearchNoticeTest : public EnvironmentSandbox
{
protected:
    // Answers the notice once it is on screen: checks the box when asked and
    // presses its button. Records the texts it saw.
    void answerNotice(bool checkDontShow)
    {
        QTimer::singleShot(0, [this, checkDontShow] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                seen = QStringLiteral("no notice");
                return;
            }
            seen = box->text() + u'|' + box->informativeText() + u'|' + box->checkBox()->text();
            box->checkBox()->setChecked(checkDontShow);
            box->buttons().first()->click();
        });
    }

    QString seen;
};

TEST_F(ImageSearchNoticeTest, NoticeNamesTheApplicationAndOffersToStayQuiet)
{
    answerNotice(true);
    bool suppress = false;
    EXPECT_TRUE(ImageSearchNotice::run(&suppress));
    EXPECT_TRUE(suppress);
    EXPECT_EQ(seen, QStringLiteral("Image search will start in your Web browser.|"
                                   "Google Image search will open in a browser window. Click on an "
                                   "image thumbnail to enlarge it, then drag and drop the larger "
                                   "image into your Plenwick document.|Don't show again"));
}

TEST_F(ImageSearchNoticeTest, InstalledNoticeIsShownBeforeTheSearchUntilTurnedOff)
{
    ImageSearchNotice::install();
    UrlRecorder browser;

    answerNotice(false);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("NeedShowGoogleImageSearchAlert")),
              QVariant(true));

    answerNotice(true);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("NeedShowGoogleImageSearchAlert")),
              QVariant(false));

    // Turned off: the search opens at once, and the answer finds no notice.
    answerNotice(false);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringLiteral("no notice"));
    EXPECT_EQ(browser.opened.size(), 3);
}

} // namespace
