// The pages preview panel of a shown document window, driven with real
// mouse and drag events: the thumbnail list's selection clicks and drag
// threshold, reordering pages by dragging them within the list, copying
// pages into another window's list, drag data that names pages that do not
// exist or a window that is gone, and the master-page view with its remove
// button, its context menu and its notifications.

#include "document/CDocument.h"
#include "canvas/CQVCoreView.h"
#include "drawing/CDDColor.h"
#include "mainwindow/ui/CCDocMasterPagePreviewView.h"
#include "mainwindow/ui/CCDocPagesPreviewCatalog.h"
#include "mainwindow/ui/CCDocPagesPreviewCell.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCDocPagesPreviewView.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/PagePreviewDragData.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVFilledBasicShape.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/DocumentWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Counts the warnings that contain a text, while it lives.
class WarningCounter
{
public:
    // The text and count are static because Qt's message handler is a plain function pointer that
    // carries no object. Two counters alive at once would therefore share them, which is why the
    // tests keep each counter in a small block.
    explicit WarningCounter(const char* text)
    {
        s_text = QString::fromLatin1(text);
        s_count = 0;
        // The handler goes in last, once the text and count are set, and the one it replaces is
        // kept for the destructor to put back.
        m_previous = qInstallMessageHandler(&WarningCounter::handler);
    }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    // The message type is not looked at, so a debug message with the text counts as well. Nothing
    // is passed on to the previous handler, so messages stay out of the output while a counter
    // lives.
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (message.contains(s_text))
            ++s_count;
    }
    static inline QString s_text;
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// `buttons` is the state after the event, as Qt reports it: the left button for a press or a
// dragging move, none for a release. The event is handled before this returns.
void mouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt names no causing button for a move; the held ones appear only in `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Delivers a drag's data to a list as the drag machinery would: enter,
// move to the point, drop. Answers the action of the drop.
Qt::DropAction deliverDrag(QWidget* target, const QMimeData* data, const QPointF& at)
{
    // Both actions are offered, so the action that comes back is the list's own choice and tests
    // can check it.
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the enter gets no move and no drop, so IgnoreAction here means the
    // data was turned away at the door.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Opens one document window with its pages panel shown and borrows the window's model and undo
// manager. The helpers mark pages so that their order can be read back, and turn row numbers into
// mouse events at the cell centres.
class PagesPreview : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        document = openDocument(true);
        window = windowOf(document);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->documentPagesPreviewController(), nullptr);
        window->setPagesPreviewPanelVisible(true);
        doc = window->qvDocument();
        undo = window->undoManager();
        endEvent();
    }

    void TearDown() override
    {
        // The drag runner is static and the tests' lambdas capture locals by reference, so it is
        // cleared before the next test could call into a dead stack frame.
        CCDocPagesPreviewCatalog::setDragRunner({});
        DocumentWindowFixture::TearDown();
    }

    static void endEvent() { QCoreApplication::processEvents(); }

    static CCDocPagesPreviewCatalog* pagesList(CCMainWindowController* w)
    {
        return w->documentPagesPreviewController()->documentPreviewView()->documentPagesPreview();
    }
    CCDocPagesPreviewCatalog* pagesList() const { return pagesList(window); }
    CCDocMasterPagePreviewView* masterView() const
    {
        return window->documentPagesPreviewController()->masterPagePreviewView();
    }

    // Pages until there are `count`, each with one object whose x is its
    // number, then page 0 current.
    void makeMarkedPages(int count)
    {
        while (doc->getSidesCount(false) < count)
            window->addPage();
        // The marker's x is the page number, so page 3 holds an object at x 3 and keeps it
        // wherever the page moves; order() reads it back.
        for (int page = 0; page < count; ++page)
            doc->AddObject(new CQVComponent(page, 0, 5, 5), page, false, false, 0, nullptr);
        window->setCurrentSide(0);
        endEvent();
        // The event pass above closes the open undo step first. With the stack then empty, a test
        // can undo once and use canUndo() to prove that its action was a single step.
        undo->removeAllActions();
    }
    // The pages by the numbers they had when marked.
    QList<int> order() const
    {
        QList<int> result;
        for (int page = 0; page < doc->getSidesCount(false); ++page) {
            // The first object's x identifies the page. A page without objects gives -1, which no
            // marked page has, so a lost marker shows up in the comparison.
            const CQVCoreDoc::ComponentList& objects = doc->GetComponents(page, false, false, 0);
            result << (objects.empty() ? -1 : int(objects.front()->GetOriginX()));
        }
        return result;
    }

    static QPointF centreOf(CCDocPagesPreviewCatalog* list, int row)
    {
        return list->cellFrameAtRow(row).center();
    }
    static void click(CCDocPagesPreviewCatalog* list, int row,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = centreOf(list, row);
        mouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        mouse(list, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
        endEvent();
    }
    // Press on the row, move by the offset, release there.
    static void pressMoveRelease(CCDocPagesPreviewCatalog* list, const QPointF& at,
                                 const QPointF& offset)
    {
        mouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(list, QEvent::MouseMove, at + offset, Qt::LeftButton);
        mouse(list, QEvent::MouseButtonRelease, at + offset, Qt::NoButton);
        endEvent();
    }

    static QColor thumbnailCentre(CCDocPagesPreviewCell* cell)
    {
        const QImage& image = cell->image();
        // A missing image gives the default colour, whose channels are all 0, so comparing it with
        // white, blue or red fails instead of reading a pixel that is not there.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    CDocument* document = nullptr;
    CCMainWindowController* window = nullptr;
    CQVCoreDoc* doc = nullptr;
    platform::UndoManager* undo = nullptr;
};

// Makes a shape as large as side 0 of the chosen kind, so the middle pixel of a thumbnail shows
// its colour. The shape comes back as a raw pointer for the caller to hand to the document.
CQVFilledBasicShape* filledCard(const CQVCoreDoc* doc, const QColor& colour, bool master)
{
    const double w = doc->getDocumentSizeX(0, master);
    const double h = doc->getDocumentSizeY(0, master);
    auto* shape = new CQVFilledBasicShape(0, 0, w, h, nullptr);
    shape->SetFilled(true);
    const CDDColor fill(colour);
    shape->SetFillColor(&fill);
    return shape;
}

bool near(const QColor& a, const QColor& b)
{
    // The tolerance absorbs small shifts from drawing and scaling, yet keeps the test colours
    // apart: blue and white differ by 255 in red and green, far above 40.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_F(PagesPreview, TheListsShowOneLabelledThumbnailPerSide)
{
    CCDocPagesPreviewCatalog* list = pagesList();
    ASSERT_EQ(list->numberOfRows(), 2);
    EXPECT_EQ(list->cellFrameAtRow(0).size(), QSizeF(88, 88));
    EXPECT_EQ(list->cellAtRow(0)->label(), QStringLiteral("1."));
    EXPECT_EQ(list->cellAtRow(1)->label(), QStringLiteral("2."));
    EXPECT_EQ(list->cellAtRow(0)->state(), 1);
    EXPECT_EQ(list->cellAtRow(1)->state(), 0);

    // Page 1 shows its master page beneath its own (empty) layers.
    doc->addMasterPageAt(-1);
    // The blue card goes on the master page only, and only page 1 is given that master. Page 0
    // serves as the control and has to stay white.
    doc->AddObject(filledCard(doc, Qt::blue, true), 0, true, true, 0, nullptr);
    window->setMasterPageForPage(1, 0);
    ASSERT_EQ(list->numberOfRows(), 2);
    // The thumbnails are drawn right here instead of waiting for the list to paint them, so the
    // pixels can be read at once.
    list->cellAtRow(1)->initImage();
    list->cellAtRow(0)->initImage();
    const QImage& thumbnail = list->cellAtRow(1)->image();
    ASSERT_FALSE(thumbnail.isNull());
    // The longer side fills the preview square: an 88-point cell less 10 on each side leaves 68.
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 68);
    EXPECT_TRUE(near(thumbnailCentre(list->cellAtRow(1)), Qt::blue));
    EXPECT_TRUE(near(thumbnailCentre(list->cellAtRow(0)), Qt::white));

    window->addPage();
    EXPECT_EQ(list->numberOfRows(), 3);
    EXPECT_EQ(list->cellAtRow(2)->label(), QStringLiteral("3."));

    doc->addMasterPageAt(-1);
    window->switchToMasterPagePreview();
    EXPECT_EQ(window->pagesPreviewTabView()->currentWidget()->objectName(),
              QStringLiteral("masterpage_preview"));
    CCDocPagesPreviewCatalog* masters = masterView()->masterPagesPreview();
    ASSERT_EQ(masters->numberOfRows(), 2);
    EXPECT_EQ(masters->cellAtRow(0)->label(), QStringLiteral("A."));
    EXPECT_EQ(masters->cellAtRow(1)->label(), QStringLiteral("B."));
    // Row 0 still being the blue master shows that the second one was added after it and not in
    // front.
    masters->cellAtRow(0)->initImage();
    EXPECT_TRUE(near(thumbnailCentre(masters->cellAtRow(0)), Qt::blue));
}

TEST_F(PagesPreview, ClicksCtrlClicksAndShiftClicksSelectPages)
{
    makeMarkedPages(6);
    CCDocPagesPreviewCatalog* list = pagesList();
    ASSERT_EQ(list->numberOfRows(), 6);

    click(list, 2);
    EXPECT_EQ(window->currentSide(), 2);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2}));

    // Ctrl toggles one page and leaves the rest of the selection alone: the first click on row 4
    // adds it, a later one takes it out again.
    click(list, 4, Qt::ControlModifier);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2, 4}));
    EXPECT_EQ(list->cellAtRow(4)->state(), 1);
    // The current page stays selected.
    click(list, 2, Qt::ControlModifier);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2, 4}));
    click(list, 4, Qt::ControlModifier);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2}));
    EXPECT_EQ(list->cellAtRow(4)->state(), 0);

    // Shift: the range from the current page, which stays current.
    click(list, 5, Qt::ShiftModifier);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2, 3, 4, 5}));
    EXPECT_EQ(window->currentSide(), 2);
    click(list, 0, Qt::ShiftModifier);
    // The range is rebuilt from the current page 2 and does not grow the old one, so pages 3 to 5
    // drop out when the click goes to row 0.
    EXPECT_EQ(window->selectedPages(), (QSet<int>{0, 1, 2}));

    // A plain click makes the page current and alone selected.
    click(list, 3);
    EXPECT_EQ(window->currentSide(), 3);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{3}));

    // In master-page editing Ctrl and Shift act as plain clicks.
    doc->addMasterPageAt(-1);
    doc->addMasterPageAt(-1);
    doc->addMasterPageAt(-1);
    window->switchToMasterPagePreview();
    endEvent();
    CCDocPagesPreviewCatalog* masters = masterView()->masterPagesPreview();
    ASSERT_EQ(masters->numberOfRows(), 3);
    click(masters, 1, Qt::ControlModifier);
    EXPECT_EQ(window->currentSide(), 1);
    // With Ctrl honoured, this set would still hold the page that was current before the click.
    EXPECT_EQ(window->selectedPages(), (QSet<int>{1}));
    click(masters, 2, Qt::ShiftModifier);
    EXPECT_EQ(window->currentSide(), 2);
    EXPECT_EQ(window->selectedPages(), (QSet<int>{2}));
    EXPECT_EQ(masters->cellAtRow(2)->state(), 1);
    EXPECT_EQ(masters->cellAtRow(1)->state(), 0);
    // A press below the last cell changes nothing.
    mouse(masters, QEvent::MouseButtonPress, QPointF(44, 3 * 91 + 20), Qt::LeftButton);
    // Rows are 91 apart (88 plus a gap of 3), so the third cell ends at 2 * 91 + 88 = 270 and y
    // 293 lies on no row.
    mouse(masters, QEvent::MouseButtonRelease, QPointF(44, 3 * 91 + 20), Qt::NoButton);
    EXPECT_EQ(window->currentSide(), 2);
}

TEST_F(PagesPreview, OnlyAMoveBeyondTenPointsAwayFromTheEdgeStartsADrag)
{
    makeMarkedPages(4);
    CCDocPagesPreviewCatalog* list = pagesList();
    int drags = 0;
    // The runner takes the place of Qt's blocking drag loop, which would wait for real pointer
    // input. It counts the drags and answers as if each had been cancelled.
    CCDocPagesPreviewCatalog::setDragRunner([&](QDrag* drag) {
        ++drags;
        EXPECT_TRUE(drag->mimeData()->hasFormat(PagePreviewPBoardType));
        return Qt::IgnoreAction;
    });

    // Ten points: still a click on the pressed row.
    pressMoveRelease(list, centreOf(list, 2), QPointF(0, 10));
    EXPECT_EQ(drags, 0);
    // The page is chosen on the release, once it is clear that the press did not become a drag.
    EXPECT_EQ(window->currentSide(), 2);

    // Eleven: a drag, and the selection stays as it was.
    pressMoveRelease(list, centreOf(list, 1), QPointF(0, 11));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(window->currentSide(), 2);
    EXPECT_EQ(list->numberOfRows(), 4);
    // The cancelled drag has to hand its rows back, so no cell may stay marked as moved.
    EXPECT_TRUE(list->movedCells().isEmpty());

    // Within five points of the list's right edge: never a drag, a click.
    // (A list as narrow as its cells puts that strip on them.)
    CCDocPagesPreviewCatalog narrow;
    narrow.setDocView(window->documentView());
    narrow.setAllowsDragAndDrop(true);
    narrow.loadPages();
    // At a width of 90 the edge strip starts at 85, while the cells are 88 wide. A press at x 86
    // is thus on a cell but inside the strip, and one at 84 is just outside it.
    narrow.resize(90, 400);
    const double y = centreOf(&narrow, 3).y();
    pressMoveRelease(&narrow, QPointF(86, y), QPointF(-30, 0));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(window->currentSide(), 3);
    pressMoveRelease(&narrow, QPointF(84, y), QPointF(-30, 0));
    EXPECT_EQ(drags, 2);

    // The master-page list takes no drags: the release is a click.
    for (int i = 0; i < 2; ++i)
        doc->addMasterPageAt(-1);
    window->switchToMasterPagePreview();
    endEvent();
    CCDocPagesPreviewCatalog* masters = masterView()->masterPagesPreview();
    EXPECT_FALSE(masters->allowsDragAndDrop());
    // The data comes from the page list and names a page that exists, so the refusal can only come
    // from the receiving list, which has dragging turned off.
    const auto data = pagesList()->dragDataForPages({0});
    EXPECT_EQ(deliverDrag(masters, data.get(), centreOf(masters, 0)), Qt::IgnoreAction);
    EXPECT_EQ(doc->getSidesCount(false), 4);
    // Row 1 is centred at y 91 + 44 = 135, so a move of 40 ends at 175, still inside the cell,
    // which reaches to 179.
    pressMoveRelease(masters, centreOf(masters, 1), QPointF(0, 40));
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(window->currentSide(), 1);
}

TEST_F(PagesPreview, PagesDraggedToTheTopOfTheirListMoveThereInOneUndoStep)
{
    makeMarkedPages(6);
    CCDocPagesPreviewCatalog* list = pagesList();
    click(list, 1);
    click(list, 3, Qt::ControlModifier);
    ASSERT_EQ(window->selectedPages(), (QSet<int>{1, 3}));

    int rowsDuringDrag = -1;
    // The drag events are sent one by one instead of through deliverDrag(), because the list has
    // to be looked at between the enter and the drop.
    CCDocPagesPreviewCatalog::setDragRunner([&](QDrag* drag) {
        QDragEnterEvent enter(QPoint(40, 5), Qt::MoveAction | Qt::CopyAction, drag->mimeData(),
                              Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        // The dragged rows leave the list while the drag is over it.
        rowsDuringDrag = list->numberOfRows();
        QDragMoveEvent move(QPoint(40, 5), Qt::MoveAction | Qt::CopyAction, drag->mimeData(),
                            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        // y 5 is above the first cell's centre at 44, so the drop goes before row 0.
        EXPECT_EQ(list->destCellNumber(), 0);
        QDropEvent drop(QPointF(40, 5), Qt::MoveAction | Qt::CopyAction, drag->mimeData(),
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &drop);
        EXPECT_TRUE(drop.isAccepted());
        return drop.dropAction();
    });
    // The press lands on page 3, which is part of the selection, so the drag takes along page 1 as
    // well.
    pressMoveRelease(list, centreOf(list, 3), QPointF(0, -40));
    // Six rows less the two dragged ones. The starting value of -1 would also reveal a runner that
    // was never called.
    EXPECT_EQ(rowsDuringDrag, 4);
    // The dragged pages keep their order among themselves, and so do the pages they were moved
    // past.
    EXPECT_EQ(order(), (QList<int>{1, 3, 0, 2, 4, 5}));
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Move Page"));
    EXPECT_EQ(list->numberOfRows(), 6);
    EXPECT_EQ(list->destCellNumber(), -1);
    EXPECT_FALSE(list->isDragNDrop());

    // The event pass closes the undo step of the drop before it is undone.
    endEvent();
    undo->undo();
    EXPECT_EQ(order(), (QList<int>{0, 1, 2, 3, 4, 5}));
    // The stack was emptied when the pages were marked, so nothing left after one undo means the
    // move of both pages was a single step.
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(PagesPreview, APageDraggedIntoAnotherWindowIsCopiedThereWithItsObjects)
{
    CDocument* target = openDocument(true);
    CCMainWindowController* other = windowOf(target);
    ASSERT_NE(other, nullptr);
    other->setPagesPreviewPanelVisible(true);
    endEvent();
    CQVCoreDoc* targetDoc = other->qvDocument();
    auto* shape = new CQVFilledBasicShape(5, 6, 30, 40, nullptr);
    doc->AddObject(shape, 1, false, false, 0, nullptr);
    endEvent();

    CCDocPagesPreviewCatalog* into = pagesList(other);
    ASSERT_EQ(into->numberOfRows(), 2);
    CCDocPagesPreviewCatalog::setDragRunner([&](QDrag* drag) {
        // Below the last cell: the copy goes to the end.
        return deliverDrag(into, drag->mimeData(), QPointF(40, 2 * 91 + 20));
    });
    // Page 1 is dragged without being selected first. The 20 points sideways are enough on their
    // own to pass the drag threshold.
    pressMoveRelease(pagesList(), centreOf(pagesList(), 1), QPointF(20, 0));

    // The drop was at y 202, past the end of the second cell at 179, so the copy becomes page 2,
    // counted from 0.
    ASSERT_EQ(targetDoc->getSidesCount(false), 3);
    ASSERT_EQ(targetDoc->GetComponents(2, false, false, 0).size(), 1u);
    const CQVComponent* copy = targetDoc->GetComponents(2, false, false, 0).front();
    // A different pointer proves a real copy; sharing one object would tie the two documents
    // together.
    EXPECT_NE(copy, shape);
    EXPECT_DOUBLE_EQ(copy->GetOriginX(), 5);
    EXPECT_DOUBLE_EQ(copy->GetSizeX(), 30);
    EXPECT_EQ(into->numberOfRows(), 3);
    // The source keeps its page; the copy is one step in the target.
    EXPECT_EQ(doc->getSidesCount(false), 2);
    EXPECT_EQ(doc->GetComponents(1, false, false, 0).size(), 1u);
    endEvent();
    // The undo goes to the target window's own manager, since that is where the copy was recorded.
    other->undoManager()->undo();
    EXPECT_EQ(targetDoc->getSidesCount(false), 2);
}

TEST_F(PagesPreview, DragDataNamingNoSuchPageOrAClosedWindowCopiesNothing)
{
    CDocument* target = openDocument(true);
    CCMainWindowController* other = windowOf(target);
    other->setPagesPreviewPanelVisible(true);
    endEvent();
    CCDocPagesPreviewCatalog* into = pagesList(other);
    CQVCoreDoc* targetDoc = other->qvDocument();
    const QPointF bottom(40, 2 * 91 + 20);

    {
        WarningCounter dropped("drops page");
        const auto data = pagesList()->dragDataForPages({99});
        // The drop is accepted although page 99 does not exist: page numbers are checked when the
        // pages are copied, not when the drag enters.
        EXPECT_EQ(deliverDrag(into, data.get(), bottom), Qt::CopyAction);
        EXPECT_EQ(dropped.count(), 1);
    }
    EXPECT_EQ(targetDoc->getSidesCount(false), 2);
    endEvent();
    // A drop that copied nothing must leave no empty step for the user to undo.
    EXPECT_FALSE(other->undoManager()->canUndo());
    EXPECT_FALSE(into->isDragNDrop());

    // Of 99, -1 and 1 only page 1 is copied.
    const auto mixed = pagesList()->dragDataForPages({99, -1, 1});
    deliverDrag(into, mixed.get(), bottom);
    EXPECT_EQ(targetDoc->getSidesCount(false), 3);

    // Data that is no page record, and data of a window closed meanwhile,
    // are refused when they enter.
    QMimeData junk;
    // This is well-formed JSON, but it lacks the process and source fields that a page record
    // carries.
    junk.setData(PagePreviewPBoardType, "{\"pages\":[0]}");
    EXPECT_EQ(deliverDrag(into, &junk, bottom), Qt::IgnoreAction);
    // The data has to be made while the window is still open; afterwards it names a source that
    // can no longer be found.
    const auto stale = pagesList()->dragDataForPages({0});
    closeDocument(document);
    window = nullptr;
    EXPECT_EQ(deliverDrag(into, stale.get(), bottom), Qt::IgnoreAction);
    EXPECT_EQ(targetDoc->getSidesCount(false), 3);
    // Dropped anyway (without the enter that refuses it): still nothing.
    into->concludeDragOperation(stale.get());
    EXPECT_EQ(targetDoc->getSidesCount(false), 3);
}

TEST_F(PagesPreview, TheRemoveButtonIsEnabledOnlyWithMoreThanOneMasterPage)
{
    // Adding a master page through the window also switches it to master-page editing, unlike
    // addMasterPageAt() on the document, which other tests follow with an explicit switch.
    window->addMasterPage();
    endEvent();
    ASSERT_TRUE(window->editMasterPageMode());
    CCDocMasterPagePreviewView* view = masterView();
    ASSERT_EQ(view->masterPagesPreview()->numberOfRows(), 1);
    EXPECT_FALSE(view->removePageButton()->isEnabled());

    QMenu* menu = view->masterPagesPreviewContextMenu();
    // The count is asserted because the entries are used by position: 0 adds a page and 2
    // duplicates one.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Add Page"));
    menu->actions()[0]->trigger();
    endEvent();
    EXPECT_EQ(doc->getSidesCount(true), 2);
    EXPECT_EQ(view->masterPagesPreview()->numberOfRows(), 2);
    EXPECT_TRUE(view->removePageButton()->isEnabled());
    // The page just added becomes the current one.
    EXPECT_EQ(window->currentSide(), 1);

    // "Duplicate Page", then the remove button twice: one master page stays.
    menu->actions()[2]->trigger();
    EXPECT_EQ(doc->getSidesCount(true), 3);
    view->removePageButton()->click();
    view->removePageButton()->click();
    // The clicks take the count from 3 to 1. Each click runs its handler before it returns, so no
    // event pass is needed between them.
    EXPECT_EQ(doc->getSidesCount(true), 1);
    EXPECT_FALSE(view->removePageButton()->isEnabled());

    // "Return to Pages" ends master-page editing on the document tab.
    view->returnToPagesButton()->click();
    EXPECT_FALSE(window->editMasterPageMode());
    EXPECT_EQ(window->pagesPreviewTabView()->currentWidget()->objectName(),
              QStringLiteral("document_preview"));
}

TEST_F(PagesPreview, MalformedMasterContentNotificationsAreLoggedAndSkipped)
{
    for (int i = 0; i < 3; ++i)
        doc->addMasterPageAt(-1);
    window->switchToMasterPagePreview();
    endEvent();
    CCDocPagesPreviewCatalog* masters = masterView()->masterPagesPreview();
    ASSERT_EQ(masters->numberOfRows(), 3);
    for (int row = 0; row < 3; ++row) {
        // Images that were not drawn yet are built now, so that a late first drawing cannot raise
        // the build counts compared below.
        if (masters->cellAtRow(row)->image().isNull())
            masters->cellAtRow(row)->initImage();
    }
    const auto builds = [masters] {
        QList<int> counts;
        for (int row = 0; row < masters->numberOfRows(); ++row)
            counts << masters->cellAtRow(row)->previewBuilds();
        return counts;
    };
    const QList<int> before = builds();
    auto& centre = platform::NotificationCenter::defaultCenter();
    {
        WarningCounter logged("must have object is NSArray");
        // The list mixes a valid row, a number given as a string and a row that does not exist.
        // Only row 1 may be redrawn, and the bad entries must not stop it.
        centre.post(ContentOfMasterPagesChangesNotify,
                    QVariantList{QVariant(1), QVariant(QStringLiteral("1")), QVariant(7)});
        EXPECT_EQ(logged.count(), 1);
    }
    EXPECT_EQ(builds(), (QList<int>{before[0], before[1] + 1, before[2]}));
    {
        WarningCounter logged("must have object is NSArray's type");
        // Here the payload is a bare number and not a list, so it is refused as a whole and even
        // row 1 is not drawn again.
        centre.post(ContentOfMasterPagesChangesNotify, QVariant(1));
        EXPECT_EQ(logged.count(), 1);
    }
    EXPECT_EQ(builds(), (QList<int>{before[0], before[1] + 1, before[2]}));
}

TEST_F(PagesPreview, AnUndoInMasterPageEditingRedrawsTheCurrentMasterThumbnail)
{
    window->addMasterPage();
    endEvent();
    ASSERT_TRUE(window->editMasterPageMode());
    CCDocPagesPreviewCell* cell = masterView()->masterPagesPreview()->cellAtRow(0);
    ASSERT_NE(cell, nullptr);
    cell->initImage();
    EXPECT_TRUE(near(thumbnailCentre(cell), Qt::white));

    // The shape goes in through the window, not straight into the document, so that there is a
    // step to undo.
    window->insertObject(filledCard(doc, Qt::red, true), 0, true, true, false, nullptr);
    endEvent(); // the step closes: the thumbnail follows
    EXPECT_TRUE(near(thumbnailCentre(cell), Qt::red));

    const int builds = cell->previewBuilds();
    undo->undo();
    // Only an increase is required, as the number of redraws for one undo does not matter. No
    // event pass comes in between, so the redraw has to happen within undo() itself.
    EXPECT_GT(cell->previewBuilds(), builds);
    EXPECT_TRUE(near(thumbnailCentre(cell), Qt::white));
}
