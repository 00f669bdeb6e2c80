// The layout chooser window offscreen: searching, the editor pane in the
// same window, OK and Cancel of the editor, and the layout mail.

#include "layouts/ui/CDefinedLayoutController.h"

#include "LayoutChooserFixture.h"
#include "platform/plist/PropertyList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

using chooser_test::Fixture;
using Tab = LayoutChooserModel::Tab;

namespace {

// Holds one shown chooser window per test. It must be built after the current layout is set and be
// gone before the base fixture clears up.
class LayoutChooserWindow : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // New layouts start from the recent layout when its shape suits.
        CTemplateFormat::setCurrentLayout(*predefined(QStringLiteral("Avery 5371")));
        // The current layout has to be set before this constructor runs: the tests expect Avery
        // 5371 to be selected without any click.
        chooser = std::make_unique<CDefinedLayoutController>();
        chooser->setupFromAssistant(nullptr);
        chooser->show();
    }
    void TearDown() override
    {
        // The window goes first, while the state set up by the base fixture is still in place.
        // Emptying the URL opener then drops a lambda that may hold a reference to a local
        // variable of a finished test.
        chooser.reset();
        CTemplateFormat::setUrlOpener({});
        Fixture::TearDown();
    }
    // Counts the rows of the model behind the table, so a search filter lowers the number.
    int rows(Tab tab) const { return chooser->tableView(tab)->model()->rowCount(); }
    QPushButton* button(const char* name) const { return chooser->button(QString::fromLatin1(name)); }

    std::unique_ptr<CDefinedLayoutController> chooser;
};

} // namespace

TEST_F(LayoutChooserWindow, TypingInTheSearchFieldFiltersThePredefinedTable)
{
    EXPECT_EQ(rows(LayoutChooserModel::TabPredefined), 4);
    // The recent layout is selected at set-up.
    EXPECT_EQ(chooser->getSelectedFormat()->ID(), QStringLiteral("Avery 5371"));
    EXPECT_TRUE(button("btnOK")->isEnabled());
    EXPECT_EQ(chooser->paperSizeTextField()->text(), QStringLiteral("Page Size: Letter"));

    // Filtering also moves the selection: Avery 5371 is filtered out, and the one row left, Folded
    // Four, becomes the selected layout.
    QTest::keyClicks(chooser->searchField(), QStringLiteral("folded"));
    EXPECT_EQ(rows(LayoutChooserModel::TabPredefined), 1);
    EXPECT_EQ(chooser->getSelectedFormat()->ID(), QStringLiteral("Folded Four"));
    chooser->searchField()->clear();
    EXPECT_EQ(rows(LayoutChooserModel::TabPredefined), 4);
}

TEST_F(LayoutChooserWindow, CreateNewEditsInTheSameWindowAndOkAddsTheLayout)
{
    QTest::mouseClick(button("btnCreateNew"), Qt::LeftButton);
    ASSERT_EQ(chooser->stack()->currentWidget(), chooser->editor().view());
    // The same field pointers are used again after Cancel and a second opening, so the editor has
    // to keep its widgets between two edits.
    QLineEdit* name = chooser->editor().fieldForTag(LayoutEditModel::TagName);
    EXPECT_EQ(name->text(), QStringLiteral("Avery 5371 Copy"));

    // Cancel returns to the chooser and adds nothing.
    QTest::mouseClick(chooser->editor().cancelButton(), Qt::LeftButton);
    EXPECT_EQ(chooser->stack()->currentWidget(), chooser->view());
    EXPECT_EQ(rows(LayoutChooserModel::TabCustom), 0);

    QTest::mouseClick(button("btnCreateNew"), Qt::LeftButton);
    // A refused width keeps the editor open and the focus in the field.
    QLineEdit* width = chooser->editor().fieldForTag(LayoutEditModel::TagWidth);
    width->setFocus();
    // Typed keys go in at the cursor. Without selecting all first, they would be added to the
    // shown width instead of replacing it.
    width->selectAll();
    // 0.1 is too small in either unit, as the least width is 3.81 mm or 0.15 in.
    QTest::keyClicks(width, QStringLiteral("0.1"));
    QTest::mouseClick(chooser->editor().okButton(), Qt::LeftButton);
    EXPECT_EQ(chooser->stack()->currentWidget(), chooser->editor().view());
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("3.25"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("My Cards"));
    QTest::mouseClick(chooser->editor().okButton(), Qt::LeftButton);

    ASSERT_EQ(chooser->stack()->currentWidget(), chooser->view());
    EXPECT_EQ(chooser->tabView()->currentIndex(), int(LayoutChooserModel::TabCustom));
    ASSERT_EQ(rows(LayoutChooserModel::TabCustom), 1);
    const std::optional<CTemplateFormat> made = chooser->getSelectedFormat();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ID(), QStringLiteral("My Cards"));
    // The field takes the layout's own unit while getWidth() gives points. In inches, 3.25 becomes
    // 3.25 * 72 = 234 points; with Units() 0 the value counts as millimetres and is divided by
    // 25.4 as well.
    EXPECT_NEAR(made->getWidth(), made->Units() == 0 ? 3.25 * 72 / 25.4 : 3.25 * 72, 1e-3);
    EXPECT_TRUE(button("btnEdit")->isEnabled());
    EXPECT_TRUE(button("btnSendToDeveloper")->isEnabled());
    // Drops the lists held in memory, so the count below shows that OK also stored the layout and
    // did not just add it to the table.
    CTemplateFormat::resetSharedLayouts();
    EXPECT_EQ(CTemplateFormat::loadCustomLayouts().size(), 1u);
}

