// The scroll view around the canvas: the zoom pop-up's title and menu, the
// side pop-up and the layer button, the layout of the scroller row and of
// the notice panel, the units corner, and the notice's link.

#include "canvas/ui/CCDocScrollView.h"

#include "canvas/tests/PaletteTestSupport.h"
#include "canvas/ui/BackgoundForegroundButton.h"
#include "canvas/ui/CCInternetView.h"
#include "canvas/ui/CCUnitsView.h"
#include "canvas/ui/CCVerticalSplitHandler.h"
#include "canvas/ui/FirstSecondSideButton.h"
#include "drawing/ModelNotifications.h"
#include "foundation/BindingGlue.h"
#include "foundation/FoundationEnvironment.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Binder.h"
#include "tests/support/Waits.h"
#include "text/ui/CCRulerView.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace palettetest;

namespace {

// A scroll view over a canvas of the recording window's document.
struct ScrollFixture
{
    // The window controller and the canvas's own controller are set before setDocumentView, so the
    // scroll view receives a canvas that can already reach its document. The view is sized but not
    // shown here; tests that measure child geometry show it first and wait for exposure.
    ScrollFixture()
    {
        scroll.setWindowController(&d.window);
        canvas = new CDocView;
        canvas->setWindowController(&d.window);
        d.window.canvas = canvas;
        scroll.setDocumentView(canvas);
        scroll.resize(600, 400);
    }

    // Where a child of the scroll view lies in its coordinates.
    QRect in(const QWidget* w) const { return QRect(w->mapTo(&scroll, QPoint()), w->size()); }

