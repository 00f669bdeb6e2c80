// The new-document assistant offscreen, over the templates the build ships:
// the buttons of its two pages, Finish with the template's own layout and
// with another one, the ways out, the remembered window size, an unreadable
// template, the template grid's clicks and the recent-documents menu.

#include "document/CDocument.h"
#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/TemplateCategories.h"
#include "layouts/ui/CAssistantController.h"
#include "layouts/ui/CAssistantDesingController.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "layouts/ui/CTemplateView.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"
#include "tests/support/TestSupport.h"
#include "text/CDDTextArchiveCoder.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Points per millimetre: 72 points to the inch over 25.4 mm. An 85 × 54 mm card is therefore about
// 240.94 × 153.07 points, the unit in which the document model answers its sizes here.
constexpr double kMm = 72.0 / 25.4;

// The one store of the process. SetUp points it at a temporary file and TearDown empties it, so
// what a test remembers ends with that test.
platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Previews of the proportions the shipped designs have (the preview cache is
// tested on its own); double-sided designs give two.
std::vector<QImage> fakePreviews(const QString& path, const QRectF&)
{
    // completeBaseName() drops only the last suffix, so "/x/Broken.bcard" gives "Broken". The
    // sizes below are chosen from that name alone; the file itself is not opened.
    const QString name = QFileInfo(path).completeBaseName();
    // 241 × 153 is 85 × 54 mm in whole points. The tall designs turn it round, and 504 × 144 is
    // the 7 × 2 in folded card at 72 points to the inch.
    QSize size(241, 153);
    if (name.startsWith(QLatin1String("Tall")) || name.startsWith(QLatin1String("Vertical")))
        size = QSize(153, 241);
    else if (name.startsWith(QLatin1String("Folded")))
        size = QSize(504, 144);
    else if (name.startsWith(QLatin1String("Disc")))
        size = QSize(225, 177);
    else if (name == QLatin1String("Broken"))
        return {};
    // A new QImage holds uninitialised pixels, so it has to be filled before it is drawn. The
    // drawing test relies on this front being pure white.
    QImage front(size, QImage::Format_ARGB32);
    front.fill(Qt::white);
    std::vector<QImage> previews{front};
    // The number of images returned decides whether a cell counts as double-sided. "Classic" and
    // "Folded Greeting" must stay in this list, as tests look for their swap buttons, and "Folded
    // Menu" must stay out of it.
    if (name == QLatin1String("Classic") || name == QLatin1String("Sunrise") ||
        name == QLatin1String("Folded Greeting") || name == QLatin1String("Vertical Leaf")) {
        QImage back = front.copy();
        back.fill(Qt::gray);
        previews.push_back(back);
    }
    return previews;
}

// Every test gets its own assistant with a recording host: callbacks that would reach the
// application fill the members at the end of the class instead. Paths, providers and coders are
// static and outlive a test, so whatever SetUp sets there needs its counterpart in TearDown.
class AssistantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is redirected before the assistant exists, because the assistant reads its
        // last category and window size from it. With an earlier test's values, the "very first
        // run" below would not be one.
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        // A resources folder is put together from copies of two files and links to three folders,
        // since the shipped templates lie in a different place from the other resources.
        resources = plenwick::test::tempPath(QStringLiteral("res"));
        QDir().mkpath(resources);
        const QString source = QStringLiteral(PLENWICK_SOURCE_DIR "/resources");
        for (const char* name : {"TemplateCategories.xml", "Templates.txt"})
            QFile::copy(source + u'/' + QString::fromLatin1(name),
                        resources + u'/' + QString::fromLatin1(name));
        // Through a link, a write would land in the linked folder itself. This matters most for
        // the templates, and the test of the design page's Finish compares a template's bytes
        // before and after.
        QFile::link(source + QStringLiteral("/layouts"), resources + QStringLiteral("/layouts"));
        QFile::link(source + QStringLiteral("/images"), resources + QStringLiteral("/images"));
        QFile::link(QStringLiteral(PLENWICK_SHIPPED_TEMPLATES), resources + QStringLiteral("/templates"));
        ApplicationBundle::setResourcesPath(resources);
        platform::StringTable::setFolder(source + QStringLiteral("/strings"));
        CTemplateFormat::setCustomLayoutsFilePath(
            plenwick::test::tempPath(QStringLiteral("data/CustomPapers.plist")));
        // The resets follow the path changes, so that what is loaded after them is looked up under
        // the new paths.
        CTemplateFormat::resetSharedLayouts();
        CPageSizeFormats::reset();
        // 210 × 297 mm in points, which is A4. A fixed answer keeps the tests independent of the
        // printer set up on the machine.
        CAEnvironment::setPrintInfoPaperSizeProvider([] { return QSizeF(595.28, 841.89); });
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();
        // One test writes a broken template into this folder. It is emptied at both ends, so that
        // leftovers of an interrupted run do not show up in the grid either.
        QDir(CCEnvironment::userTemplatesPath()).removeRecursively();
        TemplateCategories::resetShared();
        // The folder is only noted, so no file manager opens during the tests. The lambda holds
        // the fixture's address, and TearDown must replace it before the fixture goes.
        CAssistantDesingController::setFolderOpener([this](const QString& folder) { opened << folder; });

        // The callbacks are matched by position: take over a document, count the open ones, list
        // the recent ones, open a path, show the open panel, show an alert. Two of them have
        // similar signatures, so a changed order is easy to miss.
        CAssistantController::setHost(
            {[this](std::unique_ptr<CDocument> document) { documents.push_back(std::move(document)); },
             [this] { return openCount; }, [this] { return recent; },
             [this](const QString& path, QString* error) {
                 openedPaths << path;
                 // The caller may pass no place for the message, so the pointer is tested before
                 // it is written.
                 if (error)
                     *error = QStringLiteral("it is gone");
                 // Opening a recent document always fails here, which lets the menu test check the
                 // alert without a real file.
                 return false;
             },
             [this] { ++openPanels; },
             [this](const QString&, const QString& text) { alerts << text; }});
        // Built last, when the store, the resources and the host are all in place.
        assistant = std::make_unique<CAssistantController>();
        view()->setPreviewProvider(&fakePreviews);
    }
    void TearDown() override
    {
        // The assistant goes first, while the host's callbacks still point to a living fixture.
        // The lines after it then drop those callbacks and the shared state.
        assistant.reset();
        CAssistantController::setHost({});
        CAssistantDesingController::setFolderOpener({});
        TemplateCategories::resetShared();
        CDDArchivePictureCoder::install(nullptr);
        CAEnvironment::setPrintInfoPaperSizeProvider({});
        CTemplateFormat::resetSharedLayouts();
        CPageSizeFormats::reset();
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        platform::StringTable::setFolder(QString());
        // keys() returns a list of its own, so removing entries inside the loop does not disturb
        // the iteration.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        // This must come after the removal above: with the path already reset, the keys would be
        // removed from a different store than the temporary one.
        defaults().setFilePath(QString());
        ApplicationBundle::setResourcesPath(QString());
        QDir(CCEnvironment::userTemplatesPath()).removeRecursively();
    }

    // Looked up anew on each call, because the window-size test replaces the assistant and a kept
    // pointer would then dangle.
    CTemplateView* view() const { return assistant->designController()->templateView(); }
    // Searches the cells now in the grid, so the answer depends on the category shown and is valid
    // only until another one is shown. The result is -1 if no cell has the name.
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < view()->numberOfTemplates(); ++i) {
            if (QFileInfo(view()->cellAt(i)->templateReference()).completeBaseName() == name)
                return i;
        }
        return -1;
    }
    // The click goes to the viewport, which receives the mouse events of a scrolling view, at the
    // centre of the cell's frame. The index must be that of a real place, so a -1 from indexOf()
    // has to be caught before.
    void clickCell(int index, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers,
                          view()->cellFrame(index).center());
    }
    // Shows the category and clicks the template.
    void choose(const char* category, const char* name)
    {
        // The category comes first, since it decides which templates the grid holds and so which
        // index the name has.
        assistant->showDialog(QString::fromLatin1(category));
        const int index = indexOf(QString::fromLatin1(name));
        // An ASSERT leaves only this helper, not the test that called it. A missing template
        // therefore shows up as this failure, possibly followed by others from the rest of the
        // test.
        ASSERT_GE(index, 0) << name << " is not in " << category;
        clickCell(index);
        ASSERT_EQ(view()->selectedIndex(), index);
    }
    // Joins the object's origin and size into one rectangle in the model's points, so that tests
    // can compare centres and edges directly.
    static QRectF bounds(const CQVComponent* object)
    {
        return QRectF(object->GetOriginX(), object->GetOriginY(), object->GetSizeX(),
                      object->GetSizeY());
    }

    QString resources;
    std::unique_ptr<CAssistantController> assistant;
    // The host moves each finished document in here, so the fixture owns it and a test can inspect
    // it after the assistant is hidden. The size also tells how many documents were made.
    std::vector<std::unique_ptr<CDocument>> documents;
    // Starts at one, as if a document were open, so that closing the assistant makes no blank
    // document unless a test sets this to zero.
    int openCount = 1;
    QStringList recent;
    QStringList openedPaths;
    // Only the text of an alert is kept; its first argument is dropped by the host callback.
    QStringList alerts;
    // Folders handed to the folder opener, not documents; the paths of those are in openedPaths.
    QStringList opened;
    int openPanels = 0;
};

