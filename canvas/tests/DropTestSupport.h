/*
 * Feeds mime data to a canvas as Qt drag events and keeps a record of what the canvas then asks of
 * its window. DropWindow wires the document, controller and canvas to a DropRecorder and sends the
 * events synchronously, so the records can be read as soon as drop returns. Each maker call adds a
 * MakerCall, and the makers register an undo entry through step. Only the archive maker puts real
 * objects into the document; the image, text, file and address makers just report success.
 */
#pragma once

// A canvas that takes drops and right clicks in a bare window: the recording
// window of the input tests, extended to record what the drop makers, the
// colour setters and the menu keys are asked, and to build the drag data
// with the real pasteboard renderers. Its archive maker reads the archive
// with the hardened reader and inserts what it gives, moved and sized, as a
// main window does.

#include "canvas/CanvasPasteboardData.h"
#include "canvas/tests/InputTestSupport.h"

#include <QColor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>

namespace droptest {

// Filled by position, so the order of the fields must match the brace lists in DropRecorder.
// Fields that a maker has no value for stay null, false or empty.
struct MakerCall
{
    QString name;
    QPointF point;
    CQVComponent* forObject = nullptr;
    CQVComponent* basicShape = nullptr;
    bool isBasicShape = false;
    QString argument; // path, address, or the archive's move and size
};

class DropRecorder : public inputtest::RecordingWindow
{
public:
    bool makeNewObjectsWithData(const QByteArray& data, const QPointF& move,
                                const QSizeF& size) override
    {
        // Recorded before the archive is read, so a failed read shows up as well. The move is kept
        // in point and the size in objectsSize, which holds the last call's size; argument stays
        // empty.
        makers.push_back({QStringLiteral("objects"), move, nullptr, nullptr, false, QString()});
        objectsSize = size;
        ComponentList read;
        const bool ok = CanvasPasteboardData::listObjectsWithData(data, &read, &problems);
        // Runs over whatever the reader listed, even when ok is false. Each object is moved and
        // sized before insertObject adds it to the document and selects it, so after several
        // objects the last one is the selection.
        for (CQVComponent* o : read) {
            o->Move(move.x(), move.y(), nullptr);
            // A zero width or height keeps the size from the archive, so 50 × 0 changes nothing
            // and 50 × 30 sets both.
            if (size.width() != 0 && size.height() != 0)
                o->SetSize(size.width(), size.height());
            insertObject(o);
            step();
        }
        return ok;
    }
    bool makeNewImageFromPasteboard(const QMimeData*, const QPointF& at, CQVComponent* forObject,
                                    CQVComponent* basicShape, bool isBasicShape) override
    {
        makers.push_back(
            {QStringLiteral("image"), at, forObject, basicShape, isBasicShape, QString()});
        step();
        return true;
    }
    bool makeNewTextFromPasteboard(const QMimeData*, const QPointF& at) override
    {
        makers.push_back({QStringLiteral("text"), at, nullptr, nullptr, false, QString()});
        step();
        return true;
    }
    bool makeNewImageFromContentsOfFile(const QString& path, const QPointF& at) override
    {
        makers.push_back({QStringLiteral("file"), at, nullptr, nullptr, false, path});
        step();
        return true;
    }
    bool makeNewImageFromURL(const QUrl& url, const QPointF& at) override
    {
        makers.push_back({QStringLiteral("url"), at, nullptr, nullptr, false, url.toString()});
        step();
        return true;
    }
    void changePerson(const QVariant& person) override { people.push_back(person); }
    bool setComponentValueForKey(CQVComponent* object, const QString& key,
                                 const QVariant& value) override
    {
        // Accepts the value, unlike the base class, but does not apply it: the object stays as it
        // was.
        valueSets.push_back({object, key, value});
        return true;
    }
    void reportDropProblem(const QString& message, const QStringList&) override
    {
        reported << message;
    }
    // A key that the test has not put in keys gives an invalid QVariant.
    QVariant valueForKey(const QString& key) const override { return keys.value(key); }
    void setValueForKey(const QString& key, const QVariant& value) override
    {
        // Not written to keys, so valueForKey goes on answering with what the test prepared.
        keySets.push_back({key, value});
    }
    QByteArray documentDataForComponents(const ComponentList* objects) const override
    {
        return objects ? CanvasPasteboardData::documentDataForComponents(*objects) : QByteArray();
    }
    QByteArray PDFDataForComponents(const ComponentList& objects, const CQVCoreDoc*, double, bool,
                                    int) const override
    {
        return CanvasPasteboardData::PDFDataForComponents(objects);
    }
    QByteArray TIFFDataForComponents(const ComponentList& objects, const CQVCoreDoc*, double, bool,
                                     int, bool, int) const override
    {
        // The canvas's own arguments are ignored and the fixed factor 600 / 72, about 8.33, is
        // passed instead.
        return CanvasPasteboardData::TIFFDataForComponents(objects, 600.0 / 72.0);
    }

