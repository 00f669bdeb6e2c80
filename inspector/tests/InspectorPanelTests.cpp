// The Properties panel on real product documents and their windows: sheets
// and their settings, the menu's check marks, the binding conventions with
// the real wrappers, the geometry and alignment panes, and the product's
// layout rule and label table.

#include "document/CDocument.h"
#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/CDDPicture.h"
#include "foundation/CCNumberFormatter.h"
#include "foundation/CoreHelpers.h"
#include "foundation/ui/CShortTableView.h"
#include "foundation/ui/IImageCell.h"
#include "foundation/ui/IImageView.h"
#include "foundation/ui/IMaskCatalog.h"
#include "inspector/AComponent.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentTitleTableModel.h"
#include "inspector/ui/AInspectorController.h"
#include "inspector/ui/BarcodeDataValidator.h"
#include "inspector/ui/InspectorControlTables.h"
#include "inspector/ui/InspectorImages.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/Formatter.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/Binder.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWellButton.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/WrappedWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <cmath>
#include <numbers>

using inspector::ControlRow;
using platform::kvc::KeyValueCoding;

namespace {

// A rectangle with size limits of its own.
class LimitedBox : public CQVBoxField
{
public:
    // Each box starts 50 wide and 20 high whatever its limits are. The limits are only reported
    // through the two getters, so a test should choose ranges that contain 50 if it wants the
    // starting width to be legal.
    LimitedBox(double x, double y, double minW, double maxW)
        : CQVBoxField(x, y, 50, 20, nullptr), m_min(minW), m_max(maxW)
    {}
    double GetMinSizeX() const override { return m_min; }
    double GetMaxSizeX() const override { return m_max; }

private:
    double m_min;
    double m_max;
};

// Runs each test against real document windows with the product's panel and wrappers installed. A
// test usually opens a window with frontWindow(), puts objects on it with place() or box(),
// selects them, shows a sheet and then works the controls it finds by object name. The helpers run
// the event loop after a change, so that bindings and layout have caught up before the test looks.
class InspectorPanel : public plenwick::test::WrappedWindowFixture
{
protected:
    void SetUp() override
    {
        WrappedWindowFixture::SetUp();
        // The base fixture comes first; the wrapper and panel classes are installed before a test
        // can create either. showPanel() depends on the second call, since newInstanse() throws
        // while no factory is set.
        AComponent::install();
        AInspectorController::install();
    }
    void TearDown() override
    {
        // The panel goes before the base teardown and before the wrapper cache is emptied. Its
        // controls are bound to windows and wrappers, so it must not outlive them.
        panel.reset();
        WrappedWindowFixture::TearDown();
        CComponent::removeAllCachedComponents();
        // These hooks are static and would carry over into the next test of the process. Emptying
        // them makes each test start from what its own SetUp() installs, also after a test that
        // replaced the panel factory.
        CComponent::setFactory({});
        CComponent::setCompClass(nullptr);
        InspectorController::setNewInstanse({});
    }

    // A window in front, and the panel shown on the sheet.
    CCMainWindowController* frontWindow()
    {
        // The panel follows the window in front, so the new document's window has to be active
        // before the panel can show its selection. A failed activation is recorded but doesn't
        // stop the test.
        CCMainWindowController* window = windowOf(openDocument());
        EXPECT_TRUE(activate(window));
        return window;
    }
    InspectorController* showPanel(const char* sheet)
    {
        // One panel serves the whole test: the first call creates it, later calls only switch its
        // sheet. A test that wants to examine a panel before it is shown can therefore fill the
        // member itself.
        if (!panel)
            panel = InspectorController::newInstanse();
        panel->setVisible(true);
        // The sheet is chosen by selecting its entry in the sheets controller, the way a binding
        // would do it, not by calling a setter. An identifier that matches no entry leaves an
        // empty selection and raises no failure here.
        QVariantList matching;
        for (const QVariant& entry : InspectorController::sheets())
            if (entry.toMap().value(QStringLiteral("identifier")).toString() == QLatin1String(sheet))
                matching << entry;
        panel->sheetsController()->setSelectedObjects(matching);
        QCoreApplication::processEvents();
        return panel.get();
    }
    template <class T = QWidget> T* control(const QString& name)
    {
        // The search covers the panel window's whole widget tree, so controls on panes that aren't
        // showing are found as well. A wrong name or type records a failure and returns null; a
        // caller that uses the result at once needs the name to be right.
        T* found = panel->window()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }
    static CQVComponent* place(CCMainWindowController* window, CQVComponent* object)
    {
        // The same pointer comes back typed as the base class. Callers that need the concrete type
        // cast it back with static_cast, which is right because they made the object in the same
        // expression.
        window->qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
        return object;
    }
    static CQVComponent* box(CCMainWindowController* window, double x, double y)
    {
        // The fixed size of 40 by 20 matters to tests that aim at a point: a box placed at 36, 30
        // has its centre at 56, 40.
        return place(window, new CQVBoxField(x, y, 40, 20, nullptr));
    }
    static void select(CCMainWindowController* window, const std::vector<CQVComponent*>& objects)
    {
        // Starts from nothing, so the result doesn't depend on an earlier selection, and an empty
        // list means no selection at all. Objects are added in the order given.
        window->qvView()->deselectAll();
        for (CQVComponent* object : objects)
            window->qvView()->select(object);
        // The view's selection is complete before the window is told, so the panel sees one change
        // and not a series of partial selections.
        window->handlerQVSelectionOfObjectsChanged();
        QCoreApplication::processEvents();
    }
    // Types into a field of the panel and ends the edit with Return.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        // With the old text selected, the first key replaces it. Without this the new digits would
        // be added to the old value.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The text of a length in the unit the field shows.
    static QString lengthText(QLineEdit* field, double points)
    {
        // Asking the field's own formatter keeps the tests free of the current unit and number
        // format. The same 72 points may read as inches or centimetres, and typing the returned
        // text must give 72 points back.
        return platform::kvc::Formatter::of(field)->stringForObjectValue(points);
    }
    QStringList shownPaneNames() const
    {
        // The names keep the order of shownPanes(), which the layout tests compare as a top to
        // bottom list.
        QStringList names;
        for (QWidget* pane : panel->shownPanes())
            names << pane->objectName();
        return names;
    }

    // The panel is on the display and shows what it was last asked to: the
    // X server has answered every request so far, and the layouts and paints
    // those answers asked for ran.
    ::testing::AssertionResult panelDrawnOnScreen() const
    {
        QWidget* panelWindow = panel->window();
        if (!QTest::qWaitForWindowExposed(panelWindow, plenwick::test::kEventTimeoutMs))
            return ::testing::AssertionFailure() << "the panel was not exposed";
        // The order matters: sync() first makes the X server answer what has been sent, and only
        // then can the events from those answers be in the queue for drainEvents() to run.
        QGuiApplication::sync();
        plenwick::test::drainEvents();
        return ::testing::AssertionSuccess();
    }

    // Empty until showPanel() or the test itself creates the panel. The helpers control() and
    // shownPaneNames() use it without a check, so one of the two must have happened before.
    std::unique_ptr<InspectorController> panel;
};

// ---- Sheets, settings and menu --------------------------------------------------------------

TEST_F(InspectorPanel, OpensOnTheStoredSheetAndOnDocumentForAnUnknownOne)
{
    const struct
    {
        // An invalid variant stands for no stored value. The third case stores a number under a
        // key that should hold a string, which must fall back to the document sheet like an
        // unknown name does.
        QVariant stored;
        const char* opens;
        const char* pane;
    } cases[] = {
        {QVariant(), "document", "_documentView"},
        {QStringLiteral("no such sheet"), "document", "_documentView"},
        {qint64(3), "document", "_documentView"},
        {QStringLiteral("align"), "align", "_alignmentView"},
        {QStringLiteral("geometry"), "geometry", "_geometryView"},
    };
    for (const auto& c : cases) {
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        // The defaults outlive the controller of the previous round, so the empty case removes the
        // key explicitly and doesn't rely on it being absent.
        if (c.stored.isValid())
            defaults.setObject(c.stored, InspectorController::selectedSheetKey());
        else
            defaults.removeObjectForKey(InspectorController::selectedSheetKey());
        // Each round needs its own controller, because the question is what a newly opened panel
        // does with the stored value. An existing one would already have a sheet selected.
        auto fresh = InspectorController::newInstanse();
        fresh->setVisible(true);
        EXPECT_EQ(fresh->selectedSheetIdentifier(), QLatin1String(c.opens)) << c.stored.toString().toStdString();
        // Stops here on a wrong count, since the next line takes the first pane without asking
        // whether there is one.
        ASSERT_EQ(fresh->shownPanes().size(), 1);
        EXPECT_EQ(fresh->shownPanes().first()->objectName(), QLatin1String(c.pane));
        EXPECT_EQ(fresh->window()->windowTitle(),
                  fresh->selectedSheet().value(QStringLiteral("displayName")).toString());
    }
}

TEST_F(InspectorPanel, MenuItemOfATagShowsThePanelAndIsCheckedOnlyWhileItShows)
{
    panel = InspectorController::newInstanse();
    // Creating the controller doesn't build its window; that is put off until the panel is first
    // shown. A version that loaded it at once would fail here.
    EXPECT_FALSE(panel->isWindowLoaded());
    EXPECT_FALSE(panel->isVisible());
    QAction fillItem;
    fillItem.setCheckable(true);
    // The item's "tag" property is what picks the sheet: 3 leads to "graphic", as checked below.
    // The item with tag 2 is never chosen and serves to show that another sheet's item stays
    // unchecked.
    fillItem.setProperty("tag", 3);
    QAction geometryItem;
    geometryItem.setCheckable(true);
    geometryItem.setProperty("tag", 2);

    panel->changeSheet(&fillItem);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->selectedSheetIdentifier(), QLatin1String("graphic"));
    EXPECT_TRUE(panel->validateMenuItem(&fillItem));
    // validateMenuItem() sets the check mark as a side effect, so it has to run for both items
    // before either mark is read.
    panel->validateMenuItem(&geometryItem);
    EXPECT_TRUE(fillItem.isChecked());
    EXPECT_FALSE(geometryItem.isChecked());
    // The toolbar follows the sheet.
    QAction* graphic = panel->toolbar()->findChild<QAction*>(QStringLiteral("graphic"));
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->isChecked());

    // "visible" is observable by the menu's Show/Hide item.
    EXPECT_TRUE(panel->valueForKey(QStringLiteral("visible")).toBool());
    // Hides the panel through the key instead of setVisible(), the path a bound menu item takes.
    // Reading and writing the key must agree with isVisible().
    panel->setValueForKey(false, QStringLiteral("visible"));
    EXPECT_FALSE(panel->isVisible());
    // The sheet is still "graphic", but the mark must go because the panel is hidden. Validation
    // is asked for again, as that is the call that brings the mark up to date.
    panel->validateMenuItem(&fillItem);
    EXPECT_FALSE(fillItem.isChecked());

    // Quitting now stores a hidden panel on Fill & Shadow; a panel told to
    // apply them stays hidden.
    panel->saveDefaults();
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.objectForKey(InspectorController::visibleKey()), QVariant(false));
    EXPECT_EQ(defaults.stringForKey(InspectorController::selectedSheetKey()), QLatin1String("graphic"));
    // A second controller reads the defaults just saved, as a new start of the application would.
    // It was never shown, so the check proves that applying a stored "false" doesn't show it.
    auto next = InspectorController::newInstanse();
    next->applyDefaults();
    EXPECT_FALSE(next->isVisible());

    // A sender that is no item shows the panel and keeps the sheet.
    QObject other;
    // The panel was hidden further up, so its being visible afterwards is the work of this call.
    // The plain object has no "tag" property to choose a sheet by.
    panel->changeSheet(&other);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->selectedSheetIdentifier(), QLatin1String("graphic"));
}

