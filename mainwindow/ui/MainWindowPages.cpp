// The pages of a document window: which side is shown and edited, the pages
// selected in the pages preview, the undoable page and master-page
// operations with their notifications, and the card's size, orientation,
// guidelines and layout elements.

#include "document/CCDocument.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/ModelNotifications.h"
#include "layouts/FoldLines.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/notifications/Notification.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QDebug>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// Accepts 0 up to count - 1, so a count of 0 refuses whatever index comes. setCurrentSide relies
// on that when there is no document, since sidesCount() then gives 0. The value -1, which the
// master-page code uses for "no master page", fails here too and has to be allowed separately by
// the caller.
bool isIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// What a side holds besides its objects: an undone deletion gives the side
// back its turn, name, comment, margins and guidelines, not just its objects.
struct SideAttributes
{
    int orientation = 0;
    CDDString note;
    CDDString comment;
    double margins[4] = {MARGIN_TOP, MARGIN_BOTTOM, MARGIN_LEFT, MARGIN_RIGHT};
    CQVCoreDoc::GuidelineList guidelines;

    // Reads straight from the side, so it has to run while the side is still in the document.
    // deletePage and deleteMasterPage call it after the objects are gone and before the side is
    // removed, and the copy then travels inside the undo closure. The guideline list holds
    // pointers, not copies of the guidelines.
    static SideAttributes of(const CQVCoreDoc::qvSide& side)
    {
        SideAttributes a;
        a.orientation = side.mOrientation;
        a.note = side.mNote;
        a.comment = side.mComment;
        a.margins[0] = side.mdMarginTop;
        a.margins[1] = side.mdMarginBottom;
        a.margins[2] = side.mdMarginLeft;
        a.margins[3] = side.mdMarginRight;
        a.guidelines = side.mGuidelines;
        return a;
    }

    // Expects that a side has just been made again at the same index: the undo closures call
    // createPage or createMasterPage first and this second. If no side is there, nothing is
    // written. It works on the document directly and registers no undo, because the redo deletes
    // the whole side and takes a fresh copy of these values.
    void restore(CQVCoreDoc& doc, int index, bool master) const
    {
        CQVCoreDoc::qvSide* side = doc.getPage(unsigned(index), master);
        if (!side)
            return;
        side->mOrientation = orientation;
        side->mNote = note;
        side->mComment = comment;
        side->mdMarginTop = margins[0];
        side->mdMarginBottom = margins[1];
        side->mdMarginLeft = margins[2];
        side->mdMarginRight = margins[3];
        // The guidelines wait in the document's keep-alive list.
        for (CQVLayoutGuideline* guideline : guidelines)
            doc.AddLayoutGuideline(guideline, index, master, index);
    }
};

// Compares pointers, not positions, so two guidelines at the same place count as different ones.
// The side is looked up first because a stored side number can outlive its side; a side that no
// longer exists simply holds nothing.
bool holdsGuideline(const CQVCoreDoc& doc, const CQVLayoutGuideline* guideline, int side,
                    bool master)
{
    if (!doc.getPage(unsigned(side), master))
        return false;
    const CQVCoreDoc::GuidelineList& list = doc.GetLayoutGuidelines(side, master);
    return std::find(list.begin(), list.end(), guideline) != list.end();
}

} // namespace

// The card dimension a size edit changed and everything that followed it.
struct CCMainWindowController::PageSizeState
{
    bool labelX = true; // the card's width (else its height)
    double size = 0.0;
    std::vector<CQVCoreDoc::_foldLine> foldLines;
    double outerDiameter = 0.0;
    QSizeF offset; // by which every object moves
};

// ---- Commands --------------------------------------------------------------------------------

void CCMainWindowController::addPageCommands()
{
    // These predicates capture the window and look at the view, document and mode when they are
    // called, not when the commands are added. One registration therefore stays right while the
    // user switches between pages and master pages.
    const auto hasView = [this](QAction*) { return m_qvView && qvDocument(); };
    const auto pagesMode = [this](QAction*) {
        return m_qvView && qvDocument() && !editMasterPageMode();
    };
    const auto mastersMode = [this](QAction*) {
        return m_qvView && qvDocument() && editMasterPageMode();
    };
    const auto hasPreview = [this](QAction*) {
        return m_qvView && qvDocument() && m_pagesPreviewTabView;
    };
    // A missing sender and a sender without a "tag" property both give 0, because an invalid
    // QVariant converts to 0. The receiving methods have to treat that 0 like any other tag.
    const auto tagOf = [](QObject* sender) { return sender ? sender->property("tag").toInt() : 0; };

    m_commands.add("goFirstPage:", [this](QObject*) { goFirstPage(); }, hasView);
    m_commands.add("goPrevPage:", [this](QObject*) { goPrevPage(); }, hasView);
    m_commands.add("goNextPage:", [this](QObject*) { goNextPage(); }, hasView);
    m_commands.add("goLastPage:", [this](QObject*) { goLastPage(); }, hasView);
    m_commands.add("selectAllPages:", [this](QObject*) { selectAllPages(); }, pagesMode);
    m_commands.add("selectAllOddOrEvenPages:", [this](QObject*) { selectAllOddOrEvenPages(); },
                   pagesMode);
    m_commands.add("addPage:", [this](QObject*) { addPage(); }, pagesMode);
    m_commands.add("insertPage:", [this](QObject*) { insertPage(); }, pagesMode);
    m_commands.add("duplicatePage:", [this](QObject*) { duplicatePage(); }, pagesMode);
    // The command needs at least two pages. removePage() checks the count again before each
    // deletion, because several selected pages can bring the number down to one halfway through.
    m_commands.add("removePage:", [this](QObject*) { removePage(); }, [this](QAction*) {
        return m_qvView && qvDocument() && !editMasterPageMode() &&
               qvDocument()->getSidesCount(false) > 1;
    });
    m_commands.add("movePageForward:", [this](QObject*) { movePageForward(); }, pagesMode);
    m_commands.add("movePageBackward:", [this](QObject*) { movePageBackward(); }, pagesMode);
    m_commands.add("addMasterPage:", [this](QObject*) { addMasterPage(); }, hasView);
    m_commands.add("duplicateMasterPage:", [this](QObject*) { duplicateMasterPage(); },
                   mastersMode);
    m_commands.add("removeMasterPage:", [this](QObject*) { removeMasterPage(); }, [this](QAction*) {
        return m_qvView && qvDocument() && editMasterPageMode() &&
               qvDocument()->getSidesCount(true) > 1;
    });
    m_commands.add("setMasterPage:", [this, tagOf](QObject* s) { setMasterPage(tagOf(s)); },
                   pagesMode);
    // The second function both enables the command and sets the tick of the menu item that asks. A
    // master page's item carries kMasterPageTagBase plus its index; the items for a new master
    // page and for editing are excluded from that arithmetic and stay unticked.
    m_commands.add(
        "selectMasterPageMenu:", [this, tagOf](QObject* s) { selectMasterPageMenu(tagOf(s)); },
        [this](QAction* item) {
            CQVCoreDoc* doc = qvDocument();
            if (!m_qvView || !doc)
                return false;
            if (item) {
                const int tag = item->property("tag").toInt();
                bool checked = false;
                if (tag != kNewMasterPageTag && tag != kEditMasterPageTag) {
                    const int master = tag - kMasterPageTagBase;
                    if (editMasterPageMode()) {
                        checked = master == currentSide();
                    } else {
                        // Starting from true would tick each master page's item when no page is
                        // selected, as the loop would find nothing to object to. With pages 0 and
                        // 2 selected, the item of master page 1 is ticked only if both use it; if
                        // one uses 0 and the other 1, neither item is.
                        checked = !m_selectedPages.isEmpty();
                        for (int page : m_selectedPages) {
                            if (doc->getMasterPageIndexForPage(unsigned(page)) != master)
                                checked = false;
                        }
                    }
                }
                // An item that is not yet checkable becomes so only when it has to show a tick.
                // From then on it stays checkable, and later validations just set or clear the
                // tick.
                item->setCheckable(checked || item->isCheckable());
                item->setChecked(checked);
            }
            return true;
        });
    m_commands.add("editMasterPage:", [this](QObject*) { editMasterPage(); }, hasPreview);
    m_commands.add("switchToMasterPagePreview:", [this](QObject*) { switchToMasterPagePreview(); },
                   hasPreview);
    m_commands.add("switchToDocumentPreview:", [this](QObject*) { switchToDocumentPreview(); },
                   hasPreview);
    m_commands.add("deleteLayoutGuideline:", [this](QObject*) { deleteLayoutGuideline(); },
                   [this](QAction*) { return m_qvView && m_qvView->getOperLayoutGuideline(); });
    m_commands.add("addCenteredHorizontalLayoutGuideline:",
                   [this](QObject*) { addCenteredHorizontalLayoutGuideline(); }, hasView);
    m_commands.add("addCenteredVerticalLayoutGuideline:",
                   [this](QObject*) { addCenteredVerticalLayoutGuideline(); }, hasView);
}