TEST_F(AssistantTest, ButtonsFollowTheChoiceOnBothPages)
{
    assistant->showDialog();
    // The very first run shows "Horizontal" and remembers it.
    EXPECT_EQ(assistant->designController()->selectedCategory(), QStringLiteral("Horizontal"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVRecentDesignCategory")),
              QStringLiteral("Horizontal"));
    EXPECT_EQ(view()->numberOfTemplates(), 10);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_EQ(assistant->windowTitle(), QStringLiteral("Assistant"));
    EXPECT_EQ(assistant->nextButton()->text(), QStringLiteral("Next"));
    // The two buttons trade roles between the pages. On the design page the "previous" button is
    // Finish, and on the layout page it is Back while the "next" button becomes Finish. The tests
    // below click them by member, so the page decides what a click means.
    EXPECT_EQ(assistant->prevButton()->text(), QStringLiteral("Finish"));
    EXPECT_FALSE(assistant->nextButton()->isEnabled()) << "no template is chosen yet";
    EXPECT_FALSE(assistant->prevButton()->isEnabled());

    clickCell(indexOf(QStringLiteral("Modern Blue")));
    EXPECT_TRUE(assistant->nextButton()->isEnabled());
    EXPECT_TRUE(assistant->prevButton()->isEnabled());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("CurrentDesignRow")), 1);

    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);
    EXPECT_EQ(assistant->currentPage(), 1);
    EXPECT_EQ(assistant->prevButton()->text(), QStringLiteral("Back"));
    EXPECT_EQ(assistant->nextButton()->text(), QStringLiteral("Finish"));
    // Nothing has been picked on this page yet. A layout is already selected on arrival, which is
    // why Finish is enabled at once.
    ASSERT_TRUE(assistant->layoutController()->getSelectedFormat());
    EXPECT_TRUE(assistant->nextButton()->isEnabled());
    // An ordinary card gets the ordinary business-card layouts.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLabelCategory")), QStringLiteral("Business Cards"));
    // The chooser's layout editor opens in the page, and comes back.
    CDefinedLayoutController* chooser = assistant->layoutController();
    // Inside the assistant the chooser's own OK button stays hidden; the page is ended with the
    // assistant's buttons.
    EXPECT_FALSE(chooser->button(QStringLiteral("btnOK"))->isVisible());
    QTest::mouseClick(chooser->button(QStringLiteral("btnCreateNew")), Qt::LeftButton);
    EXPECT_EQ(chooser->stack()->currentWidget(), chooser->editor().view());
    EXPECT_TRUE(chooser->editor().view()->isVisible());
    // Mode -1 leaves the editor and brings the list of layouts back into the page.
    chooser->setLayoutMode(-1);
    EXPECT_TRUE(chooser->isVisible());

    QTest::mouseClick(assistant->prevButton(), Qt::LeftButton);
    EXPECT_EQ(assistant->currentPage(), 0);
    EXPECT_EQ(assistant->nextButton()->text(), QStringLiteral("Next"));
    // Going forward and back again has created nothing; only Finish or one of the ways out hands
    // over a document.
    EXPECT_TRUE(documents.empty());

    // The category given by a script is shown; without one, the last.
    assistant->showDialog(QStringLiteral("Folded"));
    EXPECT_EQ(view()->numberOfTemplates(), 4);
    assistant->showDialog(QStringLiteral("No Such Category"));
    // An unknown category is no error: the assistant falls back to "All", which holds all 24
    // templates and not the 4 of the category shown before.
    EXPECT_EQ(assistant->designController()->selectedCategory(), QStringLiteral("All"));
    EXPECT_EQ(view()->numberOfTemplates(), 24);
}