TEST_F(InspectorPanel, BaseClassWithoutFactoryOrLayoutRuleRefuses)
{
    InspectorController::setNewInstanse({});
    EXPECT_THROW(InspectorController::newInstanse(), std::logic_error);
    // Overrides nothing, so the instance has only the base class's behaviour. With it the factory
    // succeeds, and the refusal comes later, when window() has to build a layout and finds no rule
    // for it.
    class Bare : public InspectorController
    {
    };
    InspectorController::setNewInstanse([] { return std::make_unique<Bare>(); });
    auto bare = InspectorController::newInstanse();
    EXPECT_THROW(bare->window(), std::logic_error);
}

// ---- Tables and the controls built from them ------------------------------------------------

TEST_F(InspectorPanel, EveryTableRowHasItsControlBoundToItsKeyWithItsToolTip)
{
    // Any sheet would do here. Showing one builds the window, and the loop then finds controls
    // belonging to the other sheets too, because they exist whether or not their pane is shown.
    showPanel("geometry");
    // Holds addresses only, which works because the functions return references to tables that
    // outlast the call. A new table must be added here by hand, or its rows go unchecked.
    const std::vector<const std::vector<ControlRow>*> tables = {
        &inspector::geometryRows(),
        &inspector::alignmentRows(),
        &inspector::documentRows(),
        &inspector::textFieldsHeaderRows(),
        &inspector::textFieldsAddressRows(),
        &inspector::fillHeaderRows(),
        &inspector::fillColorRows(),
        &inspector::fillImageRows(),
        &inspector::fillGradHeadRows(),
        &inspector::fillGradRadialRows(),
        &inspector::fillGradLinerRows(),
        &inspector::fillGradTailRows(),
        &inspector::lineRows(),
        &inspector::shadowRows(),
        &inspector::imageRows(),
        &inspector::imageMergedPhotosRows(),
        &inspector::imageMergedIPhotoRows(),
        &inspector::imageMergedApertureRows(),
        &inspector::imageMergedListRows(),
        &inspector::textFormatRows(),
        &inspector::textFieldsCounterRows(),
        &inspector::textFieldsFromFileRows(),
        &inspector::photosTitleRows(),
        &inspector::iPhotoTitleRows(),
        &inspector::apertureTitleRows(),
        &inspector::barcodeHeadRows(),
        &inspector::barcodeValueRows(),
        &inspector::barcodeFileRows(),
        &inspector::barcodeCounterRows(),
        &inspector::barcodeTailRows()};
    for (const auto* table : tables) {
        for (const ControlRow& row : *table) {
            const QString name = QString::fromLatin1(row.name);
            const QString path = inspector::keyPathFor(row.root, QString::fromLatin1(row.key));
            SCOPED_TRACE(name.toStdString());
            QObject* main = nullptr;
            QString binding = QStringLiteral("value");
            // Kinds that leave the switch with break go on to the common binding and tool tip
            // checks below. Kinds that end with continue have no single bound control to compare
            // and do their own checks in the case.
            switch (row.kind) {
            case inspector::ControlKind::Number:
                // A number row may have a text field, a slider and a stepper. The field is the
                // main control when there is one, otherwise the slider is; a row with neither
                // fails in control().
                main = row.field ? control(inspector::fieldName(row))
                                 : control(inspector::sliderName(row));
                if (row.stepper) {
                    // The stepper has to be bound to the very path of the main control. If they
                    // differed, stepping would change one value while the field showed another.
                    EXPECT_EQ(platform::Binder::keyPathOf(control(inspector::stepperName(row)), binding), path);
                }
                EXPECT_EQ(control<QLabel>(inspector::labelName(row))->text(), inspector::labelText(row));
                break;
            case inspector::ControlKind::PopUp:
                main = control(name + QStringLiteral("PopUpButton"));
                // A pop-up is bound by the object chosen, not by a "value" binding, so the common
                // check below must ask for this name.
                binding = QStringLiteral("selectedObject");
                break;
            case inspector::ControlKind::Radio:
            case inspector::ControlKind::Image:
            case inspector::ControlKind::Table:
                // Only the presence of these controls is checked. A radio group is found under its
                // row name with "Matrix" added, the other two under the plain name.
                control(row.kind == inspector::ControlKind::Radio ? name + QStringLiteral("Matrix") : name);
                continue;
            case inspector::ControlKind::Header:
                EXPECT_EQ(control<QLabel>(name)->text(), inspector::labelText(row));
                continue;
            case inspector::ControlKind::Action:
                if (auto* button = control<QPushButton>(name)) {
                    EXPECT_EQ(button->text(), inspector::labelText(row));
                    EXPECT_EQ(button->toolTip(), inspector::toolTipText(row));
                }
                continue;
            case inspector::ControlKind::Well:
                if (QWidget* well = control(name + QStringLiteral("ColorWell")))
                    EXPECT_EQ(well->toolTip(), inspector::toolTipText(row));
                continue;
            case inspector::ControlKind::ImageWell:
            case inspector::ControlKind::MaskCatalog:
            case inspector::ControlKind::TitleTable:
                if (QWidget* widget = control(name))
                    EXPECT_EQ(widget->toolTip(), inspector::toolTipText(row));
                continue;
            default:
                main = control(name);
                break;
            }
            if (!main)
                continue;
            // The key is a C string, so this asks whether it is empty. A row without a key has
            // nothing to be bound to and is skipped; the tool tip below is treated the same way.
            if (*row.key) {
                EXPECT_EQ(platform::Binder::keyPathOf(main, binding), path);
            }
            if (*row.toolTip) {
                EXPECT_EQ(qobject_cast<QWidget*>(main)->toolTip(), inspector::toolTipText(row));
            }
        }
    }
    // The label kinds shape the texts.
    EXPECT_EQ(control<QLabel>(QStringLiteral("_geomXLabel"))->text(), QStringLiteral("X:"));
    // A section title is drawn out with box-drawing lines, so only its last character is checked.
    // The number of them is left open.
    EXPECT_TRUE(control<QLabel>(QStringLiteral("_geomPositionLabel"))->text().endsWith(QChar(0x2500)));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("_docChangeLayoutButton"))->text(),
              QStringLiteral("Change Layout\u2026"));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("_textFontsButton"))->text(),
              QStringLiteral("Fonts"));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("_imageMaskBrowseButton"))->text(),
              QStringLiteral("Browse\u2026"));
}

// ---- Binding conventions on real wrappers ---------------------------------------------------

TEST_F(InspectorPanel, DisagreeingObjectsShowAnEmptyFieldAndTypingMovesBothInOneStep)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    CQVComponent* b = box(window, 50, 40);
    select(window, {a, b});
    showPanel("geometry");
    auto* x = control<QLineEdit>(QStringLiteral("_geomXTextField"));
    auto* stepper = control<QDoubleSpinBox>(QStringLiteral("_geomXStepper"));
    // The two X values are 10 and 50. A field can show "no common value" by being empty, but a
    // spin box must hold some number, which is why the stepper is checked differently below.
    EXPECT_TRUE(x->text().isEmpty());
    // The stepper holds the X of the last object of the list.
    const QVariantList whole =
        KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(window->keys()),
                                        QStringLiteral("selectedComponents2Controller.selectedObjects"))
            .toList();
    ASSERT_EQ(whole.size(), 2);
    // The last object is looked up in the controller's list instead of being taken to be b, so the
    // check holds whatever order the list has.
    auto* last = qobject_cast<CComponent*>(KeyValueCoding::objectOf(whole.last()));
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(stepper->value(), last->qvComponent()->GetOriginX());

    // An inch in the current unit is 72 points.
    type(x, lengthText(x, 72));
    EXPECT_NEAR(a->GetOriginX(), 72, 1e-6);
    EXPECT_NEAR(b->GetOriginX(), 72, 1e-6);
    EXPECT_FALSE(x->text().isEmpty());
    // A single undo must bring both objects back, each to its own old value of 10 or 50. If the
    // edit were recorded per object, one of them would still be at 72.
    window->undoManager()->undo();
    EXPECT_DOUBLE_EQ(a->GetOriginX(), 10);
    EXPECT_DOUBLE_EQ(b->GetOriginX(), 50);

    // What does not read as a length is refused: nothing moves and the
    // field shows the model again.
    type(x, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(a->GetOriginX(), 10);
    // After the undo the objects disagree again, so showing the model means showing an empty
    // field, not "abc" and not a number.
    EXPECT_TRUE(x->text().isEmpty());
}

