// The editing commands of the document window: inserting, deleting and
// moving page objects, the clipboard, new text frames, fields and barcodes,
// and the arrangement of the selection (alignment, distribution, stacking
// order, groups, quarter turns, the other layer).
//
// Every insertion and deletion ends in the two primitives insertObject and
// deleteObject, which register exact inverses; every move is a document
// geometry edit, undoable on its own. One command is one undo step because
// the undo manager groups everything one event does.

#include "document/CCDocument.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPDFData.h"
#include "drawing/ModelNotifications.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/notifications/NotificationQueue.h"
#include "platform/strings/StringTable.h"
#include "platform/text/RtfReader.h"
#include "platform/text/RtfWriter.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/LazyMimeData.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"
#include "text/CDDText.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>

using platform::kvc::BindingMarker;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;
using platform::text::TextStorage;

namespace {

// Looks the key up in the string table named "cc". The key is the English wording itself, so
// changing a literal here also changes which entry is found.
QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The handler lives in a function-local static, so it is shared by every window of the process and
// is built on first use. An empty handler means that nobody has taken over the reporting.
CCMainWindowController::EditingProblemHandler& problemHandler()
{
    static CCMainWindowController::EditingProblemHandler handler;
    return handler;
}

const QString kPlainTextMimeType = QStringLiteral("text/plain");
const QString kRtfMimeType = QStringLiteral("text/rtf");
const QString kRtfMimeTypeAlternative = QStringLiteral("application/rtf");
const QString kHtmlMimeType = QStringLiteral("text/html");

constexpr unsigned kPostASAP = platform::NotificationQueue::PostASAP;

// The text a page object shows, or none.
std::optional<TextStorage> textOf(CQVComponent* object)
{
    // Objects without text yield nullopt rather than an empty storage, so callers can tell "has no
    // text" from "has text".
    if (!object)
        return std::nullopt;
    // A text frame keeps its own storage, which is copied here. The copy stays as it was at this
    // moment, even if the frame is edited later.
    if (auto* frame = dynamic_cast<CQVTextExt*>(object); frame && frame->textStorage())
        return *frame->textStorage();
    const QString plain = object->GetTextData();
    if (plain.isEmpty())
        return std::nullopt;
    // The styled text where the object keeps it, else the characters alone.
    if (const CDDText* text = object->GetText()) {
        TextStorage styled = text->getAttributedString();
        // The styled text is used only when its characters equal what the object reports as its
        // text. Where the two differ, the reported characters win and the styling is given up.
        if (styled.string() == plain)
            return styled;
    }
    return TextStorage(plain);
}

// The texts of the objects, one paragraph each, in z-order.
TextStorage joinedText(const std::vector<CQVComponent*>& objects)
{
    TextStorage joined;
    for (CQVComponent* object : objects) {
        const std::optional<TextStorage> text = textOf(object);
        if (!text || text->isEmpty())
            continue;
        // The separator goes in before a text and only when something is already there, so the
        // result has no leading or trailing newline of its own. Texts "A", none and "B" join to
        // "A\nB", without an empty paragraph for the object in the middle.
        if (!joined.isEmpty())
            joined.append(TextStorage(QStringLiteral("\n")));
        joined.append(*text);
    }
    return joined;
}

// The clipboard data of copied objects: the private archive first, then
// the renderings, each made only when a reader asks. The text of text
// objects is taken when they are copied (as the user sees it), its forms
// are made on request.
platform::LazyMimeData* mimeDataForArchive(const QByteArray& archive,
                                           std::shared_ptr<const TextStorage> text)
{
    // The object is handed out as a raw pointer. In copy() the clipboard takes ownership of it
    // through setMimeData, so nothing here deletes it.
    auto* mime = new platform::LazyMimeData;
    mime->setFixedData(platform::kComponentsMimeType, archive);
    // The archive travels with the data, so the renderings can still be
    // made after the document closed.
    for (const QString& type : CCDocument::pasteboardRenderedTypes()) {
        // The lambda captures the archive and the type by value, because it may run long after
        // this function returned. A failed rendering can only be logged at that point and gives
        // empty data to the reader.
        mime->setProvider(type, [archive, type] {
            QString error;
            const QByteArray data = CCDocument::provideDataForType(archive, type, &error);
            if (data.isEmpty())
                qWarning().noquote() << "The copied objects cannot be rendered as" << type
                                     << ":" << error;
            return data;
        });
    }
    // Text flavours are offered only if there is text. Otherwise a selection of plain shapes would
    // announce RTF, HTML and text formats that have nothing in them. The three providers share one
    // storage through the shared pointer, which lives as long as any of them.
    if (text && !text->isEmpty()) {
        mime->setProvider(kRtfMimeType, [text] { return platform::text::RtfWriter::write(*text); });
        mime->setProvider(kHtmlMimeType, [text] {
            return text->document() ? text->document()->toHtml().toUtf8() : QByteArray();
        });
        mime->setProvider(kPlainTextMimeType, [text] { return text->string().toUtf8(); });
    }
    return mime;
}

// Compares pointers only and never looks into the object, so it can also be asked about an object
// that has left the layer.
bool containsObject(const std::vector<CQVComponent*>& layer, const CQVComponent* object)
{
    return std::find(layer.begin(), layer.end(), object) != layer.end();
}

// The commands that changeZOrder understands. Its switch treats zSendToBack as the default case,
// so a value added here needs a case of its own there or it would send to the back.
enum ZOrderCommand
{
    zStepToFront,
    zStepToBack,
    zSendToFront,
    zSendToBack,
};

// The edges that alignEdges understands. Left and top line up on the smallest coordinate, right
// and bottom on the largest. The bottom edge is the default case of its switch.
enum AlignEdge
{
    edgeLeft,
    edgeRight,
    edgeTop,
    edgeBottom,
};

// Every getter and setter registered in addEditingKeys comes through here. The cast is unchecked,
// so the table may only be used with hosts that are MainWindowKeys. The window comes back
// non-const even from a const host, which lets one helper serve both getters and setters.
CCMainWindowController& windowOfKeys(const PropertyHost& host)
{
    return *static_cast<const MainWindowKeys&>(host).window();
}

} // namespace

// ---- Commands -------------------------------------------------------------------------------