    // Members are destroyed in reverse order, so the scroll view goes before the document and
    // window it was given pointers to. Keep d declared first.
    Document d;
    CCDocScrollView scroll;
    CDocView* canvas = nullptr;
};

// Hidden actions are left out, so positions in this list can differ from positions in
// menu->actions(). Separators appear as "-" to make their place part of the comparison.
QStringList visibleTitles(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

// Expected titles come from the "cc" string table, so the comparisons hold in whatever language
// the table supplies.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(key));
}

class UnitsEnvironment : public FoundationEnvironment
{
public:
    int measurementUnits() const override { return unit; }
    // Tests change this between checks to stand for the user's choice. Changing it sends no
    // notification by itself.
    int unit = 0;
};

// A picture from the image search, with the address of its web page.
class WebPicture : public docviewtest::BoxKind
{
public:
    using BoxKind::BoxKind;
    QString getWebSiteURL() const override { return site; }
    // Can be changed after the object is in the document; the notice test then posts a selection
    // change to have the new value picked up.
    QString site;
};

// Takes the addresses handed to the browser.
class Browser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices::setUrlHandler finds this by the name "open" through the meta-object, so it
    // has to stay a slot taking one QUrl, and the class needs Q_OBJECT.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST(ScrollView, ZoomTitleIsTheRoundedPercentageOfTheScale)
{
    struct Case
    {
        double scale;
        double factor;
        const char* title;
    };
    // The scale is divided by the display factor before rounding: 1.25 / 1.25 gives 100%, and
    // 0.456 / 1.0 is 45.6, shown as 46%. A zero factor yields 0% instead of a division result.
    const Case cases[] = {
        {0.456, 1.0, "46%"}, {1.0, 1.0, "100%"}, {1.25, 1.25, "100%"},
        {2.0, 1.0, "200%"},  {0.0, 1.0, "0%"},   {1.0, 0.0, "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCDocScrollView::zoomTitle(c.scale, c.factor).toStdString(), c.title)
            << c.scale << " / " << c.factor;

    ScrollFixture f;
    // Multiplying by the display factor cancels the division in the title, so the expected text
    // holds whatever factor the canvas uses.
    f.canvas->setViewScale(0.456 * f.canvas->displayModeFactor());
    f.scroll.zoomChanged();
    EXPECT_EQ(f.scroll.zoomPopUpButton()->text(), QStringLiteral("46%"));
    // The window's geometry after a zoom: the title follows once it is done.
    f.canvas->setViewScale(1.5 * f.canvas->displayModeFactor());
    platform::NotificationCenter::defaultCenter().post(kQVDocViewBoundsMayBeChanged);
    // The title may be refreshed from a queued event, so the queue is run before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.scroll.zoomPopUpButton()->text(), QStringLiteral("150%"));
    // Taking the canvas away is allowed and resets the title at once, without another zoomChanged
    // call.
    f.scroll.setDocumentView(nullptr);
    EXPECT_EQ(f.scroll.zoomPopUpButton()->text(), QStringLiteral("0%"));
}

TEST(ScrollView, ZoomMenuSetsPercentagesAndBindsTheFitModes)
{
    ScrollFixture f;
    QMenu* menu = f.scroll.zoomMenu();
    EXPECT_EQ(visibleTitles(menu),
              (QStringList{"25%", "50%", "75%", "100%", "150%", "200%", "400%", "-",
                           cc("Fit Width"), cc("Fit Height"), cc("Fit Page")}));
    // One hidden item, seven percentages, a separator and three fit modes make 12. The assertion
    // stops the test before the at() calls below could run past the end.
    ASSERT_GE(menu->actions().size(), 12);
    EXPECT_FALSE(menu->actions().at(0)->isVisible()) << "the untitled first item";
    // The hidden item at index 0 shifts the rest by one: 1 is 25%, 7 is 400%, 8 is the separator
    // and 9 to 11 are the fit modes.
    menu->actions().at(1)->trigger();
    menu->actions().at(7)->trigger();
    EXPECT_EQ(f.d.window.calls, (QStringList{"setZoom 25", "setZoom 400"}));
    const char* keys[] = {".zoomFitWidth", ".zoomFitHeight", ".zoomFitPage"};
    for (int i = 0; i < 3; ++i) {
        QAction* fit = menu->actions().at(9 + i);
        // The fit items are checked through their binding to the window controller's key path
        // rather than by triggering them, unlike the percentages, which call setZoom.
        EXPECT_EQ(platform::Binder::keyPathOf(fit, QStringLiteral("value")),
                  mainWCKey(QString::fromLatin1(keys[i])));
        // toInt() on a property that was not set gives 0, so this also catches a missing tag.
        EXPECT_NE(fit->property("tag").toInt(), 0);
    }
}

TEST(ScrollView, LayerButtonSwitchesOnlyFromTheInactiveTab)
{
    // Pure: W = 44, the tabs meet at 17.
    struct Case
    {
        double x;
        bool value;
        bool toggles;
    };
    // With the value true, a press toggles for 3 <= x < 17; with it false, for 17 < x < 37, which
    // is 44 - 7. The meeting point 17.0 toggles in neither state, and the margins at both ends are
    // dead.
    const Case cases[] = {
        {2.0, true, false},  {3.0, true, true},    {16.9, true, true},   {17.0, true, false},
        {30.0, true, false}, {10.0, false, false}, {17.0, false, false}, {17.1, false, true},
        {36.9, false, true}, {37.0, false, false}, {43.0, false, false}, {1.0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BackgoundForegroundButton::pressToggles(c.x, 44.0, c.value), c.toggles)
            << "x " << c.x << " value " << c.value;

    ScrollFixture f;
    BackgoundForegroundButton* button = f.scroll.layerButton();
    // Positions on the right are measured from the actual width. At a width of 44, w - 2 is 42, in
    // the dead margin, and w - 10 is 34, inside the right tab.
    const int w = button->width();
    const int y = button->height() / 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, y));
    EXPECT_TRUE(f.d.window.calls.isEmpty()) << "the foreground tab is active already";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(w - 2, y));
    EXPECT_TRUE(f.d.window.calls.isEmpty()) << "the right edge";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(w - 10, y));
    EXPECT_EQ(f.d.window.calls, QStringList{"setEditBackgroundMode 1"});
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, y));
    // The earlier call is still in the recorded list, so the newest entry is compared.
    EXPECT_EQ(f.d.window.calls.last(), QStringLiteral("setEditBackgroundMode 0"));
    EXPECT_FALSE(button->isChecked());

    // The window switches the layer itself: the button follows.
    f.d.window.background = true;
    // Setting the flag directly tells the button nothing; the notification makes it read the
    // window again. The state is checked without running the event loop, so the button must have
    // updated by the time post returns.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Pages Changes"));
    EXPECT_TRUE(button->isChecked());
}