// ---- Keys ----------------------------------------------------------------------------------------

void CCMainWindowController::addPageKeys(platform::kvc::PropertyTable& t)
{
    using platform::kvc::PropertyHost;
    // Being static, the lambda can be used by the accessors below without a capture. The cast is
    // unchecked, so this table may serve only hosts that really are MainWindowKeys. It returns a
    // non-const window even for a const host, which lets getters and setters share it.
    static const auto windowOf = [](const PropertyHost& h) -> CCMainWindowController& {
        return *static_cast<const MainWindowKeys&>(h).window();
    };
    t.add(QStringLiteral("currentPageSizeX"),
          [](const PropertyHost& h) { return windowOf(h).currentPageSizeX(); },
          [](PropertyHost& h, const QVariant& v) { windowOf(h).setCurrentPageSizeX(v); });
    t.add(QStringLiteral("currentPageSizeY"),
          [](const PropertyHost& h) { return windowOf(h).currentPageSizeY(); },
          [](PropertyHost& h, const QVariant& v) { windowOf(h).setCurrentPageSizeY(v); });
    t.add(QStringLiteral("currentPageOrientation"),
          [](const PropertyHost& h) { return windowOf(h).currentPageOrientation(); },
          [](PropertyHost& h, const QVariant& v) { windowOf(h).setCurrentPageOrientation(v); });
    // The key has no setter and ignores its host: the list of choices is the same for each window,
    // and only the chosen value, currentPageOrientation, belongs to a window.
    t.add(QStringLiteral("currentPageOrientations"), [](const PropertyHost&) {
        return KeyValueCoding::fromObject(currentPageOrientations());
    });
    // The value passes through as a QVariant in both directions because the getter may answer with
    // the not-applicable marker instead of a boolean. The two boolean keys after it convert first,
    // since their setters take a plain bool.
    t.add(QStringLiteral("lockAllGuidelines"),
          [](const PropertyHost& h) { return windowOf(h).lockAllGuidelines(); },
          [](PropertyHost& h, const QVariant& v) { windowOf(h).setLockAllGuidelines(v); });
    t.add(QStringLiteral("lockCurrentGuideline"),
          [](const PropertyHost& h) { return QVariant(windowOf(h).lockCurrentGuideline()); },
          [](PropertyHost& h, const QVariant& v) {
              windowOf(h).setLockCurrentGuideline(KeyValueCoding::boolValue(v));
          });
    t.add(QStringLiteral("isShowLayoutElements"),
          [](const PropertyHost& h) { return QVariant(windowOf(h).isShowLayoutElements()); },
          [](PropertyHost& h, const QVariant& v) {
              windowOf(h).setShowLayoutElements(KeyValueCoding::boolValue(v));
          });
}

// ---- Helpers -------------------------------------------------------------------------------------

int CCMainWindowController::sidesCount() const
{
    // Counts master pages while they are edited and ordinary pages otherwise, so the result is the
    // right limit for currentSide() only in the present mode. Code that means ordinary pages
    // whatever the mode asks the document with false instead.
    const CQVCoreDoc* doc = qvDocument();
    return doc ? doc->getSidesCount(editMasterPageMode()) : 0;
}

void CCMainWindowController::queueBoundsMayBeChanged()
{
    ::postDocViewBoundsMayBeChanged(notificationObject(), platform::NotificationQueue::PostASAP);
}

// Called once the document has been changed and the side to show is stored. The field values are
// refreshed before the repaint is requested and before observers hear of the change, so that they
// do not meet old page numbers. A change to master pages announces both notifications.
void CCMainWindowController::postPagesChanges(bool masterPages)
{
    // Page numbers and counts shown by the master page's smart fields.
    if (m_qvView)
        m_qvView->refreshPageFieldValues();
    canvasNeedsDisplay();
    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.post(PagesChangesNotify, notificationObject());
    if (masterPages)
        centre.post(MasterPagesChangesNotify, notificationObject());
}