void CCMainWindowController::registerEditingCommands()
{
    // The two conditions are passed by value into each command as its validator, so they outlive
    // this function. They read the view and the selection anew at each call and keep no state of
    // their own.
    const auto hasView = [this](QAction*) { return m_qvView != nullptr; };
    const auto hasSelection = [this](QAction*) {
        return m_qvView && !m_qvView->selection().empty();
    };
    m_commands.add(
        "cut:", [this](QObject*) { cut(); }, hasSelection);
    m_commands.add(
        "copy:", [this](QObject*) { copy(); }, hasSelection);
    m_commands.add(
        "paste:", [this](QObject*) { paste(); }, hasView);
    m_commands.add(
        "pasteAsPlainText:", [this](QObject*) { pasteAsPlainText(); }, hasView);
    m_commands.add(
        "duplicate:", [this](QObject*) { duplicate(); }, hasSelection);
    m_commands.add(
        "delete:", [this](QObject*) { deleteSelection(); }, hasSelection);
    m_commands.add(
        "selectedStepFront:", [this](QObject*) { selectedStepFront(); }, hasSelection);
    m_commands.add(
        "selectedStepBack:", [this](QObject*) { selectedStepBack(); }, hasSelection);
    m_commands.add(
        "selectedOrderFront:", [this](QObject*) { selectedOrderFront(); }, hasSelection);
    m_commands.add(
        "selectedOrderBack:", [this](QObject*) { selectedOrderBack(); }, hasSelection);
    // The validator does two jobs: it decides whether the command is available and, when there is
    // an item, words it after the layer being edited. While the background is edited the item
    // reads "Move to Foreground", since that is where sendToOtherLayer would send the objects. The
    // item may be null, hence the test.
    m_commands.add(
        "sendToOtherLayer:", [this](QObject*) { sendToOtherLayer(); },
        [this, hasSelection](QAction* item) {
            if (item)
                item->setText(editBackgroundMode() ? cc("Move to Foreground")
                                                   : cc("Move to Background"));
            return hasSelection(item);
        });
    m_commands.add(
        "insertTextExtBox:", [this](QObject*) { insertTextExtBox(); }, hasView);
    m_commands.add(
        "insertVerticalTextExt:", [this](QObject*) { insertVerticalTextExt(); }, hasView);
    m_commands.add(
        "insertTextField:", [this](QObject*) { insertTextField(); }, hasView);
    m_commands.add(
        "insertDataField:", [this](QObject*) { insertDataField(); }, hasView);
    m_commands.add(
        "insertCounter:", [this](QObject*) { insertCounter(); }, hasView);
    m_commands.add(
        "insertBarcode:",
        [this](QObject* sender) {
            // The menu item (or the toolbar's menu item) carries the type.
            bool ok = false;
            // The value 0 is not used as a sign of failure, as ok carries that. A sender that is
            // no action, or an action whose data does not convert to a number, leaves ok false and
            // nothing is inserted. insertBarcode checks the range of the number.
            int type = 0;
            if (auto* item = qobject_cast<QAction*>(sender))
                type = item->data().toInt(&ok);
            if (ok)
                insertBarcode(type);
        },
        hasView);
}

// Replaces the reporting for all windows at once. Passing an empty handler brings the message box
// back.
void CCMainWindowController::setEditingProblemHandler(EditingProblemHandler handler)
{
    problemHandler() = std::move(handler);
}

// The problem is logged in either case. An installed handler then replaces the message box
// entirely, so code that runs without a user in front of it does not have to answer a dialog.
void CCMainWindowController::reportEditingProblem(const QString& problem)
{
    qWarning().noquote() << problem;
    if (problemHandler()) {
        problemHandler()(*this, problem);
        return;
    }
    auto* alert =
        new QMessageBox(QMessageBox::Warning, cc("Paste"), problem, QMessageBox::Ok, this);
    // Nobody keeps a pointer to the alert after this function, so it must delete itself when it is
    // closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    platform::Sheet::open(this, alert);
}

// ---- The two primitives ----------------------------------------------------------------------

void CCMainWindowController::noteInsertedOrDeleted(const CQVComponent* object)
{
    // Shared last step of insertObject and deleteObject, to be called when the layer already has
    // its new content. The bounds notice is posted with the as-soon-as-possible style rather than
    // sent directly.
    invalidateObject(object);
    selectionChanged();
    ::postDocViewBoundsMayBeChanged(notificationObject(), kPostASAP);
    // The remembered place of the spelling check refers to the earlier set of objects, so it is
    // dropped whenever that set changes.
    m_firstCheckSpelling = nullptr;
}

// The object lands directly below behindCompInZorder, which is how the inverse of a deletion gets
// it back to its old place in the stacking order. Side, background and master flags are given
// explicitly, so an undo works on the layer where the change happened and not on the one now
// shown.
void CCMainWindowController::insertObject(CQVComponent* object, int side, bool isBack,
                                          bool isMaster, bool selectOnlyIt,
                                          CQVComponent* behindCompInZorder)
{
    CQVCoreDoc* doc = qvDocument();
    if (!object || !doc)
        return;
    // The layer is checked before anything is registered or counted, so a refused insertion leaves
    // neither an undo step nor a trace in m_insertionCount.
    if (!doc->GetComponentsPtr(side, isBack, isMaster, 0)) {
        qWarning() << "An object is not inserted: the document has no side" << side;
        return;
    }
    // The inverse captures the raw pointer together with the layer. It depends on the object
    // staying alive while the step exists, which is also why deletion parks objects instead of
    // destroying them.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, object, side, isBack, isMaster] {
            deleteObject(object, side, isBack, isMaster);
        });
    doc->AddObject(object, side, isBack, isMaster, side, behindCompInZorder);
    // deleteObject does not lower this count. paste() compares it before and after to learn
    // whether anything was inserted, without asking each of the import paths.
    ++m_insertionCount;
    // Without selectOnlyIt the object is explicitly deselected and the rest of the selection is
    // left as it is. Inserting through undo therefore does not take the user's selection away.
    if (selectOnlyIt)
        selectOnly(object);
    else
        deselect(object);
    noteInsertedOrDeleted(object);
    // The name is set only if the step has none yet, so a command that has already named the step
    // keeps its wording. Commands that insert and name afterwards use setActionName, which
    // replaces "Create".
    if (platform::UndoManager* undo = undoManager())
        undo->setActionNameOnlyIfEmpty(cc("Create"));
}

// Inserts into the layer the user is editing now. It takes over the object: with no view or
// document the object is deleted here, so a caller must not count on the pointer in that case.
void CCMainWindowController::insertObject(CQVComponent* object, bool selectOnlyIt,
                                          CQVComponent* behindCompInZorder)
{
    if (!object)
        return;
    if (!m_qvView || !qvDocument()) {
        // Nothing can hold it: the object would be lost anyway.
        delete object;
        return;
    }
    insertObject(object, m_qvView->currentSideIndex(), editBackgroundMode(), editMasterPageMode(),
                 selectOnlyIt, behindCompInZorder);
}

void CCMainWindowController::insertObject(CQVComponent* object)
{
    insertObject(object, true, nullptr);
}

// Inserts without touching the rest of the selection and without a neighbour to go below.
void CCMainWindowController::addObjectAt(CQVComponent* object, int side, bool isBack, bool isMaster)
{
    insertObject(object, side, isBack, isMaster, false, nullptr);
}