TEST_F(AssistantTest, FinishOnTheDesignPageKeepsTheTemplatesLayout)
{
    choose("Horizontal", "Classic");
    const QString templatePath = view()->selectedCell()->templateReference();
    // The bytes are read before Finish, as the comparison at the end needs the untouched state. If
    // this read fails the array is empty, and the comparison then fails against any file with
    // content.
    const QByteArray before = [&] {
        QFile f(templatePath + QStringLiteral("/doc.thread"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // On the design page this button is Finish, so the layout page is skipped and the template's
    // own layout stays.
    QTest::mouseClick(assistant->prevButton(), Qt::LeftButton);
    EXPECT_FALSE(assistant->isVisible());
    ASSERT_EQ(documents.size(), 1u);
    CDocument& document = *documents.front();
    EXPECT_TRUE(document.filePath().isEmpty()) << "the new design is untitled";
    EXPECT_FALSE(document.readReport().isPartial());
    const CQVDocument* model = document.qvDocument();
    EXPECT_NEAR(model->GetLabelSizeX(), 85 * kMm, 0.01);
    EXPECT_NEAR(model->GetLabelSizeY(), 54 * kMm, 0.01);
    // The first argument is the side, 0 for the front and 1 for the back. "Classic" has both, and
    // neither may come out empty.
    EXPECT_FALSE(model->GetComponents(0, false, false, 0).empty());
    EXPECT_FALSE(model->GetComponents(1, false, false, 0).empty());
    // The grid is emptied when the assistant is left; the template is as it was.
    EXPECT_EQ(view()->numberOfTemplates(), 0);
    QFile f(templatePath + QStringLiteral("/doc.thread"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(AssistantTest, FinishWithAnotherLayoutCoversTheNewCardCentredAndKeepsTheSides)
{
    choose("Folded", "Folded Menu");
    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);
    // A folded design gets the folded layouts.
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLabelCategory")),
              QStringLiteral("Folded Business Cards"));
    // The layout is found by its maker and its full title, so both strings must match the layout
    // files exactly, down to the asterisk in the size.
    const LayoutPtr card = CTemplateFormat::layoutFormatByManufacturer(
        QStringLiteral("Your Own"), QStringLiteral("Your Own - 10 Cards (85*54 mm)"));
    ASSERT_TRUE(card);
    // The user shows every category and picks ordinary 85 × 54 mm cards.
    QComboBox* category = assistant->layoutController()->popup(LayoutChooserModel::PopupCategory);
    category->setCurrentIndex(0);
    // QComboBox emits activated() only for a choice made by the user, not for setCurrentIndex().
    // The signal is sent by hand so that code listening for a user's choice runs.
    emit category->activated(0);
    assistant->layoutController()->model().selectLayout(*card);
    // The choice is checked before Finish. Otherwise a selection that did not take would only show
    // as wrong sizes further down.
    ASSERT_EQ(assistant->layoutController()->getSelectedFormat()->ID(), card->ID());
    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);

    ASSERT_EQ(documents.size(), 1u);
    const CQVDocument* model = documents.front()->qvDocument();
    const double w = 85 * kMm;
    const double h = 54 * kMm;
    EXPECT_NEAR(model->GetLabelSizeX(), w, 0.01);
    EXPECT_NEAR(model->GetLabelSizeY(), h, 0.01);
    EXPECT_TRUE(model->IsHorizontal(0, false));
    // The first object of the front is its background, the whole folded
    // card (7 × 2 in): scaled by the card's height to cover it, centred.
    const auto& background = model->GetComponents(0, false, false, 0);
    ASSERT_FALSE(background.empty());
    // The folded card is 144 points high and the new one 153.07, so the scale is about 1.063. The
    // background becomes about 535.7 points wide on a card of 240.9 and sticks out by some 147.4
    // on either side.
    const double scale = h / 144.0;
    const QRectF b = bounds(background.front());
    EXPECT_NEAR(b.width(), 504 * scale, 0.05);
    EXPECT_NEAR(b.height(), h, 0.05);
    EXPECT_NEAR(b.center().x(), w / 2, 0.05);
    // The height fits exactly, so the top edge stays at zero; only the width runs past the card.
    EXPECT_NEAR(b.y(), 0, 0.05);
    // The chosen layout is the recent one now.
    ASSERT_TRUE(CTemplateFormat::currentLayout());
    EXPECT_EQ(CTemplateFormat::currentLayout()->ID(), card->ID());
}

TEST_F(AssistantTest, VerticalSidesStayVerticalOnANewLayout)
{
    choose("Vertical", "Tall Column");
    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);
    const LayoutPtr card = CTemplateFormat::layoutFormatByManufacturer(
        QStringLiteral("Avery"), QStringLiteral("Avery 10 Clean Edge Business Cards (3-1/2*2 in)"));
    ASSERT_TRUE(card);
    // The layout is handed straight to the chooser, without its popups. The local pointer keeps
    // the layout alive during the call.
    assistant->layoutController()->setupFromAssistant(card.get());
    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);
    ASSERT_EQ(documents.size(), 1u);
    const CQVDocument* model = documents.front()->qvDocument();
    EXPECT_FALSE(model->IsHorizontal(0, false));
    // The layout's cards are 3½ × 2 in, or 252 × 144 points. For a vertical side the two are
    // exchanged, giving 144 wide and 252 high.
    EXPECT_NEAR(model->getDocumentSizeX(0, false), 144, 0.01);
    EXPECT_NEAR(model->getDocumentSizeY(0, false), 252, 0.01);
    // The top band spans the side's width after the fit.
    const QRectF band = bounds(model->GetComponents(0, false, false, 0).front());
    EXPECT_NEAR(band.center().x(), 72, 0.05);
    // Covering the side may push the band past both edges, so the width has only a lower bound.
    // Together with the centre at 72, half of 144, this proves that no strip is left bare.
    EXPECT_GE(band.width(), 144 - 0.05);
}

TEST_F(AssistantTest, LeavingWithoutADocumentOpensABlankOne)
{
    // With no document open, closing the assistant would leave the user with nothing. This count
    // is what makes the close below produce a blank document.
    openCount = 0;
    assistant->showDialog();
    assistant->close();
    EXPECT_FALSE(assistant->isVisible());
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(documents.front()->filePath().isEmpty());

    // With a document open, closing only hides the window.
    openCount = 1;
    assistant->showDialog();
    QTest::keyClick(assistant.get(), Qt::Key_Escape);
    EXPECT_FALSE(assistant->isVisible());
    EXPECT_EQ(documents.size(), 1u);

    // Escape on the layout page leaves the assistant too.
    assistant->showDialog();
    clickCell(0);
    QTest::mouseClick(assistant->nextButton(), Qt::LeftButton);
    // The key goes to the search field and not to the window, because a focused child sees Escape
    // first. The assistant must be left from there too.
    QTest::keyClick(assistant->layoutController()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(assistant->isVisible());
    EXPECT_EQ(documents.size(), 1u);

    assistant->showDialog();
    QTest::mouseClick(assistant->newBlankButton(), Qt::LeftButton);
    // This button makes a blank document even though one counts as open, unlike close and Escape
    // above.
    EXPECT_EQ(documents.size(), 2u);
}

TEST_F(AssistantTest, TheWindowComesBackWithItsSize)
{
    assistant->showDialog();
    assistant->resize(900, 640);
    // Leaving the assistant is what writes the size and the split to the defaults; the resize
    // alone is not relied on for that.
    assistant->cancel();
    const QVariantMap stored = defaults().dictionaryForKey(QStringLiteral("QVAssistantDialogPosition"));
    EXPECT_EQ(stored.value(QStringLiteral("sizeX")).toInt(), 900);
    EXPECT_EQ(stored.value(QStringLiteral("sizeY")).toInt(), 640);
    EXPECT_TRUE(defaults().dictionaryForKey(QStringLiteral("QVAssistantSplitPosition"))
                    .contains(QStringLiteral("split_left_part")));

    // The new assistant is built before the assignment destroys the old one. The size it restores
    // must therefore come from what cancel() has stored, not from anything written on destruction.
    assistant = std::make_unique<CAssistantController>();
    assistant->showDialog();
    EXPECT_EQ(assistant->size(), QSize(900, 640));
}

// A plain TEST without the fixture: restoredSplit() is static and works on the map alone, so it
// needs no window, resources or stored defaults.
TEST(AssistantSplit, ALeftPaneWidenedToItsMinimumNarrowsTheRightByAsMuch)
{
    auto split = [](const QVariant& left, const QVariant& right) {
        // An invalid QVariant stands for a missing key, so one helper covers both complete and
        // incomplete maps.
        QVariantMap stored;
        if (left.isValid())
            stored.insert(QStringLiteral("split_left_part"), left);
        if (right.isValid())
            stored.insert(QStringLiteral("split_right_part"), right);
        return CAssistantDesingController::restoredSplit(stored);
    };
    using Sizes = std::optional<std::pair<int, int>>;
    EXPECT_EQ(split(qint64(300), qint64(500)), Sizes({300, 500}));
    // The left pane is raised from 60 to its minimum of 100, and the 40 it gains are taken from
    // the right: 800 - 40 = 760.
    EXPECT_EQ(split(qint64(60), qint64(800)), Sizes({100, 760}));
    // From -20 to 100 the left gains 120, more than the 50 the right has. The right stops at 0
    // instead of becoming negative.
    EXPECT_EQ(split(qint64(-20), qint64(50)), Sizes({100, 0}));
    // A floating-point number is accepted as well as an integer, but below a missing side or a
    // number kept as text gives no split at all.
    EXPECT_EQ(split(210.0, qint64(500)), Sizes({210, 500}));
    EXPECT_EQ(split(qint64(300), QVariant()), std::nullopt);
    EXPECT_EQ(split(QStringLiteral("300"), qint64(500)), std::nullopt);
}

TEST_F(AssistantTest, AnUnreadableTemplateIsReportedAndTheAssistantStays)
{
    const QString broken = CCEnvironment::userTemplatesPath() + QStringLiteral("/Broken.bcard");
    QDir().mkpath(broken);
    QFile thread(broken + QStringLiteral("/doc.thread"));
    ASSERT_TRUE(thread.open(QIODevice::WriteOnly));
    // The property list breaks off inside a key, so it is not well-formed XML and the template
    // cannot be read. The name "Broken" also makes fakePreviews() return no image.
    thread.write("<plist><dict><key>Document Contents</key><array><dict><key>x");
    thread.close();

    choose("My Templates", "Broken");
    // A template without a preview still shows, with its name.
    EXPECT_EQ(view()->selectedCell()->templateName(), QStringLiteral("Broken"));
    EXPECT_TRUE(view()->selectedCell()->currentImage().isNull());
    // Finish is possible because the template can be selected like any other; the failure appears
    // only when its document is read.
    QTest::mouseClick(assistant->prevButton(), Qt::LeftButton);
    EXPECT_TRUE(documents.empty());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("Broken"))) << alerts.front().toStdString();
    EXPECT_TRUE(alerts.front().contains(QStringLiteral("could not be opened")));
    // The assistant stays open after the alert, so the user can choose another template.
    EXPECT_TRUE(assistant->isVisible());

    // The arrow of the selected "My Templates" row shows that folder.
    assistant->designController()->openMyTemplatesFolder();
    EXPECT_EQ(opened, QStringList{CCEnvironment::userTemplatesPath()});
}

