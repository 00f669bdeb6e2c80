/*
 * Drives the single inspector panel: a tool window whose toolbar picks a sheet and whose panes are
 * built once and then shown or hidden. The chosen sheet lives in m_sheetsContr; toolbar clicks,
 * menu items and the stored setting change its selection, and its change signal runs
 * sheetSelectionChanged, which refreshes title, toolbar and panes. Control values travel over key
 * paths from the application context, while observers add what the table rows do not fix: size
 * limits, offered fill types, dash pictures and mask display. The window is built on first use,
 * and a product must register a factory before shared() is first called.
 */
#include "inspector/ui/InspectorController.h"

#include "environment/CAEnvironment.h"
#include "environment/NotCorrectSubclassing.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/CDDPen.h"
#include "foundation/BindingGlue.h"
#include "foundation/CCNumberFormatter.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/GUIBinder.h"
#include "foundation/ui/IImageCell.h"
#include "foundation/ui/IImageView.h"
#include "foundation/ui/IMaskCatalog.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentClass.h"
#include "inspector/ui/BarcodeDataValidator.h"
#include "inspector/ui/InspectorControlTables.h"
#include "inspector/ui/InspectorImages.h"
#include "inspector/ui/InspectorPaneBuilder.h"
#include "model/CQVComponent.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/ImageRegistry.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyPathObserver.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/ColorWellButton.h"
#include "platform/ui/FontPanel.h"
#include "platform/ui/FrameAutosave.h"
#include "platform/ui/FrontWindowTracker.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <limits>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

// The single instance and the product's factory.
InspectorController*& sharedSlot()
{
    // A plain pointer, so nothing is deleted when the process ends. The destructor sets it back to
    // null, after which shared() would build a new panel.
    static InspectorController* instance = nullptr;
    return instance;
}

// The factory sits in a function-local static, so a product can register it from another unit's
// static initialiser without depending on initialisation order.
InspectorController::Factory& factorySlot()
{
    static InspectorController::Factory factory;
    return factory;
}

// The application's setting behind "Fix aspect ratio": a setting of the
// application, not of the document.
class EnvironmentSettings : public PropertyHost
{
public:
    using PropertyHost::PropertyHost;

protected:
    // Getter and setter ignore their host and go straight to the shared environment, so this
    // object holds no copy of the setting that could fall out of step. The table is built on first
    // use and then reused.
    const PropertyTable& propertyTable() const override
    {
        static const PropertyTable table = [] {
            PropertyTable t;
            t.add(QStringLiteral("fixAspectRatio"),
                  [](const PropertyHost&) {
                      return QVariant(CAEnvironment::sharedEnvironment().fixAspectRatio());
                  },
                  [](PropertyHost&, const QVariant& value) {
                      CAEnvironment::sharedEnvironment().setFixAspectRatio(
                          KeyValueCoding::boolValue(value));
                  });
            return t;
        }();
        return table;
    }
};

