// Editing on the canvas of a real document window, with the application's
// menu bar and the real wrappers and text editors: each case performs the
// user's gesture as Qt delivers it (press, moves, release on the canvas
// widget, clicks on menus and buttons) and checks what the design holds
// afterwards.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "app/ui/MainMenu.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCDocScrollView.h"
#include "canvas/ui/CCModeCell.h"
#include "canvas/ui/CCToolMode.h"
#include "canvas/ui/CDocView.h"
#include "contacts/ui/CCSmartFieldEditor.h"
#include "inspector/AComponent.h"
#include "inspector/CComponent.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CMainWindowController.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPicture.h"
#include "objects/CQVSmartField.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/TextAttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/text/TextTab.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/Binder.h"
#include "platform/ui/TextEditingView.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/WrappedWindowFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"
#include "text/ui/CCFieldEditor.h"
#include "text/ui/CCRulerView.h"
#include "text/ui/CCTextView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cmath>

namespace attr = platform::text::attr;

namespace {

class CanvasEditing : public plenwick::test::WrappedWindowFixture
{
protected:
    void SetUp() override
    {
        WrappedWindowFixture::SetUp();
        // Card documents get the product window, as in the application.
        CMainWindowController::registerWindowController();
        AComponent::install();
        CCTextView::registerAsTextBlockEditor();
        CCFieldEditor::sharedEditor();
        CCSmartFieldEditor::install();
        menu.reset(MainMenu::createMainMenu(MainMenuSources()));
        CCMainWindowController::setWindowDecorator(
            [this](CCMainWindowController& window) { menu->installMenuBar(&window); });

        document = openDocument();
        window = windowOf(document);
        ASSERT_TRUE(window && window->qvView());
        ASSERT_TRUE(activate(window));
        canvas = window->documentView();
        qv = window->qvView();
        model = window->qvDocument();
        undo = window->undoManager();
        ASSERT_TRUE(canvas && qv && model && undo);
        canvas->setFocus();
    }
    void TearDown() override
    {
        for (QMenu* open : findOpenMenus())
            open->hide();
        WrappedWindowFixture::TearDown();
        CCMainWindowController::setWindowDecorator({});
        menu.reset();
        QCoreApplication::processEvents();
    }
    static QList<QMenu*> findOpenMenus()
    {
        QList<QMenu*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                open << m;
        return open;
    }