// Removes the object from exactly the given layer. The same pointer remains in the undo step, and
// the inverse hands it back to insertObject.
void CCMainWindowController::deleteObject(CQVComponent* object, int side, bool isBack,
                                          bool isMaster)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !object)
        return;
    // An object that is not there has nothing to undo.
    if (!containsObject(doc->GetComponents(side, isBack, isMaster, 0), object))
        return;
    // Editing ends while the object is still in its layer and before its neighbour is read, so an
    // open text editor does not outlive the object it works on and the neighbour noted for the
    // undo is up to date.
    endAnyEditing();
    // The neighbour above has to be read before the removal, as afterwards the object has no
    // position to ask about. With a layer A, B, C from bottom to top, deleting B notes C, and the
    // undo inserts B below C again.
    CQVComponent* above = doc->higherCompInZOrder(object, side, isBack, isMaster);
    if (platform::UndoManager* undo = undoManager()) {
        undo->registerUndo([this, object, side, isBack, isMaster, above] {
            insertObject(object, side, isBack, isMaster, false, above);
        });
        undo->setActionNameOnlyIfEmpty(cc("Delete"));
    }
    object->onDelete();
    if (isSelected(object))
        deselect(object);
    // The document parks the object, so the inverse can bring it back.
    doc->DeleteObject(object, side, isBack, isMaster, 0);
    noteInsertedOrDeleted(object);
    canvasNeedsDisplay();
}

// Looks for the object only in the layer being edited now. An object of another side or layer is
// left alone by the containment test of the longer form.
void CCMainWindowController::deleteObject(CQVComponent* object)
{
    if (!m_qvView)
        return;
    deleteObject(object, m_qvView->currentSideIndex(), editBackgroundMode(), editMasterPageMode());
}

// Moves an object between layers or sides as one step of its own instead of a deletion and an
// insertion. It therefore skips onDelete and the naming of those two. The inverse is this same
// method with the old place, so redo comes out of undo without further code.
void CCMainWindowController::sendComponent(CQVComponent* object, int toSide, bool isBack,
                                           bool isMaster, CQVComponent* behindCompInZorder)
{
    CQVCoreDoc* doc = qvDocument();
    int side = 0;
    bool back = false;
    bool master = false;
    // The source is looked up from the object itself, so a caller only names the destination. An
    // object that lies nowhere in the document is not moved.
    if (!doc || !object || !componentLaysOnSide(object, &side, &back, &master))
        return;
    // The destination is checked before the object leaves its old layer. Otherwise a missing side
    // would leave the object in no layer at all.
    if (!doc->GetComponentsPtr(toSide, isBack, isMaster, 0))
        return;
    CQVComponent* above = doc->higherCompInZOrder(object, side, back, master);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, object, side, back, master, above] {
            sendComponent(object, side, back, master, above);
        });
    // Invalidated once where it was and once more after the move, so both the old and the new
    // appearance are redrawn.
    invalidateObject(object);
    doc->DeleteObject(object, side, back, master, 0);
    doc->AddObject(object, toSide, isBack, isMaster, 0, behindCompInZorder);
    invalidateObject(object);
    // The object may now lie in a layer that is not being edited, so it may not stay selected
    // there.
    if (isSelected(object))
        deselect(object);
    canvasNeedsDisplay();
    postQVMaybeChangeTextWrapping(notificationObject(), kPostASAP);
}

// Turns a relative move into the absolute origin that setX expects: an object at x 100 moved by 15
// is set to 115. The two nullopt values leave the size alone. A move by nothing returns early, so
// objects that are already in place do not add an edit to the undo step.
void CCMainWindowController::moveObjectBy(CQVComponent* object, double dx, double dy)
{
    if (!m_document || !object || (dx == 0.0 && dy == 0.0))
        return;
    m_document->setX(object->GetOriginX() + dx, object->GetOriginY() + dy, std::nullopt,
                     std::nullopt, false, {object}, true);
}

// arrangedObjects returns its own list, so the loop is not disturbed if a move changes the
// selection.
void CCMainWindowController::moveSelectedByDx(double dx, double dy)
{
    for (CQVComponent* object : arrangedObjects())
        moveObjectBy(object, dx, dy);
}

// ---- Clipboard ------------------------------------------------------------------------------

QByteArray CCMainWindowController::documentDataForComponents(const ComponentList* objects) const
{
    return m_document ? m_document->documentDataForComponents(objects) : QByteArray();
}

void CCMainWindowController::copy()
{
    if (!m_qvView || !m_document)
        return;
    // Taken in the stacking order of the document rather than in the order of clicking, so that
    // both the archive and the joined text follow the page.
    const ComponentList objects = m_qvView->getSelComponentsWithDocZOrder();
    if (objects.empty())
        return;
    // One archive serves the document's cache and the clipboard data alike. If it cannot be made,
    // the method stops before it touches the clipboard, whose earlier content survives.
    const QByteArray archive = m_document->documentDataForComponents(&objects);
    if (archive.isEmpty()) {
        reportEditingProblem(tr("The selected objects cannot be copied."));
        return;
    }
    m_document->setCacheOfCompsForPasteBoard(archive);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard owns the data and deletes it when it is replaced. The QPointer turns null at
    // that moment, which the handler below relies on.
    QPointer<QMimeData> mime =
        mimeDataForArchive(archive, std::make_shared<const TextStorage>(joinedText(objects)));
    clipboard->setMimeData(mime);

    // When another owner takes the clipboard, the cache goes.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(clipboard, &QClipboard::dataChanged, m_document,
                          [clipboard, mime, connection, doc = QPointer<CCDocument>(m_document)] {
                              // The signal also arrives for changes that leave our own data in
                              // place. Only when the data has been deleted, or the clipboard shows
                              // something else, has ownership really passed on.
                              if (mime && clipboard->mimeData() == mime.data())
                                  return;
                              if (doc)
                                  doc->pasteboardChangedOwner();
                              // The connection serves one copy only. Its handle is held in a
                              // shared pointer because the lambda has to know the connection that
                              // is created from it. Without the disconnect, each copy would add
                              // another listener for the life of the document.
                              QObject::disconnect(*connection);
                          });
}

// The name is set last and without condition, because deleteObject has by then named the step
// "Delete" and that name has to give way to "Cut".
void CCMainWindowController::cut()
{
    if (!m_qvView || m_qvView->selection().empty())
        return;
    copy();
    deleteSelection();
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Cut"));
}

void CCMainWindowController::deleteSelection()
{
    if (!m_qvView)
        return;
    // A copy is needed, since deleteObject deselects each object and so changes the list that
    // would otherwise be walked here.
    const ComponentList selection = m_qvView->selection();
    for (CQVComponent* object : selection)
        deleteObject(object);
}

QPointF CCMainWindowController::pasteTargetPoint() const
{
    return visibleCentre();
}