// A toolbar picture for a sheet when the icon theme has none: the sheet's
// initial in a rounded square.
QIcon sheetIcon(const QVariantMap& sheet)
{
    // The key is spelled "iamgesName" in the rows that sheets() builds too; both places have to
    // use the same spelling or the theme lookup gets an empty name.
    const QString name = sheet.value(QStringLiteral("iamgesName")).toString();
    QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    // Drawn at 48 pixels, twice the toolbar's icon size of 24, so the picture is scaled down
    // rather than up.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colours are read from the palette at this moment; an icon already made keeps them if the
    // palette changes later.
    const QPalette palette = QApplication::palette();
    painter.setPen(QPen(palette.color(QPalette::WindowText), 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
    QFont font = QApplication::font();
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    // The initial comes from the localised name, so "Geometry" gives "G" in English and may give
    // another letter elsewhere. An empty name leaves the bare square.
    const QString text = sheet.value(QStringLiteral("displayName")).toString().left(1);
    painter.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// Gives one size limit of one selected object. A wrapper that holds no component, or a component
// without an object, yields the infinity that leaves the caller's running maximum or minimum
// unchanged, so it does not restrict the rest of the selection.
double componentLimit(const QVariant& wrapper, bool width, bool minimum)
{
    auto* component = qobject_cast<CComponent*>(KeyValueCoding::objectOf(wrapper));
    const CQVComponent* object = component ? component->qvComponent() : nullptr;
    if (!object)
        return minimum ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    if (width)
        return minimum ? object->GetMinSizeX() : object->GetMaxSizeX();
    return minimum ? object->GetMinSizeY() : object->GetMaxSizeY();
}

} // namespace

// ---- Instance ---------------------------------------------------------------------------------

InspectorController::InspectorController()
    : m_sheetsContr(new platform::kvc::ArrayController(sheets(), this)),
      m_settings(new EnvironmentSettings(this))
{
    // Touches just the user settings, so it can run here, before there is a window.
    initialize();
    // A provisional choice of the first sheet; the stored one is selected in loadWindow. The
    // signal is connected afterwards, so this first selection does not reach
    // sheetSelectionChanged.
    m_sheetsContr->setSelectionIndexes({0});
    connect(m_sheetsContr, &PropertyHost::changed, this, [this](const QString& key) {
        if (key == QLatin1String("selectionIndexes"))
            sheetSelectionChanged();
    });
}

// Both shared pointers are compared with this first, so destroying a second instance leaves the
// registered one in place.
InspectorController::~InspectorController()
{
    if (IInspectorColorState::shared() == this)
        IInspectorColorState::setShared(nullptr);
    if (sharedSlot() == this)
        sharedSlot() = nullptr;
    // The window was created without a parent, so no widget tree deletes it. Toolbar, content view
    // and panes are its descendants and go with it.
    delete m_window;
}

// The slot takes over the new panel from the unique_ptr. If the factory is missing, the exception
// leaves the slot null and the next call tries again.
InspectorController* InspectorController::shared()
{
    if (!sharedSlot())
        sharedSlot() = newInstanse().release();
    return sharedSlot();
}

// Affects later calls of newInstanse; a panel that shared() has already made is kept.
void InspectorController::setNewInstanse(Factory factory)
{
    factorySlot() = std::move(factory);
}

std::unique_ptr<InspectorController> InspectorController::newInstanse()
{
    if (!factorySlot())
        throw NotCorrectSubclassing(
            QStringLiteral("when subclassing class '%1' than make category for method 'newInstanse'")
                .arg(QStringLiteral("InspectorController")));
    return factorySlot()();
}

// The row order decides three things at once: the order of the toolbar, the tags, and the fallback
// sheet, which is the first row. Identifiers are also written to the user settings, so renaming
// one makes a stored choice unknown and initialize() resets it. Display names are localised once,
// on the first call.
const QVariantList& InspectorController::sheets()
{
    static const QVariantList table = [] {
        const struct
        {
            const char* identifier;
            const char* displayName;
            const char* image;
        } rows[] = {
            {"document", "Document", "inspector_design"},
            {"geometry", "Geometry", "inspector_transform"},
            {"graphic", "Fill & Shadow", "inspector_graphic"},
            {"image", "Image", "inspector_picture"},
            {"text", "Text", "inspector_txt"},
            {"align", "Alignment", "inspector_alignment"},
        };
        QVariantList list;
        // Tags start at 1 because a menu item without a "tag" property reads as 0 and must not
        // match a sheet. The rows therefore get 1 for "document" up to 6 for "align", and menu
        // items must carry the same numbers.
        qint64 tag = 1;
        for (const auto& row : rows) {
            list << QVariantMap{
                {QStringLiteral("identifier"), QString::fromLatin1(row.identifier)},
                {QStringLiteral("displayName"),
                 localizedString(QStringLiteral("cc"), QString::fromLatin1(row.displayName))},
                {QStringLiteral("iamgesName"), QString::fromLatin1(row.image)},
                {QStringLiteral("tag"), tag++},
            };
        }
        return list;
    }();
    return table;
}

// Repairs the two stored settings, so that later readers find a bool for visibility and a known
// identifier for the sheet.
void InspectorController::initialize()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    const QVariant visible = defaults.objectForKey(visibleKey());
    // A missing value or one of another type is replaced by true, so the panel shows on a first
    // start.
    if (!visible.isValid() || visible.typeId() != QMetaType::Bool)
        defaults.setBool(true, visibleKey());
    // The type is tested before reading, so a value of another type counts as an empty string
    // instead of being converted. The empty string matches no sheet and leads to the fallback
    // below.
    const QString stored = defaults.objectForKey(selectedSheetKey()).typeId() == QMetaType::QString
                               ? defaults.stringForKey(selectedSheetKey())
                               : QString();
    bool known = false;
    for (const QVariant& sheet : sheets())
        known = known || sheet.toMap().value(QStringLiteral("identifier")).toString() == stored;
    // A stored "colours", for instance, matches no row, so "document" is written in its place.
    if (!known)
        defaults.setObject(sheets().first().toMap().value(QStringLiteral("identifier")),
                           selectedSheetKey());
}

void InspectorController::install()
{
    InspectorController* panel = shared();
    IInspectorColorState::setShared(panel);
    // The panel appears (when the settings say so) once, when the first
    // document window comes to the front.
    auto* tracker = platform::FrontWindowTracker::shared();
    // The lambda needs the connection's handle in order to cut it, but the handle exists only once
    // connect has returned. Sharing it through a pointer lets the lambda read the value assigned
    // after it was created.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(tracker, &platform::FrontWindowTracker::frontChanged, panel,
                                   [panel, connection](QObject* front) {
                                       // Losing the front window also arrives here, as null; the
                                       // connection is kept and waits for a real window.
                                       if (!front)
                                           return;
                                       // Cut before the panel is shown, so a change of front
                                       // window caused by showing it cannot run this a second
                                       // time.
                                       QObject::disconnect(*connection);
                                       panel->applyDefaults();
                                   });
}

// An empty selection falls back to the first sheet, so callers get a complete map and need no test
// of their own.
QVariantMap InspectorController::selectedSheet() const
{
    const QVariantList selected = m_sheetsContr->selectedObjects();
    return selected.isEmpty() ? sheets().first().toMap() : selected.first().toMap();
}

QString InspectorController::selectedSheetIdentifier() const
{
    return selectedSheet().value(QStringLiteral("identifier")).toString();
}

const PropertyTable& InspectorController::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        // The setter goes through setVisible. Observers of the key are told from eventFilter when
        // the window really shows or hides, which also covers closing the panel by its own close
        // button.
        t.add(QStringLiteral("visible"),
              [](const PropertyHost& h) {
                  return QVariant(static_cast<const InspectorController&>(h).isVisible());
              },
              [](PropertyHost& h, const QVariant& value) {
                  static_cast<InspectorController&>(h).setVisible(KeyValueCoding::boolValue(value));
              });
        // Registered without a setter: the controller is created in the constructor and is meant
        // to be read by key, not replaced.
        t.add(QStringLiteral("sheetsController"), [](const PropertyHost& h) {
            return KeyValueCoding::fromObject(static_cast<const InspectorController&>(h).m_sheetsContr);
        });
        return t;
    }();
    return table;
}

// ---- Window -----------------------------------------------------------------------------------

QWidget* InspectorController::window()
{
    // The first call builds everything. isVisible() reads m_window directly instead, so asking for
    // the state does not create the panel.
    if (!m_window)
        loadWindow();
    return m_window;
}