    // ---- Gestures on the canvas, page points in, events as Qt sends them.
    QPoint at(double x, double y) const
    {
        const QPointF p = canvas->viewTransform().toWidget(QPointF(x, y));
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }
    void send(QEvent::Type type, const QPoint& point, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), canvas->mapToGlobal(QPointF(point)), button,
                          buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void hover(const QPoint& p) { send(QEvent::MouseMove, p, Qt::NoButton); }
    void press(const QPoint& p, Qt::KeyboardModifiers m = {})
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, m);
    }
    void move(const QPoint& p, Qt::KeyboardModifiers m = {})
    {
        send(QEvent::MouseMove, p, Qt::LeftButton, m);
    }
    void release(const QPoint& p, Qt::KeyboardModifiers m = {})
    {
        send(QEvent::MouseButtonRelease, p, Qt::NoButton, m);
        QCoreApplication::processEvents();
    }
    void click(const QPoint& p, Qt::KeyboardModifiers m = {})
    {
        hover(p);
        press(p, m);
        release(p, m);
    }
    void drag(const std::vector<QPoint>& points, Qt::KeyboardModifiers m = {})
    {
        hover(points.front());
        press(points.front(), m);
        for (size_t i = 1; i < points.size(); ++i)
            move(points[i], m);
        release(points.back(), m);
    }
    void doubleClick(const QPoint& p)
    {
        hover(p);
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        release(p);
    }
    // One undo group per event-loop turn, as in the running program.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // ---- The menu bar.
    // An item's title as the menu shows it ("&&" is one ampersand).
    static QString shownText(const QAction* a)
    {
        QString text = a->text();
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    QAction* menuItem(const QStringList& path) const
    {
        QList<QAction*> level;
        for (QMenu* m : menu->menus())
            level << m->menuAction();
        QAction* found = nullptr;
        for (const QString& title : path) {
            found = nullptr;
            for (QAction* a : level) {
                if (shownText(a) == title || a->text() == title) {
                    found = a;
                    break;
                }
            }
            if (!found)
                return nullptr;
            level = found->menu() ? found->menu()->actions() : QList<QAction*>();
        }
        return found;
    }
    // Validates the item as opening its menu would, then chooses it.
    static void choose(QAction* item)
    {
        ASSERT_NE(item, nullptr);
        platform::ActionRouter::shared()->validateAll();
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }
    // Clicks the item of a popped-up menu.
    static void clickItem(QMenu* popup, QAction* item)
    {
        ASSERT_TRUE(popup && item);
        ASSERT_EVENTUALLY(popup->isVisible()) << "the menu did not pop up";
        const QPoint centre = popup->actionGeometry(item).center();
        QTest::mouseMove(popup, centre);
        QTest::mouseClick(popup, Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }

    CQVComponent* place(CQVComponent* object)
    {
        model->AddObject(object, 0, false, false, 0, nullptr);
        canvas->setNeedsDisplay(true);
        return object;
    }
    CQVComponent* shape(double x, double y, double w, double h)
    {
        CQVComponent* made =
            CQVComponentFactory::make(CQVComponentFactory::classFilledBasicShape, &model->getDefBox())
                .release();
        made->setType(compType(1));
        made->SetOrigin(x, y);
        made->SetSize(w, h);
        return place(made);
    }
    const CQVComponent::ComponentList& layer() const { return model->GetComponents(0, false, false, 0); }
    QRectF bounds(const CQVComponent* o) const
    {
        return QRectF(o->GetOriginX(), o->GetOriginY(), o->GetSizeX(), o->GetSizeY());
    }

    std::unique_ptr<MainMenu> menu;
    CDocument* document = nullptr;
    CCMainWindowController* window = nullptr;
    CDocView* canvas = nullptr;
    CQVCoreView* qv = nullptr;
    CQVCoreDoc* model = nullptr;
    platform::UndoManager* undo = nullptr;
};

// The look of new text: the default text style's, not the shapes' filled
// background and grey text.
void expectTextStyle(const CQVComponent* text, const CQVCoreDoc& model)
{
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsFilled(), model.getDefText().IsFilled()) << "background as the text style";
    EXPECT_NE(text->IsFilled(), model.getDefBox().IsFilled()) << "not the shapes' fill";
    ASSERT_TRUE(text->GetTextColor() && model.getDefText().GetTextColor());
    EXPECT_EQ(text->GetTextColor()->getData(), model.getDefText().GetTextColor()->getData());
}