TEST_F(InspectorPanel, AnObjectThatCannotChangeGeometryDisablesPositionSizeAndAngle)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    CQVComponent* b = box(window, 50, 40);
    select(window, {a, b});
    showPanel("geometry");
    const QStringList controls = {
        QStringLiteral("_geomXTextField"),     QStringLiteral("_geomXStepper"),
        QStringLiteral("_geomYTextField"),     QStringLiteral("_geomYStepper"),
        QStringLiteral("_geomWTextField"),     QStringLiteral("_geomWStepper"),
        QStringLiteral("_geomHTextField"),     QStringLiteral("_geomHStepper"),
        QStringLiteral("_geomAngleTextField"), QStringLiteral("_geomAngleSlider"),
        QStringLiteral("_geomAngleStepper")};
    // Establishes that the controls are enabled while both objects can be changed. Without this
    // the later check would also pass for controls that are never enabled.
    for (const QString& name : controls)
        EXPECT_TRUE(control(name)->isEnabled()) << qPrintable(name);

    // Only b is being edited, yet the controls must go off for the whole selection: one object
    // that can't change is enough.
    b->setEditing(true);
    // The state was set on the model object, so the wrapper's observers are told by hand. The pair
    // must stay in this order, will before did, around one key, for the bindings to read "editing"
    // again.
    CComponent::componentWithQVComponent(b)->willChangeValueForKey(QStringLiteral("editing"));
    CComponent::componentWithQVComponent(b)->didChangeValueForKey(QStringLiteral("editing"));
    QCoreApplication::processEvents();
    for (const QString& name : controls)
        EXPECT_FALSE(control(name)->isEnabled()) << qPrintable(name);

    // Nothing selected: nothing to edit either.
    b->setEditing(false);
    select(window, {});
    EXPECT_FALSE(control(QStringLiteral("_geomXTextField"))->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("_geomXTextField"))->text().isEmpty());
}

TEST_F(InspectorPanel, TypedAngleIsStoredNegatedAsTheTransformersSay)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    select(window, {a});
    showPanel("geometry");
    type(control<QLineEdit>(QStringLiteral("_geomAngleTextField")), QStringLiteral("30"));
    const double stored = CComponent::componentWithQVComponent(a)->rotateAngle().toDouble();
    // The screen angle runs against the stored one. Typed 30 degrees become 360 - 30 = 330
    // degrees, about 5.7596 in radians; the stepper checked next must turn that back into 30.
    EXPECT_NEAR(stored, 2 * std::numbers::pi - 30 * std::numbers::pi / 180, 1e-9);
    EXPECT_NEAR(control<QDoubleSpinBox>(QStringLiteral("_geomAngleStepper"))->value(), 30, 1e-9);
    // The slider shows the model angle plus a quarter turn: -30 + 90.
    auto* slider = control<QSlider>(QStringLiteral("_geomAngleSlider"));
    // A slider has whole positions only, so the position is first made a fraction of its range and
    // then spread over the bound minimum and maximum. The tolerance of 0.5 allows for the rounding
    // to a position.
    EXPECT_NEAR(platform::Binder::sliderMinimum(slider) +
                    (platform::Binder::sliderMaximum(slider) - platform::Binder::sliderMinimum(slider)) *
                        (slider->value() - slider->minimum()) / double(slider->maximum() - slider->minimum()),
                60, 0.5);
}

TEST_F(InspectorPanel, ReturnCommitsAndGivesTheFocusBackToTheDocumentWindow)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    select(window, {a});
    showPanel("geometry");
    QWidget* panelWindow = panel->window();
    // The panel must really be the active window first. Otherwise the document window might still
    // be active from before, and the last check would pass without Return having moved anything.
    panelWindow->activateWindow();
    QApplication::setActiveWindow(panelWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panelWindow, plenwick::test::kEventTimeoutMs))
        << "the panel did not become active";
    auto* y = control<QLineEdit>(QStringLiteral("_geomYTextField"));
    type(y, lengthText(y, 36));
    QCoreApplication::processEvents();
    EXPECT_NEAR(a->GetOriginY(), 36, 1e-6);
    // Activation is a request to the window system, and the answer arrives as an event. The check
    // therefore waits for it instead of reading the state once.
    EXPECT_EVENTUALLY(QApplication::activeWindow() == window);
}

TEST_F(InspectorPanel, TabKeepsThePanelAndUndoThereUndoesTheFrontDocument)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    select(window, {a});
    showPanel("geometry");
    QWidget* panelWindow = panel->window();
    panelWindow->activateWindow();
    QApplication::setActiveWindow(panelWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panelWindow, plenwick::test::kEventTimeoutMs))
        << "the panel did not become active";
    auto* x = control<QLineEdit>(QStringLiteral("_geomXTextField"));
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, lengthText(x, 36));
    // Tab ends the edit just as Return does, so the value is written, but the panel has to stay
    // active. That is why this test doesn't use type(), which ends with Return.
    QTest::keyClick(x, Qt::Key_Tab);
    // Whatever the Tab asked for has run, an activation of another window
    // among it.
    plenwick::test::drainEvents();
    EXPECT_NEAR(a->GetOriginX(), 36, 1e-6);
    EXPECT_EQ(QApplication::activeWindow(), panelWindow);

    // The panel has no undo of its own: the command walks on to the front
    // window.
    EXPECT_TRUE(platform::ActionRouter::shared()->perform("undo:"));
    EXPECT_DOUBLE_EQ(a->GetOriginX(), 10);
    EXPECT_EQ(x->text(), lengthText(x, 10));
}

TEST_F(InspectorPanel, WidthLimitsAreTheIntersectionOverTheSelection)
{
    CCMainWindowController* window = frontWindow();
    // The permitted widths are 10 to 100 for a and 20 to 500 for b. Both must stay legal, so the
    // common range runs from the larger minimum, 20, to the smaller maximum, 100.
    CQVComponent* a = place(window, new LimitedBox(10, 10, 10, 100));
    CQVComponent* b = place(window, new LimitedBox(80, 10, 20, 500));
    // The panel is shown before anything is selected, so the limits have to arrive through a
    // change of selection and not only when the sheet is first set up.
    showPanel("geometry");
    auto* field = control<QLineEdit>(QStringLiteral("_geomWTextField"));
    auto* stepper = control<QDoubleSpinBox>(QStringLiteral("_geomWStepper"));
    select(window, {a, b});
    // The same formatter is read again after each later selection. The limits are therefore
    // expected to be changed on it, and not delivered by giving the field a new one.
    auto* formatter = qobject_cast<CCNumberFormatter*>(platform::kvc::Formatter::of(field));
    ASSERT_NE(formatter, nullptr);
    EXPECT_EQ(formatter->minimum().toDouble(), 20);
    EXPECT_EQ(formatter->maximum().toDouble(), 100);
    EXPECT_EQ(stepper->minimum(), 20);
    EXPECT_EQ(stepper->maximum(), 100);
    // The stepper's new limits never reach the model.
    EXPECT_DOUBLE_EQ(a->GetSizeX(), 50);

    select(window, {b});
    EXPECT_EQ(formatter->minimum().toDouble(), 20);
    EXPECT_EQ(formatter->maximum().toDouble(), 500);
    select(window, {});
    // No selection means no limit, which is an invalid variant. A limit of 0 would be something
    // else, as it would refuse values.
    EXPECT_FALSE(formatter->minimum().isValid());
    EXPECT_FALSE(formatter->maximum().isValid());
}

TEST_F(InspectorPanel, AlignmentButtonsActOnTheSelectionAndUndo)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    CQVComponent* b = box(window, 50, 40);
    showPanel("align");
    auto* left = control<QPushButton>(QStringLiteral("_alignLeftButton"));
    auto* distribute = control<QPushButton>(QStringLiteral("_distCenterHButton"));
    auto* centre = control<QPushButton>(QStringLiteral("_moveToCenterDocHButton"));

    select(window, {a});
    // The number of objects decides what is enabled. One object can be centred in the document but
    // not aligned; two can be aligned but not yet distributed, since there is no object between
    // them to move.
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(centre->isEnabled());

    select(window, {a, b});
    EXPECT_TRUE(left->isEnabled());
    EXPECT_FALSE(distribute->isEnabled());
    QTest::mouseClick(left, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The left edges are 10 and 50, and aligning left takes the smaller. So a stays where it is
    // and b moves from 50 to 10.
    EXPECT_DOUBLE_EQ(a->GetOriginX(), 10);
    EXPECT_DOUBLE_EQ(b->GetOriginX(), 10);
    window->undoManager()->undo();
    EXPECT_DOUBLE_EQ(b->GetOriginX(), 50);
}

// ---- The product's layout rule ---------------------------------------------------------------

