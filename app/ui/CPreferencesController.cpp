/*
 * Builds and runs a settings window with three pages chosen from a toolbar, storing changes as
 * they are made, without an OK step. Some controls are bound by key to the property table, whose
 * getters and setters forward to the environment; others call small action methods that write the
 * setting, some of them keeping a member copy as well. The window is built at the first request,
 * kept after closing and resized to the page on show. Open documents are reached through static
 * hooks, which may be unset, so no document class is needed here.
 */
#include "app/ui/CPreferencesController.h"

#include "environment/CCEnvironment.h"
#include "app/SoftwareUpdater.h"
#include "catalogs/ui/CCCatalogPictureView.h"
#include "foundation/BindingGlue.h"
#include "foundation/ui/GUIBinder.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Binder.h"
#include "platform/ui/ColorWellButton.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

QString field(const char* key)
{
    return lableFor(pw(key), typeOfLabelField);
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

const QString kIgnorePrinterPageSize = QStringLiteral("QVIgnorePrinterPageSize");
const QString kAssistantStart = QStringLiteral("QVAssistantStart");

// The hooks live in a function's static so that they exist at first use, whenever a caller
// registers them. The reference lets the setter and the callers share one object.
CPreferencesController::DocumentsHooks& documentsHooks()
{
    static CPreferencesController::DocumentsHooks hooks;
    return hooks;
}

// Makes the rows of a pop-up list: "id" holds the setting's value and "lname" its localized title.
// The entry {30, "Every 30 seconds"} thus becomes a row with id 30. The given order is kept.
QVariantList choices(std::initializer_list<std::pair<int, const char*>> entries)
{
    QVariantList list;
    for (const auto& [id, label] : entries)
        list << QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), pw(label)}};
    return list;
}

QLabel* description(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = label->font();
    // Scales the current font, so a 10 point font gives 9 point text and follows the user's font
    // size.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The tag is the index of the item's page in the stacked widget, so tag 1 shows the second page.
struct ToolbarItem
{
    const char* identifier;
    int tag;
    QStyle::StandardPixmap icon;
};

// The identifier serves as the key of the localized title, for the action and for the window, and
// unlocalized as the action's object name. A new item also needs a page added at the matching
// position in buildWindow.
constexpr ToolbarItem kToolbarItems[] = {
    {"General", 0, QStyle::SP_ComputerIcon},
    {"Fields", 1, QStyle::SP_FileDialogDetailedView},
    {"Printing", 2, QStyle::SP_DriveFDIcon},
};

} // namespace

CPreferencesController* CPreferencesController::sharedPreferencesController()
{
    // Guarded, so that a deleted controller is replaced at the next call.
    static QPointer<CPreferencesController> props;
    if (!props)
        props = new CPreferencesController;
    return props;
}

// Settings that were never stored get their starting values first, and the members are read
// afterwards, so they hold what the defaults hold.
CPreferencesController::CPreferencesController(QObject* parent) : PropertyHost(parent)
{
    platform::UserDefaults& settings = defaults();
    // An invalid variant means that the key has no value. Testing for that, and not for false,
    // keeps a stored "off" from being overwritten.
    if (!settings.objectForKey(kIgnorePrinterPageSize).isValid())
        settings.setBool(false, kIgnorePrinterPageSize);
    if (!settings.objectForKey(kAssistantStart).isValid())
        settings.setBool(true, kAssistantStart);
    settings.synchronize();
    m_bAutoPageSize = platform::kvc::KeyValueCoding::boolValue(settings.objectForKey(kIgnorePrinterPageSize));
    m_bStartWithAssistant = platform::kvc::KeyValueCoding::boolValue(settings.objectForKey(kAssistantStart));
    // These copies give the check boxes their state when the window is built; the action methods
    // below keep them in step with the settings.
    m_bEdgeSnap = CCEnvironment::edgeComponentsSnapping();
    m_bCenterSnap = CCEnvironment::centerComponentsSnapping();
}

CPreferencesController::~CPreferencesController()
{
    // The member is cleared and the event filter removed before the deletion, so that no event
    // sent while the window goes down can lead to windowWillClose and its colour wells.
    QMainWindow* window = m_window;
    m_window = nullptr;
    if (window) {
        window->removeEventFilter(this);
        delete window;
    }
}