TEST_F(AssistantTest, GridClicksSelectTemplatesSwapSidesAndFinishOnDoubleClick)
{
    assistant->showDialog(QStringLiteral("Folded"));
    const int templates = view()->numberOfTemplates();
    ASSERT_EQ(templates, 4);
    // With three columns the four templates fill the first row and one place of the second, so
    // index 4 is still a place in the grid with a frame that can be clicked.
    ASSERT_GE(view()->columns(), 3);
    // The place of a cell after the last template holds none and cannot be
    // selected.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->cellFrame(templates).center());
    EXPECT_EQ(view()->selectedIndex(), -1);
    clickCell(1);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->cellFrame(templates).center());
    // A click on an empty place also leaves an existing selection alone; it does not clear it.
    EXPECT_EQ(view()->selectedIndex(), 1);

    // "Folded Greeting" has a back: its swap button turns the preview.
    const int greeting = indexOf(QStringLiteral("Folded Greeting"));
    const int menu = indexOf(QStringLiteral("Folded Menu"));
    clickCell(greeting);
    // The cells fetch their previews when they are drawn.
    view()->viewport()->grab();
    CTemplateCell* cell = view()->cellAt(greeting);
    ASSERT_TRUE(cell->isDoubleSided());
    const QRectF frame = view()->cellFrame(greeting);
    // The button's place is worked out from the cell's frame in the viewport, so its centre can be
    // clicked without further conversion.
    const QRectF swap = cell->changeSidesRectForBounds(frame, CTemplateCell::swapButtonSize());
    ASSERT_FALSE(swap.isEmpty());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, swap.center().toPoint());
    EXPECT_FALSE(cell->isFrontSide());
    // Swapping sides and selecting are separate: the template stays selected while its preview
    // turns over and back.
    EXPECT_EQ(view()->selectedIndex(), greeting);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, swap.center().toPoint());
    EXPECT_TRUE(cell->isFrontSide());

    // On a single-sided template the same place only selects it.
    const QRectF other = view()->cellFrame(menu);
    // The button's offset within its own cell, carried over to the other one. The click lands
    // where a swap button would be if "Folded Menu" had a back.
    const QPointF same = swap.center() - frame.topLeft() + other.topLeft();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, same.toPoint());
    EXPECT_EQ(view()->selectedIndex(), menu);
    EXPECT_TRUE(view()->cellAt(menu)->isFrontSide());

    // A double click is Finish.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->cellFrame(menu).center());
    EXPECT_EQ(documents.size(), 1u);
    EXPECT_FALSE(assistant->isVisible());
}