void CCMainWindowController::queueCurrentSideChanges(bool masterPage)
{
    platform::NotificationQueue::defaultQueue().enqueue(
        platform::Notification(masterPage ? CurrentMasterPageChangesNotify
                                          : CurrentPageChangesNotify,
                               notificationObject()),
        platform::NotificationQueue::PostASAP);
}

// The view keeps one number for pages and another for master pages, and the mode picks which is
// written. The two key calls have to surround the write so that observers of "currentSide" see the
// change. There is no range check, no end of editing and no notification here; the caller provides
// those.
void CCMainWindowController::storeCurrentSide(int side)
{
    if (!m_qvView)
        return;
    m_keys->willChangeValueForKey(QStringLiteral("currentSide"));
    if (editMasterPageMode())
        m_qvView->setMasterPage(unsigned(side));
    else
        m_qvView->setPage(unsigned(side));
    m_keys->didChangeValueForKey(QStringLiteral("currentSide"));
}

// Second half of a side change, run after the new side is stored. The selected pages are plain
// numbers, and after an insertion, move or deletion the same number can mean another page, so the
// old set cannot be kept.
void CCMainWindowController::resetAfterSideChange()
{
    setSelectedPages({});
    queueBoundsMayBeChanged();
    selectionChanged();
    setEditBackgroundMode(false);
}

// Empties the foreground and then the background through deleteObject, which makes each removal
// undoable on its own. The side must still exist, so callers remove the side itself only
// afterwards.
void CCMainWindowController::deleteObjectsOfSide(int side, bool master)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return;
    // Top-most first, so that the re-insertions of an undo, each on top,
    // rebuild the stacking order.
    for (bool background : {false, true}) {
        // The list is a copy, so deleting objects does not disturb the loop. With A, B and C from
        // bottom to top, the deletions run C, B, A; undo replays them backwards and inserts A, B,
        // C, which gives the old stacking.
        const CQVCoreDoc::ComponentList objects = doc->GetComponents(side, background, master, 0);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            deleteObject(*it, side, background, master);
    }
}

// ---- Current side and navigation -----------------------------------------------------------------

void CCMainWindowController::setCurrentSide(int side, bool always)
{
    // The range depends on the mode, as sidesCount() does. A side out of range is ignored without
    // a warning, and the navigation methods lean on this instead of checking their own limits.
    if (!m_qvView || !qvDocument() || !isIndex(side, sidesCount()))
        return;
    // Page operations pass true for always. After a page is inserted, moved or made again, the
    // number to show can equal the current one and still stand for a different page; stopping here
    // would leave the editing state and the selection of the page before.
    if (!always && side == currentSide())
        return;
    // Editing and the object selection end while the old side is still current, since both belong
    // to its objects. Only then is the new number stored, and the reset and the queued
    // notification come last so that they see the new side.
    endAnyEditing();
    deselectAll();
    storeCurrentSide(side);
    resetAfterSideChange();
    queueCurrentSideChanges(editMasterPageMode());
}

void CCMainWindowController::goFirstPage()
{
    // Also on the first side: editing ends and the selection empties.
    setCurrentSide(0, true);
}

void CCMainWindowController::goPrevPage()
{
    if (currentSide() >= 1)
        setCurrentSide(currentSide() - 1);
}

void CCMainWindowController::goNextPage()
{
    // On the last side the sum falls outside the range and setCurrentSide ignores it: with four
    // sides, going on from side 3 asks for 4 and nothing happens.
    setCurrentSide(currentSide() + 1);
}

void CCMainWindowController::goLastPage()
{
    // Without a document the count is 0 and the request becomes -1, which is refused. Unlike
    // goFirstPage this does not force the change, so on the last side editing and selection stay
    // as they are.
    setCurrentSide(sidesCount() - 1);
}

void CCMainWindowController::setDefaultSide()
{
    // Writes to the view alone: editing is not ended, no key change is announced and no
    // notification is queued. Use setCurrentSide where observers have to follow the change.
    if (!m_qvView)
        return;
    m_qvView->setEditMasterPage(false);
    m_qvView->setPage(0);
}

// ---- Preview panel and modes -------------------------------------------------------------------------

void CCMainWindowController::setPagesPreviewTabView(QTabWidget* tabs)
{
    m_pagesPreviewTabView = tabs;
}

namespace {

// Tabs are found by the object name of their widget, not by their title or position, so both can
// change freely. If no tab has the name, the current one stays.
void selectTab(QTabWidget* tabs, const QString& name)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i) && tabs->widget(i)->objectName() == name) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

// The tab and the editing mode change together. Without a preview panel neither does, so a caller
// such as addMasterPage cannot count on being in master-page mode afterwards.
void CCMainWindowController::switchToMasterPagePreview()
{
    if (!m_pagesPreviewTabView)
        return;
    selectTab(m_pagesPreviewTabView, QStringLiteral("masterpage_preview"));
    setEditMasterPageMode(true);
}

void CCMainWindowController::switchToDocumentPreview()
{
    if (!m_pagesPreviewTabView)
        return;
    selectTab(m_pagesPreviewTabView, QStringLiteral("document_preview"));
    setEditMasterPageMode(false);
}

void CCMainWindowController::editMasterPage()
{
    switchToMasterPagePreview();
}

// ---- Selected pages ---------------------------------------------------------------------------------