void CPreferencesController::setDocumentsHooks(DocumentsHooks hooks)
{
    // Replaces both hooks together; a hook left empty in the new value turns that notification
    // off.
    documentsHooks() = std::move(hooks);
}

QStringList CPreferencesController::toolbarItemIdentifiers()
{
    QStringList identifiers;
    for (const ToolbarItem& item : kToolbarItems)
        identifiers << QString::fromLatin1(item.identifier);
    return identifiers;
}

QVariantList CPreferencesController::measurementUnitsValues()
{
    // The ids are the stored values and do not follow the list's order: Centimeters stands second
    // with id 4. Entries may be moved, but a changed id would give stored settings another
    // meaning.
    return choices({{0, "Millimeters"}, {4, "Centimeters"}, {1, "Inches"}, {2, "Points"}});
}

// The ids are seconds: 300 stands for five minutes, 600 for ten.
QVariantList CPreferencesController::autosavingDelayIntervals()
{
    // "Never" stays: autosaving is the application's own, and 0 is a value
    // the setting may hold.
    return choices({{0, "Never"},
                    {30, "Every 30 seconds"},
                    {60, "Every minute"},
                    {300, "Every 5 minutes"},
                    {600, "Every 10 minutes"}});
}

QVariantList CPreferencesController::preferredDefaultAddressSources()
{
    return choices({{1, "Work"}, {2, "Home"}});
}

const platform::kvc::PropertyTable& CPreferencesController::propertyTable() const
{
    using platform::kvc::PropertyHost;
    // Built once, at the first call, and shared by the instances. The accessors ignore the host
    // object they are given and go to the environment, so no copy of these four settings is kept
    // here.
    static const platform::kvc::PropertyTable table = [] {
        platform::kvc::PropertyTable t;
        t.add(
            QStringLiteral("measurementUnits"),
            [](const PropertyHost&) { return QVariant(CCEnvironment::measurementUnits()); },
            [](PropertyHost&, const QVariant& value) {
                // A null value, such as an empty selection could give, is ignored. Converted, it
                // would become 0, which is the id of Millimeters, and would change the units
                // without the user choosing them.
                if (value.isValid() && !value.isNull())
                    CCEnvironment::setMeasurementUnits(value.toInt());
            });
        t.add(
            QStringLiteral("autosavingDelay"),
            [](const PropertyHost&) { return QVariant(qint64(CCEnvironment::autosavingDelay())); },
            [](PropertyHost&, const QVariant& value) {
                // Here a null turned into 0 would mean "Never" and switch autosaving off. The
                // getter above returns a whole number, so a delay of 30.0 reads as 30, like the
                // ids in the list.
                if (value.isValid() && !value.isNull())
                    CCEnvironment::setAutosavingDelay(value.toDouble());
            });
        t.add(
            QStringLiteral("preferredDefaultAddressSource"),
            [](const PropertyHost&) { return QVariant(CCEnvironment::preferredDefaultAddressSource()); },
            [](PropertyHost&, const QVariant& value) {
                // The list offers 1 and 2, so a null converted to 0 would store a source that no
                // entry stands for.
                if (value.isValid() && !value.isNull())
                    CCEnvironment::setPreferredDefaultAddressSource(value.toLongLong());
            });
        t.add(
            QStringLiteral("allowAlternativeAddress"),
            [](const PropertyHost&) { return QVariant(CCEnvironment::isAllowAlternativeAddress()); },
            [](PropertyHost&, const QVariant& value) {
                CCEnvironment::setAllowAlternativeAddress(platform::kvc::KeyValueCoding::boolValue(value));
            });
        return t;
    }();
    return table;
}

// ---- Actions ---------------------------------------------------------------------------------

void CPreferencesController::edgeSnapCheck(bool on)
{
    // The member must change with the setting, because buildGeneralPage takes the check box's
    // state from the member.
    m_bEdgeSnap = on;
    CCEnvironment::setEdgeComponentsSnapping(on);
}

void CPreferencesController::centerSnapCheck(bool on)
{
    m_bCenterSnap = on;
    CCEnvironment::setCenterComponentsSnapping(on);
}

void CPreferencesController::autoPageSizeCheck(bool on)
{
    m_bAutoPageSize = on;
    // Stored before the hook runs, so that page setup done again for the open documents can
    // already read the new value.
    defaults().setBool(on, kIgnorePrinterPageSize);
    if (documentsHooks().resetDocumentsPrintInfo)
        documentsHooks().resetDocumentsPrintInfo();
}