TEST_F(InspectorPanel, FillTypesStackTheirPanesBelowAFixedTopLeftCorner)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    select(window, {a});
    showPanel("graphic");
    // Read once before the first change of fill type. Each round compares with this point, so a
    // drift that adds up over several changes would be noticed too.
    const QPoint topLeft = panel->window()->pos();
    CComponent* wrapper = CComponent::componentWithQVComponent(a);
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    const struct
    {
        // The order makes the pane count go 6, 4, 6, 4, so the window has to shrink and grow in
        // turn. A corner that is kept in one direction only would be caught.
        qint64 type;
        QStringList panes;
    } cases[] = {
        {3, {"_fillHeaderView", "_fillGradHeadView", "_fillGradRadialView", "_fillGradTailView", "_lineView", "_shadowView"}},
        {0, {"_fillHeaderView", "_fillColorView", "_lineView", "_shadowView"}},
        {2, {"_fillHeaderView", "_fillGradHeadView", "_fillGradLinerView", "_fillGradTailView", "_lineView", "_shadowView"}},
        {1, {"_fillHeaderView", "_fillImageView", "_lineView", "_shadowView"}},
    };
    for (const auto& c : cases) {
        wrapper->setValueForKey(c.type, QStringLiteral("fillingType"));
        QCoreApplication::processEvents();
        EXPECT_EQ(shownPaneNames(), c.panes) << c.type;
        EXPECT_EQ(panel->window()->pos(), topLeft);
        // Top to bottom, 8 points apart.
        const QList<QWidget*> panes = panel->shownPanes();
        // Each pane starts 8 points below the end of the one above. If the first is at 8 and is
        // 100 high, the second must be at 8 + 100 + 8 = 116. Comparing neighbours avoids fixing
        // any pane's height in the test.
        for (qsizetype i = 1; i < panes.size(); ++i)
            EXPECT_EQ(panes[i]->y(), panes[i - 1]->y() + panes[i - 1]->height() + 8);
        EXPECT_EQ(panes.first()->y(), 8);
        EXPECT_EQ(panes.first()->x(), 8);
    }
}

TEST_F(InspectorPanel, ImageSheetPanesSitAtTheLeftEdge)
{
    frontWindow();
    showPanel("image");
    EXPECT_EQ(shownPaneNames(), (QStringList{"_imageView", "_imageMergedABView"}));
    // The margin belongs to the sheet, not to the panel. Going on to the document sheet in the
    // same panel shows that the 0 doesn't stick and that 8 comes back.
    EXPECT_EQ(panel->paneMargin(), 0);
    EXPECT_EQ(panel->shownPanes().first()->x(), 0);
    showPanel("document");
    EXPECT_EQ(panel->paneMargin(), 8);
    EXPECT_EQ(panel->shownPanes().first()->x(), 8);
}

TEST_F(InspectorPanel, PhoneFieldsFillTheLabelTableAndALabelChangeIsOneUndoStep)
{
    CCMainWindowController* window = frontWindow();
    // The category decides which labels the table offers; the same number 7 is passed to
    // prefixListByCategory() below to get the list to compare with.
    auto* phone = new CQVNamedText(20, 20, textCategory(7), nullptr);
    phone->setNamedLabelString(CDDString(QStringLiteral("Tel:")), true);
    auto* other = new CQVNamedText(20, 60, textCategory(7), nullptr);
    place(window, phone);
    place(window, other);
    select(window, {phone});
    showPanel("text");
    EXPECT_EQ(shownPaneNames(), (QStringList{"_textFieldsHeaderView", "_textFieldsTextView", "_textView"}));
    // The cast isn't checked at run time. It relies on SetUp() having installed
    // AInspectorController as the class newInstanse() creates.
    auto* table = static_cast<AInspectorController*>(panel.get())->shortTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_EQ(table->dataStrings(), prefixListByCategory(7));
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // The table must open on the row of the label the field already has. The index is taken from
    // the selection and looked up in the strings, so the test doesn't depend on where "Tel:"
    // stands in the list.
    EXPECT_EQ(table->dataStrings().at(selected.first().row()), QStringLiteral("Tel:"));

    // Choosing "Phone:" labels the field, shows the label, marks the
    // document edited and undoes in one step.
    const int phoneRow = int(table->dataStrings().indexOf(QStringLiteral("Phone:")));
    ASSERT_GE(phoneRow, 0);
    platform::UndoManager* undo = window->undoManager();
    // Pending work runs before the change, so that the step undone below begins with the new
    // label.
    QCoreApplication::processEvents();
    table->selectRow(phoneRow);
    // The controller's method is called by hand after the row is selected, where a user would have
    // clicked. It reads the selected row, so the two lines can't be swapped.
    static_cast<AInspectorController*>(panel.get())->shortTableView();
    QCoreApplication::processEvents();
    EXPECT_EQ(phone->namedLabelString().getData(), QStringLiteral("Phone:"));
    EXPECT_TRUE(phone->isShowNamedLabel());
    EXPECT_TRUE(undo->canUndo());
    EXPECT_TRUE(window->document()->isDocumentEdited());
    undo->undo();
    // One undo must restore the old label. That the label was also made visible must not cost a
    // second step.
    EXPECT_EQ(phone->namedLabelString().getData(), QStringLiteral("Tel:"));
    undo->redo();
    EXPECT_EQ(phone->namedLabelString().getData(), QStringLiteral("Phone:"));

    // Two phone fields: an empty table that still takes clicks.
    select(window, {phone, other});
    // The fields have the labels "Tel:" and none, so there is no one label to mark. The list is
    // emptied for two fields, yet the table stays enabled, which sets it apart from a table that
    // is switched off.
    EXPECT_TRUE(table->dataStrings().isEmpty());
    EXPECT_TRUE(table->isEnabled());
}

TEST_F(InspectorPanel, TheLastFieldOfTheSelectionChoosesTheTextFieldPane)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* counter = place(window, new CQVCounterField(nullptr));
    CQVComponent* data = place(window, new CQVFileField(nullptr));
    CQVComponent* plain = box(window, 10, 10);
    showPanel("text");
    const struct
    {
        // With a counter and a file field selected, the file field comes last and decides. A box
        // that is no text field and an empty selection both give the plain text pane.
        std::vector<CQVComponent*> selection;
        const char* pane;
    } cases[] = {
        {{counter, data}, "_textFieldsFromFileView"},
        {{counter}, "_textFieldsCounterView"},
        {{plain}, "_textFieldsTextView"},
        {{}, "_textFieldsTextView"},
    };
    for (const auto& c : cases) {
        select(window, c.selection);
        // Asks for the layout directly, so that the result is there for the checks in the next
        // lines whatever the selection change has already set off.
        panel->resizeWindowAndSetSubviews();
        // Three panes are expected for each selection, and the middle one is the one that varies.
        // The assertion also guards the access to index 1.
        ASSERT_EQ(panel->shownPanes().size(), 3);
        EXPECT_EQ(panel->shownPanes().at(1)->objectName(), QLatin1String(c.pane));
    }
}

TEST_F(InspectorPanel, ABarcodeShowsThePaneOfWhereItsDataComesFrom)
{
    CCMainWindowController* window = frontWindow();
    auto* barcode = static_cast<CQVBarCode*>(place(window, new CQVBarCode(barcodeTypeCode128, 10, 10)));
    showPanel("text");
    select(window, {barcode});
    const struct
    {
        Barcode::inputTypes input;
        const char* pane;
    } cases[] = {
        {Barcode::inputTypeFile, "_barcodeFileView"},
        {Barcode::inputTypeCounter, "_barcodeCounterView"},
        {Barcode::inputTypeValue, "_barcodeValueView"},
    };
    for (const auto& c : cases) {
        // The input type is set on the barcode itself, past the wrapper and its change notices.
        // The panel can't be expected to notice, which is why the layout is asked for explicitly.
        barcode->getBarcode()->setInputType(c.input);
        panel->resizeWindowAndSetSubviews();
        QStringList names;
        for (QWidget* shown : panel->shownPanes())
            names << shown->objectName();
        EXPECT_EQ(names, (QStringList{"_textFieldsHeaderView", "_barcodeHeadView", c.pane, "_textView"}))
            << c.pane;
    }
    // The file pane's chooser is a control the user reaches.
    barcode->getBarcode()->setInputType(Barcode::inputTypeFile);
    panel->resizeWindowAndSetSubviews();
    auto* choose = control<QWidget>(QStringLiteral("_barcodeDataFromFileButton"));
    ASSERT_NE(choose, nullptr);
    // A widget counts as visible only if its parents are shown as well, so this proves that the
    // pane holding the button is on view. control() alone would find it on a hidden pane too.
    EXPECT_TRUE(choose->isVisible());
}

TEST_F(InspectorPanel, TextFieldTypeMenuHasASeparatorForEveryGapOfTheList)
{
    showPanel("text");
    auto* popUp = control<QComboBox>(QStringLiteral("_textFieldsTypePopUpButton"));
    const ChoiceList& list = AComponentClass::textFieldTypes();
    // Separators are items of a combo box and take an index of their own. Equal counts therefore
    // mean that list and menu can be compared index by index below.
    ASSERT_EQ(popUp->count(), list.size());
    int separators = 0;
    for (int i = 0; i < popUp->count(); ++i) {
        // Real entries of the list are maps with a title under "lname"; whatever isn't a map marks
        // a gap. The flag is added as 0 or 1 to count the gaps, and their index has no title to
        // compare.
        const bool gap = list.at(i).typeId() != QMetaType::QVariantMap;
        separators += gap;
        if (!gap) {
            EXPECT_EQ(popUp->itemText(i), list.at(i).toMap().value(QStringLiteral("lname")).toString());
        }
    }
    EXPECT_EQ(separators, 2);
}