TEST(ScrollView, SidePopUpSetsAndShowsTheWindowsSide)
{
    ScrollFixture f;
    FirstSecondSideButton* side = f.scroll.sideButton();
    EXPECT_EQ(side->selectedTitle(), cc("Front"));
    ASSERT_NE(side->menu(), nullptr);
    ASSERT_EQ(side->menu()->actions().size(), 2);
    // The menu index is the side number: item 1 produces setCurrentSide 1. The title must then
    // match both in the selection and in the text drawn on the button.
    side->menu()->actions().at(1)->trigger();
    EXPECT_EQ(f.d.window.calls, QStringList{"setCurrentSide 1"});
    EXPECT_EQ(side->selectedTitle(), cc("Back (MainWindowItem)"));
    EXPECT_EQ(side->text(), cc("Back (MainWindowItem)"));
    // A third page is neither side: no title.
    f.d.window.side = 2;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("Current Page Changes"));
    EXPECT_TRUE(side->text().isEmpty());
}

TEST(ScrollView, ScrollerRowAndRemoveFrontBack)
{
    ScrollFixture f;
    f.scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.scroll, plenwick::test::kEventTimeoutMs))
        << "the scroll view was not shown";
    QScrollBar* bar = f.scroll.horizontalScrollBar();
    const QRect grip = f.in(f.scroll.splitHandler());
    const QRect layer = f.in(f.scroll.layerButton());
    const QRect side = f.in(f.scroll.sideButton());
    const QRect zoom = f.in(f.scroll.zoomPopUpButton());
    // From the left: grip, layer button, side pop-up, scroll bar, zoom.
    EXPECT_LT(grip.left(), layer.left());
    // This and the following equalities require the row's parts to touch exactly, so a change in
    // one width has to move everything to its right.
    EXPECT_EQ(layer.left(), grip.right() + 1);
    EXPECT_EQ(side.left(), layer.right() + 1);
    EXPECT_EQ(f.in(bar).left(), side.right() + 1);
    EXPECT_EQ(zoom.left(), f.in(bar).right() + 1);
    EXPECT_EQ(zoom.width(), 61);
    EXPECT_EQ(layer.top(), f.in(bar).top());

    f.scroll.removeFrontBack();
    // The row is laid out again through the event loop, so events are processed before the new
    // positions are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.scroll.hasFrontBack());
    // The side button is hidden, not destroyed, by removeFrontBack: its accessor still returns a
    // usable widget.
    EXPECT_FALSE(f.scroll.sideButton()->isVisible());
    EXPECT_EQ(f.in(bar).left(), f.in(f.scroll.layerButton()).right() + 1)
        << "the scroll bar begins right after the layer button";
    EXPECT_EQ(f.in(f.scroll.zoomPopUpButton()).left(), f.in(bar).right() + 1);
}

TEST(ScrollView, RulersUnitsCornerAndNoticePanelShareTheFrame)
{
    ScrollFixture f;
    f.scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.scroll, plenwick::test::kEventTimeoutMs))
        << "the scroll view was not shown";
    // Kept as the baseline: the viewport has to lose exactly the panel's height later and return
    // to this same rectangle when the panel is hidden.
    const QRect vp = f.in(f.scroll.viewport());
    const QRect corner = f.in(f.scroll.unitsView());
    EXPECT_EQ(corner.size(), QSize(CCUnitsView::kWidth, CCUnitsView::kHeight));
    // bottomRight() is the last pixel inside the rectangle. A 17 by 32 corner at (0, 0) ends at
    // (16, 31), so the viewport must start at (17, 32).
    EXPECT_EQ(corner.bottomRight() + QPoint(1, 1), vp.topLeft()) << "where the rulers meet";
    EXPECT_EQ(f.in(f.scroll.horizontalRulerView()).left(), vp.left());
    EXPECT_EQ(f.in(f.scroll.horizontalRulerView()).width(), vp.width());
    EXPECT_EQ(f.in(f.scroll.verticalRulerView()).top(), vp.top());
    EXPECT_EQ(f.in(f.scroll.verticalRulerView()).height(), vp.height());

    f.scroll.setShowGoogleImageSearchWarningPanel(true);
    QCoreApplication::processEvents();
    const QRect shrunk = f.in(f.scroll.viewport());
    const QRect panel = f.in(f.scroll.internetView());
    EXPECT_TRUE(f.scroll.internetView()->isVisible());
    EXPECT_GT(panel.height(), 0);
    // The panel takes its space from the viewport instead of covering it, so the bottom of the
    // page can still be scrolled into view.
    EXPECT_EQ(shrunk.height(), vp.height() - panel.height());
    EXPECT_EQ(panel.top(), shrunk.bottom() + 1) << "along the bottom of the page area";
    EXPECT_EQ(panel.left(), shrunk.left());
    EXPECT_EQ(panel.width(), shrunk.width());

    f.scroll.setShowGoogleImageSearchWarningPanel(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.scroll.internetView()->isVisible());
    EXPECT_EQ(f.in(f.scroll.viewport()), vp);

    f.scroll.setRulersVisible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.scroll.unitsView()->isVisible());
    EXPECT_FALSE(f.scroll.horizontalRulerView()->isVisible());
    // Without rulers the viewport moves up into the space the corner held.
    EXPECT_EQ(f.in(f.scroll.viewport()).top(), corner.top());
}

