/*
 * Answers what page objects ask about the window around them. A call starts from an object, asks
 * CComponent for the document that holds it, and goes on from there to the undo manager or the
 * window controller. The class keeps no fields of its own, so the lookup is repeated each time
 * rather than remembered. When no document or suitable window is found, window requests do nothing
 * or give an empty answer, while the link operations still run, with a null undo manager and an
 * empty redraw callback.
 */
#include "app/ui/PageObjectHost.h"

#include "document/CCDocument.h"
#include "document/IDocumentWindowController.h"
#include "canvas/ui/CDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "inspector/CComponent.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "objects/TextExtLinking.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/SpellChecker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Null passes through both steps, so callers test the final pointer alone.
IDocumentWindowController* controllerOf(const CQVComponent* object)
{
    CCDocument* document = object ? CComponent::documentHolding(object) : nullptr;
    return document ? document->windowController() : nullptr;
}

ICanvasWindow* windowOf(const CQVComponent* object)
{
    // A controller that does not implement the canvas interface gives null, just like a missing
    // one.
    return dynamic_cast<ICanvasWindow*>(controllerOf(object));
}

// The controller is looked up here, once; the callback keeps using it for whichever frame it is
// given.
TextExtLinking::Invalidate redrawIn(const CQVComponent* object)
{
    // The frames of a chain lie in the document of the frame linked.
    IDocumentWindowController* controller = controllerOf(object);
    if (!controller)
        return {};
    // The raw pointer cannot tell when the controller is destroyed, but QPointer then turns null.
    // The callback tests it first, so a redraw after the window has gone does nothing.
    QPointer<QObject> alive = dynamic_cast<QObject*>(controller);
    return [controller, alive](const CQVComponent* frame) {
        if (alive)
            controller->invalidateObject(frame);
    };
}

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(key));
}

} // namespace

void PageObjectHost::install()
{
    // A function-local static, so the pointer handed out stays valid until exit and a second
    // install sets the same object.
    static PageObjectHost host;
    IPageObjectHost::setShared(&host);
}

platform::UndoManager* PageObjectHost::undoManagerFor(const CQVComponent* object)
{
    CCDocument* document = object ? CComponent::documentHolding(object) : nullptr;
    return document ? document->undoManager() : nullptr;
}

// Returns as soon as the sheet is open; the answer arrives later through done. OK gives the text,
// even when it is empty, and cancelling gives nullopt, so the two stay distinct.
void PageObjectHost::runCircleTextSheet(const CQVComponent* object, const QString& words,
                                        std::function<void(std::optional<QString>)> done)
{
    auto* window = dynamic_cast<QWidget*>(controllerOf(object));
    // Without a window done is called at once, before this method returns.
    if (!window) {
        done(std::nullopt);
        return;
    }
    auto* sheet = new QDialog(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(cc("Circular Text"));
    auto* layout = new QVBoxLayout(sheet);
    auto* label = new QLabel(cc("Text:"), sheet);
    auto* field = new QLineEdit(words, sheet);
    label->setBuddy(field);
    field->setMinimumWidth(320);
    field->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, sheet);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    // done runs once, whichever way the sheet closes.
    auto pending = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    // The sheet is the context object, so the connection ends with it and field, its child, is
    // still there when the lambda runs.
    QObject::connect(sheet, &QDialog::finished, sheet, [pending, field](int result) {
        if (!*pending)
            return;
        // Taken out and cleared before the call, so a finished signal arriving while finish runs
        // finds nothing pending.
        auto finish = std::move(*pending);
        *pending = nullptr;
        finish(result == QDialog::Accepted ? std::optional<QString>(field->text()) : std::nullopt);
    });
    sheet->open();
}

bool PageObjectHost::isDropTarget(const CQVComponent* object) const
{
    auto* window = dynamic_cast<CCMainWindowController*>(controllerOf(object));
    const CCDocView* view = window ? window->documentView() : nullptr;
    return view && object && view->pickedComponent() == object;
}

std::optional<IPageObjectHost::Place> PageObjectHost::placeOf(const CQVComponent* object) const
{
    ICanvasWindow* window = windowOf(object);
    Place place;
    if (!window ||
        !window->componentLaysOnSide(object, &place.side, &place.background, &place.master))
        return std::nullopt;
    return place;
}

// Takes the values that placeOf reports. The window is brought to the object's master mode, side
// and background mode first, so that the selection is made in the place now shown.
void PageObjectHost::showAndSelectOnly(CQVComponent* object, const Place& place)
{
    ICanvasWindow* window = windowOf(object);
    if (!window)
        return;
    window->setEditMasterPageMode(place.master);
    window->setCurrentSide(place.side);
    window->setEditBackgroundMode(place.background);
    window->selectOnly(object);
}

bool PageObjectHost::isShowLayoutElements(const CQVComponent* object) const
{
    ICanvasWindow* window = windowOf(object);
    return window && window->isShowLayoutElements();
}

void PageObjectHost::contentOfPageChangesNotify(const CQVComponent* object)
{
    if (ICanvasWindow* window = windowOf(object))
        window->contentOfPageChangesNotify();
}

void PageObjectHost::invalidateObject(const CQVComponent* object)
{
    // Uses the general controller interface, so this works for windows without a canvas too.
    if (IDocumentWindowController* controller = controllerOf(object))
        controller->invalidateObject(object);
}

void PageObjectHost::insertTextContainer(const CQVComponent* object,
                                         platform::text::TextContainer* container,
                                         platform::text::TextStorage* storage, int index)
{
    // The undo history and the redraw come from the document of object; the container and storage
    // are not used to find it.
    TextExtLinking::insertTextContainer(undoManagerFor(object), container, storage, index,
                                        redrawIn(object));
}

void PageObjectHost::removeTextContainerAtIndex(const CQVComponent* object, int index,
                                                platform::text::TextStorage* storage)
{
    TextExtLinking::removeTextContainerAtIndex(undoManagerFor(object), index, storage,
                                               redrawIn(object));
}

std::optional<platform::text::TextRange> PageObjectHost::firstMisspelling(const QString& text,
                                                                          int from) const
{
    const platform::SpellChecker* checker = platform::SpellChecker::shared();
    // Without a shared checker the caller gets the empty answer.
    return checker ? checker->checkSpellingOfString(text, from, false) : std::nullopt;
}