// The bounds of the dark pixels of the area.
QRect inkBounds(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The lowest row of ink that runs unbroken for most of the ink's width: the
// underline (glyphs leave gaps between letters); -1 without one.
int underlineRow(const QImage& image, const QRect& area)
{
    const QRect ink = inkBounds(image, area);
    for (int y = ink.bottom(); y >= ink.top(); --y) {
        int run = 0;
        int longest = 0;
        for (int x = ink.left(); x <= ink.right(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > ink.width() * 9 / 10)
            return y;
    }
    return -1;
}

} // namespace

TEST_F(CanvasEditing, NamedTextToolKeepsTheChosenCategoryAndTakesTheTextStyle)
{
    QToolButton* textTool = window->toolPalette()->cellWithRepresentedObject(1);
    ASSERT_NE(textTool, nullptr);
    QTest::mouseClick(textTool, Qt::LeftButton);
    ASSERT_EQ(qv->getToolMode(), toolModeTextField);

    press(at(40, 40));
    release(at(40, 40));
    auto* text = dynamic_cast<CQVNamedText*>(qv->getOperObject());
    ASSERT_NE(text, nullptr);
    QMenu* categories = CCDocView::categoryMenu();
    QAction* lastName = nullptr;
    for (QAction* item : categories->actions())
        if (item->data().toInt() == 18)
            lastName = item;
    QList<int> chosen;
    QObject::connect(categories, &QMenu::triggered, canvas,
                     [&chosen](QAction* item) { chosen << item->data().toInt(); });
    ASSERT_NO_FATAL_FAILURE(clickItem(categories, lastName));
    settle();
    EXPECT_EQ(chosen, QList<int>{18}) << "the click chose the item";

    EXPECT_FALSE(categories->isVisible());
    ASSERT_EQ(layer().size(), 1u);
    EXPECT_EQ(int(layer().front()->GetTextCategory()), 18) << "the page holds the chosen category";
    EXPECT_EQ(qv->getToolMode(), toolModeSelect) << "the tool falls back once the menu is gone";
    expectTextStyle(layer().front(), *model);
    layer().front()->endEditText();
}

TEST_F(CanvasEditing, DateAndTimeFromTheInsertMenuTakesTheTextStyle)
{
    choose(menuItem({"Insert", "Date & Time…"}));
    auto* editor = window->findChild<CCSmartFieldEditor*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EVENTUALLY(editor->isVisible()) << "the field editor was not shown";
    QPushButton* ok = nullptr;
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
            ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();

    ASSERT_EQ(layer().size(), 1u);
    const CQVComponent* field = layer().front();
    EXPECT_NE(dynamic_cast<const CQVSmartField*>(field), nullptr);
    expectTextStyle(field, *model);
}

TEST_F(CanvasEditing, ShiftOnAGroupHandleResizesTheWholeSelection)
{
    CQVComponent* a = shape(40, 40, 40, 20);
    CQVComponent* b = shape(100, 70, 40, 20);
    click(at(60, 50));
    click(at(120, 80), Qt::ShiftModifier);
    settle();
    ASSERT_EQ(qv->selection().size(), 2u);

    // The bottom-right handle of the box around both, Shift held throughout.
    drag({at(140, 90), at(150, 95), at(160, 100)}, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(qv->selection().size(), 2u) << "no object left the selection";
    EXPECT_NEAR(bounds(b).right(), 160, 1.0) << "the group's corner follows the pointer";
    EXPECT_NEAR(bounds(a).left(), 40, 1e-6);
    EXPECT_GT(bounds(a).width(), 40.0) << "both objects are resized with the box";
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(bounds(a), QRectF(40, 40, 40, 20));
    EXPECT_EQ(bounds(b), QRectF(100, 70, 40, 20));
}

TEST_F(CanvasEditing, AGuidelinePressedBesideItsZoneIsDraggedAsAGuideline)
{
    window->setShowLayoutElements(true);
    auto* g = new CQVLayoutGuideline(guidelineHorizontal, 60.0);
    qv->AddLayoutGuideline(g);
    canvas->setNeedsDisplay(true);
    QCoreApplication::processEvents();
    const double pixel = 1.0 / canvas->convertToPoint(1.0);
    // Three screen pixels off the line: outside its 2.25-pixel cursor zone,
    // inside the controller's 4.5-pixel pick.
    const double beside = 60.0 + 3.0 * pixel;

    drag({at(100, beside), at(100, beside + 5), at(100, 80 + 3.0 * pixel)});
    settle();
    EXPECT_NEAR(g->getPosition(), 80.0, 2 * pixel);
    ASSERT_TRUE(undo->canUndo()) << "the move is an undo step";
    undo->undo();
    EXPECT_DOUBLE_EQ(g->getPosition(), 60.0);

    // Dragged off the visible canvas it is deleted, undoably.
    QAbstractScrollArea* area = window->scrollView();
    ASSERT_NE(area, nullptr);
    const QPoint above = canvas->mapFrom(area->viewport(), QPoint(area->viewport()->width() / 2, -20));
    drag({at(100, beside), at(100, beside + 5), above});
    settle();
    EXPECT_TRUE(qv->GetLayoutGuidelines().empty()) << "dropped off the canvas";
    undo->undo();
    ASSERT_EQ(qv->GetLayoutGuidelines().size(), 1u);
    EXPECT_DOUBLE_EQ(qv->GetLayoutGuidelines().front()->getPosition(), 60.0);
}

TEST_F(CanvasEditing, ANewGuidelineFollowsThePointer)
{
    window->guidelineHMode();
    drag({at(100, 50), at(100, 55), at(100, 90)});
    settle();
    ASSERT_EQ(qv->GetLayoutGuidelines().size(), 1u);
    const double pixel = 1.0 / canvas->convertToPoint(1.0);
    EXPECT_NEAR(qv->GetLayoutGuidelines().front()->getPosition(), 90.0, 2 * pixel);
}

TEST_F(CanvasEditing, VerticalTextFrameToolSizesTheFrameAndStartsEditing)
{
    window->verticalTextExtMode();
    drag({at(20, 20), at(60, 40), at(120, 70)});
    settle();
    ASSERT_EQ(layer().size(), 1u);
    auto* frame = dynamic_cast<CQVTextExt*>(layer().front());
    ASSERT_NE(frame, nullptr);
    const double pixel = 1.0 / canvas->convertToPoint(1.0);
    EXPECT_NEAR(frame->GetSizeX(), 100, 2 * pixel) << "spans from the press to the pointer";
    EXPECT_NEAR(frame->GetSizeY(), 50, 2 * pixel);
    EXPECT_TRUE(frame->isEditing());
    EXPECT_EQ(qv->getToolMode(), toolModeSelect);
    frame->endEditText();
}

TEST_F(CanvasEditing, AFileDropThatAlsoCarriesItsPathAsTextBecomesAPicture)
{
    const QString path = plenwick::test::tempPath(QStringLiteral("dropped.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);

    const QPointF point = at(60, 60);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent over(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &over);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &drop);
    settle();

    const auto objects = layer();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NE(dynamic_cast<const CQVPicture*>(objects.front()), nullptr)
        << "a picture, not a text box of the path";
}

TEST_F(CanvasEditing, ChangeLayoutMarksTheDesignEditedAndUndoesInOneStep)
{
    const QSizeF before(model->GetLabelSizeX(), model->GetLabelSizeY());
    ASSERT_FALSE(document->isDocumentEdited());
    choose(menuItem({"File", "Change Layout…"}));
    CDefinedLayoutController* chooser = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<CDefinedLayoutController*>(w))
            chooser = found;
    ASSERT_NE(chooser, nullptr);
    ASSERT_EVENTUALLY(chooser->isVisible()) << "the layout chooser was not shown";

    // The first stock of another card size.
    QTableView* table = chooser->tableView(LayoutChooserModel::TabPredefined);
    ASSERT_NE(table, nullptr);
    int row = -1;
    for (int r = 0; r < table->model()->rowCount() && row < 0; ++r) {
        table->selectRow(r);
        const std::optional<CTemplateFormat> layout = chooser->getSelectedFormat();
        if (layout && std::abs(layout->getWidth() - before.width()) > 1 &&
            std::abs(layout->getWidth() - before.height()) > 1)
            row = r;
    }
    ASSERT_GE(row, 0) << "a stock of another size is offered";
    table->scrollTo(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(row, 0)).center());
    const CTemplateFormat chosen = *chooser->getSelectedFormat();
    QPushButton* ok = nullptr;
    for (QPushButton* b : chooser->findChildren<QPushButton*>())
        if (b->objectName() == QLatin1String("btnOK"))
            ok = b;
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    settle();

    EXPECT_DOUBLE_EQ(std::max(model->GetLabelSizeX(), model->GetLabelSizeY()),
                     std::max(chosen.getWidth(), chosen.getHeight()));
    EXPECT_TRUE(document->isDocumentEdited()) << "closing now asks first";
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Change Layout"));
    undo->undo();
    EXPECT_DOUBLE_EQ(model->GetLabelSizeX(), before.width());
    EXPECT_DOUBLE_EQ(model->GetLabelSizeY(), before.height());
    EXPECT_FALSE(document->isDocumentEdited());
    undo->redo();
    EXPECT_DOUBLE_EQ(std::max(model->GetLabelSizeX(), model->GetLabelSizeY()),
                     std::max(chosen.getWidth(), chosen.getHeight()));
}

TEST_F(CanvasEditing, TextEditingGetsTheRulerWithItsMarkersAndTabMenu)
{
    auto* text = new CQVTextExt(40, 40, 160, 60);
    text->SetAttributedString(platform::text::TextStorage(
        QStringLiteral("one\ttwo"), model->getDefText().GetFontAttr(nullptr)));
    place(text);
    CCRulerView* ruler = window->scrollView()->horizontalRulerView();
    ASSERT_TRUE(ruler && ruler->isVisible());
    const platform::IRulerClient* canvasClient = ruler->clientView();
    ASSERT_NE(canvasClient, nullptr) << "the canvas's rulers";
    EXPECT_TRUE(ruler->markers().isEmpty());

    doubleClick(at(60, 55));
    ASSERT_TRUE(text->isEditing());
    auto* editor = qobject_cast<platform::TextEditingView*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ruler->clientView(), static_cast<platform::IRulerClient*>(editor));
    EXPECT_GE(ruler->markers().size(), 3) << "the indent markers of the paragraph";

    // A right click on an empty stretch of the ruler offers the tab menu;
    // "Center Tab" adds a centre tab there.
    const double x = ruler->rulerLocationForClientLocation(
        editor->mapFrom(canvas, at(120, 45)).x() / editor->rulerClientScale());
    const QPoint onRuler(int(std::lround(x)), int(ruler->baselineLocation()) - 4);
    QContextMenuEvent request(QContextMenuEvent::Mouse, onRuler, ruler->mapToGlobal(onRuler));
    QApplication::sendEvent(ruler, &request);
    QMenu* tabs = ruler->contextMenu();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickItem(tabs, tabs->actions().value(2)));
    settle();
    const auto style = text->GetAttributedString().attributesAt(0).paragraphStyle();
    ASSERT_TRUE(style.has_value());
    bool centre = false;
    for (const platform::text::TextTab& tab : style->tabStops)
        centre = centre || tab.type() == platform::text::TextTab::Type::Center;
    EXPECT_TRUE(centre) << "the menu's choice reached the text";

    // A click beside the text ends editing: the rulers serve the canvas
    // again, without markers.
    click(at(230, 130));
    settle();
    EXPECT_FALSE(text->isEditing());
    EXPECT_EQ(ruler->clientView(), canvasClient);
    EXPECT_TRUE(ruler->markers().isEmpty());
}