    // A maker's undoable insertion.
    void step()
    {
        // The empty callback gives the undo manager an entry to count or group, but undoing it
        // takes nothing back.
        if (undo)
            undo->registerUndo([] {});
    }

    struct ValueSet
    {
        CQVComponent* object;
        QString key;
        QVariant value;
    };
    std::vector<MakerCall> makers;
    QSizeF objectsSize;
    QStringList problems;
    std::vector<QVariant> people;
    std::vector<ValueSet> valueSets;
    QStringList reported;
    QMap<QString, QVariant> keys;
    std::vector<std::pair<QString, QVariant>> keySets;
};

// A 200 × 120 page at scale 1 in a plain window.
class DropWindow
{
public:
    DropWindow()
    {
        doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
        doc.setDocumentSizeX(200, 0, false);
        doc.setDocumentSizeY(120, 0, false);
        fake.document = &doc;
        fake.showLayoutElements = true;
        view = std::make_unique<CQVCoreView>(&fake);
        // The controller and the canvas each hold a scale, so both are set to 1.
        view->setScale(1.0);
        fake.view = view.get();
        fake.undo = &undo;
        canvas = new CDocView(&window);
        fake.canvas = canvas;
        canvas->setWindowController(&fake);
        canvas->setViewScale(1.0);
        const QSize page = canvas->sizeHint();
        window.resize(page.width() + 80, page.height() + 80);
        canvas->setGeometry(0, 0, window.width(), window.height());
    }

    // Returns the caller's own type, so a test can add an object and use its members without a
    // cast.
    template <class Object> Object* add(Object* object)
    {
        doc.AddObject(object, 0, false, false, 0, nullptr);
        return object;
    }

    // The widget point of a page point.
    QPointF at(double x, double y) const { return canvas->viewTransform().toWidget(QPointF(x, y)); }

    // Qt's drag events, as a drag from another program delivers them.
    Qt::DropAction enter(const QMimeData& data, const QPointF& widget)
    {
        // The enter event takes whole pixels, so the point is rounded here, while drop passes it
        // on unrounded.
        QDragEnterEvent event(widget.toPoint(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                              &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
        // Qt creates drop events as ignored, so an accepted one means that a widget took the drag.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(canvas, &event);
    }
    bool drop(const QMimeData& data, const QPointF& widget)
    {
        // Needed first: QApplication hands a drop to the widget that accepted the enter, so
        // without it the canvas would not receive the drop. The result is not checked, and a
        // refused drag ends in false below.
        enter(data, widget);
        QDropEvent event(widget, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
        return event.isAccepted();
    }

    CQVCoreDoc doc;
    platform::UndoManager undo;
    DropRecorder fake;
    std::unique_ptr<CQVCoreView> view;
    QWidget window;
    CDocView* canvas = nullptr;
};

} // namespace droptest