TEST(ScrollView, CanvasScrollsWhenLargerAndIsCentredWhenSmaller)
{
    ScrollFixture f;
    f.scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.scroll, plenwick::test::kEventTimeoutMs))
        << "the scroll view was not shown";
    const QSize vp = f.scroll.contentSize();
    f.canvas->resize(vp.width() / 2, vp.height() / 2);
    // The expression repeats the view's integer rounding. For a width of 501 the canvas is 250
    // wide and its offset is (501 - 250) / 2 = 125.
    EXPECT_EQ(f.canvas->pos(),
              QPoint((vp.width() - vp.width() / 2) / 2, (vp.height() - vp.height() / 2) / 2));
    EXPECT_EQ(f.scroll.horizontalScrollBar()->maximum(), 0);

    f.canvas->resize(vp.width() + 300, vp.height() + 100);
    // The scroll range is the canvas size minus the visible size, so the 300 extra pixels become
    // the maximum. No events are processed in between: the view has to react to the canvas's
    // resize directly.
    EXPECT_EQ(f.scroll.horizontalScrollBar()->maximum(), 300);
    EXPECT_EQ(f.scroll.verticalScrollBar()->maximum(), 100);
    f.scroll.scrollToPoint(QPoint(120, 40));
    EXPECT_EQ(f.canvas->pos(), QPoint(-120, -40));
    EXPECT_EQ(f.scroll.documentVisibleRect(), QRect(QPoint(120, 40), vp));
    // The view scrolls just far enough to the right: the rectangle's last column is vp.width() +
    // 259, giving an offset of 260. Vertically it lies above the current offset of 40, so the view
    // goes back to 0.
    f.scroll.scrollRectToVisible(QRect(vp.width() + 250, 0, 10, 10));
    EXPECT_EQ(f.scroll.documentVisibleRect().right(), vp.width() + 259);
    EXPECT_EQ(f.scroll.documentVisibleRect().top(), 0);
}

TEST(ScrollView, UnitsCornerFollowsTheUnit)
{
    UnitsEnvironment environment;
    // Installed before the corner is created, because the corner takes its unit from the shared
    // environment. The inner block destroys the corner before the pointer to this local object is
    // cleared.
    FoundationEnvironment::setShared(&environment);
    {
        CCUnitsView corner;
        EXPECT_EQ(corner.size(), QSize(17, 32));
        EXPECT_EQ(corner.unitText(), QStringLiteral("mm"));
        // Creating the corner may already have requested repaints, so the count is compared with
        // this starting value; one notification must add exactly one.
        const int before = corner.repaintRequests();
        environment.unit = 1;
        platform::NotificationCenter::defaultCenter().post(
            QStringLiteral("MeasurementUnitsChangedNotify"), 1);
        EXPECT_EQ(corner.repaintRequests(), before + 1);
        EXPECT_EQ(corner.unitText(), QStringLiteral("in"));
        EXPECT_EQ(CCUnitsView::textX(1), 2);
        // Unit 3 is left out because it has no name to place.
        for (const int unit : {0, 2, 4})
            EXPECT_EQ(CCUnitsView::textX(unit), 3);
        // No notification is posted here: unitText() asks the environment on each call, while the
        // notification is what triggers the repaint.
        environment.unit = 3;
        EXPECT_TRUE(corner.unitText().isEmpty()) << "a unit without a name shows nothing";
        environment.unit = 4;
        EXPECT_EQ(corner.unitText(), QStringLiteral("cm"));
        // Painting works for every unit (offscreen render).
        QImage image(corner.size(), QImage::Format_ARGB32);
        corner.render(&image);
    }
    FoundationEnvironment::setShared(nullptr);
}