QList<int> CCMainWindowController::sortedArrayOfSelectedPages() const
{
    // The selection is a hash set without a dependable order. Sorting gives the page operations a
    // fixed order, and the returned list is separate from the set, which they may empty while they
    // run.
    QList<int> pages(m_selectedPages.begin(), m_selectedPages.end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

void CCMainWindowController::selectPageWithNumber(int side)
{
    if (m_selectedPages.contains(side))
        return;
    m_selectedPages.insert(side);
    listOfSelectedPagesChanges();
}

void CCMainWindowController::unselectPageWithNumber(int side)
{
    // The current side cannot be taken out of the selection here. As in selectPageWithNumber, a
    // call that changes nothing queues no notification.
    if (!m_selectedPages.contains(side) || side == currentSide())
        return;
    m_selectedPages.remove(side);
    listOfSelectedPagesChanges();
}

void CCMainWindowController::selectAllPages()
{
    const CQVCoreDoc* doc = qvDocument();
    const int count = doc ? doc->getSidesCount(false) : 0;
    for (int page = 0; page < count; ++page)
        selectPageWithNumber(page);
}

void CCMainWindowController::selectAllOddOrEvenPages()
{
    const CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return;
    setSelectedPages({});
    // Parity is taken from the zero-based number. With side 2 current, which is the third page,
    // sides 0, 2 and 4 are selected: the pages a reader counts as first, third and fifth.
    const int parity = currentSide() % 2;
    for (int page = 0; page < doc->getSidesCount(false); ++page) {
        if (page % 2 == parity)
            selectPageWithNumber(page);
    }
}

void CCMainWindowController::listOfSelectedPagesChanges()
{
    platform::NotificationQueue::defaultQueue().enqueue(
        platform::Notification(ListOfSelectedPagesChangesNotify),
        platform::NotificationQueue::PostASAP);
}

// ---- Page actions ------------------------------------------------------------------------------------

void CCMainWindowController::addPage()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The new page takes over the master page of the page being shown. The result is the number
    // the document gave the page; when it is negative nothing was made, so the shown side and the
    // undo stack are left alone.
    const int master = doc->getMasterPageIndexForPage(m_qvView->getPage());
    const int index = doc->addPage(2, 0, master);
    if (index < 0)
        return;
    setCurrentSide(index, true);
    // Undo and redo alternate between two methods: deletePage registers createPage for the same
    // number, and createPage registers deletePage again. Each therefore has to leave the document
    // exactly where the other one expects it.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, index] { deletePage(index); });
    postPagesChanges(false);
}

void CCMainWindowController::insertPage()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    const int current = int(m_qvView->getPage());
    const int index = doc->addPage(1, current, doc->getMasterPageIndexForPage(unsigned(current)));
    if (index < 0)
        return;
    setCurrentSide(index, true);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, index] { deletePage(index); });
    postPagesChanges(false);
}

// The counterpart of deletePage, which calls it from its undo closure. It makes only the bare
// page; attributes and objects are put back by the steps that follow. A masterPageIndex of -1 asks
// for a page without a master page.
void CCMainWindowController::createPage(int index, int masterPageIndex)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    int created = doc->addPage(3, index, masterPageIndex);
    if (created < 0 && masterPageIndex != -1) {
        // The master page went meanwhile: the page comes back without one.
        qWarning() << "createPage: no master page" << masterPageIndex << "for page" << index;
        created = doc->addPage(3, index, -1);
    }
    if (created < 0) {
        qWarning() << "createPage: no page can be made at" << index;
        return;
    }
    setCurrentSide(created, true);
    // Registers the number the document returned and not the one asked for, so that the deletion
    // finds the page that was really made.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, created] { deletePage(created); });
    postPagesChanges(false);
}

void CCMainWindowController::duplicateForPage(int page)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    const int copy = doc->duplicatePage(page);
    if (copy < 0) {
        qWarning() << "duplicateForPage: no page" << page;
        return;
    }
    setCurrentSide(copy, true);
    // Redo does not duplicate a second time. Undo runs deletePage, which removes the copy object
    // by object and registers each removal, so redo makes the page again and puts those same
    // objects back on it.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, copy] { deletePage(copy); });
    postPagesChanges(false);
}

void CCMainWindowController::insertPage(int page, CCDocument* source, int index)
{
    CQVCoreDoc* doc = qvDocument();
    CQVCoreDoc* from = source ? source->qvDocument() : nullptr;
    if (!m_qvView || !doc || !from)
        return;
    // The page comes from the other document but is always looked up among its ordinary pages. A
    // negative result leaves the shown side and the undo stack unchanged; the change notification
    // at the end is posted in either case.
    const int inserted = doc->insertPageAtIndex(from->getPage(unsigned(page), false), index, true);
    if (inserted >= 0) {
        setCurrentSide(inserted, true);
        if (platform::UndoManager* undo = undoManager())
            undo->registerUndo([this, inserted] { deletePage(inserted); });
    } else {
        qWarning() << "insertPage: page" << page << "cannot be inserted at" << index;
    }
    postPagesChanges(false);
}

void CCMainWindowController::moveForwardForPage(int page)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The document answers 0 when the move was made. Page 2 then stands at 3, which becomes the
    // current side, and the undo moves page 3 backward to 2. After a refused move no undo is
    // registered, as it would shift a page that had not moved.
    if (doc->movePageForward(page) == 0) {
        setCurrentSide(page + 1, true);
        if (platform::UndoManager* undo = undoManager())
            undo->registerUndo([this, page] { moveBackwardForPage(page + 1); });
    }
    postPagesChanges(false);
}

void CCMainWindowController::moveBackwardForPage(int page)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    if (doc->movePageBackward(page) == 0) {
        setCurrentSide(page - 1, true);
        if (platform::UndoManager* undo = undoManager())
            undo->registerUndo([this, page] { moveForwardForPage(page - 1); });
    }
    postPagesChanges(false);
}

void CCMainWindowController::movePage(int from, int to)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // Here to is the number the page has after the move, which is why it can be shown directly.
    // The undo swaps the two: a move from 1 to 4 is reversed by moving 4 to 1, and that call
    // registers the move from 1 to 4 again for redo.
    if (doc->movePageToBePage(from, to) == 0) {
        setCurrentSide(to, true);
        if (platform::UndoManager* undo = undoManager())
            undo->registerUndo([this, from, to] { movePage(to, from); });
    }
    postPagesChanges(false);
}