TEST_F(LayoutChooserWindow, TheLayoutMailBodyParsesBackToTheDictionary)
{
    chooser->model().addLayout(*predefined(QStringLiteral("Plain Ten")), true);
    chooser->setLayoutMode(LayoutChooserModel::TabCustom);
    QUrl opened;
    // Catches the URL instead of starting a mail program, and returns true to report success. It
    // writes to a local variable by reference, which is why TearDown() replaces the opener.
    CTemplateFormat::setUrlOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    QTest::mouseClick(button("btnSendToDeveloper"), Qt::LeftButton);
    ASSERT_FALSE(opened.isEmpty());
    // Full decoding is needed here: percent escapes left in the body would not parse as a property
    // list.
    const QString body = QUrlQuery(opened).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    const QString marker = QStringLiteral("Description:\n");
    // Everything after the marker, up to the end of the body, is taken as the dictionary. A line
    // added behind it in the mail would break the parse.
    const platform::plist::ReadResult parsed =
        platform::plist::read(body.mid(body.indexOf(marker) + marker.size()).toUtf8());
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error);

    // The old text form has only strings: compare with the dictionary's texts.
    std::function<QVariant(const QVariant&)> texts = [&](const QVariant& v) -> QVariant {
        if (v.typeId() == QMetaType::QVariantMap) {
            QVariantMap out;
            const QVariantMap in = v.toMap();
            for (auto it = in.begin(); it != in.end(); ++it)
                out.insert(it.key(), texts(it.value()));
            return out;
        }
        if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
            QVariantList out;
            for (const QVariant& item : v.toList())
                out.append(texts(item));
            return out;
        }
        // Gives the fewest digits that read back to the same number: 252.0 becomes "252" and 3.5
        // stays "3.5".
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        // QVariant would turn a bool into "true" or "false", but the text form has 1 and 0.
        if (v.typeId() == QMetaType::Bool)
            return QString(v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return v.toString();
    };
    EXPECT_EQ(parsed.value,
              texts(CTemplateFormat::layoutFormatDataRepresentation(*predefined("Plain Ten"))));
}

TEST_F(LayoutChooserWindow, OkInTheAssistantRecordsTheLayoutAndClosesNothing)
{
    // Rows count from zero, so this is the third predefined layout and differs from the one
    // selected at set-up.
    chooser->tableView(LayoutChooserModel::TabPredefined)->selectRow(2);
    EXPECT_EQ(chooser->getSelectedFormat()->ID(), QStringLiteral("Plain Ten"));
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(CTemplateFormat::currentLayout()->ID(), QStringLiteral("Plain Ten"));
    EXPECT_EQ(CTemplateFormat::loadRecentLayouts().front()->ID(), QStringLiteral("Plain Ten"));
    EXPECT_EQ(rows(LayoutChooserModel::TabRecent), 1);
}