TEST(InternetNotice, AddressIsEscapedAndOnlyWebAddressesAreLinks)
{
    const QString address = QStringLiteral("https://example.org/?a=<b>");
    const QString escaped = QStringLiteral("https://example.org/?a=&lt;b&gt;");
    // The address is escaped in both places, the href and the visible text; otherwise <b> would be
    // read as a tag.
    EXPECT_EQ(CCInternetView::htmlForAddress(address), QStringLiteral("<a href=\"") + escaped +
                                                           QStringLiteral("\">") + escaped +
                                                           QStringLiteral("</a>"));
    // The third entry has a host like a web address but a different scheme, and the last contains
    // quote and tag characters. Each must come out as text without a link.
    const QString unsafe[] = {
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("JavaScript://example.org/%0aalert(1)"),
        QStringLiteral("\"><img src=x onerror=alert(1)>"),
    };
    for (const QString& a : unsafe) {
        SCOPED_TRACE(a.toStdString());
        const QString html = CCInternetView::htmlForAddress(a);
        EXPECT_FALSE(html.contains(QLatin1String("<a")));
        EXPECT_FALSE(html.contains(QLatin1Char('<')));
        // Reading the HTML back through a text document shows that escaping changed the markup but
        // lost no character of the address.
        QTextDocument shown;
        shown.setHtml(html);
        EXPECT_EQ(shown.toPlainText(), a) << "shown as it is, as plain text";
    }
    // The scheme is compared without regard to case, and a scheme with no host after it does not
    // count as a link.
    EXPECT_TRUE(CCInternetView::isLinkable(QStringLiteral("HTTP://example.org/")));
    EXPECT_FALSE(CCInternetView::isLinkable(QStringLiteral("https://")));

    // The link text the reader shows is the address itself.
    QTextDocument shown;
    shown.setHtml(CCInternetView::htmlForAddress(address));
    EXPECT_EQ(shown.toPlainText(), address);
}

TEST(InternetNotice, FollowsTheSelectionAndOpensOnlyWebLinks)
{
    Document d;
    CCInternetView notice;
    notice.setWindowController(&d.window);
    auto* plain = new docviewtest::BoxKind(0, 0, 10, 10);
    auto* picture = new WebPicture(20, 20, 10, 10);
    picture->site = QStringLiteral("https://example.org/?a=<b>");
    d.doc.AddObject(plain, 0, false, false, 0, nullptr);
    d.doc.AddObject(picture, 0, false, false, 0, nullptr);

    d.view->select(plain);
    platform::NotificationCenter::defaultCenter().post(kChangeSelectionNotify);
    EXPECT_TRUE(notice.address().isEmpty()) << "no selected object has an address";
    d.view->select(picture);
    platform::NotificationCenter::defaultCenter().post(kChangeSelectionNotify);
    EXPECT_EQ(notice.address(), picture->site);
    EXPECT_EQ(notice.urlField()->text(), CCInternetView::htmlForAddress(picture->site));
    // Deselecting keeps the address shown.
    d.view->deselectAll();
    platform::NotificationCenter::defaultCenter().post(kChangeSelectionNotify);
    EXPECT_EQ(notice.address(), picture->site);

    Browser browser;
    // The two other schemes are registered as well, so an attempt to open one would be recorded
    // here and counted instead of leaving the test.
    for (const char* scheme : {"https", "http", "javascript", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    // Emitting the label's signal stands in for a click. The size is asserted before first() is
    // used, which needs a non-empty list.
    emit notice.urlField()->linkActivated(picture->site);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(picture->site));

    picture->site = QStringLiteral("javascript:alert(1)");
    d.view->select(picture);
    platform::NotificationCenter::defaultCenter().post(kChangeSelectionNotify);
    // The address is stored unchanged even when it cannot be a link; the difference lies in the
    // field's HTML and in what a click does.
    EXPECT_EQ(notice.address(), picture->site);
    EXPECT_FALSE(notice.urlField()->text().contains(QLatin1String("<a")));
    emit notice.urlField()->linkActivated(picture->site);
    EXPECT_EQ(browser.opened.size(), 1) << "nothing but a web address is opened";
    // URL handlers belong to the whole process, so they are removed here to keep later tests from
    // reaching this local object.
    for (const char* scheme : {"https", "http", "javascript", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

#include "CCDocScrollViewTest.moc"