// The order of the steps matters: the window and content view first, then the saved position, then
// the panes, then observers and limits that look controls up by name, and the sheet last, because
// showing it needs the finished panes.
void InspectorController::loadWindow()
{
    auto* window = new QWidget(nullptr, Qt::Tool);
    window->setObjectName(QStringLiteral("Inspector"));
    // Keeps the keyboard focus in the document window when the panel appears.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Set this early because buildToolbar uses it as parent and updateSizeLimits returns at once
    // while it is null.
    m_window = window;
    window->installEventFilter(this);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The panel takes exactly the size of its panes.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    buildToolbar();
    outer->addWidget(m_toolbar);
    m_content = new QWidget(window);
    m_content->setObjectName(QStringLiteral("contentView"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setSpacing(8);
    outer->addWidget(m_content);

    // Restored before the panes are laid out. The position is what matters here, since the size
    // follows from the panes and setSubviews keeps the top-left corner of a visible panel.
    platform::FrameAutosave::restore(window, frameName());

    // The panes and their bindings.
    awakeFromNib();

    // The size limits of the selection, once now and on every change.
    observe(selComp2Key(QStringLiteral(".sizeX")));
    observe(selComp2Key(QStringLiteral(".sizeY")));
    updateSizeLimits(true);
    updateSizeLimits(false);

    // The stored sheet, then the panes it shows.
    const QString stored =
        platform::UserDefaults::standardUserDefaults().stringForKey(selectedSheetKey());
    // The controller is given the entry itself, not its index. Should nothing match, the selection
    // made in the constructor stands.
    QVariantList matching;
    for (const QVariant& sheet : sheets())
        if (sheet.toMap().value(QStringLiteral("identifier")).toString() == stored)
            matching << sheet;
    if (!matching.isEmpty())
        m_sheetsContr->setSelectedObjects(matching);
    // Called directly so that the first layout takes place even when the selection above was left
    // as it was.
    sheetSelectionChanged();
}

void InspectorController::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("Properties toolbar"), m_window);
    m_toolbar->setObjectName(QStringLiteral("Properties toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setIconSize(QSize(24, 24));
    // Hides the toolbar's own show/hide action, so the toolbar is not offered for hiding in menus.
    m_toolbar->toggleViewAction()->setVisible(false);
    // The group keeps one item checked at a time. It also serves changeSheet as the mark by which
    // a toolbar item is told from a menu item.
    m_toolbarGroup = new QActionGroup(m_toolbar);
    m_toolbarGroup->setExclusive(true);
    for (const QVariant& entry : sheets()) {
        const QVariantMap sheet = entry.toMap();
        auto* item = new QAction(sheetIcon(sheet), QString(), m_toolbar);
        item->setObjectName(sheet.value(QStringLiteral("identifier")).toString());
        // The identifier travels with the item: changeSheet matches it to a sheet and
        // sheetSelectionChanged uses it to find the item to check.
        item->setData(sheet.value(QStringLiteral("identifier")));
        item->setToolTip(sheet.value(QStringLiteral("displayName")).toString());
        item->setCheckable(true);
        m_toolbarGroup->addAction(item);
        m_toolbar->addAction(item);
        // triggered comes from a user's click and not from setChecked, so syncing the check marks
        // in sheetSelectionChanged does not lead back into changeSheet.
        connect(item, &QAction::triggered, this, [this, item] { changeSheet(item); });
    }
}

bool InspectorController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void InspectorController::setVisible(bool visible)
{
    // Besides saving work, this test guarantees that the closing branch below has a window: the
    // panel can only be asked to hide when isVisible() is true, which requires m_window.
    if (visible == isVisible())
        return;
    if (visible) {
        QWidget* panel = window();
        panel->show();
        panel->raise();
    } else {
        m_window->close();
    }
}

void InspectorController::toggleVisible()
{
    setVisible(!isVisible());
}

// Restores the visibility alone; the stored sheet is read in loadWindow when the window is first
// built.
void InspectorController::applyDefaults()
{
    setVisible(platform::UserDefaults::standardUserDefaults().boolForKey(visibleKey()));
}

void InspectorController::saveDefaults()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(isVisible(), visibleKey());
    defaults.setObject(selectedSheetIdentifier(), selectedSheetKey());
}

// Serves two kinds of watched object: the panel window, for visibility and frame, and the line
// edits registered by watchReturn, for the Return key.
bool InspectorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // m_wasVisible holds the state last announced, so a Show or Hide event that changes
            // nothing is not reported to observers of "visible".
            if (m_wasVisible != m_window->isVisible()) {
                willChangeValueForKey(QStringLiteral("visible"));
                m_wasVisible = m_window->isVisible();
                didChangeValueForKey(QStringLiteral("visible"));
            }
            // Hiding saves the frame as well, because the Move and Resize cases below save only
            // while the window is visible.
            if (event->type() == QEvent::Hide)
                platform::FrameAutosave::save(m_window, frameName());
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Moves and resizes of the hidden window, such as those made while loadWindow restores
            // and lays it out, are not written back as if the user had made them.
            if (m_window->isVisible())
                platform::FrameAutosave::save(m_window, frameName());
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Covers the main Return key and Enter on the keypad; a key press in a control that is not
        // a line edit is left alone.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            qobject_cast<QLineEdit*>(watched)) {
            // Return ends the edit (the field commits its text as its
            // editing finishes), then the document window takes the focus.
            QMetaObject::invokeMethod(this, &InspectorController::returnToDocument,
                                      Qt::QueuedConnection);
        }
    }
    // The event is not swallowed here, so the field still handles Return itself before the queued
    // call moves the focus.
    return PropertyHost::eventFilter(watched, event);
}

// addPane calls this for the line edits a pane has at that time; one added to the pane later needs
// its own call.
void InspectorController::watchReturn(QLineEdit* field)
{
    field->installEventFilter(this);
}

void InspectorController::returnToDocument()
{
    QWidget* front = platform::FrontWindowTracker::shared()->frontWindow();
    if (!front)
        return;
    front->raise();
    front->activateWindow();
    QApplication::setActiveWindow(front);
}

// ---- Sheets and menu ------------------------------------------------------------------------