TEST_F(InspectorPanel, DocumentSheetShowsTheCardSizeAndHasNoLayoutDialogYet)
{
    // The panel opens before any document does. This way the same panel is seen first with empty
    // fields and then filled once a window comes to the front.
    showPanel("document");
    // No window: empty fields.
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("_docLabelSizeWidthTextField"))->text().isEmpty());
    // Only the opening of the window matters here; the fields must fill without the sheet being
    // chosen again.
    CCMainWindowController* window = frontWindow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(control<QLineEdit>(QStringLiteral("_docLabelSizeWidthTextField"))->text().isEmpty());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("_docDescriptionContentLabel"))->text().isEmpty());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("_docPreviewImageView"))->pixmap().isNull());
    EXPECT_FALSE(control(QStringLiteral("_docChangeLayoutButton"))->isEnabled());
    Q_UNUSED(window);
}

// ---- On a real X display ---------------------------------------------------------------------

class Screenshot : public InspectorPanel
{
};

TEST_F(Screenshot, GeometrySheetShowsTheBoxPosition)
{
    // The test reads pixels back from the screen, which needs a real X server. On another platform
    // plugin it is skipped and not failed.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 36, 30);
    select(window, {a});
    showPanel("geometry");
    QWidget* panelWindow = panel->window();
    ASSERT_TRUE(panelDrawnOnScreen());
    auto* x = control<QLineEdit>(QStringLiteral("_geomXTextField"));
    // The formatter's text for 36 points in the current unit.
    EXPECT_EQ(x->text(), platform::kvc::Formatter::of(x)->stringForObjectValue(36.0));
    // Grabs what the display shows for the window. Rendering the widget into an image would pass
    // even if nothing had reached the screen.
    const QImage image = panelWindow->screen()->grabWindow(panelWindow->winId()).toImage();
    // With the variable set, the picture is written before the checks that may end the test, so
    // there is something to look at after a failure. Unset or empty, nothing is written.
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/inspector-geometry.png"));
    ASSERT_FALSE(image.isNull());
    // Not blank: the panel draws more than one colour.
    QSet<QRgb> colours;
    // Takes each third pixel in both directions, about a ninth of the image. That is enough to
    // tell a drawn panel from a blank one, where the set would hold a single colour.
    for (int y = 0; y < image.height(); y += 3)
        for (int x0 = 0; x0 < image.width(); x0 += 3)
            colours.insert(image.pixel(x0, y));
    EXPECT_GT(colours.size(), 4);
}

} // namespace

// ---- Fill, line and shadow -------------------------------------------------------------------

namespace {

// A rectangle that offers only some filling types.
class FillBox : public CQVBoxField
{
public:
    // The set is taken by value and moved into the member, so a test can write the types as a
    // braced list in the call.
    FillBox(double x, std::set<fillType> types)
        : CQVBoxField(x, 10, 30, 20, nullptr), m_types(std::move(types))
    {}
    std::set<fillType> supportedFillingType() const override { return m_types; }

private:
    std::set<fillType> m_types;
};

TEST_F(InspectorPanel, FillTypePopUpEnablesTheTypesAnyObjectOffers)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = place(window, new FillBox(10, {fillTypeColor}));
    CQVComponent* b = place(window, new FillBox(60, {fillTypeLinearGradient}));
    // The fill is switched on for both objects, so that the disabled entries checked below come
    // from the types they offer and not from a missing fill.
    for (CQVComponent* object : {a, b})
        CComponent::componentWithQVComponent(object)->setValueForKey(true, QStringLiteral("hasFill"));
    select(window, {a, b});
    showPanel("graphic");
    auto* popUp = control<QComboBox>(QStringLiteral("_fillStylePopUpButton"));
    // A combo box has no call to disable one entry; the state sits on the items of its standard
    // model. If the menu were given another kind of model, this cast would yield null.
    auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < popUp->count(); ++i) {
        const qint64 type = popUp->itemData(i).toLongLong();
        // One object offers plain colour, the other a linear gradient, and both entries must be
        // enabled. The types are joined here, whereas the width limits are narrowed to what the
        // whole selection allows.
        EXPECT_EQ(model->item(i)->isEnabled(), type == fillTypeColor || type == fillTypeLinearGradient)
            << type;
    }
}

TEST_F(InspectorPanel, ShadowAngleFieldFollowsTheShadowSwitchAndKeepsWhatIsTyped)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    select(window, {a});
    showPanel("graphic");
    auto* has = control<QAbstractButton>(QStringLiteral("_shadowHasButton"));
    auto* angle = control<QLineEdit>(QStringLiteral("_shadowAngleTextField"));
    // Both pointers are checked at once, as the lines after this use them directly.
    ASSERT_TRUE(has && angle);
    // The test depends on a new box having no shadow. If that default changed, the first click
    // would switch the shadow off and the checks below would mean the opposite.
    ASSERT_FALSE(has->isChecked());
    for (const char* name : {"_shadowAngleTextField", "_shadowAngleStepper", "_shadowAngleSlider",
                             "_shadowDistanceTextField"})
        EXPECT_FALSE(control(QString::fromLatin1(name))->isEnabled()) << name << " without a shadow";

    QTest::mouseClick(has, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(has->isChecked());
    EXPECT_TRUE(angle->isEnabled());
    type(angle, QStringLiteral("30"));
    EXPECT_EQ(angle->text(), platform::kvc::Formatter::of(angle)->stringForObjectValue(30.0))
        << "the typed angle stays";
    // The shadow angle is stored in the direction typed, only turned into radians: 30 degrees
    // become about 0.5236. The rotation on the geometry sheet is stored negated, so the two can't
    // share one conversion.
    EXPECT_NEAR(a->GetShadowOffsetAngle(), 30 * std::numbers::pi / 180, 1e-9);

    QTest::mouseClick(has, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(angle->isEnabled()) << "off again";
}

TEST_F(InspectorPanel, ThicknessSliderStopsOnWidthsWhileTheFieldShowsTheValue)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    CComponent* wrapper = CComponent::componentWithQVComponent(a);
    wrapper->setValueForKey(true, QStringLiteral("hasStroke"));
    // The width is set before the sheet is shown, so the slider has to find the right stop when it
    // is first bound, not only after a change.
    wrapper->setValueForKey(3.0, QStringLiteral("strokeWidth"));
    select(window, {a});
    showPanel("graphic");
    auto* slider = control<QSlider>(QStringLiteral("_lineThicknessSlider"));
    // A span of 5 means six stops, numbered from 0. The stops stand for widths that aren't evenly
    // spaced: number 4 is the width 3.0 and number 2, used below, is 1.0.
    EXPECT_EQ(slider->maximum() - slider->minimum(), 5);
    EXPECT_EQ(slider->value() - slider->minimum(), 4);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("_lineThicknessTextField"))->text(), QStringLiteral("3.00 pt"));
    // The stop of 1 point.
    slider->setValue(slider->minimum() + 2);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(wrapper->strokeWidth().toDouble(), 1.0);
    // Every dash style has its picture in the pattern menu.
    auto* pattern = control<QComboBox>(QStringLiteral("_linePatternPopUpButton"));
    ASSERT_GT(pattern->count(), 1);
    // Index 1 is looked at, so the count is asserted to be above 1 first.
    EXPECT_FALSE(pattern->itemIcon(1).isNull());
}

TEST_F(InspectorPanel, AnEditThroughTheWrapperAndItsUndoShowOnTheNextPaintOfTheCanvas)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 36, 30);
    CComponent* wrapper = CComponent::componentWithQVComponent(a);
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    wrapper->setValueForKey(QColor(0, 150, 0), QStringLiteral("fillColorColor"));
    QCoreApplication::processEvents();
    CDocView* canvas = window->documentView();
    ASSERT_NE(canvas, nullptr);
    // Draws the canvas into an image of its own. The magenta ground would show through wherever
    // nothing is painted, and an empty region means the whole widget is drawn.
    const auto paint = [canvas] {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        canvas->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // The box lies at 36, 30 with a size of 40 by 20, which puts its centre at 56, 40 in document
    // coordinates. The view's transform turns that into the pixel to read.
    const QPointF centre = canvas->viewTransform().toWidget(QPointF(56, 40));
    const QPoint at(int(centre.x()), int(centre.y()));
    // The first paint lets the canvas store the box as a bitmap, and the second should draw from
    // it. Only with a bitmap in use can the later checks show that an edit makes it give way.
    paint();
    const QImage before = paint();
    ASSERT_GE(canvas->paintCache().reused(), 1) << "the box came from its bitmap";
    EXPECT_EQ(before.pixelColor(at).rgb(), QColor(0, 150, 0).rgb());

    // Clears the steps left by the setup, so that the undo below can only take back the change to
    // red.
    window->undoManager()->removeAllActions();
    wrapper->setValueForKey(QColor(200, 0, 0), QStringLiteral("fillColorColor"));
    QCoreApplication::processEvents();
    EXPECT_EQ(paint().pixelColor(at).rgb(), QColor(200, 0, 0).rgb());
    window->undoManager()->undo();
    // Compares the whole image and not just the centre. A bitmap left over from the red box, or a
    // part that wasn't repainted, would make the two differ.
    EXPECT_TRUE(paint() == before) << "the undone colour shows again";
}

