// The smart-field editor on a real document window: its ready-made formats
// and previews, the positions of new fields, editing an existing field, and
// the window's way of opening it.

#include "document/CDocument.h"
#include "canvas/CQVCoreView.h"
#include "contacts/ui/CCSmartFieldEditor.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "model/CQVDocument.h"
#include "objects/CQVSmartField.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// A model document that knows its title and author.
class TitledDocument : public CQVDocument
{
public:
    // Title and author are what the #T and #U previews must show further down.
    CDDString getDocumentName() const override { return CDDString(QStringLiteral("Spring Fair")); }
    CDDString getDocumentAuthor() const override { return CDDString(QStringLiteral("Ada Lovelace")); }
};

// Gives each test a shown window on a fresh TitledDocument. The fixture's documents list owns the
// document; doc and window are plain pointers into it, good until TearDown.
class SmartFieldEditorTest : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        auto document = std::make_unique<CDocument>();
        // The model goes in before the window controllers are made, so the window is built on the
        // titled model from the start.
        document->setqvDocument(std::make_unique<TitledDocument>());
        document->makeWindowControllers();
        // The plain pointer is taken before the move, after which document is empty.
        doc = document.get();
        documents.push_back(std::move(document));
        window = windowOf(doc);
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The opener is static. Left in place, it would break the test that expects no hook before
        // install().
        CCMainWindowController::setSmartFieldEditorOpener({});
        DocumentWindowFixture::TearDown();
    }

    // Inserts through the window, as a user's new field would be. The tests use category 129 for
    // date fields and 133 for page fields; the returned pointer is only for looking at the field
    // and is not to be deleted.
    CQVSmartField* addField(int category, const QString& format)
    {
        auto* field = new CQVSmartField(10, 10, &doc->qvDocument()->getDefBox(), textCategory(category));
        field->SetDataFormat(CDDString(format));
        window->insertObject(field, false, nullptr);
        return field;
    }

    // Gives -1 when nothing is selected, so a test can tell "no row" from row 0.
    static int selectedRow(QTableWidget* table)
    {
        const QList<QTableWidgetItem*> items = table->selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    }

    CDocument* doc = nullptr;
    CCMainWindowController* window = nullptr;
};

TEST_F(SmartFieldEditorTest, ReadyMadeFormatsAndPagePreviews)
{
    // A new card has its front and back.
    ASSERT_EQ(doc->qvDocument()->getSidesCount(false), 2);
    CCSmartFieldEditor editor(doc, window);

    const QList<CCSmartFieldEditor::Format>& dates = editor.dateTimeFormats();
    // The checks below index up to 5, so a shorter list has to stop the test here.
    ASSERT_EQ(dates.size(), 6) << "the locale answers all four patterns";
    const QStringList descriptions = {"Long Data Format", "Short Data Format", "Date/Time Format",
                                      "Time Format",      "Full Date Format",  "Full Time Format"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dates[i].description, descriptions[i]);
    // The first four formats come from the locale and are only checked for their kind; these last
    // two are fixed and can be compared word for word.
    EXPECT_EQ(dates[4].fieldFormat, QStringLiteral("EE MMM d yyyy"));
    EXPECT_EQ(dates[5].fieldFormat, QStringLiteral("hh:mm z"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dates[i].fieldFormat.contains(QLatin1Char('%'))) << "Unicode patterns, not C ones";

    editor.startSmartFieldEditorForPages();
    QTableWidget* pages = editor.pagesFormatsTableView();
    const struct
    {
        // The order counts as well as the text: other tests rely on "#P/#C" being row 1 and "#P"
        // row 2. The previews follow from the first side of a card with two, so #P gives 1 and #C
        // gives 2.
        const char* format;
        const char* preview;
    } expected[] = {{"#P of #C", "1 of 2"}, {"#P/#C", "1/2"},          {"#P", "1"},
                    {"#a", "a"},            {"#A", "A"},               {"#T", "Spring Fair"},
                    {"#U", "Ada Lovelace"}};
    // Stops before item(row, 0) could be asked for a row that is not there and return null.
    ASSERT_EQ(pages->rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(expected[row].format);
        EXPECT_EQ(editor.pageFormats()[row].fieldFormat, QString::fromUtf8(expected[row].format));
        EXPECT_EQ(pages->item(row, 0)->text(), QString::fromUtf8(expected[row].preview));
    }
    // The date table shows each pattern as the field would print it (the
    // day may have turned since the table was filled).
    QTableWidget* table = editor.dateTimeFormatsTableView();
    // Uses the field's own formatting, so the expected text follows the same rules and locale as a
    // printed field.
    const auto fullDate = [](const QDateTime& when) {
        return CQVSmartField::FormatValue(CDDVariant(QVariant(when)),
                                          CDDString(QStringLiteral("EE MMM d yyyy")))
            .getData();
    };
    // Read after the table was filled. If that happened just before midnight, the table shows
    // yesterday, which addDays(-1) matches.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(table->item(4, 0)->text() == fullDate(now) ||
                table->item(4, 0)->text() == fullDate(now.addDays(-1)))
        << table->item(4, 0)->text().toStdString() << " on " << fullDate(now).toStdString();
    EXPECT_EQ(table->item(4, 1)->text(), QStringLiteral("Full Date Format"));

    // Choosing a row puts its format into the tab's field.
    pages->selectRow(2);
    EXPECT_EQ(editor.dataFormat(), QStringLiteral("#P"));
    editor.dialogCancel();
}

