// The canvas's context menu: built for each request from what the click
// selected, with items that send their command along the responder chain
// and items bound to keys of the window.

#include "canvas/ui/CanvasContextMenu.h"

#include "environment/CCEnvironment.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CCDocView.h"
#include "canvas/ui/ICanvasWindow.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "model/CQVComponent.h"
#include "model/QVComponentGeometry.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/ui/ActionRouter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

namespace canvasmenu {

// The mask joins the bits of the whole selection, so most mixtures match no case: 4 and 8 make 12
// and get no section, while 8 and 16 make 24 and still count as text. Two objects with mask 128
// also give 128, so the count is needed to limit that section to a single one.
KindSection sectionForMask(int mask, std::size_t respondingCount)
{
    switch (mask) {
    case 4:
        return KindSection::Picture;
    case 128:
        return respondingCount == 1 ? KindSection::DateTime : KindSection::None;
    case 8:
    case 16:
    case 24:
        return KindSection::Text;
    case 256:
        return KindSection::Barcode;
    case 512:
        return KindSection::DataFile;
    default:
        return KindSection::None;
    }
}

} // namespace canvasmenu

using namespace canvasmenu;
using platform::kvc::BindingMarker;

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromLatin1(key));
}

QString ellipsis(const char* key)
{
    return lableFor(cc(key), typeOfLabelEllipsis);
}

// The items of one request; the window is asked again when an item is
// chosen, so a menu that outlives its window does nothing.
class MenuBuilder
{
public:
    MenuBuilder(QMenu* menu, CCDocView* canvas) : m_menu(menu), m_canvas(canvas) {}

    // An item without a target: the responder chain validates and runs it.
    QAction* command(const QString& title, const char* command)
    {
        QAction* item = m_menu->addAction(title);
        platform::ActionRouter::setCommand(item, command);
        return item;
    }

    // An item bound to a key of the window: the getter's not-applicable (or
    // no-selection) marker disables it, choosing it sets the key.
    QAction* bound(const QString& title, const QString& key, bool toggles = false)
    {
        QAction* item = m_menu->addAction(title);
        item->setProperty(kBoundKeyProperty, key);
        // Read once while building; enabling, the check mark and the value set later all rest on
        // this reading.
        const QVariant value = m_canvas->windowController()->valueForKey(key);
        item->setEnabled(!BindingMarker::isNotApplicable(value) &&
                         !BindingMarker::isNoSelection(value));
        // A marker stands for the lack of a plain value, so it counts as off instead of being
        // converted.
        const bool state = !BindingMarker::isMarker(value) && value.toBool();
        if (toggles) {
            item->setCheckable(true);
            item->setChecked(state);
        }
        QPointer<CCDocView> canvas(m_canvas);
        // A toggle sets the opposite of the state read at building time; a plain item sets true,
        // which acts as a trigger. The builder is gone by the time an item is chosen, so the
        // lambda holds copies and a guarded canvas pointer.
        QObject::connect(item, &QAction::triggered, m_menu, [canvas, key, toggles, state] {
            if (ICanvasWindow* window = canvas ? canvas->windowController() : nullptr)
                window->setValueForKey(key, toggles ? !state : true);
        });
        return item;
    }

    void separator() { m_menu->addSeparator(); }

private:
    QMenu* m_menu;
    CCDocView* m_canvas;
};

} // namespace