TEST_F(InspectorPanel, ColourWellsTakeThePanelInTurnAndAPickedColourIsOneUndoStep)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 10, 30);
    CQVComponent* b = box(window, 50, 30);
    for (CQVComponent* object : {a, b})
        CComponent::componentWithQVComponent(object)->setValueForKey(true, QStringLiteral("hasFill"));
    select(window, {a, b});
    showPanel("graphic");
    auto* fill = control<platform::ColorWellButton>(QStringLiteral("_fillColorColorColorWell"));
    auto* line = control<platform::ColorWellButton>(QStringLiteral("_lineColorColorWell"));
    EXPECT_FALSE(panel->isActiveColor());

    // The line well is made active first, so that the next click has something to take away. The
    // shared colour panel knows one active well, and the first must go off without being clicked
    // again.
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_TRUE(line->well()->isActive());
    QTest::mouseClick(fill, Qt::LeftButton);
    EXPECT_TRUE(fill->well()->isActive());
    EXPECT_FALSE(line->well()->isActive());
    EXPECT_EQ(platform::ColorPanel::shared()->activeWell(), fill->well());
    EXPECT_TRUE(panel->isActiveColor());
    // The active well belongs to the fill, so the question about text colour must be answered with
    // no although a colour well is active.
    EXPECT_FALSE(panel->isActiveTextColor());

    platform::UndoManager* undo = window->undoManager();
    QCoreApplication::processEvents();
    // Sets the colour on the dialog itself, in place of a user's pick. It reaches the objects
    // later, so the loop below waits for it, and the undo must not come before that.
    platform::ColorPanel::shared()->dialog()->setCurrentColor(QColor(200, 0, 0));
    // The colour panel sends its colour on the next turn of the event loop.
    for (CQVComponent* object : {a, b})
        EXPECT_EVENTUALLY_EQ(
            CComponent::componentWithQVComponent(object)->fillColorColor().value<QColor>().rgb(),
            QColor(200, 0, 0).rgb());
    EXPECT_EQ(fill->color().rgb(), QColor(200, 0, 0).rgb());
    // Both objects took the colour from one pick, so one undo has to take it from both.
    undo->undo();
    for (CQVComponent* object : {a, b})
        EXPECT_NE(CComponent::componentWithQVComponent(object)->fillColorColor().value<QColor>().rgb(),
                  QColor(200, 0, 0).rgb());

    // Without a selection the wells let the panel go.
    select(window, {});
    EXPECT_FALSE(fill->well()->isActive());
    EXPECT_FALSE(fill->isEnabled());
    // The colour panel is shared by the whole process. Left open, it would still be there in the
    // next test.
    platform::ColorPanel::shared()->close();
}

} // namespace

namespace {

TEST_F(Screenshot, FillWellOfARedBoxShowsRed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = box(window, 36, 30);
    CComponent* wrapper = CComponent::componentWithQVComponent(a);
    wrapper->setValueForKey(true, QStringLiteral("hasFill"));
    // The colour is set before the selection and the sheet, so the well has to read it from the
    // model on its first display.
    wrapper->setValueForKey(QColor(Qt::red), QStringLiteral("fillColorColor"));
    select(window, {a});
    showPanel("graphic");
    QWidget* panelWindow = panel->window();
    ASSERT_TRUE(panelDrawnOnScreen());
    auto* well = control<platform::ColorWellButton>(QStringLiteral("_fillColorColorColorWell"));
    const QImage image = panelWindow->screen()->grabWindow(panelWindow->winId()).toImage();
    if (const QByteArray dir = qgetenv("PLENWICK_SCREENSHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/inspector-fill.png"));
    // The centre is worked out in the window's coordinates, but the grabbed image counts device
    // pixels. At a ratio of 2 the point 100, 40 is found at 200, 80 in the image.
    const QPoint centre = well->mapTo(panelWindow, well->rect().center()) * image.devicePixelRatio();
    const QColor pixel = image.pixelColor(centre);
    // The bounds are wide on purpose: pure red is 255, 0, 0, and the display may shift it a
    // little. Other strong colours and a grey still fail one of the three checks.
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
    EXPECT_LT(pixel.blue(), 60);
}

} // namespace

// ---- Barcode data and counters ---------------------------------------------------------------

namespace {

TEST(BarcodeDataCheck, EverySelectedBarcodeMustTakeThePartialText)
{
    // This test uses no fixture and opens no window, so the barcode kind is registered by hand
    // before barcodes are made.
    registerBarcodeKind();
    CQVBarCode ean(barcodeTypeEAN13, 0, 0);
    CQVBarCode code128(barcodeTypeCode128, 0, 0);
    CQVBarCode qr(barcodeTypeQRCode, 0, 0);
    CQVBarCode code39(barcodeTypeCode39, 0, 0);
    // A text passes only if each barcode in the list takes it. EAN-13 stops at 12 digits, because
    // the thirteenth is the check digit worked out from them. With no barcode selected there is
    // nobody to object, so any text in the table is accepted.
    const struct
    {
        std::vector<const CQVBarCode*> barcodes;
        const char* text;
        bool accepted;
    } cases[] = {
        {{&ean}, "123456789012", true},
        {{&ean}, "1234567890123", false},
        {{&ean}, "12a", false},
        {{&code128}, "Card 42", true},
        // Outside Mac OS Roman: refused by the encoding.
        {{&code128}, "\u0416", false},
        {{&qr}, "\u0416", true},
        {{&qr, &code39}, "ABC", true},
        // "#" is no Code 39 character; the QR code takes it.
        {{&qr, &code39}, "A#B", false},
        {{&qr}, "A#B", true},
        {{}, "anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarcodeDataValidator::acceptsForBarcodes(QString::fromUtf8(c.text), c.barcodes), c.accepted)
            << c.text;
}

TEST_F(InspectorPanel, TypedBarcodeDataStopsAtWhatTheSymbologyTakesAndIsWrittenAsTyped)
{
    CCMainWindowController* window = frontWindow();
    auto* ean = static_cast<CQVBarCode*>(place(window, new CQVBarCode(barcodeTypeEAN13, 20, 20)));
    select(window, {ean});
    showPanel("text");
    auto* data = control<QLineEdit>(QStringLiteral("_barcodeDataTextField"));
    data->setFocus();
    data->selectAll();
    // Types one digit more than the symbology takes. The keys go in one by one, so the first
    // twelve are accepted and the last one is refused, leaving the field as it was.
    QTest::keyClicks(data, QStringLiteral("1234567890123"));
    EXPECT_EQ(data->text(), QStringLiteral("123456789012"));
    CComponent* wrapper = CComponent::componentWithQVComponent(ean);
    // Return was never pressed, so the value must have been written while typing. Only the first
    // 12 characters are compared, which leaves room for a check digit after them.
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("barcodeData")).toString().left(12),
              QStringLiteral("123456789012"));
}

TEST_F(InspectorPanel, DisagreeingCountersShowAnEmptyStartAndTheLastOnesOnTheStepper)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* first = place(window, new CQVCounterField(nullptr));
    CQVComponent* second = place(window, new CQVCounterField(nullptr));
    // The starts 1 and 5 disagree, so the field has no common value to show and stays empty.
    CComponent::componentWithQVComponent(first)->setValueForKey(qint64(1), QStringLiteral("counterStart"));
    CComponent::componentWithQVComponent(second)->setValueForKey(qint64(5), QStringLiteral("counterStart"));
    select(window, {first, second});
    showPanel("text");
    EXPECT_EQ(shownPaneNames().value(1), QStringLiteral("_textFieldsCounterView"));
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("_textFieldsCounterStartTextField"))->text().isEmpty());
    // The text sheet works from selectedComponentsController, while the geometry test above reads
    // selectedComponents2Controller. The expected value must come from the list the stepper is
    // bound to.
    const QVariantList list =
        KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(window->keys()),
                                        QStringLiteral("selectedComponentsController.selectedObjects"))
            .toList();
    ASSERT_FALSE(list.isEmpty());
    const double last = KeyValueCoding::valueForKey(list.last(), QStringLiteral("counterStart")).toDouble();
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>(QStringLiteral("_textFieldsCounterStartStepper"))->value(), last);
}

} // namespace

// ---- Pictures: the fill well, the masks ------------------------------------------------------