void InspectorController::changeSheet(QObject* sender)
{
    // Has to come first: showing the panel may build the window, and loadWindow selects the stored
    // sheet, which would otherwise replace the one chosen here.
    setVisible(true);
    QVariantList matching;
    if (auto* item = qobject_cast<QAction*>(sender)) {
        // Toolbar items are matched by the identifier in their data, other actions by their "tag"
        // property. A menu item with tag 3, for example, picks "graphic", the third row of
        // sheets().
        const bool toolbarItem = m_toolbarGroup && item->actionGroup() == m_toolbarGroup;
        for (const QVariant& entry : sheets()) {
            const QVariantMap sheet = entry.toMap();
            const bool match = toolbarItem
                                   ? sheet.value(QStringLiteral("identifier")) == item->data()
                                   : sheet.value(QStringLiteral("tag")).toLongLong() ==
                                         item->property("tag").toLongLong();
            if (match)
                matching << entry;
        }
    }
    // A sender that is no action, or an unknown tag, shows the panel but leaves its sheet alone.
    if (!matching.isEmpty())
        m_sheetsContr->setSelectedObjects(matching);
}

// Puts a check mark on the item of the sheet in view; while the panel is hidden, no sheet item is
// checked. The result is true in every case, so validation does not disable an item.
bool InspectorController::validateMenuItem(QAction* item) const
{
    if (item && item->isCheckable()) {
        const bool on = isVisible() &&
                        selectedSheet().value(QStringLiteral("tag")).toLongLong() ==
                            item->property("tag").toLongLong();
        item->setChecked(on);
    }
    return true;
}

void InspectorController::attachSheetMenu(QMenu* menu)
{
    if (!menu)
        return;
    // The marks are brought up to date just before the menu opens, so nothing has to touch the
    // menu when the sheet or the visibility changes.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // An action without a "tag" property gives 0 and is skipped, so other commands and
        // separators may share the menu.
        for (QAction* item : menu->actions())
            if (item->property("tag").toLongLong() > 0)
                validateMenuItem(item);
    });
}

void InspectorController::sheetSelectionChanged()
{
    // The selection may change before the window exists; loadWindow calls this method at its end
    // and catches up.
    if (!m_window)
        return;
    const QString identifier = selectedSheetIdentifier();
    for (QAction* item : m_toolbarGroup->actions())
        item->setChecked(item->data().toString() == identifier);
    m_window->setWindowTitle(selectedSheet().value(QStringLiteral("displayName")).toString());
    updateFillTypes();
    updateLinePatternPreviews();
    resizeWindowAndSetSubviews();
}

// ---- Panes and layout ------------------------------------------------------------------------

QObject* InspectorController::bindingRoot() const
{
    // The key paths made by selCompKey and selComp2Key are resolved from this object, for bindings
    // and observers alike.
    return platform::kvc::ApplicationContext::shared();
}

// The pane becomes a child of the content view, which owns it and makes its controls reachable by
// findChild. It stays hidden until setSubviews shows it. Panes are filed by object name, so a
// second pane with the same name would take the first one's place in the lookup.
void InspectorController::addPane(QWidget* pane)
{
    pane->setParent(m_content);
    pane->hide();
    m_panes.insert(pane->objectName(), pane);
    for (QLineEdit* field : pane->findChildren<QLineEdit*>())
        watchReturn(field);
}

// An unknown name gives null.
QWidget* InspectorController::pane(const QString& name) const
{
    return m_panes.value(name);
}