void CPreferencesController::assistantCheck(bool on)
{
    m_bStartWithAssistant = on;
    defaults().setBool(on, kAssistantStart);
}

void CPreferencesController::convertToLinearAddressCheck(bool on)
{
    CCEnvironment::setConvertToLinearAddress(on);
}

// The row is the radio button's id from buildFieldsPage: 0 puts the first name in front, 1 the
// last name.
void CPreferencesController::orderFirstNameCheck(int row)
{
    CCEnvironment::setOrderFirstName(row);
}

// The row is the index into the address titles of buildFieldsPage, from 0 to 2.
void CPreferencesController::orderAddressMoreMatrix(int row)
{
    CCEnvironment::setOrderAddressMore(row);
}

// ---- Window ----------------------------------------------------------------------------------

QWidget* CPreferencesController::window()
{
    if (!m_window)
        buildWindow();
    return m_window;
}

void CPreferencesController::showWindow(QObject*)
{
    QWidget* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

int CPreferencesController::currentPage() const
{
    // Before the window is built the answer is 0, the General page, which is also the page it
    // opens with.
    return m_pages ? m_pages->currentIndex() : 0;
}

// Answers the height the page asks for, not the one it has, so a page can be measured before it is
// shown. It is 0 without a window or for an index out of range.
int CPreferencesController::pageHeight(int index) const
{
    if (!m_pages || index < 0 || index >= m_pages->count())
        return 0;
    return m_pages->widget(index)->sizeHint().height();
}

// Shows the page with this tag and fits the window to it: the heights are compared, the size lock
// is lifted, the new geometry is set, at once or by animation, and the size is locked again. An
// unknown tag leaves the window as it is.
void CPreferencesController::preferencesTabChange(int tag)
{
    // Called for its effect: it builds the window if needed, so the pages and the toolbar used
    // below exist.
    window();
    if (tag < 0 || tag >= m_pages->count())
        return;
    // Taken before the page is switched, since the current index changes on the next line.
    const int oldHeight = pageHeight(m_pages->currentIndex());
    m_pages->setCurrentIndex(tag);
    // Only the shown page takes part in the window's size.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                          i == tag ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_window->setWindowTitle(pw(kToolbarItems[tag].identifier));
    // Needed when the change does not come from a click on the toolbar. The exclusive group
    // unchecks the other items, and setChecked does not emit triggered, so this method is not
    // entered again.
    for (QAction* item : m_toolbar->actions())
        if (item->data().toInt() == tag)
            item->setChecked(true);

    // The window changes by the difference between the pages, which keeps the space of the
    // toolbar. Going from a page of 400 to one of 300 gives 100, and a window 460 high becomes
    // 360; a taller page gives a negative difference and the window grows.
    const int difference = oldHeight - pageHeight(tag);
    QRect frame = m_window->geometry();
    frame.setHeight(frame.height() - difference); // the top edge stays
    // The last setFixedSize left the minimum and maximum equal. Unless both are lifted, the new
    // geometry would be held to the old size.
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The final step of both paths: it sets the exact frame and locks the size again. It keeps its
    // own copies because the animated path runs it after this method has returned.
    auto fix = [window = m_window, frame] {
        if (!window)
            return;
        window->setGeometry(frame);
        window->setFixedSize(frame.size());
    };
    // A hidden window is resized at once. The animation has the window as parent, and the window
    // is also the context of the connection, so both go if it is deleted midway.
    if (m_animates && m_window->isVisible()) {
        auto* animation = new QPropertyAnimation(m_window, "geometry", m_window);
        animation->setDuration(150);
        animation->setStartValue(m_window->geometry());
        animation->setEndValue(frame);
        connect(animation, &QPropertyAnimation::finished, m_window, fix);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        fix();
    }
}

bool CPreferencesController::eventFilter(QObject* object, QEvent* event)
{
    // The window is a plain QMainWindow, so its closing is noticed by this filter. The event is
    // then handed to the base class and not held back here.
    if (object == m_window && event->type() == QEvent::Close)
        windowWillClose();
    return PropertyHost::eventFilter(object, event);
}

void CPreferencesController::windowWillClose()
{
    // The wells are made with the General page, so they exist once the window can be closed. The
    // hook comes last and lets open documents redraw, as guide colours may have changed.
    m_unlockedWell->deactivate();
    m_lockedWell->deactivate();
    if (documentsHooks().validateDocumentsView)
        documentsHooks().validateDocumentsView();
}

void CPreferencesController::buildWindow()
{
    // Without a parent this is a window of its own, which the destructor deletes.
    m_window = new QMainWindow(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("Preferences"));
    m_window->installEventFilter(this);
    // Closing just hides the window, so the widget pointers kept in members stay valid and the
    // next showWindow finds the same page.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);

    m_toolbar = new QToolBar(QStringLiteral("Preferences toolbar"), m_window);
    m_toolbar->setObjectName(QStringLiteral("Preferences toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The main window's own context menu could hide the toolbar, and with it the user's way to the
    // other pages.
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    auto* group = new QActionGroup(m_toolbar);
    group->setExclusive(true);
    for (const ToolbarItem& item : kToolbarItems) {
        QAction* action = m_toolbar->addAction(m_window->style()->standardIcon(item.icon),
                                               pw(item.identifier));
        action->setToolTip(pw(item.identifier));
        action->setObjectName(QString::fromLatin1(item.identifier));
        action->setData(item.tag);
        action->setCheckable(true);
        group->addAction(action);
        const int tag = item.tag;
        // The triggered signal comes from the user's choice and not from setChecked, which keeps
        // preferencesTabChange from calling itself through the toolbar.
        connect(action, &QAction::triggered, this, [this, tag] { preferencesTabChange(tag); });
    }

    m_pages = new QStackedWidget;
    // The order must match the tags of kToolbarItems: General 0, Fields 1, Printing 2.
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildFieldsPage());
    m_pages->addWidget(buildPrintingPage());
    m_window->setCentralWidget(m_pages);

    // Sets by hand the state preferencesTabChange would leave for tag 0. The later pages are given
    // the Ignored policy, so the stack's size hint, and the first size of the window, come from
    // the General page.
    m_toolbar->actions().first()->setChecked(true);
    m_window->setWindowTitle(pw("General"));
    for (int i = 1; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_window->adjustSize();
    m_window->setFixedSize(m_window->sizeHint());
}

QWidget* CPreferencesController::buildGeneralPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("General"));
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* assistant = new QCheckBox(pw("Open Assistant on start-up"));
    // The state is set before the signal is connected, here and for the snap boxes below, so
    // building the page stores nothing.
    assistant->setChecked(m_bStartWithAssistant);
    connect(assistant, &QCheckBox::toggled, this, [this](bool on) { assistantCheck(on); });
    form->addRow(QString(), assistant);

    auto* autosaveTitle = new QLabel;
    m_autosave = new QComboBox;
    // The list of choices is a child of this controller, while the combo box belongs to the
    // window. The binding joins the list, the combo box and the "autosavingDelay" entry of the
    // property table.
    m_autosaveValues = new platform::kvc::ArrayController(autosavingDelayIntervals(), this);
    GUIBinder::bindTo(this, QStringLiteral("autosavingDelay"), autosaveTitle, field("Autosave documents"),
                      m_autosave, m_autosaveValues, {});
    form->addRow(autosaveTitle, m_autosave);

    auto* snapTitle = new QLabel(field("Snap to"));
    auto* snapBox = new QVBoxLayout;
    auto* edge = new QCheckBox(pw("object edges"));
    edge->setChecked(m_bEdgeSnap);
    connect(edge, &QCheckBox::toggled, this, [this](bool on) { edgeSnapCheck(on); });
    auto* center = new QCheckBox(pw("object centers"));
    center->setChecked(m_bCenterSnap);
    connect(center, &QCheckBox::toggled, this, [this](bool on) { centerSnapCheck(on); });
    snapBox->addWidget(edge);
    snapBox->addWidget(center);
    snapBox->addWidget(description(pw("Objects are aligned automatically to the centers or edges of "
                                      "other objects when moved or resized.")));
    form->addRow(snapTitle, snapBox);

    auto* guides = new QHBoxLayout;
    m_lockedWell = new platform::ColorWellButton;
    m_lockedWell->setObjectName(QStringLiteral("lockedLayoutGuidelineColorWell"));
    m_lockedWell->setColor(CCEnvironment::lockedLayoutGuidelineColor());
    // A picked colour is stored at once; open documents are told when the window closes, in
    // windowWillClose.
    connect(m_lockedWell, &platform::ColorWellButton::colorPicked, this,
            [](const QColor& color) { CCEnvironment::setLockedLayoutGuidelineColor(color); });
    m_unlockedWell = new platform::ColorWellButton;
    m_unlockedWell->setObjectName(QStringLiteral("unlockedLayoutGuidelineColorWell"));
    m_unlockedWell->setColor(CCEnvironment::unlockedLayoutGuidelineColor());
    connect(m_unlockedWell, &platform::ColorWellButton::colorPicked, this,
            [](const QColor& color) { CCEnvironment::setUnlockedLayoutGuidelineColor(color); });
    guides->addWidget(m_lockedWell);
    guides->addWidget(new QLabel(pw("Locked")));
    guides->addSpacing(12);
    guides->addWidget(m_unlockedWell);
    guides->addWidget(new QLabel(pw("Unlocked")));
    guides->addStretch(1);
    form->addRow(field("Color of Guides"), guides);

    auto* unitsTitle = new QLabel;
    m_units = new QComboBox;
    m_unitsValues = new platform::kvc::ArrayController(measurementUnitsValues(), this);
    GUIBinder::bindTo(this, QStringLiteral("measurementUnits"), unitsTitle, field("Measurement Units"),
                      m_units, m_unitsValues, {});
    form->addRow(unitsTitle, m_units);

    auto* update = new QCheckBox(pw("Check for updates daily"));
    update->setObjectName(QStringLiteral("checkAutoUpdateEnableButton"));
    m_updateCheck = update;
    SoftwareUpdater* updater = SoftwareUpdater::sharedUpdater();
    // Bound straight to the shared updater's property, so this controller keeps no copy of the
    // setting.
    platform::Binder::bind(update, QStringLiteral("value"), updater,
                           QStringLiteral("automaticallyChecksForUpdates"));
    form->addRow(QString(), update);

    // The photo libraries the picture pane reads, where none was found or
    // the user keeps another one.
    for (const int tab : {int(CCCatalogPictureView::iPhotoItem), int(CCCatalogPictureView::ApertureItem)}) {
        const bool iPhoto = tab == CCCatalogPictureView::iPhotoItem;
        // The key names the stored folder and also starts the object names of the row's widgets,
        // as in "iPhotoLibraryPathLabel".
        const QString key = iPhoto ? QStringLiteral("iPhotoLibraryPath") : QStringLiteral("ApertureLibraryPath");
        auto* row = new QHBoxLayout;
        auto* shown = new QLabel;
        shown->setObjectName(key + QStringLiteral("Label"));
        shown->setWordWrap(true);
        // A library that is found shows its stored folder, or "Found" if no folder is stored. One
        // that is not found shows "None found" even when a folder is stored. The captures are
        // copies because the lambda is used long after this pass of the loop.
        const auto refresh = [shown, key, tab] {
            const QString folder = defaults().stringForKey(key);
            shown->setText(CCCatalogPictureView::libraryFound(tab)
                               ? (folder.isEmpty() ? pw("Found") : folder)
                               : pw("None found"));
        };
        refresh();
        auto* choose = new QPushButton(pw("Choose…"));
        choose->setObjectName(key + QStringLiteral("Button"));
        connect(choose, &QPushButton::clicked, this, [this, shown, refresh, tab] {
            auto* dialog = new QFileDialog(m_window, pw("Choose Library Folder"));
            // The dialog is opened without waiting for its result, so it must delete itself once
            // closed.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            // The label is the connection's context, so nothing is called once it is gone. A
            // refused folder puts the reason in the label, where it stays until a later choice
            // replaces it.
            connect(dialog, &QFileDialog::fileSelected, shown, [shown, refresh, tab](const QString& folder) {
                QString error;
                if (CCCatalogPictureView::useLibraryFolder(tab, folder, &error))
                    refresh();
                else
                    shown->setText(error);
            });
            dialog->open();
        });
        row->addWidget(shown, 1);
        row->addWidget(choose);
        form->addRow(lableFor(iPhoto ? QStringLiteral("iPhoto Library") : QStringLiteral("Aperture Library"),
                              typeOfLabelField),
                     row);
    }
    return page;
}

QWidget* CPreferencesController::buildFieldsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Fields"));
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* names = new QVBoxLayout;
    auto* nameOrder = new QButtonGroup(page);
    const QString first = platform::localized(QStringLiteral("pw"), QStringLiteral("First Name"));
    const QString last = platform::localized(QStringLiteral("pw"), QStringLiteral("Last Name"));
    // Both titles are joined from the same two localized words. Row 0 reads "First Name Last Name"
    // and row 1 the reverse, and the row is the value stored.
    const QStringList nameTitles{first + QLatin1Char(' ') + last, last + QLatin1Char(' ') + first};
    for (int row = 0; row < nameTitles.size(); ++row) {
        auto* button = new QRadioButton(nameTitles[row]);
        nameOrder->addButton(button, row);
        names->addWidget(button);
    }
    // A stored value without a button, such as 5, gives null here, and the group then starts with
    // no button checked.
    if (QAbstractButton* chosen = nameOrder->button(int(CCEnvironment::orderFirstName())))
        chosen->setChecked(true);
    connect(nameOrder, &QButtonGroup::idClicked, this, [this](int row) { orderFirstNameCheck(row); });
    form->addRow(field("Display Order"), names);

    auto* addresses = new QVBoxLayout;
    auto* addressOrder = new QButtonGroup(page);
    // The position in this array is the stored value, so moving a title would change what existing
    // settings mean. The loop's bound of 3 must follow the number of titles.
    const char* const addressTitles[] = {"City, State/Province, ZIP/Postal Code, Country",
                                         "Postal Code, City, Province, Country",
                                         "Country, Postal Code, Prefecture, City"};
    for (int row = 0; row < 3; ++row) {
        auto* button = new QRadioButton(pw(addressTitles[row]));
        addressOrder->addButton(button, row);
        addresses->addWidget(button);
    }
    if (QAbstractButton* chosen = addressOrder->button(int(CCEnvironment::orderAddressMore())))
        chosen->setChecked(true);
    // The signal is emitted for the user's clicks and not for setChecked, so showing the stored
    // order does not store it again.
    connect(addressOrder, &QButtonGroup::idClicked, this, [this](int row) { orderAddressMoreMatrix(row); });
    auto* linear = new QCheckBox(pw("Set address field in a line"));
    linear->setChecked(CCEnvironment::isConvertToLinearAddress());
    connect(linear, &QCheckBox::toggled, this, [this](bool on) { convertToLinearAddressCheck(on); });
    addresses->addWidget(linear);
    form->addRow(field("Address Order"), addresses);

    auto* sourceTitle = new QLabel;
    auto* source = new QVBoxLayout;
    m_addressSource = new QComboBox;
    m_addressSourceValues = new platform::kvc::ArrayController(preferredDefaultAddressSources(), this);
    GUIBinder::bindTo(this, QStringLiteral("preferredDefaultAddressSource"), sourceTitle,
                      field("Default Address Source"), m_addressSource, m_addressSourceValues, {});
    source->addWidget(m_addressSource);
    auto* alternative = new QCheckBox(pw("Allow alternative address sources"));
    // This box has no action method: the binding reads and writes the "allowAlternativeAddress"
    // entry of the property table.
    platform::Binder::bind(alternative, QStringLiteral("value"), this,
                           QStringLiteral("allowAlternativeAddress"));
    source->addWidget(alternative);
    source->addWidget(description(pw("If the Work address is unavailable, Home or Other address will "
                                     "be used, and vice versa, to avoid empty fields.")));
    form->addRow(sourceTitle, source);
    return page;
}

QWidget* CPreferencesController::buildPrintingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(page);
    auto* check = new QCheckBox(pw("Ignore printer page settings"));
    check->setChecked(m_bAutoPageSize);
    // Connecting after setChecked matters more here, since autoPageSizeCheck also has the page
    // setup of the open documents done again, which building the page should not cause.
    connect(check, &QCheckBox::toggled, this, [this](bool on) { autoPageSizeCheck(on); });
    m_autoPageSizeCheck = check;
    layout->addWidget(check);
    layout->addWidget(description(
        pw("Automatically modifies page size to avoid problems with cutting the bottom cards.")));
    // Takes up the spare height, so the check box and its description stay at the top.
    layout->addStretch(1);
    return page;
}