// Passes the right click to the controller first, since it may change the selection, and then
// builds the menu from the state that results. Returns null without an event, controller, window
// or model.
QMenu* CCDocView::menuForEvent(QContextMenuEvent* event)
{
    CQVCoreView* qv = controller();
    if (!event || !qv || !m_window || !model())
        return nullptr;
    const QPointF p = viewTransform().toPage(QPointF(event->pos()));
    const double s = convertToPoint(1.0);
    qv->clearInvalObjects();
    // The point is moved back by half of 1 / s in both directions: with s = 2 that is 0.25.
    const int result = qv->MouseRDown(p.x() - 0.5 / s, p.y() - 0.5 / s,
                                      canvasinput::modifierBits(event->modifiers()));
    if (result & CQVCoreView::kResultSelection) {
        for (CQVComponent* object : qv->invalObjects())
            invalidateObject(object);
        selectionChanged();
    }
    // Emptied again so the objects marked by this click are not taken for changes of a later
    // gesture.
    qv->clearInvalObjects();

    // As a child of the canvas the menu is deleted with it at the latest; contextMenuEvent() has
    // it deleted as soon as it closes.
    auto* menu = new QMenu(this);
    MenuBuilder add(menu, this);
    // A picked guideline gets a short menu of its own, and the early return leaves out the object
    // commands.
    if (qv->getOperLayoutGuideline()) {
        const QVariant locked = m_window->valueForKey(kLockCurrentGuideline);
        // A marker counts as unlocked here, so the item then reads "Lock Guide"; the
        // not-applicable marker also disables it below.
        const bool isLocked = !BindingMarker::isMarker(locked) && locked.toBool();
        // Choosing the item turns the lock over.
        QAction* lock = menu->addAction(cc(isLocked ? "Unlock Guide" : "Lock Guide"));
        lock->setProperty(kBoundKeyProperty, kLockCurrentGuideline);
        lock->setEnabled(!BindingMarker::isNotApplicable(locked));
        QPointer<CCDocView> canvas(this);
        connect(lock, &QAction::triggered, menu, [canvas, isLocked] {
            if (ICanvasWindow* window = canvas ? canvas->windowController() : nullptr)
                window->setValueForKey(kLockCurrentGuideline, !isLocked);
        });
        add.command(cc("Delete Guide"), "deleteLayoutGuideline:");
        // Routed last, when the menu already holds its items; the object menu does the same at its
        // end.
        platform::ActionRouter::shared()->routeMenu(menu);
        return menu;
    }

    add.command(cc("Cut"), "cut:");
    add.command(cc("Copy"), "copy:");
    add.command(cc("Paste"), "paste:");
    add.command(cc("Duplicate"), "duplicate:");
    add.command(cc("Delete"), "delete:");
    add.separator();
    add.command(cc("Bring Forward"), "selectedStepFront:");
    add.command(cc("Bring to Front"), "selectedOrderFront:");
    add.command(cc("Send Backward"), "selectedStepBack:");
    add.command(cc("Send to Back"), "selectedOrderBack:");
    add.separator();
    add.command(cc("Move to Background"), "sendToOtherLayer:");
    add.separator();
    add.bound(cc("Rotate Left"), kRotateSelectedLeftBy90);
    add.bound(cc("Rotate Right"), kRotateSelectedRightBy90);

    // The pair appears when at least one of the two applies. With only grouping possible, both
    // items are added and bound() disables "Ungroup".
    if (!BindingMarker::isNotApplicable(m_window->valueForKey(kGroupSelectedComponents)) ||
        !BindingMarker::isNotApplicable(m_window->valueForKey(kUngroupSelectedGroups))) {
        add.separator();
        add.bound(cc("Group"), kGroupSelectedComponents);
        add.bound(cc("Ungroup"), kUngroupSelectedGroups);
    }

    const std::vector<CQVComponent*> selection = qv->selection();
    // The kind section is chosen from the responding components, not from the selection itself, so
    // both the mask and the count passed on refer to this list.
    const std::vector<CQVComponent*> responding =
        GetRespondingComponentsFromComponents(selection, qvSituationMembers);
    int mask = 0;
    for (const CQVComponent* object : responding) {
        if (object)
            mask |= object->GetMenuAllowMask();
    }
    switch (sectionForMask(mask, responding.size())) {
    case KindSection::Picture:
        add.separator();
        add.bound(ellipsis("Edit"), kOpenImageEditorDialog);
        // Added as a toggle, so it shows a check mark while the crop mode is on and choosing it
        // again turns the mode off.
        add.bound(cc("Crop"), kCropMode, true);
        add.bound(cc("Original Size"), kImageOriginalSize);
        if (CCEnvironment::showScriptaneInterfaceElements())
            add.command(cc("Edit in Scriptane 2"), "editTethraItems:");
        break;
    case KindSection::DateTime:
        add.separator();
        add.bound(ellipsis("Change Format"), kOpenSmartFieldEditor);
        add.command(cc("Convert Text to Image"), "convertTextToImage:");
        break;
    case KindSection::Text:
        add.separator();
        add.command(cc("Convert Text to Image"), "convertTextToImage:");
        break;
    case KindSection::Barcode:
        add.separator();
        add.command(ellipsis("Edit Barcode"), "openBarcodeProperties");
        break;
    case KindSection::DataFile:
        add.separator();
        add.bound(ellipsis("Edit File Data"), kOpenDataFileForFileField);
        break;
    case KindSection::None:
        break;
    }
    platform::ActionRouter::shared()->routeMenu(menu);
    return menu;
}

void CCDocView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(event);
    if (!menu) {
        // Without a menu the event is ignored, so Qt offers it to the parent widget.
        event->ignore();
        return;
    }
    // popup() returns at once while the menu is still open, so it cannot be deleted here and has
    // to delete itself on closing. Otherwise each right click would leave another menu behind as a
    // child of the canvas.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}