// Builds the panes up front, whatever the sheet, and then connects the controls that need more
// than a binding. The lookups by name search the content view, so they must follow the addPane
// calls.
void InspectorController::awakeFromNib()
{
    inspector::PaneSources sources;
    sources.root = bindingRoot();
    sources.settings = m_settings;
    // sources.choices is not set yet for this pane and the next; a pop-up or radio row added to
    // their tables would need it filled in first.
    addPane(inspector::InspectorPaneBuilder::buildPane(QStringLiteral("_geometryView"),
                                                       inspector::geometryRows(), sources));
    addPane(inspector::InspectorPaneBuilder::buildPane(QStringLiteral("_alignmentView"),
                                                       inspector::alignmentRows(), sources));

    // Fill, line and shadow.
    sources.choices = [](const QString& name) -> QVariantList {
        const ComponentClass& lists = CComponent::compClass();
        if (name == QLatin1String("fillImageStyles"))
            return lists.fillImageStyles();
        if (name == QLatin1String("imageMergedSourceTypes"))
            return lists.imageMergedSourceTypes();
        if (name == QLatin1String("textAlignments"))
            return lists.textAlignments();
        if (name == QLatin1String("textVAlignments"))
            return lists.textVAlignments();
        if (name == QLatin1String("textListTypes"))
            return lists.textListTypes();
        if (name == QLatin1String("textWrapTypes"))
            return lists.textWrapTypes();
        if (name == QLatin1String("fillingTypes"))
            return CComponent::compClass().fillingTypes();
        if (name == QLatin1String("strokeStyles"))
            return CComponent::compClass().strokeStyles();
        if (name == QLatin1String("barcodeTypes"))
            return CComponent::compClass().barcodeTypes();
        if (name == QLatin1String("barcodeInputTypes"))
            return CComponent::compClass().barcodeInputTypes();
        // A name not listed above gives an empty list, so a new `choices` name in the tables needs
        // a branch here.
        return {};
    };
    // Stands in for the table of a pane that has no rows. The struct below holds references, so it
    // needs a named object to refer to.
    static const std::vector<inspector::ControlRow> none;
    const struct
    {
        const char* name;
        const std::vector<inspector::ControlRow>& rows;
    } graphic[] = {
        {"_fillHeaderView", inspector::fillHeaderRows()},
        {"_fillColorView", inspector::fillColorRows()},
        {"_fillGradHeadView", inspector::fillGradHeadRows()},
        {"_fillGradRadialView", inspector::fillGradRadialRows()},
        {"_fillGradLinerView", inspector::fillGradLinerRows()},
        {"_fillGradTailView", inspector::fillGradTailRows()},
        {"_fillImageView", inspector::fillImageRows()},
        {"_imageView", inspector::imageRows()},
        {"_imageMergedABView", none},
        {"_imageMergedPhotosView", inspector::imageMergedPhotosRows()},
        {"_imageMergedIPhotoView", inspector::imageMergedIPhotoRows()},
        {"_imageMergedApertureView", inspector::imageMergedApertureRows()},
        {"_imageMergedListView", inspector::imageMergedListRows()},
        {"_textFieldsFromFileView", inspector::textFieldsFromFileRows()},
        {"_photosTitleView", inspector::photosTitleRows()},
        {"_iPhotoTitleView", inspector::iPhotoTitleRows()},
        {"_apertureTitleView", inspector::apertureTitleRows()},
        {"_barcodeFileView", inspector::barcodeFileRows()},
        {"_textView", inspector::textFormatRows()},
        {"_textFieldsCounterView", inspector::textFieldsCounterRows()},
        {"_barcodeHeadView", inspector::barcodeHeadRows()},
        {"_barcodeValueView", inspector::barcodeValueRows()},
        {"_barcodeCounterView", inspector::barcodeCounterRows()},
        {"_barcodeTailView", inspector::barcodeTailRows()},
        {"_lineView", inspector::lineRows()},
        {"_shadowView", inspector::shadowRows()},
    };
    for (const auto& g : graphic) {
        QWidget* built = inspector::InspectorPaneBuilder::buildPane(QString::fromLatin1(g.name),
                                                                    g.rows, sources);
        // Wires the buttons of Action rows; the two panes built before this loop do not get this
        // step.
        connectActionButtons(built);
        addPane(built);
    }
    std::vector<platform::ColorWell*> wells;
    for (const char* name : {"_shadowColorColorWell", "_lineColorColorWell",
                             "_fillColorColorColorWell", "_fillGradientFirstColorWell",
                             "_fillGradientSecondColorWell", "_imageTintColorColorWell"}) {
        // A name that finds no well is skipped, so the list can be shorter than the names above.
        if (auto* well = m_content->findChild<platform::ColorWellButton*>(QString::fromLatin1(name)))
            wells.push_back(well->well());
    }
    // Kept apart from the others because isActiveTextColor asks about this well alone.
    auto* textWell =
        m_content->findChild<platform::ColorWellButton*>(QStringLiteral("_textColorColorWell"));
    setColorWells(wells, textWell ? textWell->well() : nullptr);

    // The masks: a catalog click or a picture in the custom well masks the
    // selection, and both show the selection's mask.
    if (auto* catalog = m_content->findChild<IMaskCatalog*>(QStringLiteral("_imageMaskCatalog")))
        connect(catalog, &IMaskCatalog::triggered, this,
                &InspectorController::imageMaskCatalogAction);
    if (auto* custom = m_content->findChild<IImageView*>(QStringLiteral("_imageMaskView")))
        connect(custom, &IImageView::triggered, this, &InspectorController::imageMaskViewAction);
    observe(selCompKey(QStringLiteral(".imageMask")));
    observe(selCompKey(QStringLiteral(".barcodeScale")));
    if (auto* popUp = m_content->findChild<QComboBox*>(QStringLiteral("_fillStylePopUpButton"))) {
        // updateFillTypes does nothing while the pop-up is disabled, so it has to run again once
        // the pop-up is enabled; this observer watches the control itself, not the selection.
        auto* enabled = new platform::kvc::KeyPathObserver(popUp, QStringLiteral("enabled"), this);
        connect(enabled, &platform::kvc::KeyPathObserver::changed, this, [this] { updateFillTypes(); });
    }
    observe(selCompKey(QStringLiteral(".strokeStyle")));

    // The barcode data is checked per keystroke and written as it is typed.
    if (auto* data = m_content->findChild<QLineEdit*>(QStringLiteral("_barcodeDataTextField"))) {
        // The line edit is passed as parent and so owns the validator.
        data->setValidator(new BarcodeDataValidator(bindingRoot(), selCompKey(), data));
        // textEdited reports typing but not setText, so text that the binding puts into the field
        // is not written back to the selection.
        connect(data, &QLineEdit::textEdited, this, [this](const QString& text) {
            KeyValueCoding::setValueForKeyPath(KeyValueCoding::fromObject(bindingRoot()), text,
                                               selCompKey(QStringLiteral(".barcodeData")));
        });
    }

    // The values of these three keys decide which panes belong on the sheet, so a change leads to
    // a new layout.
    observe(selCompKey(QStringLiteral(".fillingType")));
    observe(selCompKey(QStringLiteral(".barcodeInputType")));
    observe(selCompKey(QStringLiteral(".imageMergedSourceType")));
    // Gives the masks and the barcode scale their starting state; afterwards the observers above
    // keep them up to date.
    updateMaskDisplay();
    updateBarcodeScaleLimits();
}

// The observer is a child of this object, and the lambda keeps its own copy of the path, so
// observeKeyPath can tell which key has changed.
void InspectorController::observe(const QString& keyPath)
{
    auto* observer = new platform::kvc::KeyPathObserver(bindingRoot(), keyPath, this);
    connect(observer, &platform::kvc::KeyPathObserver::changed, this,
            [this, keyPath] { observeKeyPath(keyPath); });
    m_observers.push_back(observer);
}

// Paths are compared as whole strings, so a branch works only if the path given to observe was put
// together in the same way. False means that the path is not known here and nothing was done.
bool InspectorController::observeKeyPath(const QString& keyPath)
{
    if (keyPath == selCompKey(QStringLiteral(".fillingType"))) {
        resizeWindowAndSetSubviews();
        // A new selection may offer other filling types.
        updateFillTypes();
        return true;
    }
    if (keyPath == selCompKey(QStringLiteral(".strokeStyle"))) {
        updateLinePatternPreviews();
        return true;
    }
    if (keyPath == selCompKey(QStringLiteral(".fillingType")) ||
        keyPath == selCompKey(QStringLiteral(".barcodeInputType")) ||
        keyPath == selCompKey(QStringLiteral(".imageMergedSourceType"))) {
        resizeWindowAndSetSubviews();
        return true;
    }
    if (keyPath == selCompKey(QStringLiteral(".imageMask"))) {
        updateMaskDisplay();
        return true;
    }
    if (keyPath == selComp2Key(QStringLiteral(".sizeX"))) {
        updateSizeLimits(true);
        return true;
    }
    if (keyPath == selComp2Key(QStringLiteral(".sizeY"))) {
        updateSizeLimits(false);
        return true;
    }
    if (keyPath == selCompKey(QStringLiteral(".barcodeScale"))) {
        updateBarcodeScaleLimits();
        return true;
    }
    return false;
}

