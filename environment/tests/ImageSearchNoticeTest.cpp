/*
 * Checks the notice that comes before an image search in the browser, first by itself and then as
 * part of CCEnvironment::gotoGoogleImageSearch(). The box is answered while the call that shows it
 * is still running, so each test has to set up its answer with answerNotice() before that call.
 * The watch it returns counts what was shown and answered, and has to be kept until those counts
 * are read.
 */
#include "environment/ui/ImageSearchNotice.h"

#include "environment/tests/EnvironmentSandbox.h"
#include "environment/tests/UrlRecorder.h"
#include "tests/support/ShownWindows.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

class ImageSearchNoticeTest : public EnvironmentSandbox
{
protected:
    // Answers the next notice when it is shown: checks the box when asked and
    // presses its button. Records the texts it saw.
    std::unique_ptr<plenwick::test::ShownWindowWatch> answerNotice(bool checkDontShow)
    {
        return plenwick::test::whenShown<QMessageBox>([this, checkDontShow](QMessageBox& box) {
            seen = box.text() + u'|' + box.informativeText() + u'|' + box.checkBox()->text();
            // The box must be checked before the click, since the click closes the notice and its
            // state is read after that.
            box.checkBox()->setChecked(checkDontShow);
            box.buttons().first()->click();
        });
    }

    // Text, informative text and check box label of the last notice answered, joined with "|".
    QString seen;
};

TEST_F(ImageSearchNoticeTest, NoticeNamesTheApplicationAndOffersToStayQuiet)
{
    const auto notice = answerNotice(true);
    // Starts as false, so a true afterwards can only come from the check box.
    bool suppress = false;
    EXPECT_TRUE(ImageSearchNotice::run(&suppress));
    ASSERT_EQ(notice->answered(), 1) << "the notice was not shown";
    EXPECT_TRUE(suppress);
    EXPECT_EQ(seen, QStringLiteral("Image search will start in your Web browser.|"
                                   "Google Image search will open in a browser window. Click on an "
                                   "image thumbnail to enlarge it, then drag and drop the larger "
                                   "image into your Plenwick document.|Don't show again"));
}

TEST_F(ImageSearchNoticeTest, InstalledNoticeIsShownBeforeTheSearchUntilTurnedOff)
{
    ImageSearchNotice::install();
    // Collects the addresses that are opened, for the count at the end.
    UrlRecorder browser;

    auto notice = answerNotice(false);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    ASSERT_EQ(notice->answered(), 1) << "the notice was not shown";
    EXPECT_FALSE(seen.isEmpty());
    // Left unchecked, the notice stays due, and that answer is stored explicitly.
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("NeedShowGoogleImageSearchAlert")),
              QVariant(true));

    notice = answerNotice(true);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    ASSERT_EQ(notice->answered(), 1) << "the notice was not shown again";
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("NeedShowGoogleImageSearchAlert")),
              QVariant(false));

    // Turned off: the search opens at once, with no notice.
    notice = answerNotice(false);
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("maps"));
    // Gives a notice that was merely queued the chance to appear before the count is checked.
    plenwick::test::drainEvents();
    EXPECT_EQ(notice->shown(), 0) << "a notice was shown after all";
    // All three searches opened an address, with or without a notice.
    EXPECT_EQ(browser.opened.size(), 3);
}

} // namespace