// Tries the flavours from the most to the least faithful: the private archive, then files or
// addresses, then text, then a picture. The first one present decides, and only the address branch
// can still fall back to a picture.
void CCMainWindowController::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !m_qvView)
        return;
    const QPointF at = pasteTargetPoint();
    const quint64 before = m_insertionCount;
    const auto inserted = [&] { return m_insertionCount != before; };
    const auto name = [&] {
        if (platform::UndoManager* undo = undoManager(); undo && inserted())
            undo->setActionName(cc("Paste"));
    };

    // The archive comes first because copy() offers pictures and text of the same objects beside
    // it, and those would lose the objects as such. The null move and the empty size mean that
    // pasted objects keep their stored place and size.
    if (data->hasFormat(platform::kComponentsMimeType)) {
        // The picture flavours beside the archive show the same objects: a
        // damaged archive is reported, never replaced by a picture of it.
        makeNewObjectsWithData(data->data(platform::kComponentsMimeType), QPointF(), QSizeF());
        name();
        return;
    }

    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // The files branch requires that all addresses are local. With a mixture of files and web
        // addresses, only the first address is tried.
        const bool files =
            !urls.isEmpty() && std::all_of(urls.begin(), urls.end(),
                                           [](const QUrl& url) { return url.isLocalFile(); });
        bool result = false;
        if (files) {
            // Every file goes to the same point.
            for (const QUrl& url : urls)
                result = makeNewImageFromContentsOfFile(url.toLocalFile(), at);
        } else if (!urls.isEmpty()) {
            result = makeNewImageFromURL(urls.front(), at);
        }
        // The picture flavour is tried only if the addresses brought nothing in. The insertion
        // count matters when several files are pasted: result holds just the outcome of the last
        // one, and an earlier file may have succeeded.
        if (!result && !inserted())
            makeNewImageFromPasteboard(data, at, nullptr, nullptr, false);
        name();
        return;
    }

    // Text is tested before pictures, so clipboard data that offers both becomes a text object.
    if (data->hasFormat(kRtfMimeType) || data->hasFormat(kRtfMimeTypeAlternative) ||
        data->hasText()) {
        makeNewTextFromPasteboard(data, at);
        name();
        return;
    }
    makeNewImageFromPasteboard(data, at, nullptr, nullptr, false);
}

void CCMainWindowController::pasteAsPlainText()
{
    paste();
}