// Anything but a list, such as the result when nothing is selected, becomes an empty list. Callers
// then loop zero times and keep their starting values.
QVariantList InspectorController::selectionList(const QString& keyPath) const
{
    const QVariant value = KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(bindingRoot()),
                                                           keyPath);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// Narrows the width or height controls to the range that every selected object allows. With one
// object allowing 10 to 200 and another 30 to 500, the minimum rises to 30 and the maximum falls
// to 200. The change is observed on the selected objects themselves, but the limits are read from
// the responding ones, including group members.
void InspectorController::updateSizeLimits(bool width)
{
    if (!m_window)
        return;
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    for (const QVariant& wrapper : selectionList(selCompKey())) {
        minimum = std::max(minimum, componentLimit(wrapper, width, true));
        maximum = std::min(maximum, componentLimit(wrapper, width, false));
    }
    const QString row = width ? QStringLiteral("_geomW") : QStringLiteral("_geomH");
    if (auto* field = m_window->findChild<QLineEdit*>(row + QStringLiteral("TextField"))) {
        if (auto* formatter = qobject_cast<CCNumberFormatter*>(platform::kvc::Formatter::of(field))) {
            // The formatter takes an invalid variant as no limit, so an infinite bound is not
            // passed on as a number.
            formatter->setMinimum(std::isinf(minimum) ? QVariant() : QVariant(minimum));
            formatter->setMaximum(std::isinf(maximum) ? QVariant() : QVariant(maximum));
        }
    }
    // The stepper gets the bounds as they are, infinities included, so that it and the field work
    // with the same range.
    inspector::InspectorPaneBuilder::setStepperLimits(
        m_window->findChild<QDoubleSpinBox*>(row + QStringLiteral("Stepper")), minimum, maximum,
        false);
}

void InspectorController::updateFillTypes()
{
    auto* popUp = m_content ? m_content->findChild<QComboBox*>(QStringLiteral("_fillStylePopUpButton")) : nullptr;
    // While the pop-up is disabled its items are left as they were; the observer on its "enabled"
    // key calls again later.
    if (!popUp || !popUp->isEnabled())
        return;
    // Collects the union, not the common part: a type is offered as soon as one selected object
    // supports it. Objects supporting 0 and 1, and 1 and 2, enable all of 0, 1 and 2.
    QSet<qint64> offered;
    for (const QVariant& wrapper : selectionList(selCompKey())) {
        const QVariant types = KeyValueCoding::valueForKey(wrapper, QStringLiteral("supportedFillingTypes"));
        if (types.typeId() == QMetaType::QVariantList)
            for (const QVariant& type : types.toList())
                offered.insert(type.toLongLong());
    }
    // A pop-up with another kind of model gives null here, and the loop condition then keeps its
    // items untouched.
    auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    for (int i = 0; model && i < popUp->count(); ++i) {
        const QVariant type = popUp->itemData(i);
        // The number test is needed because data that is no number converts to 0 and could pass
        // for type 0. Such entries are disabled.
        if (QStandardItem* item = model->item(i))
            item->setEnabled(KeyValueCoding::isNumber(type) && offered.contains(type.toLongLong()));
    }
}

void InspectorController::updateLinePatternPreviews()
{
    auto* popUp = m_content ? m_content->findChild<QComboBox*>(QStringLiteral("_linePatternPopUpButton")) : nullptr;
    if (!popUp || !popUp->isEnabled())
        return;
    // One picture per dash style, made once for the process.
    static const QHash<int, QPixmap> previews = [] {
        QHash<int, QPixmap> images;
        // Covers styles 0 to 23. An entry with a number outside this range gets no picture, so a
        // new dash style needs a higher bound here.
        for (int style = 0; style <= 23; ++style) {
            QPixmap image(96, 16);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QPen pen(Qt::black, 1);
            // Qt measures dashes in pen widths, and the pen is 1 wide, so the lengths are plain
            // pixels in the picture.
            const QList<qreal> dashes = CDDPen::dashPattern(style, 1);
            // An empty pattern means a solid line; the pen is then left as it is, since setting a
            // pattern would turn it into a custom dashed one.
            if (!dashes.isEmpty())
                pen.setDashPattern(dashes);
            // Qt's default square cap lengthens each dash by half the pen width at both ends and
            // would narrow the gaps.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(0, 8.5), QPointF(96, 8.5));
            images.insert(style, image);
        }
        return images;
    }();
    popUp->setIconSize(QSize(96, 16));
    for (int i = 0; i < popUp->count(); ++i) {
        const QVariant style = popUp->itemData(i);
        if (KeyValueCoding::isNumber(style) && previews.contains(int(style.toLongLong())))
            popUp->setItemIcon(i, QIcon(previews.value(int(style.toLongLong()))));
    }
}

// The base class does not know which panes a sheet shows. A subclass must override this, choose
// the panes and hand them to setSubviews; otherwise building the window already ends in this
// exception, because loadWindow shows a sheet.
void InspectorController::resizeWindowAndSetSubviews()
{
    throw NotCorrectSubclassing(QStringLiteral(
        "when subclassing class 'InspectorController' than overwrite method 'resizeWindowAndSetSubviews'"));
}

