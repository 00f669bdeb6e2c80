// Drops on the canvas and the Option-drag of the selection out of it: the
// drop rules, the drag events of CCDocView and the product's contacts and
// drag-out in CDocView.

#include "canvas/ui/CanvasDragAndDrop.h"

#include "canvas/CQVCoreView.h"
#include "canvas/CanvasPasteboardData.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/PictureHelpers.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/undo/UndoManager.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace canvasdnd {

namespace {

// Only the presence of one of these formats is tested, so their order does not change what
// offersText answers.
const QStringList& textTypes()
{
    static const QStringList types{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                   QStringLiteral("text/richtext"), QStringLiteral("text/plain")};
    return types;
}

// The host is required besides the scheme, so an address that names no server is refused even when
// its scheme fits.
bool isWebURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The parser accepts words such as "nan" and "inf" as numbers, which is why a successful
// conversion is still tested for being finite. " 12.5 " gives 12.5; an empty text gives nothing.
std::optional<double> finiteNumber(const QByteArray& text)
{
    bool ok = false;
    const double value = QString::fromLatin1(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

const char* operationName(DragOperation operation)
{
    switch (operation) {
    case DragOperation::Copy:
        return "Copy";
    case DragOperation::Move:
        return "Move";
    case DragOperation::Generic:
        return "Generic";
    case DragOperation::None:
        break;
    }
    return "None";
}

bool offersObjects(const QMimeData* data)
{
    return data && data->hasFormat(kProductDocumentType);
}

bool offersColor(const QMimeData* data)
{
    return data && data->hasColor();
}

// Looks at the format names alone and decodes nothing, so a true answer does not promise that the
// picture can be read.
bool offersImage(const QMimeData* data)
{
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    for (const QString& type : imagePasteboardTypes()) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}

bool offersText(const QMimeData* data)
{
    if (!data)
        return false;
    for (const QString& type : textTypes()) {
        if (data->hasFormat(type))
            return true;
    }
    return false;
}

bool offersDataRef(const QMimeData* data)
{
    return data && data->hasFormat(DataRefPasteBoardType);
}

bool offersVCard(const QMimeData* data)
{
    return data && (data->hasFormat(kVCardType) || data->hasFormat(kVCardTypeOld));
}

// Keeps the order and any duplicates of the drag's list, and does not ask whether the files exist.
QStringList localFilePaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QUrl webURL(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QUrl();
    for (const QUrl& url : data->urls()) {
        if (isWebURL(url))
            return url;
    }
    return QUrl();
}

// The current type is tried before the old one. An empty entry lets the search go on to the other
// type.
QByteArray vCardData(const QMimeData* data)
{
    if (!data)
        return QByteArray();
    for (const QString& type : {kVCardType, kVCardTypeOld}) {
        if (!data->hasFormat(type))
            continue;
        const QByteArray bytes = data->data(type);
        // An entry above the limit ends the search at once: a smaller card under the other type is
        // not looked for.
        if (bytes.size() > kMaxVCardBytes)
            return QByteArray();
        if (!bytes.isEmpty())
            return bytes;
    }
    return QByteArray();
}

// Walks the formats in the order the source listed them, so a colour listed before the addresses
// wins over them, and the other way round. Addresses that are neither local files nor web
// addresses do not count, and the walk goes on.
Carrier firstCarrier(const QMimeData* data)
{
    if (!data)
        return Carrier::None;
    for (const QString& format : data->formats()) {
        if (format == QLatin1String("application/x-color") && data->hasColor())
            return Carrier::Color;
        if (format == QLatin1String("text/uri-list")) {
            // Within one list local files go before web addresses, wherever they stand in it.
            if (!localFilePaths(data).isEmpty())
                return Carrier::FileNames;
            if (webURL(data).isValid())
                return Carrier::URL;
        }
    }
    // Some sources hand the colour over without its own format entry.
    if (data->hasColor())
        return Carrier::Color;
    return Carrier::None;
}

// The order of the tests is the rule: file names, then a colour over an object, then picture, text
// or objects, and last a data reference. A colour over the empty page falls through to the later
// tests. A web address has no test of its own, so it counts only through the other data that comes
// with it.
DragOperation dragOperationFor(const QMimeData* data, CQVComponent* hit, CQVComponent** picked)
{
    if (!data)
        return DragOperation::None;
    const Carrier first = firstCarrier(data);
    if (first == Carrier::FileNames)
        return DragOperation::Copy;
    if (first == Carrier::Color && hit)
        return DragOperation::Copy;
    if (offersImage(data)) {
        // The one place where `picked` is written. An object that refuses pictures yields null and
        // Copy, meaning a new picture on the page, instead of Move into the object.
        CQVComponent* target = hit && hit->canSetImage() ? hit : nullptr;
        if (picked)
            *picked = target;
        return target ? DragOperation::Move : DragOperation::Copy;
    }
    if (offersText(data) || offersObjects(data))
        return DragOperation::Copy;
    if (offersDataRef(data))
        return DragOperation::Generic;
    return DragOperation::None;
}

// A contact is answered before the other rules run, so `picked` keeps the caller's value in that
// case.
DragOperation productDragOperationFor(const QMimeData* data, CQVComponent* hit,
                                      CQVComponent** picked)
{
    if (offersVCard(data))
        return DragOperation::Generic;
    return dragOperationFor(data, hit, picked);
}

// Skips one sign and then leading zeros, and judges by the first character left: "-007" stops at 7
// and is true, "000" runs out of characters and is false, "yes" is true by its y.
bool readsAsTrue(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    while (i < t.size() && t[i] == '0')
        ++i;
    if (i >= t.size())
        return false;
    const char c = t[i];
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

// One coordinate alone is of no use for a distance, so a missing or unreadable one discards both.
std::optional<QPointF> dragStart(const QMimeData* data)
{
    if (!data || !data->hasFormat(kDragAndDropStartX) || !data->hasFormat(kDragAndDropStartY))
        return std::nullopt;
    const auto x = finiteNumber(data->data(kDragAndDropStartX));
    const auto y = finiteNumber(data->data(kDragAndDropStartY));
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

ObjectsPlacement placeObjects(const QPointF& p, const std::optional<QPointF>& start,
                              const QPointF& corner, bool textExtNow, const QSizeF& pageSize)
{
    ObjectsPlacement placement;
    if (start) {
        // With a known start the result is a distance, not a position: from (100, 50) to (130, 90)
        // the objects move by (30, 40). The size stays (0, 0), even when textExtNow is set.
        placement.move = p - *start;
        return placement;
    }
    placement.move = textExtNow ? p : corner;
    if (textExtNow) {
        const double w = pageSize.width() - placement.move.x();
        const double h = pageSize.height() - placement.move.y();
        // The size is what the page has left beyond the drop point: on a 200 x 100 page a drop at
        // (50, 20) gives 150 x 80. A drop on or outside the page's edges fails one of the tests
        // and keeps the stored sizes.
        if (w > 0 && w < pageSize.width() && h > 0 && h < pageSize.height())
            placement.size = QSizeF(w, h);
    }
    return placement;
}

// With no object, or one that takes no picture, the target stays empty, and concludeDrop passes
// null objects on to the window.
ImageTarget imageTargetFor(CQVComponent* hit)
{
    ImageTarget target;
    if (!hit || !hit->canSetImage())
        return target;
    target.forObject = hit;
    if (hit->getClassID() == CQVComponentFactory::classFilledBasicShape) {
        // The filling picture replaces the shape as the receiver, so the shape itself has to
        // travel separately in basicShape.
        target.forObject = hit->GetQVFillingPicture();
        target.basicShape = hit;
        target.isBasicShape = true;
    }
    return target;
}

// The kinds are tested from the most specific to the most general: a text gets its text colour and
// a line its stroke whether or not it reports an image. An invalid colour gives no steps, so the
// object stays as it is.
std::vector<PropertyStep> colorStepsFor(const CQVComponent* object, const QColor& color)
{
    if (!object || !color.isValid())
        return {};
    const QVariant c = QVariant::fromValue(color);
    const int type = int(object->getType());
    if (dynamic_cast<const CQVText*>(object) || dynamic_cast<const CQVTextExt*>(object) ||
        type == 3 || type == 5)
        return {{QStringLiteral("textColor"), c}};
    if (type == 2 || type == 38 || type == 39)
        return {{QStringLiteral("hasStroke"), true}, {QStringLiteral("strokeColor"), c}};
    // The fill is switched on and its type set before the colour; callers apply the steps in this
    // order.
    if (!object->hasImage())
        return {{QStringLiteral("hasFill"), true},
                {QStringLiteral("fillingType"), 0},
                {QStringLiteral("fillColorColor"), c}};
    return {{QStringLiteral("imageTinted"), true}, {QStringLiteral("imageTintColor"), c}};
}

} // namespace canvasdnd

using namespace canvasdnd;

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromLatin1(key));
}

// The canvas whose drop target is shown; one drag runs at a time.
QPointer<CCDocView>& dropTargetCanvas()
{
    // The guarded pointer turns null when the canvas is destroyed, so isDropTarget cannot reach a
    // deleted view.
    static QPointer<CCDocView> canvas;
    return canvas;
}

// The answer must be one of the actions the source allows. Generic prefers a link and falls back
// to a copy; Copy and Move prefer a copy and fall back to a link. When neither is allowed, the
// result is IgnoreAction.
Qt::DropAction qtAction(DragOperation operation, Qt::DropActions possible)
{
    switch (operation) {
    case DragOperation::None:
        return Qt::IgnoreAction;
    case DragOperation::Generic:
        if (possible & Qt::LinkAction)
            return Qt::LinkAction;
        break;
    case DragOperation::Copy:
    case DragOperation::Move:
        // A picture that goes into an object is still a copy for the
        // program it came from: answering a move would let that program
        // delete its original.
        break;
    }
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    return possible & Qt::LinkAction ? Qt::LinkAction : Qt::IgnoreAction;
}

// The image offset and size stay zero here, so for drops that arrive as Qt events the image's
// corner and the pointer are the same point. The data still belongs to the event, so the result
// must not outlive it.
DraggingInfo infoOf(const QDropEvent* event)
{
    DraggingInfo info;
    info.data = event->mimeData();
    info.location = event->position();
    return info;
}

} // namespace

// ---- CCDocView ------------------------------------------------------------------------------

bool CCDocView::isDropTarget(const CQVComponent* object)
{
    // A picked component alone is not enough: it counts as a drop target only on the canvas that
    // setDropTarget registered.
    const CCDocView* canvas = dropTargetCanvas();
    return object && canvas && canvas->pickedComponent() == object;
}

// Clearing removes the registration only if this canvas holds it, so a late leave event here does
// not wipe out a target that another canvas has just set.
void CCDocView::setDropTarget(CQVComponent* component)
{
    if (component)
        dropTargetCanvas() = this;
    else if (dropTargetCanvas() == this)
        dropTargetCanvas() = nullptr;
    setPickedComponent(component);
}

// Without a controller or a model there is nothing to hit, and the drop rules then see the empty
// page.
CQVComponent* CCDocView::objectUnderDrag(const DraggingInfo& info) const
{
    CQVCoreView* qv = controller();
    if (!qv || !model())
        return nullptr;
    const QPointF p = viewTransform().toPage(info.location);
    bool onSelected = false;
    // Every object of the current layer can take a drop, selected or not.
    return qv->TestObject(p.x(), p.y(), onSelected, false);
}

DragOperation CCDocView::dragOperationForDraggingInfo(const DraggingInfo& info)
{
    // Starts from the present component because dragOperationFor may leave the variable untouched;
    // setDropTarget then stores the same one again instead of losing it.
    CQVComponent* picked = pickedComponent();
    const DragOperation operation = dragOperationFor(info.data, objectUnderDrag(info), &picked);
    setDropTarget(picked);
    return operation;
}

DragOperation CCDocView::draggingEntered(const DraggingInfo& info)
{
    // Since each later step carries the picked component over, one left from before this drag has
    // to be dropped first.
    setDropTarget(nullptr);
    return dragOperationForDraggingInfo(info);
}

DragOperation CCDocView::draggingUpdated(const DraggingInfo& info)
{
    return dragOperationForDraggingInfo(info);
}

void CCDocView::draggingExited()
{
    setDropTarget(nullptr);
}

bool CCDocView::prepareForDragOperation(const DraggingInfo& info)
{
    (void)info;
    return true;
}

// Only the highlight is removed here; the data is taken in concludeDragOperation, which dropEvent
// calls next.
bool CCDocView::performDragOperation(const DraggingInfo& info)
{
    (void)info;
    setDropTarget(nullptr);
    return true;
}

void CCDocView::concludeDragOperation(const DraggingInfo& info)
{
    ICanvasWindow* window = windowController();
    CQVCoreView* qv = controller();
    const QMimeData* data = info.data;
    if (window && qv && model() && data)
        concludeDrop(*window, *qv, info);
    // The canvas takes the keyboard focus even when nothing could be inserted.
    setFocus(Qt::OtherFocusReason);
}

// A drag often carries the same content in several forms, and every branch ends in a return, so
// one drop inserts one form. Objects must come first: dragOutData also adds a PDF and a TIFF of
// the selection, and a later place would turn the canvas's own objects into a picture.
void CCDocView::concludeDrop(ICanvasWindow& window, CQVCoreView& qv, const DraggingInfo& info)
{
    const QMimeData* data = info.data;
    const ViewTransform t = viewTransform();
    const QPointF p = t.toPage(info.location);
    // Called after an insertion to label it for undo. The colour branch does without it, as it
    // changes properties and inserts nothing.
    const auto nameStep = [&window] {
        if (platform::UndoManager* undo = window.undoManager())
            undo->setActionName(cc("Insert"));
    };
    const auto insertImage = [&] {
        // The receiver is looked up afresh at the drop point, because performDragOperation has
        // already cleared the picked component.
        const ImageTarget target = imageTargetFor(objectUnderDrag(info));
        window.makeNewImageFromPasteboard(data, p, target.forObject, target.basicShape,
                                          target.isBasicShape);
        nameStep();
    };

    // 1. Page objects.
    if (offersObjects(data)) {
        const QByteArray archive = data->data(kProductDocumentType);
        // The size is checked before the window is given the archive to read.
        if (archive.size() > CanvasPasteboardData::kMaxArchiveBytes) {
            window.reportDropProblem(
                cc("The dropped objects could not be read."),
                {QStringLiteral("The data is too large (%1 bytes).").arg(archive.size())});
            return;
        }
        std::optional<QPointF> start = dragStart(data);
        if (start) {
            // A window point of the canvas the drag started from.
            const QPointF inView =
                QWidget::window() == this ? *start : QPointF(mapFrom(QWidget::window(), *start));
            start = t.toPage(inView);
        }
        const bool textExtNow = data->hasFormat(kDragAndDropTextExtNow) &&
                                readsAsTrue(data->data(kDragAndDropTextExtNow));
        // The dragged image's top-left corner, unless the drop is placed at
        // the pointer itself.
        const QPointF corner = t.toPage(info.location - info.imageOffset);
        const ObjectsPlacement placement = placeObjects(
            p, start, corner, textExtNow, QSizeF(qv.getDocumentSizeX(), qv.getDocumentSizeY()));
        // A false answer is reported but does not end the step: its undo name is set all the same.
        if (!window.makeNewObjectsWithData(archive, placement.move, placement.size))
            window.reportDropProblem(cc("Some of the dropped objects could not be read."), {});
        nameStep();
        return;
    }
    // 2. An address with a picture.
    if (webURL(data).isValid() && createImageWithPasteboard(data).isValid()) {
        insertImage();
        return;
    }
    // 3. Text, placed at the dragged image's corner. A file manager sends
    // the dropped files' paths as plain text too: files are pictures, so
    // their names come before the text.
    if (offersText(data) && localFilePaths(data).isEmpty()) {
        window.makeNewTextFromPasteboard(data, t.toPage(info.location - info.imageOffset));
        nameStep();
        return;
    }
    // 4. The first of colour, file names and address decides.
    switch (firstCarrier(data)) {
    // Reached by drags with no colour, local file or web address, such as a bare picture or a data
    // reference; both go through the same insertion.
    case Carrier::None:
        if (offersImage(data) || offersDataRef(data))
            insertImage();
        return;
    case Carrier::Color: {
        CQVComponent* hit = objectUnderDrag(info);
        // A colour needs an object to go to; on the empty page the drop changes nothing.
        if (!hit)
            return;
        for (const PropertyStep& step :
             colorStepsFor(hit, qvariant_cast<QColor>(data->colorData())))
            window.setComponentValueForKey(hit, step.key, step.value);
        invalidateObject(hit);
        return;
    }
    case Carrier::FileNames: {
        const QStringList paths = localFilePaths(data);
        // Each file is handed the same drop point, and the undo name is set once after the last
        // one.
        for (const QString& path : paths)
            window.makeNewImageFromContentsOfFile(path, p);
        if (!paths.isEmpty())
            nameStep();
        return;
    }
    case Carrier::URL: {
        const QUrl url = webURL(data);
        if (url.isValid()) {
            window.makeNewImageFromURL(url, p);
            nameStep();
        }
        return;
    }
    }
}

void CCDocView::dragEnterEvent(QDragEnterEvent* event)
{
    const DragOperation operation = draggingEntered(infoOf(event));
    if (operation == DragOperation::None) {
        event->ignore();
        return;
    }
    // The action is set before accept(), which keeps it; the source then shows the matching
    // cursor.
    event->setDropAction(qtAction(operation, event->possibleActions()));
    event->accept();
}

void CCDocView::dragMoveEvent(QDragMoveEvent* event)
{
    const DragOperation operation = draggingUpdated(infoOf(event));
    if (operation == DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(qtAction(operation, event->possibleActions()));
    event->accept();
}

void CCDocView::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

// The operation is worked out again at the final position, and before the page changes, since the
// insertion could alter what lies under the pointer. The source learns the action after the data
// has been taken.
void CCDocView::dropEvent(QDropEvent* event)
{
    const DraggingInfo info = infoOf(event);
    const DragOperation operation = dragOperationForDraggingInfo(info);
    if (operation == DragOperation::None || !prepareForDragOperation(info)) {
        // Working out the operation may have set a drop target again, so a refused drop clears it
        // as a leaving drag does.
        draggingExited();
        event->ignore();
        return;
    }
    performDragOperation(info);
    concludeDragOperation(info);
    event->setDropAction(qtAction(operation, event->possibleActions()));
    event->accept();
}

// ---- CDocView ----------------------------------------------------------------------------------

DragOperation CDocView::dragOperationForDraggingInfo(const DraggingInfo& info)
{
    // Returns before the base class runs, so a contact does not highlight the object under the
    // pointer.
    if (offersVCard(info.data))
        return DragOperation::Generic;
    return CCDocView::dragOperationForDraggingInfo(info);
}

// A readable card goes to the window as raw bytes and ends the drop. Without a window, or with a
// card that is merely empty, the drop goes on to the general rules of CCDocView.
void CDocView::concludeDragOperation(const DraggingInfo& info)
{
    if (offersVCard(info.data)) {
        ICanvasWindow* window = windowController();
        const QByteArray card = vCardData(info.data);
        if (window && !card.isEmpty()) {
            window->changePerson(QVariant(card));
            setNeedsDisplay(true);
            setFocus(Qt::OtherFocusReason);
            return;
        }
        // vCardData answers an oversized card and a missing one alike with no bytes, so the size
        // is read again to tell them apart.
        if (window && card.isEmpty() && info.data->data(kVCardType).size() > kMaxVCardBytes) {
            window->reportDropProblem(cc("The dropped contact could not be read."),
                                      {QStringLiteral("The card is larger than 1 MiB.")});
            setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    CCDocView::concludeDragOperation(info);
}

// Offers the same objects as an archive for a canvas and as PDF and TIFF for programs that cannot
// read it. All three are produced at once, before the drag starts. No window or no objects gives
// null.
std::unique_ptr<QMimeData> CDocView::dragOutData(const ComponentList& objects) const
{
    ICanvasWindow* window = windowController();
    if (!window || objects.empty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setData(kProductDocumentType, window->documentDataForComponents(&objects));
    data->setData(kPdfType, window->PDFDataForComponents(objects, nullptr, 0.0, false, 0));
    data->setData(kTiffType,
                  window->TIFFDataForComponents(objects, nullptr, 0.0, false, 0, false, 0));
    // Written as plain decimal text, the form that dragStart parses on the receiving side.
    data->setData(kDragAndDropStartX, QByteArray::number(m_mouseDragLoc.x(), 'f', 6));
    data->setData(kDragAndDropStartY, QByteArray::number(m_mouseDragLoc.y(), 'f', 6));
    return data;
}

// Bounds without width or height give an empty rectangle, which makes makeDragOut return no drag.
QRectF CDocView::dragOutRect(const ComponentList& objects) const
{
    const QRectF bounds = CanvasPasteboardData::boundsForComponents(objects);
    if (bounds.isEmpty())
        return QRectF();
    const ViewTransform t = viewTransform();
    return QRectF(t.toWidget(bounds.topLeft()), t.toWidget(bounds.bottomRight()));
}

// The rendering is stretched to the given size whatever its own pixel size. If the TIFF cannot be
// read, the pixmap is fully transparent and the drag can still go on.
QPixmap CDocView::dragOutPixmap(const QByteArray& tiff, const QSize& size)
{
    if (size.isEmpty())
        return QPixmap();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QPixmap();
    image.fill(Qt::transparent);
    const QImage rendering = QImage::fromData(tiff, "TIFF");
    if (!rendering.isNull()) {
        // The painter lives in this block only, so it has finished with the image before the image
        // is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setOpacity(kDragImageOpacity);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), rendering);
    }
    return QPixmap::fromImage(image);
}

// `pointer` is in widget pixels, like the rectangle. The QDrag is created after the last check, so
// an early return leaves nothing behind; starting it is up to the caller.
QDrag* CDocView::makeDragOut(const QPointF& pointer)
{
    CQVCoreView* qv = controllerForInput();
    if (!qv)
        return nullptr;
    const ComponentList objects = qv->getSelComponentsWithDocZOrder();
    std::unique_ptr<QMimeData> data = dragOutData(objects);
    const QRectF rect = dragOutRect(objects);
    if (!data || rect.isEmpty())
        return nullptr;
    // Bounded like any other drag image.
    const QSize size(int(std::min(std::ceil(rect.width()), 4096.0)),
                     int(std::min(std::ceil(rect.height()), 4096.0)));
    auto* drag = new QDrag(this);
    // The TIFF is read back from the data, so this has to come before the release below.
    drag->setPixmap(dragOutPixmap(data->data(kTiffType), size));
    // With the pointer at (120, 80) and the selection's corner at (100, 50) the hot spot is (20,
    // 30), which keeps the picture over the objects as the drag begins.
    drag->setHotSpot((pointer - rect.topLeft()).toPoint());
    // The drag takes ownership of the data here; until then the unique_ptr frees it on every
    // return.
    drag->setMimeData(data.release());
    return drag;
}