// Reads the archive and inserts whatever could be read, even if a part is damaged. The return
// value says whether everything was read, not whether something was inserted: with four of five
// objects readable, four are inserted, the problem is reported and the result is false.
bool CCMainWindowController::makeNewObjectsWithData(const QByteArray& data, const QPointF& move,
                                                    const QSizeF& size)
{
    std::vector<CQVComponent*> objects;
    QStringList problems;
    const bool complete = CCDocument::listObjectsWithData(data, objects, &problems);
    // Move and size are applied before the insertion, so they belong to the object's first state
    // and need no undo steps of their own. A given size goes to each object alike, while a move
    // keeps their distances.
    for (CQVComponent* object : objects) {
        if (!move.isNull())
            object->Move(move.x(), move.y(), m_qvView.get());
        // No size given (an empty or invalid one) keeps the stored size.
        if (size.width() > 0 && size.height() > 0)
            object->SetSize(size.width(), size.height());
        insertObject(object);
    }
    // insertObject selects only the object it has just inserted, so after the loop above the last
    // one alone would be selected. This second pass brings the others back into the selection.
    for (CQVComponent* object : objects)
        select(object);
    if (!complete) {
        // Several objects can fail for the same reason, and the user should read each reason once.
        problems.removeDuplicates();
        reportEditingProblem((objects.empty()
                                  ? tr("The pasted objects could not be read.")
                                  : tr("Some of the pasted objects could not be read; %n object(s) "
                                       "were inserted.",
                                       nullptr, int(objects.size()))) +
                             QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
    }
    return complete;
}

// Prefers rich text under either of its two type names and falls back to plain characters. It
// returns false only when there is neither, in which case nothing is inserted.
bool CCMainWindowController::makeNewTextFromPasteboard(const QMimeData* data, const QPointF& at)
{
    if (!data)
        return false;
    std::optional<TextStorage> rich;
    for (const QString& type : {kRtfMimeType, kRtfMimeTypeAlternative}) {
        if (!data->hasFormat(type))
            continue;
        QString error;
        rich = platform::text::RtfReader::read(data->data(type), &error);
        if (!rich)
            reportEditingProblem(tr("The pasted rich text could not be read: %1").arg(error));
        // The first rich type present settles the matter, even if it could not be read. In that
        // case the problem is reported and the plain text, if offered, is used instead.
        break;
    }
    if (!rich && !data->hasText())
        return false;

    auto* text = new CQVText(at.x(), at.y(), nullptr, false);
    text->setNeedAutoExpand(true);
    if (rich)
        text->GetText()->setAttributedString(*rich);
    else
        text->GetText()->setString(CDDString(data->text()), nullptr);
    // The position of a text depends on its laid out content, so the correction can only be made
    // after the text is set. It moves the object left by the content's offset and up by the
    // content's height.
    text->Move(-text->GetText()->getContOffsetX(), -text->GetText()->getContSizeY(), nullptr);
    insertObject(text);
    return true;
}

// Copies by writing the selection to an archive and reading it back, the same way as copy and
// paste, but without touching the clipboard. The new objects share nothing with the originals.
void CCMainWindowController::duplicate()
{
    if (!m_qvView || !m_document)
        return;
    const ComponentList selected = m_qvView->getSelComponentsWithDocZOrder();
    if (selected.empty())
        return;
    std::vector<CQVComponent*> copies;
    QStringList problems;
    const bool complete = CCDocument::listObjectsWithData(
        m_document->documentDataForComponents(&selected), copies, &problems);
    for (CQVComponent* copy : copies) {
        // The offset of 10 in both directions keeps a copy from covering its original exactly. It
        // is applied before the insertion and so is part of the object's first state.
        copy->Move(10, 10, m_qvView.get());
        insertObject(copy);
    }
    // Named once the step is open, so that the name is the new step's.
    if (!copies.empty()) {
        if (platform::UndoManager* undo = undoManager())
            undo->setActionName(cc("Duplicate"));
    }
    if (!complete)
        reportEditingProblem(tr("Some of the objects could not be duplicated.") +
                             QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

// ---- New text frames, fields and barcodes ----------------------------------------------------

void CCMainWindowController::insertTextExtBox()
{
    if (!m_qvView)
        return;
    // The frame is 100 by 50, and half of that is taken off to centre it: with the visible centre
    // at (300, 200) the origin becomes (250, 175).
    const QPointF centre = visibleCentre();
    auto* frame = new CQVTextExt(centre.x() - 50, centre.y() - 25, 100, 50);
    insertObject(frame);
    // The frame has to be in the document before it becomes the operated object and editing
    // starts, as editing needs an object that is already shown.
    m_qvView->setOperObject(frame);
    frame->startEditText(nullptr);
}

void CCMainWindowController::insertVerticalTextExt()
{
    if (!m_qvView)
        return;
    const QPointF centre = visibleCentre();
    auto* frame = new CQVTextExt(centre.x() - 50, centre.y() - 25, 100, 50);
    // The direction is set before the insertion and before editing starts, so the frame is
    // vertical from its first display on. The rest follows insertTextExtBox.
    frame->SetVerticalForms(true);
    insertObject(frame);
    m_qvView->setOperObject(frame);
    frame->startEditText(nullptr);
}

namespace {

// Uses the size the object has at this moment, so it must run after the object is fully built. An
// object of 80 by 40 centred on (200, 150) gets the origin (160, 130).
void centreOn(CQVComponent* object, const QPointF& centre)
{
    object->SetOrigin(centre.x() - object->GetSizeX() / 2, centre.y() - object->GetSizeY() / 2);
}

} // namespace

void CCMainWindowController::insertTextField()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    // The new text starts from the document's default text, so it takes on the settings kept
    // there. It is centred before the insertion, so creating it is one edit and not a creation
    // followed by a move.
    auto* text = new CQVText(&doc->getDefText(), false);
    centreOn(text, visibleCentre());
    insertObject(text);
}

void CCMainWindowController::insertDataField()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    auto* field = new CQVFileField(&doc->getDefText());
    centreOn(field, visibleCentre());
    insertObject(field);
}

void CCMainWindowController::insertCounter()
{
    CQVCoreDoc* doc = qvDocument();
    if (!m_qvView || !doc)
        return;
    auto* counter = new CQVCounterField(&doc->getDefText());
    centreOn(counter, visibleCentre());
    insertObject(counter);
}

namespace {

// Like the problem handler, the linker is a function-local static and serves all windows. Until
// one is installed, linkTextFrame refuses.
CCMainWindowController::TextFrameLinker& textFrameLinker()
{
    static CCMainWindowController::TextFrameLinker linker;
    return linker;
}

} // namespace

void CCMainWindowController::setTextFrameLinker(TextFrameLinker linker)
{
    textFrameLinker() = std::move(linker);
}

// The linking itself is delegated, and this method adds the checks and the redraw. False means
// that nothing was linked, whether an argument, the view or the linker was missing or the linker
// itself declined.
bool CCMainWindowController::linkTextFrame(CQVComponent* frame, CQVComponent* source, int index)
{
    if (!frame || !source || !m_qvView || !textFrameLinker())
        return false;
    if (!textFrameLinker()(frame, source, index))
        return false;
    // Every frame of the chain shows the text anew.
    canvasNeedsDisplay();
    ::postDocViewBoundsMayBeChanged(notificationObject(), kPostASAP);
    return true;
}

bool CCMainWindowController::insertBarcode(int barcodeType)
{
    if (!m_qvView)
        return false;
    // The number comes from a menu item and is cast to the enumeration below, so it is checked
    // against both ends first. The two bounds themselves are allowed.
    if (barcodeType < barcodeTypeCode128 || barcodeType > barcodeTypeQRCode) {
        qWarning() << "No barcode of type" << barcodeType;
        return false;
    }
    auto* barcode = new CQVBarCode(barcodeTypes(barcodeType), 0, 0);
    centreOn(barcode, visibleCentre());
    insertObject(barcode);
    return true;
}

// Derives the default size of a new shape from the document height alone. With a height of 900 the
// basis is 300: type 23 gets 400 by 300, type 40 gets 675 by 675 and other types get 300 by 300.
// Without a view the size is invalid. The values pass through float, so they can differ slightly
// from the same sum in double.
QSizeF CCMainWindowController::prepareShapeSize(int componentType) const
{
    if (!m_qvView)
        return QSizeF();
    const double h = m_qvView->getDocumentSizeY();
    const float s = float(h / 3);
    if (componentType == 23)
        return QSizeF(s + s / 3, s);
    if (componentType == 40)
        return QSizeF(float(0.75 * h), float(0.75 * h));
    return QSizeF(s, s);
}

// ---- Alignment and distribution ----------------------------------------------------------------

ICanvasWindow::ComponentList CCMainWindowController::arrangedObjects() const
{
    if (!m_qvView)
        return {};
    // The common source of objects for moving, aligning, distributing and turning. It is derived
    // from the selection, so its length can differ from the number of selected objects, and the
    // limits in these commands count this list.
    return GetRespondingComponentsFromComponents(m_qvView->selection(), qvSituationItself);
}

// Finds the outermost edge among the objects and moves each object until its own edge lies there.
// With left edges at 30, 10 and 50 the target is 10 and the moves are -20, 0 and -40.
void CCMainWindowController::alignEdges(int edge)
{
    const ComponentList objects = arrangedObjects();
    if (objects.size() < 2)
        return;
    const auto edgeOf = [edge](const CQVComponent* object) {
        double left = 0, top = 0, right = 0, bottom = 0;
        // The edge comes from the drawing rectangle and not from origin and size, which
        // alignCentres uses.
        object->GetDrawRect(&left, &top, &right, &bottom, false, false);
        switch (edge) {
        case edgeLeft:
            return left;
        case edgeRight:
            return right;
        case edgeTop:
            return top;
        default:
            return bottom;
        }
    };
    // The target starts from the first object's own edge, so objects
    // anywhere on the desk (or beyond it) line up among themselves.
    double target = edgeOf(objects.front());
    for (const CQVComponent* object : objects) {
        // The whole target is settled before the first object moves. Measuring and moving in one
        // loop would compare moved objects with objects that are still in their old place.
        const double value = edgeOf(object);
        target = (edge == edgeLeft || edge == edgeTop) ? std::min(target, value)
                                                       : std::max(target, value);
    }
    // Only one axis is changed. The other delta is exactly 0.0, so moveObjectBy skips an object
    // that is already lined up.
    const bool horizontal = edge == edgeLeft || edge == edgeRight;
    for (CQVComponent* object : objects) {
        const double delta = target - edgeOf(object);
        moveObjectBy(object, horizontal ? delta : 0.0, horizontal ? 0.0 : delta);
    }
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Align Objects"));
}

// vertically describes the line on which the centres end up, not the direction of the move. It
// compares the x coordinates of the centres and changes only x.
void CCMainWindowController::alignCentres(bool vertically)
{
    // Lining up on a vertical line moves horizontally.
    const ComponentList objects = arrangedObjects();
    if (objects.size() < 2)
        return;
    const auto centreOf = [vertically](const CQVComponent* object) {
        return vertically ? object->GetOriginX() + object->GetSizeX() / 2
                          : object->GetOriginY() + object->GetSizeY() / 2;
    };
    // The common centre is the mean of the centres.
    double sum = 0;
    for (const CQVComponent* object : objects)
        sum += centreOf(object);
    // With centres at 20, 40 and 90 the target is 50 and the moves are +30, +10 and -40. At least
    // two objects are there, so the division is by no less than 2.
    const double target = sum / double(objects.size());
    for (CQVComponent* object : objects) {
        const double delta = target - centreOf(object);
        moveObjectBy(object, vertically ? delta : 0.0, vertically ? 0.0 : delta);
    }
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Align Objects"));
}

// Keeps the first and last object in place and spreads those between them, either with equal steps
// between the centres or with equal gaps between the edges. It needs three objects, because with
// two there is nothing in between.
void CCMainWindowController::distribute(bool horizontally, bool centres)
{
    ComponentList objects = arrangedObjects();
    if (objects.size() <= 2)
        return;
    const auto origin = [horizontally](const CQVComponent* object) {
        return horizontally ? object->GetOriginX() : object->GetOriginY();
    };
    const auto extent = [horizontally](const CQVComponent* object) {
        return horizontally ? object->GetSizeX() : object->GetSizeY();
    };
    const auto centre = [&](const CQVComponent* object) {
        return origin(object) + extent(object) / 2;
    };
    const auto moveTo = [&](CQVComponent* object, double delta) {
        moveObjectBy(object, horizontally ? delta : 0.0, horizontally ? 0.0 : delta);
    };
    // Ties keep the order of the selection.
    std::stable_sort(
        objects.begin(), objects.end(),
        [&](const CQVComponent* a, const CQVComponent* b) { return origin(a) < origin(b); });
    // First and last are decided by origin, not by centre or far edge, in both modes.
    const CQVComponent* first = objects.front();
    const CQVComponent* last = objects.back();
    const double count = double(objects.size());
    if (centres) {
        // With centres at 10, 40 and 100 the step is 90 / 2 = 45, so the middle object moves by
        // +15 to 55. More than two objects are guaranteed above, so the divisor is at least 2.
        const double step = (centre(last) - centre(first)) / (count - 1);
        double t = centre(first);
        for (std::size_t i = 1; i + 1 < objects.size(); ++i) {
            moveTo(objects[i], t + step - centre(objects[i]));
            // The running position advances by the computed step and does not read the moved
            // object back, so what a move really did has no influence on the next object.
            t += step;
        }
        return;
    }
    double inner = 0;
    for (std::size_t i = 1; i + 1 < objects.size(); ++i)
        inner += extent(objects[i]);
    // The free length runs from the far edge of the first object to the origin of the last. Taking
    // away the objects in between leaves the sum of the gaps. For a first object from 0 to 20, a
    // middle one 10 long and a last one at 100, that is 80 - 10 = 70, or 35 for each of two gaps.
    const double free = origin(last) - (origin(first) + extent(first));
    // The gap turns negative when the inner objects are longer than the free length. They then
    // overlap by equal amounts instead of being refused.
    const double space = (free - inner) / (count - 1);
    double p = origin(first) + extent(first);
    for (std::size_t i = 1; i + 1 < objects.size(); ++i) {
        moveTo(objects[i], p + space - origin(objects[i]));
        // p is the far edge of the object just placed. In the example above the middle object is
        // put at 20 + 35 = 55 and p becomes 65, from where another 35 leads exactly to the last
        // object at 100.
        p += space + extent(objects[i]);
    }
}

void CCMainWindowController::setAlignComponentsLeft()
{
    alignEdges(edgeLeft);
}
void CCMainWindowController::setAlignComponentsRight()
{
    alignEdges(edgeRight);
}
void CCMainWindowController::setAlignComponentsTop()
{
    alignEdges(edgeTop);
}
void CCMainWindowController::setAlignComponentsBottom()
{
    alignEdges(edgeBottom);
}
void CCMainWindowController::setAlignComponentsCenterVertically()
{
    alignCentres(true);
}
void CCMainWindowController::setAlignComponentsCenterHorizontally()
{
    alignCentres(false);
}

// Centres each object by itself, so several objects end up on the same centre instead of moving as
// a block. In a document 600 wide, an object at x 100 with a width of 80 has its centre at 140 and
// moves by +160.
void CCMainWindowController::setAlignComponentsToHDocumentCenter()
{
    const ComponentList objects = arrangedObjects();
    if (objects.empty())
        return;
    // The view needs no test of its own, because arrangedObjects returns an empty list without one
    // and the method has then already left.
    const double width = m_qvView->getDocumentSizeX();
    for (CQVComponent* object : objects)
        moveObjectBy(object, width / 2 - (object->GetOriginX() + object->GetSizeX() / 2), 0.0);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Align Objects"));
}

// The counterpart for the height. It changes only y and likewise treats each object separately.
void CCMainWindowController::setAlignComponentsToVDocumentCenter()
{
    const ComponentList objects = arrangedObjects();
    if (objects.empty())
        return;
    const double height = m_qvView->getDocumentSizeY();
    for (CQVComponent* object : objects)
        moveObjectBy(object, 0.0, height / 2 - (object->GetOriginY() + object->GetSizeY() / 2));
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Align Objects"));
}

void CCMainWindowController::setDistributeComponentsSpacingHorizontally()
{
    distribute(true, false);
}
void CCMainWindowController::setDistributeComponentsSpacingVertically()
{
    distribute(false, false);
}
void CCMainWindowController::setDistributeComponentsCenterHorizontally()
{
    distribute(true, true);
}
void CCMainWindowController::setDistributeComponentsCenterVertically()
{
    distribute(false, true);
}

// Tells a bound control whether its command applies: an empty value if enough objects are there,
// the not-applicable marker if not. With two objects selected for arranging, the alignment keys
// (minimum 2) are available and the distribution keys (minimum 3) are not.
QVariant CCMainWindowController::alignComponentsKeyValue(int minimumCount) const
{
    return int(arrangedObjects().size()) >= minimumCount ? QVariant()
                                                         : BindingMarker::notApplicable();
}

// ---- Stacking order -----------------------------------------------------------------------------

void CCMainWindowController::restoreZPosition(CQVComponent* object, int side, bool isBack,
                                              bool isMaster, CQVComponent* behind)
{
    CQVCoreDoc* doc = qvDocument();
    ComponentList* layer = doc ? doc->GetComponentsPtr(side, isBack, isMaster, 0) : nullptr;
    // An undo step can name an object that is no longer in this layer. Going on would erase at the
    // end of the list, so nothing is done.
    if (!layer || !containsObject(*layer, object))
        return;
    // The present neighbour is noted before the object is taken out, as it is what the opposite
    // step needs.
    CQVComponent* above = doc->higherCompInZOrder(object, side, isBack, isMaster);
    layer->erase(std::find(layer->begin(), layer->end(), object));
    // The position is searched only after the erase, since erasing from the vector invalidates
    // iterators from the removed element on. A neighbour that is no longer found also gives the
    // end of the list.
    const auto before = behind ? std::find(layer->begin(), layer->end(), behind) : layer->end();
    layer->insert(before, object);
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, object, side, isBack, isMaster, above] {
            restoreZPosition(object, side, isBack, isMaster, above);
        });
    invalidateObject(object);
    canvasNeedsDisplay();
    postQVMaybeChangeTextWrapping(notificationObject(), kPostASAP);
}