// Replaces the visible panes by the given ones, stacked from top to bottom in list order. Panes
// that leave are hidden, not deleted, so they can come back with their bindings intact.
void InspectorController::setSubviews(const QList<QWidget*>& panes, int margin)
{
    if (!m_window)
        return;
    // Read before anything changes, because the new size may shift the window; it is moved back at
    // the end.
    const QPoint topLeft = m_window->pos();
    for (QWidget* shown : std::as_const(m_shownPanes)) {
        m_contentLayout->removeWidget(shown);
        shown->hide();
    }
    m_shownPanes = panes;
    m_paneMargin = margin;
    m_contentLayout->setContentsMargins(margin, 8, margin, 8);
    for (QWidget* pane : panes) {
        // The alignment keeps a narrow pane at its own width instead of stretching it to the
        // widest one.
        m_contentLayout->addWidget(pane, 0, Qt::AlignLeft | Qt::AlignTop);
        pane->show();
    }
    // Without panes the content view is hidden too, so its margins leave no empty strip below the
    // toolbar.
    m_content->setVisible(!panes.isEmpty());
    // The layout has to take in the new panes first, or adjustSize would work with the old size.
    m_window->layout()->activate();
    m_window->adjustSize();
    // The panel grows and shrinks below its top-left corner.
    if (m_window->isVisible())
        m_window->move(topLeft);
}

// ---- Colour wells ------------------------------------------------------------------------------

void InspectorController::setColorWells(const std::vector<platform::ColorWell*>& wells,
                                        platform::ColorWell* textWell)
{
    // Replaces the whole earlier set. The wells are held as guarded pointers, because the panes
    // own them; one that is deleted reads as null in the tests below.
    m_colorWells.clear();
    for (platform::ColorWell* well : wells)
        m_colorWells.emplace_back(well);
    m_textColorWell = textWell;
}

bool InspectorController::isActiveColor() const
{
    for (const QPointer<platform::ColorWell>& well : m_colorWells)
        if (well && well->isActive())
            return true;
    // The text well is not in the list, so it is asked separately; an active text well therefore
    // counts as an active colour too.
    return isActiveTextColor();
}

bool InspectorController::isActiveTextColor() const
{
    return m_textColorWell && m_textColorWell->isActive();
}

// ---- Masks and barcode scale -------------------------------------------------------------------

void InspectorController::updateMaskDisplay()
{
    // Shows the selection's mask in one of two places, the catalog or the custom well, so that not
    // both appear chosen. Both controls have to be there.
    auto* catalog = m_content
                        ? m_content->findChild<IMaskCatalog*>(QStringLiteral("_imageMaskCatalog"))
                        : nullptr;
    auto* custom =
        m_content ? m_content->findChild<IImageView*>(QStringLiteral("_imageMaskView")) : nullptr;
    if (!catalog || !custom)
        return;
    // The last valid mask in the selection wins: for objects with mask A, no mask and mask B, B is
    // shown.
    platform::Image mask;
    for (const QVariant& wrapper : selectionList(selCompKey())) {
        const QVariant value = KeyValueCoding::valueForKey(wrapper, QStringLiteral("imageMask"));
        if (value.metaType() == QMetaType::fromType<platform::Image>() &&
            value.value<platform::Image>().isValid())
            mask = value.value<platform::Image>();
    }
    if (!mask.isValid()) {
        // A null picture clears the catalog's choice.
        catalog->setMaskImage(QImage(), QString());
        custom->cell()->setState(false);
        return;
    }
    const QImage shown = inspector::wellImage(mask);
    // The result tells whether the catalog has this mask. If so, the custom well loses its mark;
    // if not, the well takes the picture.
    if (catalog->setMaskImage(shown, mask.name())) {
        custom->cell()->setState(false);
    } else {
        // A mask of the user's own.
        custom->setImage(shown, mask.name());
        custom->cell()->setState(true);
    }
}

// The scale is a module width divided by the nominal one, so each standard's widths become factors
// and the common range is kept. With a nominal width of 2 and widths from 1 to 4 allowed, the
// scale runs from 0.5 to 2.
void InspectorController::updateBarcodeScaleLimits()
{
    if (!m_content)
        return;
    // Starts at 0, as a scale below zero makes no sense. The minimum is thus always finite and
    // goes to the formatter without the test that the maximum needs.
    double minimum = 0;
    double maximum = std::numeric_limits<double>::infinity();
    for (const QVariant& wrapper : selectionList(selCompKey())) {
        auto* component = qobject_cast<CComponent*>(KeyValueCoding::objectOf(wrapper));
        const auto* barcode =
            component ? dynamic_cast<const CQVBarCode*>(component->qvComponent()) : nullptr;
        const Barcode* symbology = barcode ? barcode->barcode() : nullptr;
        // Objects that are no barcodes, or whose symbology is not held to its standard, do not
        // narrow the range. The test of the nominal width also prevents a division by zero below.
        if (!symbology || !symbology->constrainStandard() || symbology->moduleWidthNominal() <= 0)
            continue;
        minimum = std::max(minimum, symbology->minModuleWidth() / symbology->moduleWidthNominal());
        maximum = std::min(maximum, symbology->maxModuleWidth() / symbology->moduleWidthNominal());
    }
    if (auto* field = m_content->findChild<QLineEdit*>(QStringLiteral("_barcodeScaleTextField"))) {
        if (auto* formatter =
                qobject_cast<CCNumberFormatter*>(platform::kvc::Formatter::of(field))) {
            formatter->setMinimum(minimum);
            formatter->setMaximum(std::isinf(maximum) ? QVariant() : QVariant(maximum));
        }
    }
    inspector::InspectorPaneBuilder::setStepperLimits(
        m_content->findChild<QDoubleSpinBox*>(QStringLiteral("_barcodeScaleStepper")), minimum,
        maximum, false);
}

// ---- Actions
// -------------------------------------------------------------------------------------

void InspectorController::connectActionButtons(QWidget* pane)
{
    // Meant to run once per pane, since a second call would connect the buttons again and send
    // each command twice. The command is read here and kept, so changing the property later has no
    // effect.
    for (QPushButton* button : pane->findChildren<QPushButton*>()) {
        const QByteArray command = button->property(inspector::kActionProperty).toByteArray();
        if (command.isEmpty())
            continue;
        connect(button, &QPushButton::clicked, this,
                [this, button, command] { performAction(command, button); });
    }
}

// Three commands are carried out by the panel itself and the others go to the router. The text is
// compared in full, including the colon at the end, so it must equal the row's `action`.
void InspectorController::performAction(const QByteArray& command, QObject* sender)
{
    if (command == "fillImageBrowseButton:")
        return fillImageBrowseButton();
    if (command == "imageMaskBrowseButton:")
        return imageMaskBrowseButton();
    if (command == "showFontsButton:")
        return showFontsButton();
    // No target: the first responder of the front window that takes it.
    platform::ActionRouter::shared()->perform(command, sender);
}