TEST_F(AssistantTest, TheGridDrawsPreviewsCaptionsAndTheSelection)
{
    choose("Horizontal", "Classic");
    QImage shot = assistant->grab().toImage();
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/assistant.png"));
    // The viewport is grabbed by itself, so pixel positions match the coordinates of cellFrame(),
    // without the offset the grid has inside the window.
    const QImage grid = view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = grid.devicePixelRatio();
    // Frames are in logical units and the image in device pixels. At a ratio of 2, the point (10,
    // 20) is read from pixel (20, 40).
    auto pixel = [&](const QPointF& at) { return QColor(grid.pixel((at * ratio).toPoint())); };
    const int index = view()->selectedIndex();
    const QRectF frame = view()->cellFrame(index);
    const QRectF preview = view()->cellAt(index)->previewRectForFrame(frame);
    ASSERT_FALSE(preview.isEmpty());
    // The preview (white here) on the grid's 0.95 grey, ringed in blue.
    EXPECT_EQ(pixel(preview.center() + QPointF(0, -30)), QColor(Qt::white));
    // 0.95 × 255 is 242.25, which becomes 242. The point two units inside the corner belongs to
    // the cell but lies outside its preview.
    EXPECT_EQ(pixel(frame.topLeft() + QPointF(2, 2)).red(), 242);
    // The ring is drawn outside the preview, so it is sampled three units above the top edge.
    // Bounds on blue and red leave room for its exact shade.
    const QColor ring = pixel(QPointF(preview.center().x(), preview.top() - 3));
    EXPECT_GT(ring.blue(), 200);
    EXPECT_LT(ring.red(), 120);
    // A two-sided template shows its swap button on the preview.
    const QRectF swap = view()->cellAt(index)->changeSidesRectForBounds(frame, CTemplateCell::swapButtonSize());
    EXPECT_LT(pixel(swap.center() + QPointF(-8, 0)).red(), 120);
    // The caption is drawn in black below the preview.
    const QRectF caption(frame.left(), frame.bottom() - 18, frame.width(), 18);
    // Where the letters fall depends on the font, so the caption's 18-unit strip is searched until
    // one nearly black pixel turns up. Both loops test the flag, so the search stops there.
    bool dark = false;
    for (int x = int(caption.left()); x < int(caption.right()) && !dark; ++x)
        for (int y = int(caption.top()); y < int(caption.bottom()) && !dark; ++y)
            dark = pixel(QPointF(x, y)).red() < 60;
    EXPECT_TRUE(dark);
}