// Carries out one stacking command on an object of the layer being edited. The position before and
// after is compared, so the undo step is registered only once it is known that something moved.
void CCMainWindowController::changeZOrder(CQVComponent* object, int command)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !m_qvView || !object)
        return;
    const int side = m_qvView->currentSideIndex();
    const bool back = editBackgroundMode();
    const bool master = editMasterPageMode();
    // This is a reference to the document's own list and not a copy, so indexOf sees the new order
    // after the command has run.
    const ComponentList& layer = doc->GetComponents(side, back, master, 0);
    const auto indexOf = [&] {
        return std::find(layer.begin(), layer.end(), object) - layer.begin();
    };
    const auto oldIndex = indexOf();
    // An index equal to the size means that the object is not in this layer. The command then does
    // not apply to it.
    if (oldIndex == qsizetype(layer.size()))
        return;
    // Has to be read before the switch, which changes the order it describes.
    CQVComponent* above = doc->higherCompInZOrder(object, side, back, master);
    switch (command) {
    case zStepToFront:
        doc->StepToFront(side, back, object, master);
        break;
    case zStepToBack:
        doc->StepToBack(side, back, object, master);
        break;
    case zSendToFront:
        doc->SendToFront(side, back, object, master);
        break;
    default:
        doc->SendToBack(side, back, object, master);
        break;
    }
    // An object that did not move has no step to undo.
    if (indexOf() == oldIndex)
        return;
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, object, side, back, master, above] {
            restoreZPosition(object, side, back, master, above);
        });
    invalidateObject(object);
    canvasNeedsDisplay();
    postQVMaybeChangeTextWrapping(notificationObject(), kPostASAP);
}