TEST_F(CanvasEditing, SuperscriptRaisesASelectedFrameAndKeepsItsUnderline)
{
    auto* frame = new CQVTextExt(40, 40, 160, 60);
    frame->SetStroked(false);
    frame->SetInsetOffset(8);
    platform::text::TextAttributes style = model->getDefText().GetFontAttr(nullptr);
    style.insert(attr::Font, QVariant::fromValue(QFont(QStringLiteral("DejaVu Sans"), 20)));
    frame->SetAttributedString(platform::text::TextStorage(QStringLiteral("Higher"), style));
    place(frame);
    click(at(60, 60));
    settle();
    ASSERT_EQ(qv->selection().size(), 1u);
    // The canvas's own picture inside the frame, clear of its handles.
    const QRect inside(at(44, 44), at(196, 96));
    const auto shown = [this] { return canvas->grab().toImage(); };

    choose(menuItem({"Format", "Font", "Underline"}));
    settle();
    ASSERT_NE(frame->GetAttributedString().attributesAt(0).underlineStyle(), 0);
    const QImage before = shown();
    const QRect inkBefore = inkBounds(before, inside);
    const int lineBefore = underlineRow(before, inside);
    ASSERT_FALSE(inkBefore.isEmpty()) << "the text is drawn";
    ASSERT_GE(lineBefore, 0) << "the underline is drawn";

    choose(menuItem({"Format", "Font", "Baseline", "Superscript"}));
    settle();
    const platform::text::TextAttributes after = frame->GetAttributedString().attributesAt(0);
    EXPECT_DOUBLE_EQ(after.baselineOffset(), 4.0);
    EXPECT_NE(after.underlineStyle(), 0) << "the underline is kept";
    const QImage raised = shown();
    const QRect inkAfter = inkBounds(raised, inside);
    const double rise = 4.0 * canvas->convertToPoint(1.0);
    EXPECT_NEAR(inkAfter.top(), inkBefore.top() - rise, 1.5) << "four points higher";
    EXPECT_NEAR(inkAfter.left(), inkBefore.left(), 1.0);
    const int lineAfter = underlineRow(raised, inside);
    ASSERT_GE(lineAfter, 0) << "the underline is still drawn";
    EXPECT_NEAR(lineAfter, lineBefore - rise, 1.5) << "and rises with the text";

    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    settle();
    EXPECT_DOUBLE_EQ(frame->GetAttributedString().attributesAt(0).baselineOffset(), 0.0);
    EXPECT_EQ(inkBounds(shown(), inside), inkBefore);
}