// Returns at once; the choice arrives later through didEnd, with 1 and the file's path after
// accepting, or 0 after cancelling.
void InspectorController::beginOpenPanel(void (InspectorController::*didEnd)(int, const QString&))
{
    QWidget* front = platform::FrontWindowTracker::shared()->frontWindow();
    auto* dialog = new QFileDialog(front ? front : m_window.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // With a document window the dialog blocks just that window; without one there is nothing to
    // attach it to, so it blocks the application.
    dialog->setWindowModality(front ? Qt::WindowModal : Qt::ApplicationModal);
    // The dialog deletes itself on closing, so the lambda holds a guarded pointer instead of a
    // bare one.
    QPointer<QFileDialog> guard(dialog);
    connect(dialog, &QDialog::finished, this, [this, guard, didEnd](int result) {
        // value(0) on the list gives an empty string when nothing is selected, where an index
        // would be out of range. Both didEnd methods treat an empty path as no choice.
        const QStringList files = guard ? guard->selectedFiles() : QStringList();
        (this->*didEnd)(result == QDialog::Accepted ? 1 : 0, files.value(0));
    });
    dialog->open();
}

void InspectorController::fillImageBrowseButton()
{
    beginOpenPanel(&InspectorController::fillImageOpenPanelDidEnd);
}

namespace {

// The picture registered under the name, else the file's picture, checked
// and registered under the name; the empty image when the file gives none.
platform::Image namedFilePicture(const QString& name, const QString& path)
{
    // Looking up the name first means that choosing the same file again reuses the registered
    // picture instead of reading the file anew.
    platform::Image picture = platform::ImageRegistry::imageNamed(name);
    if (!picture.isValid()) {
        picture = platform::Image::fromFile(path);
        if (!picture.isValid())
            return platform::Image();
        picture.setName(name);
    }
    platform::ImageRegistry::retain(picture);
    return picture;
}

} // namespace

void InspectorController::fillImageOpenPanelDidEnd(int returnCode, const QString& path)
{
    if (returnCode != 1 || path.isEmpty())
        return;
    // The name is built from the full path, so files of the same name in different folders stay
    // apart. Masks use another prefix, so one file can serve as fill and as mask under two names.
    const platform::Image picture = namedFilePicture(QStringLiteral("PREFIX_FILE") + path, path);
    if (!picture.isValid())
        return;
    KeyValueCoding::setValueForKeyPath(KeyValueCoding::fromObject(bindingRoot()),
                                       QVariant::fromValue(picture),
                                       selCompKey(QStringLiteral(".fillImageImage")));
}

void InspectorController::imageMaskBrowseButton()
{
    beginOpenPanel(&InspectorController::imageMaskOpenPanelDidEnd);
}

void InspectorController::imageMaskOpenPanelDidEnd(int returnCode, const QString& path)
{
    if (returnCode != 1 || path.isEmpty())
        return;
    const QString name = QStringLiteral("PREFIX_MASK") + path;
    const platform::Image picture = namedFilePicture(name, path);
    auto* custom =
        m_content ? m_content->findChild<IImageView*>(QStringLiteral("_imageMaskView")) : nullptr;
    if (!picture.isValid() || !custom)
        return;
    // The picture goes into the custom well first and is then stored by the same action that the
    // well triggers, so browsing and dropping share one way of writing.
    custom->setImage(inspector::wellImage(picture), name);
    imageMaskViewAction();
}

void InspectorController::imageMaskViewAction()
{
    auto* custom =
        m_content ? m_content->findChild<IImageView*>(QStringLiteral("_imageMaskView")) : nullptr;
    if (!custom)
        return;
    // Read before masking is turned on, because that can bring the old mask back into the well and
    // replace the picture just put there.
    const platform::Image mask = inspector::modelImage(custom->image(), custom->imageName());
    if (!mask.isValid())
        return;
    const QVariant root = KeyValueCoding::fromObject(bindingRoot());
    KeyValueCoding::setValueForKeyPath(root, true, selCompKey(QStringLiteral(".imageMasked")));
    KeyValueCoding::setValueForKeyPath(root, QVariant::fromValue(mask),
                                       selCompKey(QStringLiteral(".imageMask")));
}

// The order is delicate: remember the clicked cell, turn masking on, restore the choice, then
// store the mask.
void InspectorController::imageMaskCatalogAction()
{
    auto* catalog = m_content
                        ? m_content->findChild<IMaskCatalog*>(QStringLiteral("_imageMaskCatalog"))
                        : nullptr;
    if (!catalog)
        return;
    // Taken before masking is turned on, since the update that follows can move the catalog's
    // selection.
    IImageCell* chosen = catalog->selectedCell();
    const QVariant root = KeyValueCoding::fromObject(bindingRoot());
    // Turning masking on shows the selection's old mask; the clicked cell
    // stays the chosen one.
    KeyValueCoding::setValueForKeyPath(root, true, selCompKey(QStringLiteral(".imageMasked")));
    if (chosen) {
        catalog->setMaskImage(chosen->image(), chosen->imageName());
        chosen->setState(true);
    }
    QString name;
    const QImage mask = catalog->maskImage(&name);
    // Without a mask picture nothing is written to the mask key, though masking has been turned on
    // by now.
    if (mask.isNull())
        return;
    KeyValueCoding::setValueForKeyPath(root, QVariant::fromValue(inspector::modelImage(mask, name)),
                                       selCompKey(QStringLiteral(".imageMask")));
}

void InspectorController::showFontsButton()
{
    // One button opens and closes the shared font panel; the panel's own state decides, so the
    // button stays right when the panel was closed in another way.
    platform::FontPanel* fonts = platform::FontPanel::sharedFontPanel();
    if (fonts->isVisible())
        fonts->close();
    else
        fonts->orderFront();
}