void CCMainWindowController::deletePage(int page)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The numbers kept in undo closures are checked here before use. Passing this test is also
    // what allows the page to be dereferenced below when its attributes are copied.
    if (!isIndex(page, doc->getSidesCount(false))) {
        qWarning() << "deletePage: no page" << page;
        return;
    }
    // Editing and selection go first, because both can refer to objects that are about to be
    // deleted.
    endAnyEditing();
    deselectAll();
    // Has to be asked before the objects are deleted; afterwards the page would be empty in each
    // case and the step would not get its name.
    const bool hadObjects = !doc->isEmpty(page);
    deleteObjectsOfSide(page, false);
    const int master = doc->getMasterPageIndexForPage(unsigned(page));
    const SideAttributes attributes = SideAttributes::of(*doc->getPage(unsigned(page), false));
    platform::UndoManager* undo = undoManager();
    // This closure is registered after the removals of the objects. Undo runs the latest entry
    // first, so the page exists again before they return to it. Registering it earlier would send
    // the objects back to a page that is not there yet.
    if (undo) {
        // Undo makes the page first, then puts its objects back on it.
        undo->registerUndo([this, page, master, attributes] {
            createPage(page, master);
            if (CQVCoreDoc* d = qvDocument())
                attributes.restore(*d, page, false);
        });
        // The name is set only if the step has none, so undoing or redoing another command keeps
        // that command's name.
        if (hadObjects)
            undo->setActionNameOnlyIfEmpty(cc("Delete"));
    }
    doc->removePage(page);

    // The page after it moves up; after the last page the one before it shows.
    const int current = std::min(page, doc->getSidesCount(false) - 1);
    // Of five pages, deleting page 1 gives min(1, 3) = 1, the page that moved up, and deleting
    // page 4 gives min(4, 3) = 3, the new last page. The view's page number is written directly
    // because storeCurrentSide would change the master-page number while master pages are edited.
    m_keys->willChangeValueForKey(QStringLiteral("currentSide"));
    m_qvView->setPage(unsigned(std::max(current, 0)));
    m_keys->didChangeValueForKey(QStringLiteral("currentSide"));
    resetAfterSideChange();
    postPagesChanges(false);
    queueCurrentSideChanges(false);
}

void CCMainWindowController::duplicatePage()
{
    for (int page : sortedArrayOfSelectedPages())
        duplicateForPage(page);
}

void CCMainWindowController::removePage()
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return;
    QList<int> pages = sortedArrayOfSelectedPages();
    // Highest number first, because each deletion shifts the pages after it. With pages 1 and 3
    // selected, deleting 1 first would turn the old page 3 into page 2, and the next deletion
    // would hit the wrong one. When all pages are selected, page 0 is the one that stays.
    std::reverse(pages.begin(), pages.end());
    for (int page : pages) {
        // The last page stays.
        if (doc->getSidesCount(false) <= 1)
            break;
        deletePage(page);
    }
}

void CCMainWindowController::movePageForward()
{
    moveForwardForPage(currentSide());
}

void CCMainWindowController::movePageBackward()
{
    moveBackwardForPage(currentSide());
}

// ---- Master pages -------------------------------------------------------------------------------------

void CCMainWindowController::addMasterPage()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The mode is remembered at the start because the preview switch further down changes it.
    // While pages are edited, the shown page receives the new master page; while master pages are
    // edited, no page does, which the -1 marks.
    const bool masters = editMasterPageMode();
    const int page = masters ? -1 : int(m_qvView->getPage());
    const int master = doc->addMasterPageAt(-1);
    if (masters)
        setCurrentSide(master, true);
    QList<int> pages;
    int previous = -1;
    if (page >= 0) {
        // The former master page has to be read before the new one is assigned. It goes into the
        // undo closure, where deleteMasterPage gives it back to the page; with an empty page list
        // the value is not used.
        previous = doc->getMasterPageIndexForPage(unsigned(page));
        doc->setMasterPageForPage(page, master);
        pages << page;
    }
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo(
            [this, master, pages, previous] { deleteMasterPage(master, pages, previous); });
    if (!masters)
        switchToMasterPagePreview();
    queueBoundsMayBeChanged();
    selectionChanged();
    setEditBackgroundMode(false);
    postPagesChanges(true);
}

void CCMainWindowController::createMasterPage(int master, const QList<int>& pages, int oldPage)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // Run as the undo of deleteMasterPage. The listed pages are given the number the document
    // returned, and oldPage is not applied here: it is only handed on, so that the next deletion
    // knows what those pages fall back to.
    const int created = doc->addMasterPageAt(master);
    for (int page : pages)
        doc->setMasterPageForPage(page, created);
    if (editMasterPageMode())
        setCurrentSide(created, true);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo(
            [this, created, pages, oldPage] { deleteMasterPage(created, pages, oldPage); });
    postPagesChanges(true);
}

void CCMainWindowController::deleteMasterPage(int master, const QList<int>& pages, int oldPage)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The number may come from an undo closure, so it is checked before the side is read below.
    if (!isIndex(master, doc->getSidesCount(true))) {
        qWarning() << "deleteMasterPage: no master page" << master;
        return;
    }
    endAnyEditing();
    deselectAll();
    // The listed pages get their replacement while the master page still exists, so oldPage is a
    // number counted before the removal. Undoing addMasterPage passes the page's former master
    // page here; removeMasterPage passes -1, which leaves the pages without one.
    for (int page : pages)
        doc->setMasterPageForPage(page, oldPage);
    // Its objects go through the window's deletion, so that undo and redo
    // both bring them back.
    const bool hadObjects = !doc->GetComponents(master, false, true, 0).empty() ||
                            !doc->GetComponents(master, true, true, 0).empty();
    deleteObjectsOfSide(master, true);
    // Copied after the objects are gone and before the side is removed, as in deletePage. The
    // closure below is registered last for the same reason too: undo must make the master page
    // before its objects can return.
    const SideAttributes attributes = SideAttributes::of(*doc->getPage(unsigned(master), true));
    if (platform::UndoManager* undo = undoManager()) {
        undo->registerUndo([this, master, pages, oldPage, attributes] {
            createMasterPage(master, pages, oldPage);
            if (CQVCoreDoc* d = qvDocument())
                attributes.restore(*d, master, true);
        });
        if (hadObjects)
            undo->setActionNameOnlyIfEmpty(cc("Delete"));
    }
    doc->removeMasterPageAt(master);

    // Counted after the removal, so it is the first number that is no longer valid.
    const int remaining = doc->getSidesCount(true);
    // While master pages are edited, the one before the deleted one is shown: deleting 2 shows 1,
    // and deleting 0 shows the one that moved up to 0. Otherwise only a remembered number that is
    // now too high is corrected: with two left, a remembered 2 becomes 1.
    if (editMasterPageMode()) {
        storeCurrentSide(std::max(master - 1, 0));
    } else if (int(m_qvView->getMasterPage()) >= remaining) {
        // The master page to show next time must still be there.
        m_qvView->setMasterPage(unsigned(std::max(remaining - 1, 0)));
    }
    resetAfterSideChange();
    postPagesChanges(true);
    queueCurrentSideChanges(false);
}