TEST_F(SmartFieldEditorTest, NewFieldsGoWhereThePositionSays)
{
    // Tags count from 1 while the pop-up counts from 0: index 0 is tag 1 with code 17, and index 5
    // is tag 6 with code 36.
    const int codes[] = {17, 9, 33, 20, 12, 36};
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_EQ(CCSmartFieldEditor::positionCodeForTag(tag), codes[tag - 1]);
    // Tags just outside 1 to 6 give 0 rather than a neighbour's code.
    EXPECT_EQ(CCSmartFieldEditor::positionCodeForTag(0), 0);
    EXPECT_EQ(CCSmartFieldEditor::positionCodeForTag(7), 0);

    CCSmartFieldEditor editor(doc, window);
    editor.startSmartFieldEditorForDateTime();
    // Tab 0 holds the date formats and tab 1 the page formats.
    EXPECT_EQ(editor.tabView()->currentIndex(), 0);
    EXPECT_TRUE(editor.positionOnPagePopUpButton()->isEnabled());
    EXPECT_EQ(editor.positionFieldOnPage(), 17) << "Top Centered first";
    editor.positionOnPagePopUpButton()->setCurrentIndex(5);
    EXPECT_EQ(editor.positionFieldOnPage(), 36);
    editor.dateTimeDataFormatTextField()->setText(QStringLiteral("yyyy"));
    // Read before OK, so that together with a second reading afterwards it covers a change of year
    // in between.
    const int year = QDate::currentDate().year();
    editor.dialogOK();

    const auto& objects = window->qvView()->GetCurrentComponents();
    // The side starts empty, so exactly one object means that OK inserted one field and nothing
    // else.
    ASSERT_EQ(objects.size(), 1u);
    auto* field = dynamic_cast<CQVSmartField*>(objects.front());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(int(field->GetTextCategory()), 129);
    EXPECT_EQ(field->GetDataFormat().getData(), QStringLiteral("yyyy"));
    // The year may have turned meanwhile.
    EXPECT_TRUE(field->GetTextData() == QString::number(year) ||
                field->GetTextData() == QString::number(QDate::currentDate().year()))
        << field->GetTextData().toStdString();
    // Bottom right: the field's right edge on the page's.
    EXPECT_NEAR(field->GetOriginX() + field->GetSizeX(), window->qvView()->getDocumentSizeX(), 0.01);
    // Origin plus size is the field's bottom edge. The small tolerance allows for rounding in the
    // placing.
    EXPECT_NEAR(field->GetOriginY() + field->GetSizeY(), window->qvView()->getDocumentSizeY(), 0.01);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(SmartFieldEditorTest, ExistingFieldShowsItsOwnFormat)
{
    // This format mixes plain text with tokens and matches no ready-made row, unlike the second
    // field's.
    CQVSmartField* custom = addField(133, QStringLiteral("Page #P — #T"));
    CQVSmartField* ready = addField(133, QStringLiteral("#P/#C"));
    CCSmartFieldEditor editor(doc, window);

    editor.startSmartFieldEditorForObject(custom);
    // Category 133 brings up the pages tab, without the caller naming it.
    EXPECT_EQ(editor.tabView()->currentIndex(), 1);
    EXPECT_EQ(editor.pagesDataFormatTextField()->text(), QStringLiteral("Page #P — #T"));
    EXPECT_EQ(selectedRow(editor.pagesFormatsTableView()), -1) << "no ready-made row has that format";
    // An existing field already has its place, so the position applies to new fields only.
    EXPECT_FALSE(editor.positionOnPagePopUpButton()->isEnabled());
    editor.dialogCancel();
    EXPECT_EQ(custom->GetDataFormat().getData(), QStringLiteral("Page #P — #T")) << "cancel changes nothing";

    // The same editor is opened again after a cancel. Its row has to go from none to 1, so nothing
    // of the first field may linger.
    editor.startSmartFieldEditorForObject(ready);
    EXPECT_EQ(selectedRow(editor.pagesFormatsTableView()), 1);
    EXPECT_EQ(editor.dataFormat(), QStringLiteral("#P/#C"));
    editor.dialogCancel();
}

TEST_F(SmartFieldEditorTest, OkChangesTheFieldItWasOpenedFor)
{
    CQVSmartField* first = addField(133, QStringLiteral("#P"));
    CQVSmartField* clicked = addField(133, QStringLiteral("#P"));
    window->deselectAll();
    window->select(first);
    window->select(clicked);
    // The field that is not being edited stands first in the selection. An editor that took the
    // first selected object instead of the one it was given would change the wrong field, and the
    // checks below would show it.
    ASSERT_EQ(window->qvView()->selection().front(), first);
    QCoreApplication::processEvents();

    CCSmartFieldEditor editor(doc, window);
    editor.startSmartFieldEditorForObject(clicked);
    editor.pagesDataFormatTextField()->setText(QStringLiteral("#P of #C"));
    editor.dialogOK();
    EXPECT_EQ(clicked->GetDataFormat().getData(), QStringLiteral("#P of #C"));
    // OK also renews the shown text: side 1 of two gives "1 of 2".
    EXPECT_EQ(clicked->GetTextData(), QStringLiteral("1 of 2"));
    EXPECT_EQ(first->GetDataFormat().getData(), QStringLiteral("#P"));

    platform::UndoManager* undo = window->undoManager();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Set Data Format"));
    QCoreApplication::processEvents();
    undo->undo();
    // One undo must bring the old format back, so the change has to be registered as a step of its
    // own.
    EXPECT_EQ(clicked->GetDataFormat().getData(), QStringLiteral("#P"));
}

TEST_F(SmartFieldEditorTest, TheWindowOpensTheRegisteredEditor)
{
    using platform::kvc::BindingMarker;
    CQVSmartField* field = addField(129, QStringLiteral("yyyy"));
    // Cleared so that the "nothing selected" check below does not depend on whether inserting
    // selects the field.
    window->deselectAll();
    // The command answers with a "not applicable" marker unless an opener is registered and a
    // field is selected. The steps below add these one at a time.
    EXPECT_TRUE(BindingMarker::isNotApplicable(window->openSmartFieldEditor())) << "no hook yet";

    CCSmartFieldEditor::install();
    EXPECT_TRUE(BindingMarker::isNotApplicable(window->openSmartFieldEditor())) << "nothing selected";
    window->select(field);
    EXPECT_FALSE(BindingMarker::isMarker(window->openSmartFieldEditor()));
    window->setOpenSmartFieldEditor();
    // Found among the window's children, so the window owns the editor and no test deletes it.
    auto* editor = window->findChild<CCSmartFieldEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->operObject(), field);
    EXPECT_EQ(editor->dataFormat(), QStringLiteral("yyyy"));
    editor->dialogCancel();

    // The menu's new date field reuses the window's one editor.
    window->openSmartFieldEditorForDateTime();
    EXPECT_EQ(window->findChildren<CCSmartFieldEditor*>().size(), 1);
    // No object means that OK would insert a new field; the field edited before must have been let
    // go.
    EXPECT_EQ(editor->operObject(), nullptr);
    EXPECT_EQ(editor->textCategory(), 129);
    editor->dialogCancel();
}

} // namespace