namespace {

// The panel's picture wells read real files through the application's own
// answers; the masks come from a resources folder of the test.
class PicturePanes : public InspectorPanel
{
protected:
    void SetUp() override
    {
        InspectorPanel::SetUp();
        resources = plenwick::test::tempDir();
        ApplicationBundle::setResourcesPath(resources);
        // The catalog pairs a mask with a thumbnail of the same base name, PNG for the mask and
        // JPEG for the preview. Two names give two cells, and a later test expects Oval in the
        // second, after Heart.
        for (const char* name : {"Heart", "Oval"}) {
            save(CCEnvironment::maskPath() + QStringLiteral("/%1.png").arg(QLatin1String(name)),
                 Qt::white);
            save(CCEnvironment::thumbMaskPath() +
                     QStringLiteral("/%1.jpg").arg(QLatin1String(name)),
                 Qt::gray);
        }
        // Comes after the files are written and the resources path is set, so whatever asks this
        // environment for masks finds the folder complete.
        InspectorMaskWellEnvironment::install();
    }
    void TearDown() override
    {
        // The base teardown destroys the panel and its wells first. Only then are the shared
        // environment and the resources path they use taken away.
        InspectorPanel::TearDown();
        MaskWellEnvironment::setShared(nullptr);
        ApplicationBundle::setResourcesPath(QString());
    }
    static void save(const QString& path, const QColor& colour, int size = 12)
    {
        // Creates the folders on the way, as the resources folder starts out without the mask
        // folders. The function returns nothing because a fatal assertion may only be used in a
        // void function; a failure ends save() but not its caller.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path)) << qPrintable(path);
    }
    QString damagedFile() const
    {
        const QString path = resources + QStringLiteral("/damaged.png");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file's name and first bytes are those of a PNG, but no image data follows. It
        // therefore gets past a look at the extension or the start and fails only when it is
        // decoded.
        file.write("\x89PNG but nothing after it");
        return path;
    }
    static CQVPicture* picture(CCMainWindowController* window, double x)
    {
        auto* object = new CQVPicture;
        // The picture is made in memory, 40 by 30 pixels, and placed at the same size, so no file
        // is needed. Its place and size are set before it joins the document.
        QImage pixels(40, 30, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        object->SetObjectData(QVariant::fromValue(platform::Image::fromBitmap(pixels)));
        object->SetOrigin(x, 10);
        object->SetSize(40, 30);
        return static_cast<CQVPicture*>(place(window, object));
    }

    QString resources;
};

TEST_F(PicturePanes, MaskCatalogAndCustomWellNeedAPictureInTheSelection)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* plain = box(window, 10, 80);
    CQVPicture* photo = picture(window, 10);
    showPanel("image");
    auto* catalog = control<IMaskCatalog>(QStringLiteral("_imageMaskCatalog"));
    auto* custom = control<IImageView>(QStringLiteral("_imageMaskView"));
    // Checked with nothing selected: the catalog is filled from the mask files and not by the
    // selection, which only enables it.
    EXPECT_EQ(catalog->filledCells(), 2);
    EXPECT_EQ(catalog->rows(), 1);
    const struct
    {
        std::vector<CQVComponent*> selection;
        // One picture among the selected objects is enough to enable both controls. The last case
        // puts a box beside the picture to show that the other object doesn't switch them off.
        bool enabled;
    } cases[] = {{{}, false}, {{plain}, false}, {{photo}, true}, {{plain, photo}, true}};
    for (const auto& c : cases) {
        select(window, c.selection);
        EXPECT_EQ(catalog->isEnabled(), c.enabled) << c.selection.size();
        EXPECT_EQ(custom->isEnabled(), c.enabled) << c.selection.size();
    }
}

TEST_F(PicturePanes, CatalogAndCustomMasksMaskTheSelectionAndShowWhichIsCurrent)
{
    CCMainWindowController* window = frontWindow();
    CQVPicture* photo = picture(window, 10);
    select(window, {photo});
    showPanel("image");
    CComponent* wrapper = CComponent::componentWithQVComponent(photo);
    auto* catalog = control<IMaskCatalog>(QStringLiteral("_imageMaskCatalog"));
    auto* custom = control<IImageView>(QStringLiteral("_imageMaskView"));
    platform::UndoManager* undo = window->undoManager();
    QCoreApplication::processEvents();

    // A click on a catalog mask turns masking on with that mask; the cell
    // stays selected.
    QTest::mouseClick(catalog->cell(1), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(photo->IsMasked());
    ASSERT_NE(photo->getMask(), nullptr);
    EXPECT_EQ(photo->getMask()->getData().name(), QStringLiteral("FULLSIZE_Oval.png"));
    EXPECT_EQ(catalog->selectedCell(), catalog->cell(1));
    // The mask came from the catalog, so the custom well must not claim to be current. Just one of
    // the two shows the mask in use, and the file chosen further down turns this round.
    EXPECT_FALSE(custom->cell()->state());
    undo->undo();
    EXPECT_FALSE(photo->IsMasked()) << "masking and its mask are one step";
    EXPECT_EQ(catalog->selectedCell(), nullptr);

    // A file chosen in the open panel is a custom mask; the custom well
    // shows it as the current one.
    const QString file = resources + QStringLiteral("/own mask.png");
    // Saved at 20 by 20, while the catalog masks are 12 by 12. The size seen in the custom well
    // below then proves which picture it shows.
    save(file, Qt::black, 20);
    // The first argument is the open panel's result: 1 for a chosen file, 0 for cancel, as the
    // later calls show. Calling the method directly avoids opening a dialog in the test.
    panel->imageMaskOpenPanelDidEnd(1, file);
    QCoreApplication::processEvents();
    EXPECT_TRUE(photo->IsMasked());
    EXPECT_EQ(wrapper->imageMask().value<platform::Image>().name(),
              QStringLiteral("PREFIX_MASK") + file);
    EXPECT_TRUE(custom->cell()->state());
    EXPECT_EQ(custom->image().size(), QSize(20, 20));
    EXPECT_EQ(catalog->selectedCell(), nullptr);

    // Cancelled, or a file that is no picture: nothing changes.
    const qint64 steps = undo->changeCount();
    // This path names a good mask, so only the result 0 can be the reason for ignoring it. The
    // next call is the other way round, accepted but unreadable.
    panel->imageMaskOpenPanelDidEnd(0, resources + QStringLiteral("/Masks/Images/Heart.png"));
    panel->imageMaskOpenPanelDidEnd(1, damagedFile());
    QCoreApplication::processEvents();
    // Compares the count of undo changes and not just the mask, so a step that changes nothing
    // visible would be noticed too.
    EXPECT_EQ(undo->changeCount(), steps);
    EXPECT_EQ(custom->imageName(), QStringLiteral("PREFIX_MASK") + file);
}

// The masks the build ships fill the catalog, each cell with its thumbnail,
// and a catalog mask masks a picture: the heart keeps the middle and hides
// the corners.
TEST_F(PicturePanes, ShippedMasksFillTheCatalogAndMaskAPicture)
{
    const QString shipped = plenwick::test::tempPath(QStringLiteral("shipped"));
    QDir().mkpath(shipped);
    // The build's mask folder is linked into a resources folder of the test under the name
    // "Masks", and isn't copied. The assertion also fails if a link of that name is already there.
    ASSERT_TRUE(QFile::link(QStringLiteral(PLENWICK_SHIPPED_MASKS), shipped + QStringLiteral("/Masks")));
    // Replaces the two small masks written by SetUp(). It has to come before the panel is created,
    // as the catalog is filled from this path.
    ApplicationBundle::setResourcesPath(shipped);
    CCMainWindowController* window = frontWindow();
    CQVPicture* photo = picture(window, 10);
    select(window, {photo});
    showPanel("image");
    auto* catalog = control<IMaskCatalog>(QStringLiteral("_imageMaskCatalog"));
    const QStringList masks =
        QDir(QStringLiteral(PLENWICK_SHIPPED_MASKS "/Images")).entryList(QDir::Files);
    EXPECT_GE(masks.size(), 24);
    // The expected number comes from the folder itself, so adding a mask doesn't break the test.
    // The line above sets a floor of 24, without which an empty folder would match an empty
    // catalog.
    ASSERT_EQ(catalog->filledCells(), masks.size());
    int heart = -1;
    for (int i = 0; i < catalog->filledCells(); ++i) {
        EXPECT_FALSE(catalog->cell(i)->image().isNull()) << i;
        // The heart is found by its name, because its position depends on what else is in the
        // folder. The start value of -1 turns a missing mask into a failure before cell() is
        // called.
        if (catalog->cell(i)->imageName() == QLatin1String("Heart.png"))
            heart = i;
    }
    ASSERT_GE(heart, 0);
    QTest::mouseClick(catalog->cell(heart), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(photo->IsMasked());
    ASSERT_NE(photo->getMask(), nullptr);
    EXPECT_EQ(photo->getMask()->getData().name(), QStringLiteral("FULLSIZE_Heart.png"));
    const QImage mask = photo->getMask()->getData().pixels();
    ASSERT_FALSE(mask.isNull());
    // What the mask keeps is in its alpha: nearly opaque in the middle, 0 near the two upper
    // corners. Column width - 3 mirrors column 2, so a mask 100 wide is read at 2 and 97.
    EXPECT_GT(qAlpha(mask.pixel(mask.width() / 2, mask.height() / 2)), 250);
    EXPECT_EQ(qAlpha(mask.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(mask.pixel(mask.width() - 3, 2)), 0);
}

TEST_F(PicturePanes, FillWellTakesADroppedOrChosenPictureAndIgnoresUnreadableOnes)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* a = place(window, new CQVFilledBasicShape(10, 30, 40, 30, nullptr));
    CQVComponent* b = place(window, new CQVFilledBasicShape(60, 30, 40, 30, nullptr));
    for (CQVComponent* object : {a, b}) {
        CComponent* wrapper = CComponent::componentWithQVComponent(object);
        // Both objects need a fill of the picture type, or the sheet wouldn't show the pane with
        // the well. These edits come before the undo count is taken and so don't enter into it.
        wrapper->setValueForKey(true, QStringLiteral("hasFill"));
        wrapper->setValueForKey(qint64(fillTypeImage), QStringLiteral("fillingType"));
    }
    select(window, {a, b});
    showPanel("graphic");
    EXPECT_EQ(shownPaneNames().value(1), QStringLiteral("_fillImageView"));
    auto* well = control<IImageView>(QStringLiteral("_fillImageContainer"));
    platform::UndoManager* undo = window->undoManager();
    QCoreApplication::processEvents();
    const qint64 steps = undo->changeCount();
    // Keeps the well's picture as it is before the drop, whatever it is, so the refused file can
    // be compared with that and not with an assumed empty well.
    const QImage before = well->image();

    // A file that cannot be read, dropped: the well and the fill stay.
    QMimeData damaged;
    damaged.setUrls({QUrl::fromLocalFile(damagedFile())});
    EXPECT_FALSE(well->concludeDragOperation(&damaged));
    QCoreApplication::processEvents();
    EXPECT_EQ(well->image(), before);
    EXPECT_EQ(undo->changeCount(), steps);

    // A picture dropped fills both objects in one step.
    QMimeData dropped;
    // The picture is encoded as PNG in memory and dropped as data, where the damaged one was
    // dropped as a file address. PNG loses nothing, so the pixel can be compared exactly with blue
    // afterwards.
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    blue.save(&buffer, "PNG");
    dropped.setData(QStringLiteral("image/png"), png);
    EXPECT_TRUE(well->concludeDragOperation(&dropped));
    QCoreApplication::processEvents();
    for (CQVComponent* object : {a, b}) {
        const auto fill =
            CComponent::componentWithQVComponent(object)->fillImageImage().value<platform::Image>();
        ASSERT_TRUE(fill.isValid());
        EXPECT_EQ(fill.pixels().pixelColor(0, 0), QColor(Qt::blue));
    }
    // Two objects were filled, but the count may rise by only one.
    EXPECT_EQ(undo->changeCount(), steps + 1);

    // The Browse button's file becomes the fill under its file's name.
    const QString file = resources + QStringLiteral("/red.png");
    save(file, Qt::red);
    panel->fillImageOpenPanelDidEnd(1, file);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        CComponent::componentWithQVComponent(a)->fillImageImage().value<platform::Image>().name(),
        QStringLiteral("PREFIX_FILE") + file);
    EXPECT_EQ(well->image().pixelColor(0, 0), QColor(Qt::red));
    panel->fillImageOpenPanelDidEnd(1, damagedFile());
    EXPECT_EQ(well->image().pixelColor(0, 0), QColor(Qt::red));
    // The undo must go from red to blue. Had the damaged file before it left a step of its own,
    // this undo would be spent on that and the well would still be red.
    undo->undo();
    EXPECT_EQ(well->image().pixelColor(0, 0), QColor(Qt::blue));
}

} // namespace

// ---- Text format, data files, titles and barcode scale ---------------------------------------

namespace {

TEST_F(InspectorPanel, TextFormatControlsActOnTheSelectedTextWithUndo)
{
    CCMainWindowController* window = frontWindow();
    auto* text = place(window, new CQVText(10, 10, 200, 40, nullptr, false));
    CComponent* wrapper = CComponent::componentWithQVComponent(text);
    select(window, {text});
    showPanel("text");
    EXPECT_EQ(shownPaneNames().last(), QStringLiteral("_textView"));
    platform::UndoManager* undo = window->undoManager();
    QCoreApplication::processEvents();

    // The alignment cells stand for the list's ids (Justify is 4).
    auto* justify = control<QAbstractButton>(QStringLiteral("_textAlignmentCell3"));
    EXPECT_EQ(justify->toolTip(), QStringLiteral("Justify text"));
    // Clicks near the left edge and not in the centre, because a button with an indicator may not
    // react over its whole width.
    QTest::mouseClick(justify, Qt::LeftButton, {}, QPoint(8, justify->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("textAlignment")), QVariant(qint64(4)));
    EXPECT_TRUE(justify->isChecked());

    auto* sizeField = control<QLineEdit>(QStringLiteral("_textSizeTextField"));
    type(sizeField, QStringLiteral("14"));
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("textFontSize")).toDouble(), 14.0, 1e-6);
    // The field shows the accepted value in its own format, so the typed "14" comes back as "14.0
    // pt".
    EXPECT_EQ(sizeField->text(), QStringLiteral("14.0 pt"));