void CCMainWindowController::removeMasterPage()
{
    CQVCoreDoc* doc = qvDocument();
    // At least one master page stays, so the last one is refused here. deleteMasterPage itself has
    // no such limit, because it also has to undo an addition.
    if (!m_qvView || !doc || doc->getSidesCount(true) < 2)
        return;
    const int master = currentSide();
    if (!isIndex(master, doc->getSidesCount(true))) {
        qWarning() << "removeMasterPage: no master page" << master;
        return;
    }
    // The users of this master page are collected before the deletion changes their assignment. If
    // pages 0 and 3 use master page 1, both lose it, and undo assigns the newly made one to
    // exactly these two.
    QList<int> pages;
    for (int page = 0; page < doc->getSidesCount(false); ++page) {
        if (doc->getMasterPageIndexForPage(unsigned(page)) == master)
            pages << page;
    }
    // The pages lose it; undo gives it back to them.
    deleteMasterPage(master, pages, -1);
}

void CCMainWindowController::duplicateMasterPage()
{
    duplicateForMasterPage(currentSide());
}

void CCMainWindowController::duplicateForMasterPage(int master)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    const int copy = doc->duplicateMasterPage(master);
    if (copy < 0) {
        qWarning() << "duplicateForMasterPage: no master page" << master;
        return;
    }
    // A fresh copy is used by no page yet. Its undo therefore passes an empty page list, and the 0
    // given as the fallback master page has no effect.
    setCurrentSide(copy, true);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, copy] { deleteMasterPage(copy, {}, 0); });
    postPagesChanges(true);
}

void CCMainWindowController::setMasterPageForPage(int page, int masterIndex)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // -1 is a valid request and takes the master page away from the page. Other numbers must name
    // an existing master page, and the check comes before the old assignment is read so that a
    // refused call leaves no undo step.
    if (!isIndex(page, doc->getSidesCount(false)) ||
        (masterIndex != -1 && !isIndex(masterIndex, doc->getSidesCount(true)))) {
        qWarning() << "setMasterPageForPage: no page" << page << "or master page" << masterIndex;
        return;
    }
    const int previous = doc->getMasterPageIndexForPage(unsigned(page));
    doc->setMasterPageForPage(page, masterIndex);
    // Undo calls this same method with the former assignment, which in turn registers the
    // assignment it replaces; that gives the redo.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, page, previous] { setMasterPageForPage(page, previous); });
    queueBoundsMayBeChanged();
    selectionChanged();
    postPagesChanges(true);
}

void CCMainWindowController::setMasterPage(int tag)
{
    if (!m_qvView || editMasterPageMode())
        return;
    // Affects the shown page only, unlike selectMasterPageMenu, which treats the whole selection.
    // A tag of kMasterPageTagBase + 2 means master page 2, and one below the base gives -1, no
    // master page.
    setMasterPageForPage(int(m_qvView->getPage()), tag - kMasterPageTagBase);
}

void CCMainWindowController::selectMasterPageMenu(int tag)
{
    // The two special tags are handled before the base is subtracted, as they do not stand for a
    // master page's index.
    if (tag == kNewMasterPageTag) {
        addMasterPage();
        return;
    }
    if (tag == kEditMasterPageTag) {
        editMasterPage();
        return;
    }
    CQVCoreDoc* doc = qvDocument();
    // The selected sides are master pages while master pages are edited.
    if (!m_qvView || !doc || editMasterPageMode())
        return;
    const int master = tag - kMasterPageTagBase;
    // Checked once for the whole selection, so a bad tag gives one warning and changes no page.
    if (master != -1 && !isIndex(master, doc->getSidesCount(true))) {
        qWarning() << "selectMasterPageMenu: no master page" << master;
        return;
    }
    // The loop runs over a copy, so it still covers the pages chosen at the start if the calls
    // inside lead to a change of the selection.
    const QSet<int> pages = m_selectedPages;
    for (int page : pages)
        setMasterPageForPage(page, master);
    // With no selected page no undo was registered, and setting a name would then label some other
    // step.
    if (!pages.isEmpty())
        if (platform::UndoManager* undo = undoManager())
            undo->setActionName(cc("Set Master Page"));
}

// ---- Card size and orientation --------------------------------------------------------------------------

QVariant CCMainWindowController::currentPageSizeX() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? QVariant(doc->getDocumentSizeX(currentSide(), editMasterPageMode())) : QVariant();
}

QVariant CCMainWindowController::currentPageSizeY() const
{
    const CQVCoreDoc* doc = qvDocument();
    return doc ? QVariant(doc->getDocumentSizeY(currentSide(), editMasterPageMode())) : QVariant();
}

void CCMainWindowController::setCurrentPageSizeX(const QVariant& value)
{
    setPageSize(true, value);
}

void CCMainWindowController::setCurrentPageSizeY(const QVariant& value)
{
    setPageSize(false, value);
}

// Turns an edit of the shown width or height into a complete new card state and leaves the change
// and its undo to applyPageSize. Both dimensions share it, as only the axis differs.
void CCMainWindowController::setPageSize(bool width, const QVariant& value)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !m_document)
        return;
    const QString key = width ? QStringLiteral("currentPageSizeX") : QStringLiteral("currentPageSizeY");
    bool ok = KeyValueCoding::isNumber(value) || value.canConvert<double>();
    const double v = ok ? value.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v) || v <= 0) {
        qWarning() << "The card size" << value << "is not a positive number";
        // The control shows the size the card still has.
        m_keys->willChangeValueForKey(key);
        m_keys->didChangeValueForKey(key);
        return;
    }
    const int side = currentSide();
    const bool master = editMasterPageMode();
    const double old = width ? doc->getDocumentSizeX(side, master) : doc->getDocumentSizeY(side, master);
    if (v == old)
        return;
    // Signed, so shrinking works in the same way. Going from a width of 90 to 100 gives d = 10:
    // the fold lines are recalculated for 10 and the objects move by (5, 0), half the difference,
    // which keeps them centred.
    const double d = v - old;
    const bool turned = doc->IsDocumnetRotatedOn90RelativeLabel(side, master);
    const documentType type = doc->getDocumentType();

    PageSizeState state;
    // The user edits the side as shown, while the card stores its unturned size. On an unturned
    // side a width edit changes the card's width; on a turned side it changes the card's height,
    // and a height edit changes the width.
    state.labelX = width != turned;
    state.size = v;
    state.foldLines = width ? calculateNewFoldLinesWidth(type, doc->getFoldLines(), d)
                            : calculateNewFoldLinesHeigth(type, doc->getFoldLines(), d);
    // A round business card's outer diameter is its width.
    state.outerDiameter =
        width && type == docTypeBusinessCard ? v : doc->getOuterDiameter();
    // The design stays centred on the resized card.
    state.offset = width ? QSizeF(d / 2, 0) : QSizeF(0, d / 2);
    applyPageSize(state);
}