void CCMainWindowController::stepToFront(CQVComponent* object)
{
    changeZOrder(object, zStepToFront);
}
void CCMainWindowController::stepToBack(CQVComponent* object)
{
    changeZOrder(object, zStepToBack);
}
void CCMainWindowController::sendToFront(CQVComponent* object)
{
    changeZOrder(object, zSendToFront);
}
void CCMainWindowController::sendToBack(CQVComponent* object)
{
    changeZOrder(object, zSendToBack);
}

namespace {

// Applies a command to each selected object and then names the whole as one step. The name is a
// key for cc() and is translated here, so callers pass the untranslated wording.
template <class F>
void forSelection(CQVCoreView* view, platform::UndoManager* undo, const char* name, F&& command)
{
    if (!view || view->selection().empty())
        return;
    // The selection is copied so that the loop does not depend on what the command does to the
    // view's own list.
    const std::vector<CQVComponent*> selection = view->selection();
    for (CQVComponent* object : selection)
        command(object);
    if (undo)
        undo->setActionName(cc(name));
}

} // namespace

void CCMainWindowController::selectedStepFront()
{
    forSelection(m_qvView.get(), undoManager(), "Bring Forward",
                 [this](CQVComponent* object) { stepToFront(object); });
}

void CCMainWindowController::selectedStepBack()
{
    forSelection(m_qvView.get(), undoManager(), "Send Backward",
                 [this](CQVComponent* object) { stepToBack(object); });
}

void CCMainWindowController::selectedOrderFront()
{
    forSelection(m_qvView.get(), undoManager(), "Bring to Front",
                 [this](CQVComponent* object) { sendToFront(object); });
}

void CCMainWindowController::selectedOrderBack()
{
    forSelection(m_qvView.get(), undoManager(), "Send to Back",
                 [this](CQVComponent* object) { sendToBack(object); });
}

void CCMainWindowController::sendToOtherLayer()
{
    if (!m_qvView || m_qvView->selection().empty())
        return;
    // Read once before the loop, as the wording of the undo name at the end has to match the
    // direction in which the objects were really sent.
    const bool background = editBackgroundMode();
    const int side = currentSide();
    const bool master = editMasterPageMode();
    // The objects are sent one after another in stacking order, without a neighbour to go below.
    // The list is a copy, which matters because sendComponent deselects each object it moves.
    const ComponentList objects = m_qvView->getSelComponentsWithDocZOrder();
    for (CQVComponent* object : objects)
        sendComponent(object, side, !background, master, nullptr);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(background ? cc("Move to Foreground") : cc("Move to Background"));
}

// ---- Groups ------------------------------------------------------------------------------------

QVariant CCMainWindowController::groupSelectedComponents() const
{
    return m_qvView && m_qvView->selection().size() > 1 ? QVariant(true)
                                                        : BindingMarker::notApplicable();
}

void CCMainWindowController::setGroupSelectedComponents()
{
    if (BindingMarker::isNotApplicable(groupSelectedComponents()))
        return;
    groupComponents(m_qvView->getSelComponentsWithDocZOrder(), nullptr);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Group"));
}

// Puts the members into a group that takes the place of the topmost one. It serves the command,
// which passes no group, and the undo of an ungrouping, which passes the old one. Either way the
// members must all lie in the layer being edited, or nothing happens.
void CCMainWindowController::groupComponents(const ComponentList& members, CQVGroup* oldGroup)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !m_qvView || members.empty())
        return;
    const int side = m_qvView->currentSideIndex();
    const bool back = editBackgroundMode();
    const bool master = editMasterPageMode();
    ComponentList* layer = doc->GetComponentsPtr(side, back, master, 0);
    // A member that is not here (an undo after the user went to another
    // page) would be taken from nowhere and shown twice.
    if (!layer || !std::all_of(members.begin(), members.end(), [&](const CQVComponent* member) {
            return containsObject(*layer, member);
        }))
        return;

    // An undone ungrouping fills the old group object again instead of making a new one, because
    // other undo steps may hold the pointer to it.
    CQVGroup* group = oldGroup;
    if (group)
        group->setComponents(members);
    else
        group = new CQVGroup(members);
    // The group goes in below the topmost member while the members are still in the layer. From A,
    // M1, B, M2, C comes A, M1, B, G, M2, C, and after the members are taken out A, B, G, C.
    CQVComponent* top = doc->mostTopInZOrder(members, side, back, master);
    doc->AddObject(group, side, back, master, 0, top);
    select(group);
    for (CQVComponent* member : members) {
        deselect(member);
        // Members are taken straight out of the list and not through DeleteObject, since they live
        // on inside the group and are not to be parked as deleted. The search cannot miss, as all
        // members were found in this layer above.
        layer->erase(std::find(layer->begin(), layer->end(), member));
    }
    // The inverse needs only the group, because the group itself knows its members.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, group] { ungroupGroup(group); });
    // The operated object may be one of the members, which can no longer be worked on singly, so
    // it is cleared.
    m_qvView->setOperObject(nullptr);
    invalidateObject(group);
    selectionChanged();
}

QVariant CCMainWindowController::ungroupSelectedGroups() const
{
    if (!m_qvView)
        return BindingMarker::notApplicable();
    const ComponentList& selection = m_qvView->selection();
    // One group in the selection is enough. Class ID 25 is the same test that
    // setUngroupSelectedGroups uses to collect groups, and the two have to stay equal.
    const bool any = std::any_of(selection.begin(), selection.end(),
                                 [](const CQVComponent* o) { return o && o->getClassID() == 25; });
    return any ? QVariant(true) : BindingMarker::notApplicable();
}

void CCMainWindowController::setUngroupSelectedGroups()
{
    if (BindingMarker::isNotApplicable(ungroupSelectedGroups()))
        return;
    // The groups are collected before the first one is taken apart, because ungroupGroup selects
    // the members and deselects the group, which changes the list being walked. Selected objects
    // that are no groups are passed over.
    std::vector<CQVGroup*> groups;
    for (CQVComponent* object : m_qvView->selection()) {
        if (object && object->getClassID() == 25)
            if (auto* group = dynamic_cast<CQVGroup*>(object))
                groups.push_back(group);
    }
    for (CQVGroup* group : groups)
        ungroupGroup(group);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(cc("Ungroup"));
}

