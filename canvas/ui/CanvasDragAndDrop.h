#pragma once

// The rules of drops on the canvas, as pure functions of what a drag offers
// and what lies under the pointer, so that each can be checked alone: which
// kinds of data a drag carries, the operation the canvas proposes, where
// dropped objects go, which object takes a dropped picture, and which
// property a dropped colour sets.
//
// Everything a drag carries comes from any program: file names are local
// files only, addresses http, https or file only, a vCard is refused above
// kMaxVCardBytes, and start coordinates that are not finite numbers are
// ignored.

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <vector>

class CQVComponent;
class QMimeData;

namespace canvasdnd {

// The private types. Start coordinates travel with an Option-drag of the
// selection, in window coordinates of the canvas the drag started from.
inline const QString kProductDocumentType = QStringLiteral("ProductDocumentType");
inline const QString kDragAndDropStartX = QStringLiteral("DragAndDropStartX");
inline const QString kDragAndDropStartY = QStringLiteral("DragAndDropStartY");
inline const QString kDragAndDropTextExtNow = QStringLiteral("DragAndDropTextExtNow");
inline const QString kPdfType = QStringLiteral("application/pdf");
inline const QString kTiffType = QStringLiteral("image/tiff");
inline const QString kVCardType = QStringLiteral("text/vcard");
inline const QString kVCardTypeOld = QStringLiteral("text/x-vcard");

inline constexpr qsizetype kMaxVCardBytes = 1024 * 1024;
// Drag-out renderings are made at print resolution.
inline constexpr double kDragOutScale = 600.0 / 72.0;
inline constexpr double kDragImageOpacity = 0.8;

enum class DragOperation
{
    None,
    Copy,
    // A picture goes into the object under the pointer.
    Move,
    // The receiver decides (catalog references, contacts).
    Generic,
};
const char* operationName(DragOperation operation);

// A drag as the canvas sees it at one moment.
struct DraggingInfo
{
    const QMimeData* data = nullptr;
    // The pointer in widget pixels.
    QPointF location;
    // The pointer minus the top-left corner of the dragged image, in widget
    // pixels, and the image's size; zero where the drag does not tell (a
    // drag from another program never does).
    QPointF imageOffset;
    QSizeF imageSize;
};

// ---- What a drag offers -----------------------------------------------------------
bool offersObjects(const QMimeData* data);
bool offersColor(const QMimeData* data);
bool offersImage(const QMimeData* data);
bool offersText(const QMimeData* data);
bool offersDataRef(const QMimeData* data);
bool offersVCard(const QMimeData* data);
// The local files it names, in order (other addresses are left out).
QStringList localFilePaths(const QMimeData* data);
// The first http or https address it names; empty when there is none.
QUrl webURL(const QMimeData* data);
// The vCard's bytes; empty when there is none or it is larger than
// kMaxVCardBytes.
QByteArray vCardData(const QMimeData* data);

// Which of colour, file names and address the drag offers first (in the
// order of its formats).
enum class Carrier
{
    None,
    Color,
    FileNames,
    URL,
};
Carrier firstCarrier(const QMimeData* data);

// ---- The proposed operation ---------------------------------------------------------
// `hit` is the object under the pointer (or null). `picked` receives the
// drop target: the object under the pointer when a picture is offered and
// the object takes one, else null; it is left alone when the picture rule is
// not reached.
DragOperation dragOperationFor(const QMimeData* data, CQVComponent* hit, CQVComponent** picked);
// The same with the product's contacts: a vCard first.
DragOperation productDragOperationFor(const QMimeData* data, CQVComponent* hit,
                                      CQVComponent** picked);

// ---- Dropped objects -----------------------------------------------------------------
// "DragAndDropTextExtNow" read as a yes: a number other than 0, or a word
// starting with Y or T (either case), after white space.
bool readsAsTrue(const QByteArray& text);
// Both start coordinates when they are finite numbers.
std::optional<QPointF> dragStart(const QMimeData* data);

struct ObjectsPlacement
{
    QPointF move;
    QSizeF size{0, 0}; // (0, 0): keep the stored sizes
};
// p: the drop point; start: the start point of an Option-drag; corner: the
// dragged image's top-left corner (p where it is unknown), all in page
// points; pageSize: the page's width and height.
ObjectsPlacement placeObjects(const QPointF& p, const std::optional<QPointF>& start,
                              const QPointF& corner, bool textExtNow, const QSizeF& pageSize);

// ---- Pictures and colours ------------------------------------------------------------------
struct ImageTarget
{
    CQVComponent* forObject = nullptr;
    CQVComponent* basicShape = nullptr;
    bool isBasicShape = false;
};
// The object under the pointer takes the picture when it can; a filled
// shape takes it as its filling picture.
ImageTarget imageTargetFor(CQVComponent* hit);

struct PropertyStep
{
    QString key;
    QVariant value;
};
// The wrapper properties a colour dropped on the object sets, in order:
// texts their text colour, lines their stroke, objects without a picture a
// colour fill, pictures their tint.
std::vector<PropertyStep> colorStepsFor(const CQVComponent* object, const QColor& color);

} // namespace canvasdnd