void CCMainWindowController::applyPageSize(const PageSizeState& state)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !m_document)
        return;
    // The same method serves the edit, its undo and its redo. The present values are therefore
    // read before anything is written, and the offset is negated: objects that moved by (5, 0) go
    // back by (-5, 0). Each run registers the state it replaced.
    PageSizeState previous;
    previous.labelX = state.labelX;
    previous.size = state.labelX ? doc->GetLabelSizeX() : doc->GetLabelSizeY();
    previous.foldLines = doc->getFoldLines();
    previous.outerDiameter = doc->getOuterDiameter();
    previous.offset = QSizeF(-state.offset.width(), -state.offset.height());

    m_document->setOffsetForAllObjects(state.offset);
    // Every side shows the card's size: both keys may change.
    for (const char* key : {"currentPageSizeX", "currentPageSizeY"})
        m_keys->willChangeValueForKey(QString::fromLatin1(key));
    if (state.labelX)
        doc->SetLabelSizeX(state.size);
    else
        doc->SetLabelSizeY(state.size);
    doc->setOuterDiameter(state.outerDiameter);
    doc->setFoldLines(state.foldLines);
    // The calls close in the reverse order of the opening ones, so the announcements of the two
    // keys are properly nested around all the changes between them.
    for (const char* key : {"currentPageSizeY", "currentPageSizeX"})
        m_keys->didChangeValueForKey(QString::fromLatin1(key));

    if (platform::UndoManager* undo = undoManager()) {
        undo->registerUndo([this, previous] { applyPageSize(previous); });
        undo->setActionName(cc("Set Size"));
    }
    queueBoundsMayBeChanged();
    canvasNeedsDisplay();
}

QVariant CCMainWindowController::currentPageOrientation() const
{
    const CQVCoreDoc* doc = qvDocument();
    if (!doc)
        return {};
    // 0 stands for landscape and 1 for portrait, matching the ids in currentPageOrientations().
    // The answer without a document is an invalid value, which setCurrentPageOrientation uses to
    // stop.
    return QVariant(qint64(doc->IsHorizontal(currentSide(), editMasterPageMode()) ? 0 : 1));
}

void CCMainWindowController::setCurrentPageOrientation(const QVariant& value)
{
    CQVCoreDoc* doc = qvDocument();
    const QVariant current = currentPageOrientation();
    if (!doc || !current.isValid())
        return;
    bool ok = false;
    const int orientation = value.toInt(&ok);
    if (!ok || (orientation != 0 && orientation != 1)) {
        qWarning() << "The orientation" << value << "is neither 0 nor 1";
        // Nothing changes between the two calls. They only make observers read the key again, so
        // that a control showing the refused value returns to the real one.
        m_keys->willChangeValueForKey(QStringLiteral("currentPageOrientation"));
        m_keys->didChangeValueForKey(QStringLiteral("currentPageOrientation"));
        return;
    }
    // Beyond this point the request is the opposite of the present orientation. Reversing the turn
    // is then enough, without working out whether the card itself is wider or taller.
    if (orientation == current.toInt())
        return;
    const int side = currentSide();
    const bool master = editMasterPageMode();
    // Landscape exactly when 0: the side turns by a quarter.
    setTurnOfSide(side, master, !doc->IsDocumnetRotatedOn90RelativeLabel(side, master));
}

// Side and kind are passed in instead of being read from the view, because an undo can run while
// another side or the other mode is shown.
void CCMainWindowController::setTurnOfSide(int side, bool master, bool turned)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !doc->getPage(unsigned(side), master))
        return;
    const bool previous = doc->IsDocumnetRotatedOn90RelativeLabel(side, master);
    if (previous == turned)
        return;
    // A quarter turn exchanges the width and height that are shown, so both size keys are
    // announced although the card's stored size stays the same.
    m_keys->willChangeValueForKey(QStringLiteral("currentPageSizeX"));
    m_keys->willChangeValueForKey(QStringLiteral("currentPageSizeY"));
    doc->SetDocumentRotateOn90RelativeLabel(turned, side, master);
    m_keys->didChangeValueForKey(QStringLiteral("currentPageSizeY"));
    m_keys->didChangeValueForKey(QStringLiteral("currentPageSizeX"));
    if (platform::UndoManager* undo = undoManager()) {
        undo->registerUndo([this, side, master, previous] { setTurnOfSide(side, master, previous); });
        undo->setActionName(cc("Set Orientation"));
    }
    queueBoundsMayBeChanged();
    canvasNeedsDisplay();
}

platform::kvc::ArrayController* CCMainWindowController::currentPageOrientations()
{
    // Built at the first call and then shared by the windows for the rest of the run. The names
    // are localized at that moment and are not translated again later.
    static platform::kvc::ArrayController* list = [] {
        QVariantList content;
        const struct
        {
            qint64 id;
            const char* name;
        } rows[] = {{0, "Landscape"}, {1, "Portrait"}};
        for (const auto& row : rows)
            content << QVariantMap{{QStringLiteral("id"), row.id},
                                   {QStringLiteral("lname"), cc(row.name)}};
        return new platform::kvc::ArrayController(content);
    }();
    return list;
}

// ---- Guidelines -----------------------------------------------------------------------------------------

QVariant CCMainWindowController::lockAllGuidelines() const
{
    const CQVCoreDoc* doc = qvDocument();
    // With no guideline on the pages there is nothing a lock could describe, so the answer is the
    // not-applicable marker and not false. The setter recognises the marker and does nothing.
    if (!doc || doc->layoutGuidelinesCount(false) == 0)
        return BindingMarker::notApplicable();
    return QVariant(doc->isLockLayoutGuidelines());
}

void CCMainWindowController::setLockAllGuidelines(const QVariant& value)
{
    CQVCoreDoc* doc = qvDocument();
    const QVariant current = lockAllGuidelines();
    // Not applicable: the pages have no guideline to lock.
    if (!doc || BindingMarker::isNotApplicable(current))
        return;
    const bool locked = KeyValueCoding::boolValue(value);
    if (locked == current.toBool())
        return;
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, current] { setLockAllGuidelines(current); });
    if (locked)
        doc->lockLayoutGuidelines();
    else
        doc->unlockLayoutGuidelines();
    // The lock of all guidelines can affect what the current guideline reports, so its key is
    // announced too and bound controls read it again.
    m_keys->willChangeValueForKey(QStringLiteral("lockCurrentGuideline"));
    m_keys->didChangeValueForKey(QStringLiteral("lockCurrentGuideline"));
    canvasNeedsDisplay();
}