// An autosave writes the records of the objects that did not change as it
// kept them from the autosave before; what the mouse and the menus did to
// the others reaches the file all the same.
TEST_F(CanvasEditing, AnAutosaveAfterMouseAndMenuEditsWritesTheDesignAsItIs)
{
    CQVComponent* first = shape(40, 40, 60, 40);
    shape(160, 40, 60, 40);
    // A picture as the window inserts it: its file copied into the temporary
    // folder, which the picture refers to.
    const QString photo = plenwick::test::tempPath(QStringLiteral("autosaved-photo.png"));
    QImage pixels(8, 6, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    ASSERT_TRUE(pixels.save(photo));
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(photo, QFileInfo(photo).fileName()));
    auto* picture = new CQVPicture();
    picture->SetObjectData(QVariant::fromValue(platform::Image::fromFile(photo)));
    picture->setDataRef(
        CDDString(QDir(CCEnvironment::tempPath()).filePath(QFileInfo(photo).fileName())));
    picture->SetOrigin(40, 120);
    picture->SetSize(60, 45);
    place(picture);
    settle();

    const QString package = plenwick::test::tempPath(QStringLiteral("autosaved.bcard"));
    QString error;
    ASSERT_TRUE(document->saveAs(package, CAEnvironment::productDocumentType(), &error))
        << error.toStdString();
    // Undo and Redo are titled with the step they take back or again.
    const auto editItemStartingWith = [&](const QString& title) -> QAction* {
        platform::ActionRouter::shared()->validateAll();
        QAction* edit = menuItem({"Edit"});
        for (QAction* item : edit && edit->menu() ? edit->menu()->actions() : QList<QAction*>())
            if (shownText(item).startsWith(title))
                return item;
        return nullptr;
    };
    const auto autosaveMatchesTheDesign = [&] {
        settle();
        QString saveError;
        ASSERT_TRUE(document->autosaveInPlace(&saveError)) << saveError.toStdString();
        QFile stored(package + QStringLiteral("/doc.thread"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const std::optional<platform::FileWrapper> fresh = document->packageWrapper(&saveError);
        ASSERT_TRUE(fresh) << saveError.toStdString();
        EXPECT_EQ(platform::plist::read(stored.readAll()).value,
                  platform::plist::read(*fresh->file(QStringLiteral("doc.thread"))).value);
    };
    autosaveMatchesTheDesign();

    const struct
    {
        const char* name;
        std::function<void()> gesture;
    } steps[] = {
        {"a click on the first shape, then Add Shadow",
         [&] {
             click(at(70, 60));
             choose(menuItem({"Format", "Add Shadow"}));
         }},
        {"a drag of the shape", [&] { drag({at(70, 60), at(80, 70), at(100, 90)}); }},
        {"Undo", [&] { choose(editItemStartingWith(QStringLiteral("Undo"))); }},
        {"Redo", [&] { choose(editItemStartingWith(QStringLiteral("Redo"))); }},
        {"Duplicate", [&] { choose(menuItem({"Edit", "Duplicate"})); }},
        {"Send to Back", [&] { choose(menuItem({"Format", "Send to Back"})); }},
        {"a shift-click on the second shape, then Align Left Edges",
         [&] {
             click(at(190, 60), Qt::ShiftModifier);
             choose(menuItem({"Format", "Align", "Left Edges"}));
         }},
        {"a click on the picture, then Tile",
         [&] {
             click(at(70, 140));
             choose(menuItem({"Format", "Image", "Tile"}));
         }},
        {"Original Size", [&] { choose(menuItem({"Format", "Image", "Original Size"})); }},
        {"Delete", [&] { choose(menuItem({"Edit", "Delete"})); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.gesture();
        autosaveMatchesTheDesign();
    }
    EXPECT_TRUE(first->HasShadow());
    EXPECT_EQ(picture->GetDataPlacing(), placingTiles);
}