TEST_F(AssistantTest, TheOpenMenuListsRecentDocumentsAndTheOpenPanel)
{
    recent = {QStringLiteral("/nowhere/Party.bcard"), QStringLiteral("/nowhere/Shop.bcard")};
    assistant->showDialog();
    EXPECT_EQ(assistant->openRecentButton()->text(), QStringLiteral("Open"));
    const QList<QAction*> items = assistant->recentDocumentMenu()->actions();
    // Two recent documents, a separator and the entry for the open panel. The indices used below
    // depend on this order, hence the ASSERT.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Party"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Shop"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("Open File\u2026"));

    // A recent document that cannot be opened is told; the assistant stays.
    items[0]->trigger();
    // The menu shows only the base name, but the host must receive the full path.
    EXPECT_EQ(openedPaths, QStringList{recent.front()});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(assistant->isVisible());

    items[3]->trigger();
    EXPECT_EQ(openPanels, 1);
    // Unlike a recent document that fails to open, asking for the open panel does leave the
    // assistant.
    EXPECT_FALSE(assistant->isVisible());
}

// The real previews of the shipped templates in the grid; with
// PLENWICK_SCREENSHOT_DIR set, the window is saved there.
TEST_F(AssistantTest, TheShippedTemplatesShowTheirPreviews)
{
    // Replaces the fakes from SetUp, so this test reads the template documents themselves and a
    // template that yields no image fails here.
    view()->setPreviewProvider(CTemplateView::documentPreviewProvider());
    assistant->resize(900, 620);
    choose("All", "Classic");
    const QImage shot = assistant->grab().toImage();
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/assistant-previews.png"));
    for (int i = 0; i < view()->numberOfTemplates(); ++i) {
        // Cells fetch their previews only when they are drawn, and in a window of this size some
        // may never be. Loading each one explicitly makes the check independent of scrolling.
        view()->loadPreviews(i);
        EXPECT_FALSE(view()->cellAt(i)->currentImage().isNull()) << i;
    }
    // Classic has a back; the folded and disc designs are told by their previews and layouts.
    EXPECT_TRUE(view()->selectedCell()->isDoubleSided());
    clickCell(indexOf(QStringLiteral("Folded Menu")));
    EXPECT_TRUE(assistant->designController()->isFoldedDesignChosen());
    // Folded and vertical are separate answers: this design is folded, but not a vertical one.
    EXPECT_FALSE(assistant->designController()->isFoldedDesignVertical());
    clickCell(indexOf(QStringLiteral("Disc Label")));
    EXPECT_FALSE(assistant->designController()->isFoldedDesignChosen());
    EXPECT_TRUE(assistant->designController()->isBCDRDesignChosen());
    // A tall card is neither folded nor a disc, so both answers must go back to false after the
    // choices before it.
    clickCell(indexOf(QStringLiteral("Tall Column")));
    EXPECT_FALSE(assistant->designController()->isFoldedDesignChosen());
    EXPECT_FALSE(assistant->designController()->isBCDRDesignChosen());
}

TEST_F(AssistantTest, TheSharedAssistantGoesWhenTheApplicationQuits)
{
    // A QPointer turns null when its object is destroyed, so the last line can ask about the
    // assistant without touching freed memory. This is the shared one, not the fixture's own.
    QPointer<CAssistantController> shared = CAssistantController::sharedWizard();
    EXPECT_EQ(CAssistantController::sharedWizard(), shared.data()) << "one assistant per run";
    shared->showDialog();
    // The quit is queued and runs once exec() has started its loop. Called directly before exec(),
    // it would have no loop to end.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
    EXPECT_TRUE(shared.isNull());
}

} // namespace