bool CCMainWindowController::lockCurrentGuideline() const
{
    const CQVLayoutGuideline* guideline = m_qvView ? m_qvView->getOperLayoutGuideline() : nullptr;
    return guideline && guideline->isLocked();
}

void CCMainWindowController::setLockCurrentGuideline(bool locked)
{
    // The guideline is looked up once, here. setLockTheGuideline keeps the pointer in its undo, so
    // undo reaches the same guideline even if another one, or none, is current by then.
    setLockTheGuideline(m_qvView ? m_qvView->getOperLayoutGuideline() : nullptr, locked);
}

void CCMainWindowController::setLockTheGuideline(CQVLayoutGuideline* guideline, bool locked)
{
    if (!guideline || guideline->isLocked() == locked)
        return;
    const bool previous = guideline->isLocked();
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo(
            [this, guideline, previous] { setLockTheGuideline(guideline, previous); });
    // Both lock keys are announced around the change, one nested in the other, since controls for
    // the single lock and for the common lock may each need to be read again.
    m_keys->willChangeValueForKey(QStringLiteral("lockCurrentGuideline"));
    m_keys->willChangeValueForKey(QStringLiteral("lockAllGuidelines"));
    guideline->setLock(locked);
    m_keys->didChangeValueForKey(QStringLiteral("lockAllGuidelines"));
    m_keys->didChangeValueForKey(QStringLiteral("lockCurrentGuideline"));
    canvasNeedsDisplay();
}

void CCMainWindowController::insertLayoutGuidline(CQVLayoutGuideline* guideline, int side,
                                                  bool isMaster, int masterSide)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !guideline)
        return;
    if (!doc->getPage(unsigned(side), isMaster)) {
        qWarning() << "insertLayoutGuidline: no side" << side << "master" << isMaster;
        return;
    }
    // A guideline that is already on the side is not added twice. Stopping before the undo is
    // registered matters too: undoing an insertion that did nothing would take away the guideline
    // that was there before.
    if (holdsGuideline(*doc, guideline, side, isMaster))
        return;
    // Layout elements are switched on so that the guideline that comes back can be seen. The
    // switch is not part of the undo step registered next.
    setShowLayoutElements(true);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, guideline, side, isMaster, masterSide] {
            deleteLayoutGuideline(guideline, side, isMaster, masterSide);
        });
    doc->AddLayoutGuideline(guideline, side, isMaster, masterSide);
    canvasNeedsDisplay();
}

void CCMainWindowController::deleteLayoutGuideline(CQVLayoutGuideline* guideline, int side,
                                                   bool isMaster, int masterSide)
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc || !guideline)
        return;
    // Undoing the deletion of a guideline that was not there would add it.
    if (!holdsGuideline(*doc, guideline, side, isMaster)) {
        qWarning() << "deleteLayoutGuideline: the guideline is not on side" << side;
        return;
    }
    if (platform::UndoManager* undo = undoManager()) {
        // Deletion and insertion register each other with the same pointer, so redo handles the
        // original guideline and not a copy. This needs the guideline to outlive its removal from
        // the side, which is what the document's keep-alive list is for.
        undo->registerUndo([this, guideline, side, isMaster, masterSide] {
            insertLayoutGuidline(guideline, side, isMaster, masterSide);
        });
        undo->setActionNameOnlyIfEmpty(cc("Delete"));
    }
    doc->DeleteLayoutGuideline(guideline, side, isMaster, masterSide);
    canvasNeedsDisplay();
}

void CCMainWindowController::setLayoutGuideline(CQVLayoutGuideline* guideline, double origin)
{
    // NaN and infinite positions are refused before an undo is registered. Accepted calls each
    // register one, even when the position stays the same.
    if (!guideline || !std::isfinite(origin))
        return;
    const double previous = guideline->getPosition();
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo(
            [this, guideline, previous] { setLayoutGuideline(guideline, previous); });
    guideline->setPosition(origin);
    canvasNeedsDisplay();
}

void CCMainWindowController::deleteLayoutGuideline()
{
    CQVLayoutGuideline* guideline = m_qvView ? m_qvView->getOperLayoutGuideline() : nullptr;
    if (!guideline)
        return;
    // The current side is passed for both side numbers, and the mode tells the document whether it
    // counts pages or master pages.
    deleteLayoutGuideline(guideline, currentSide(), editMasterPageMode(), currentSide());
}

namespace {

void addCenteredGuideline(CCMainWindowController& window, guidelineType type)
{
    CQVCoreView* view = window.qvView();
    CQVCoreDoc* doc = window.qvDocument();
    if (!view || !doc)
        return;
    window.setShowLayoutElements(true);
    // A horizontal guideline is placed along the height and a vertical one along the width: on a
    // side 90 wide and 50 high, they land at 25 and 45. The view's sizes are used, so a turned
    // side is centred as it is shown.
    const double position = type == guidelineHorizontal ? view->getDocumentSizeY() / 2
                                                        : view->getDocumentSizeX() / 2;
    auto* guideline = new CQVLayoutGuideline(type, position);
    view->AddLayoutGuideline(guideline);
    const int side = window.currentSide();
    const bool master = window.editMasterPageMode();
    // Adding goes through the view, which reports no result, so the document is asked whether the
    // guideline arrived. If it did not, it still belongs to this function and is deleted here; if
    // it did, it must not be, because the document and the undo closure go on using it.
    if (!holdsGuideline(*doc, guideline, side, master)) {
        delete guideline;
        return;
    }
    if (platform::UndoManager* undo = window.undoManager()) {
        CCMainWindowController* w = &window;
        undo->registerUndo([w, guideline, side, master] {
            w->deleteLayoutGuideline(guideline, side, master, side);
        });
    }
    window.canvasNeedsDisplay();
}

} // namespace

void CCMainWindowController::addCenteredHorizontalLayoutGuideline()
{
    addCenteredGuideline(*this, guidelineHorizontal);
}

void CCMainWindowController::addCenteredVerticalLayoutGuideline()
{
    addCenteredGuideline(*this, guidelineVertical);
}

void CCMainWindowController::showLayoutElements()
{
    setShowLayoutElements(!isShowLayoutElements());
}