    // Reads the size from the model and uses it as the base for the button's step of one point,
    // from 14 to 15, and for the undo after it.
    const double size = wrapper->valueForKey(QStringLiteral("textFontSize")).toDouble();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("_textIncSizeButton")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("textFontSize")).toDouble(), size + 1, 1e-6);

    undo->undo();
    EXPECT_NEAR(wrapper->valueForKey(QStringLiteral("textFontSize")).toDouble(), size, 1e-6);
    // Three steps were made: alignment, typed size, size button. The first undo took back the
    // button, and these two take back the size and then the alignment.
    undo->undo();
    undo->undo();
    EXPECT_NE(wrapper->valueForKey(QStringLiteral("textAlignment")), QVariant(qint64(4)));
    EXPECT_FALSE(justify->isChecked());

    // The text colour well answers the text colour question.
    auto* textWell = control<platform::ColorWellButton>(QStringLiteral("_textColorColorWell"));
    // Both questions are answered with yes here, since the text well is a colour well as well. The
    // fill well in the earlier test answers only the general one.
    QTest::mouseClick(textWell, Qt::LeftButton);
    EXPECT_TRUE(panel->isActiveTextColor());
    EXPECT_TRUE(panel->isActiveColor());
    // Closing the colour panel lets the well go.
    platform::ColorPanel::shared()->close();
    EXPECT_FALSE(textWell->well()->isActive());
    EXPECT_FALSE(textWell->isChecked());
    EXPECT_FALSE(panel->isActiveColor());
}

TEST_F(InspectorPanel, DataFilePaneShowsTheFileItsColumnAndTheCount)
{
    CCMainWindowController* window = frontWindow();
    auto* first = static_cast<CQVFileField*>(place(window, new CQVFileField(nullptr)));
    auto* second = static_cast<CQVFileField*>(place(window, new CQVFileField(nullptr)));
    // The path is only carried as text and no file is opened, so it needn't exist. It is long so
    // that the label has something to shorten, while its text and tool tip must still give the
    // whole path.
    const QString file = QStringLiteral("/data/a rather long name of a list of names.csv");
    first->setQVOpenFileDataOptions(QVOpenFileDataOptions(file, QStringLiteral(","), 2, 4, false));
    // Three values are handed over directly, and the count shown below is the length of this list.
    first->setDataArray(
        QVariantList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    second->setQVOpenFileDataOptions(QVOpenFileDataOptions(file, QStringLiteral(","), 3, 4, false));
    select(window, {first});
    showPanel("text");
    EXPECT_EQ(shownPaneNames().value(1), QStringLiteral("_textFieldsFromFileView"));
    auto* name = control<QLabel>(QStringLiteral("_textFieldsFileDataNameTextField"));
    auto* column = control<QLabel>(QStringLiteral("_textFieldsFileDataColumnLabel"));
    auto* count = control<QLabel>(QStringLiteral("_textFieldsFileDataFileQtyLabel"));
    QCoreApplication::processEvents();
    EXPECT_EQ(name->text(), file);
    EXPECT_EQ(name->toolTip(), file);
    EXPECT_EQ(column->text(), QStringLiteral("Column: 2"));
    EXPECT_EQ(count->text(), QStringLiteral("3 values accepted"));
    // Two fields on other columns: no column shown.
    select(window, {first, second});
    // The two fields name the same file but read columns 2 and 3. Each label is judged on its own:
    // the common file stays and the differing column is blank.
    EXPECT_TRUE(column->text().isEmpty());
    EXPECT_EQ(name->text(), file);
}

TEST_F(InspectorPanel, PhotoTitleTableShowsTheTitlesOfTheSelectedField)
{
    CCMainWindowController* window = frontWindow();
    CQVComponent* titles = place(window, new CQVPhotosTitleField(nullptr));
    CQVComponent* plain = box(window, 10, 80);
    select(window, {titles});
    showPanel("text");
    EXPECT_EQ(shownPaneNames().value(1), QStringLiteral("_photosTitleView"));
    auto* table = control<QTableView>(QStringLiteral("_photosTitleTable"));
    auto* model = qobject_cast<ComponentTitleTableModel*>(table->model());
    ASSERT_NE(model, nullptr);
    // Compares pointers, which works because asking for the wrapper of the same object gives back
    // the cached one and not a new wrapper.
    EXPECT_EQ(model->component(), CComponent::componentWithQVComponent(titles));
    select(window, {plain});
    panel->resizeWindowAndSetSubviews();
    // With the title field no longer selected the table's model must drop it. Otherwise it would
    // go on pointing to an object that isn't being inspected.
    EXPECT_EQ(model->component(), nullptr);
}

TEST_F(InspectorPanel, BarcodeScaleIsLimitedByTheConstrainedBarcodesOnly)
{
    CCMainWindowController* window = frontWindow();
    auto* ean = static_cast<CQVBarCode*>(place(window, new CQVBarCode(barcodeTypeEAN13, 20, 20)));
    auto* code128 =
        static_cast<CQVBarCode*>(place(window, new CQVBarCode(barcodeTypeCode128, 20, 90)));
    auto* loose =
        static_cast<CQVBarCode*>(place(window, new CQVBarCode(barcodeTypeCode39, 20, 160)));
    ean->getBarcode()->setConstrainStandard(true);
    code128->getBarcode()->setConstrainStandard(true);
    // This barcode is selected together with the others but must have no say in the limits. If it
    // counted, its own ratios could narrow the range checked below.
    loose->getBarcode()->setConstrainStandard(false);
    showPanel("text");
    select(window, {ean, code128, loose});
    // The scale is a module width over the nominal one. A minimum of 8 with a nominal width of 10,
    // say, allows scaling down to 0.8.
    auto ratio = [](const CQVBarCode* barcode, bool minimum) {
        const Barcode* s = barcode->barcode();
        return (minimum ? s->minModuleWidth() : s->maxModuleWidth()) / s->moduleWidthNominal();
    };
    auto* stepper = control<QDoubleSpinBox>(QStringLiteral("_barcodeScaleStepper"));
    // Both constrained barcodes must stay within their standard, so the larger minimum and the
    // smaller maximum apply, as with the width limits on the geometry sheet.
    EXPECT_NEAR(stepper->minimum(), std::max(ratio(ean, true), ratio(code128, true)), 1e-9);
    EXPECT_NEAR(stepper->maximum(), std::min(ratio(ean, false), ratio(code128, false)), 1e-6);
    // The unconstrained one alone: no limit beyond the field's own.
    select(window, {loose});
    // Selecting the unconstrained one alone must also undo the limits left from the previous
    // selection. The upper bound is only checked to be very large, so its exact value may change.
    EXPECT_EQ(stepper->minimum(), 0.0);
    EXPECT_GT(stepper->maximum(), 1000.0);
}

} // namespace