void CCMainWindowController::ungroupGroup(CQVGroup* group)
{
    CQVCoreDoc* doc = qvDocument();
    if (!doc || !m_qvView || !group)
        return;
    const int side = m_qvView->currentSideIndex();
    const bool back = editBackgroundMode();
    const bool master = editMasterPageMode();
    // Protects an undo that runs while another page or layer is shown: the group is not found
    // there and stays as it is.
    if (!containsObject(doc->GetComponents(side, back, master, 0), group))
        return;
    // The members are copied before the group is emptied. Emptying comes before they are added to
    // the layer, so that no object belongs to the group and the layer at once.
    const ComponentList members = group->getComponents();
    group->setComponents({});
    invalidateObject(group);
    // Each member goes in just below the group, so they keep their order.
    for (CQVComponent* member : members) {
        doc->AddObject(member, side, back, master, 0, group);
        select(member);
    }
    // The group is removed only now, because until here it marked the place where the members go
    // in. It is parked by the document and so is still there for the inverse.
    deselect(group);
    doc->DeleteObject(group, side, back, master, 0);
    // The member list travels in the undo step, since the emptied group can no longer supply it.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, members, group] { groupComponents(members, group); });
    m_qvView->setOperObject(nullptr);
    for (CQVComponent* member : members)
        invalidateObject(member);
    selectionChanged();
}

// ---- Quarter turns ---------------------------------------------------------------------------

QVariant CCMainWindowController::rotateSelectedBy90() const
{
    return arrangedObjects().empty() ? BindingMarker::notApplicable() : QVariant();
}

// Angles are in radians, and a positive one turns to the right. The left turn is the same
// operation with the sign reversed.
void CCMainWindowController::setRotateSelectedRightBy90()
{
    turnSelectedOn(M_PI / 2);
}

void CCMainWindowController::setRotateSelectedLeftBy90()
{
    turnSelectedOn(-M_PI / 2);
}

// The objects turn as a block around their common centre of gravity, so their arrangement among
// themselves is kept. False means that there was nothing to turn or no centre could be found.
bool CCMainWindowController::turnSelectedOn(double angle)
{
    const ComponentList objects = arrangedObjects();
    QVPoint centre;
    if (objects.empty() || !QVCenterOfGravity(objects, centre))
        return false;
    return turnOn(angle, objects, QPointF(centre.x, centre.y));
}

// Works on the list and the point it is given and not on the selection. That makes it fit as its
// own inverse: turning the same objects by the opposite angle around the same point undoes the
// turn, whatever is selected by then.
bool CCMainWindowController::turnOn(double angle, const ComponentList& objects,
                                    const QPointF& around)
{
    if (angle == 0.0 || objects.empty())
        return false;
    // The area is invalidated before the turn and again after it, as the objects cover different
    // parts of the page in the two positions.
    for (const CQVComponent* object : objects)
        invalidateObject(object);
    // A turn that cannot be made leaves no undo step behind.
    if (!QVRotatePointsOfComponents(objects, angle, QVPoint{around.x(), around.y()}))
        return false;
    if (platform::UndoManager* undo = undoManager()) {
        // The list and the point are captured by value. Computing the centre anew on undo could
        // give a slightly different point, and the objects would not return to where they were.
        undo->registerUndo([this, angle, objects, around] { turnOn(-angle, objects, around); });
        undo->setActionName(cc("Rotate"));
    }
    for (const CQVComponent* object : objects)
        invalidateObject(object);
    selectionChanged();
    postQVMaybeChangeTextWrapping(notificationObject(), kPostASAP);
    return true;
}

// ---- Keys
// -----------------------------------------------------------------------------------------

void CCMainWindowController::addEditingKeys(PropertyTable& table)
{
    using Setter = void (CCMainWindowController::*)();
    // Each entry joins a key with the least number of objects and the method to run. The minimum
    // only governs whether the key shows as available, and the methods check the count again, so a
    // changed limit has to be changed in both places.
    const struct
    {
        const char* key;
        int minimum;
        Setter setter;
    } arrangement[] = {
        {"alignComponentsLeft", 2, &CCMainWindowController::setAlignComponentsLeft},
        {"alignComponentsRight", 2, &CCMainWindowController::setAlignComponentsRight},
        {"alignComponentsTop", 2, &CCMainWindowController::setAlignComponentsTop},
        {"alignComponentsBottom", 2, &CCMainWindowController::setAlignComponentsBottom},
        {"alignComponentsCenterVertically", 2,
         &CCMainWindowController::setAlignComponentsCenterVertically},
        {"alignComponentsCenterHorizontally", 2,
         &CCMainWindowController::setAlignComponentsCenterHorizontally},
        {"alignComponentsToHDocumentCenter", 1,
         &CCMainWindowController::setAlignComponentsToHDocumentCenter},
        {"alignComponentsToVDocumentCenter", 1,
         &CCMainWindowController::setAlignComponentsToVDocumentCenter},
        {"distributeComponentsSpacingHorizontally", 3,
         &CCMainWindowController::setDistributeComponentsSpacingHorizontally},
        {"distributeComponentsSpacingVertically", 3,
         &CCMainWindowController::setDistributeComponentsSpacingVertically},
        {"distributeComponentsCenterHorizontally", 3,
         &CCMainWindowController::setDistributeComponentsCenterHorizontally},
        {"distributeComponentsCenterVertically", 3,
         &CCMainWindowController::setDistributeComponentsCenterVertically},
    };
    for (const auto& entry : arrangement) {
        // Copied out of the entry because the lambdas below stay in the table after this local
        // array is gone. Capturing the entry by reference would leave them pointing at nothing.
        const int minimum = entry.minimum;
        const Setter setter = entry.setter;
        // These keys act as commands: reading one tells whether it applies, and writing any value
        // runs it. The written value itself is ignored, so writing false runs the command as well.
        table.add(
            QString::fromLatin1(entry.key),
            [minimum](const PropertyHost& h) {
                return windowOfKeys(h).alignComponentsKeyValue(minimum);
            },
            [setter](PropertyHost& h, const QVariant&) { (windowOfKeys(h).*setter)(); });
    }
    table.add(
        QStringLiteral("groupSelectedComponents"),
        [](const PropertyHost& h) { return windowOfKeys(h).groupSelectedComponents(); },
        [](PropertyHost& h, const QVariant&) { windowOfKeys(h).setGroupSelectedComponents(); });
    table.add(
        QStringLiteral("ungroupSelectedGroups"),
        [](const PropertyHost& h) { return windowOfKeys(h).ungroupSelectedGroups(); },
        [](PropertyHost& h, const QVariant&) { windowOfKeys(h).setUngroupSelectedGroups(); });
    table.add(
        QStringLiteral("rotateSelectedRightBy90"),
        [](const PropertyHost& h) { return windowOfKeys(h).rotateSelectedBy90(); },
        [](PropertyHost& h, const QVariant&) { windowOfKeys(h).setRotateSelectedRightBy90(); });
    table.add(
        QStringLiteral("rotateSelectedLeftBy90"),
        [](const PropertyHost& h) { return windowOfKeys(h).rotateSelectedBy90(); },
        [](PropertyHost& h, const QVariant&) { windowOfKeys(h).setRotateSelectedLeftBy90(); });
    // Whether a turn is possible depends on the selection, so both keys are declared dependent on
    // the selection's controller key.
    for (const char* key : {"rotateSelectedRightBy90", "rotateSelectedLeftBy90"})
        table.dependsOn(QString::fromLatin1(key),
                        {QStringLiteral("selectedComponents2Controller")});
}
