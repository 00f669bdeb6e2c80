/*
 * Runs the layout chooser: three tables of layouts with filters, preview and buttons, stacked with
 * an editor pane. LayoutChooserModel holds the lists, filter and selections; a user action changes
 * the model first, then reloadTable() refills a table from it and selectionChanged() refreshes
 * what depends on the selection. m_updating mutes the table and tab handlers while code changes
 * those widgets. One of the two setup methods has to load the model before the dialog is shown.
 * The OK button follows the "UpdateNextButton" notification, which the dialog both posts and
 * observes.
 */
#include "layouts/ui/CDefinedLayoutController.h"

#include "document/CDocument.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "layouts/ui/CDocumentLayout.h"
#include "model/CQVDocument.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/ui/Sheet.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using Tab = LayoutChooserModel::Tab;

namespace {

const QString kUpdateNextButton = QStringLiteral("UpdateNextButton");
const QString kSplitterKey = QStringLiteral("QVPaperSplitterPosition");
const QSize kPreviewBounds(200, 200);
// The "Create Custom" button: its new layout starts from the selected
// predefined one.
constexpr int kCreateCustomTag = 35;

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromUtf8(key));
}

// Types 1 and 2 have their own defaults; any other number, 0 included, falls back to the standard
// layout. The result may be empty, so the caller has to check it.
std::optional<CTemplateFormat> defaultOfType(int type)
{
    switch (type) {
    case 1:
        return CDocumentLayout::defaultFoldedLayout(false);
    case 2:
        return CDocumentLayout::defaultCDCardLayout();
    default:
        return CDocumentLayout::defaultLayout();
    }
}

} // namespace

// The editor is made before buildView(), which puts the editor's view into the stack.
// Double-clicking a table row acts as OK until setTablesDoubleClickAction() replaces that.
CDefinedLayoutController::CDefinedLayoutController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CardProps"));
    setWindowTitle(pw("Layout"));
    LayoutChooserModel::registerPopupDefaults();
    m_editor = new CEditorController(this, this);
    m_editor->model().setDefaultLayoutProvider(defaultOfType);
    buildView();
    m_doubleClick = [this] { btnOK(); };
    m_nextButtonToken = platform::NotificationCenter::defaultCenter().addObserver(
        kUpdateNextButton, QVariant(), [this](const platform::Notification&) { updateNextButton(); });
}

CDefinedLayoutController::~CDefinedLayoutController()
{
    // The observer's lambda holds this, so it is dropped first; a notification posted during
    // teardown then cannot reach a half-destroyed dialog.
    m_nextButtonToken.reset();
    // The stack owns the editor's pane; the editor must not delete it again.
    if (m_editor->view())
        m_editor->view()->setParent(nullptr);
}

// Finds a button by the object name that buildView() registered, or gives null for an unknown one.
// showButtons() and updateNextButton() use the result unchecked, so a button renamed in
// buildView() must be renamed there too.
QPushButton* CDefinedLayoutController::button(const QString& objectName) const
{
    const auto it = m_buttons.find(objectName);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CDefinedLayoutController::buildView()
{
    m_stack = new QStackedWidget(this);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_stack);

    m_chooserView = new QWidget;
    m_chooserView->setObjectName(QStringLiteral("layoutChooserView"));
    auto* outer = new QVBoxLayout(m_chooserView);

    auto* filters = new QGridLayout;
    // The order has to match LayoutChooserModel::Popup, because the loop index is cast to it. Each
    // string serves both as object name and as key for the translated label.
    const char* labels[3] = {"Manufacturer", "Category", "Paper Size"};
    for (int p = 0; p < 3; ++p) {
        m_popups[p] = new QComboBox;
        m_popups[p]->setObjectName(QString::fromLatin1(labels[p]));
        auto* l = new QLabel(lableFor(pw(labels[p]), typeOfLabelField));
        l->setBuddy(m_popups[p]);
        filters->addWidget(l, 0, p);
        filters->addWidget(m_popups[p], 1, p);
        // activated fires only for a choice by the user, so fillPopups() can set the index without
        // coming back here.
        connect(m_popups[p], &QComboBox::activated, this, [this, p](int index) {
            m_model.setPopupIndex(LayoutChooserModel::Popup(p), index);
            reloadTable(LayoutChooserModel::TabPredefined);
            selectionChanged(LayoutChooserModel::TabPredefined);
        });
    }
    auto* searchLabel = new QLabel(lableFor(pw("Search"), typeOfLabelField));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    filters->addWidget(searchLabel, 0, 3);
    filters->addWidget(m_search, 1, 3);
    filters->setColumnStretch(3, 1);
    outer->addLayout(filters);
    // textChanged also fires when code changes the text, which is why both setup methods block the
    // field's signals while they clear it.
    connect(m_search, &QLineEdit::textChanged, this, &CDefinedLayoutController::searchID);

    auto* middle = new QHBoxLayout;
    m_selectionSplitView = new QSplitter(Qt::Vertical);
    m_selectionSplitView->setChildrenCollapsible(true);
    m_tabView = new QTabWidget;
    // The order has to match LayoutChooserModel::Tab: the index is cast to Tab and also picks the
    // entry in m_rows and m_tables. Object names count from 1, so tab 0 holds "table1".
    const char* tabTitles[3] = {"Predefined", "Custom", "Recently Used"};
    for (int t = 0; t < 3; ++t) {
        auto* table = new QTableView;
        table->setObjectName(QStringLiteral("table%1").arg(t + 1));
        m_rows[t] = new QStandardItemModel(this);
        table->setModel(m_rows[t]);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        table->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
        m_tables[t] = table;
        // An empty selection is passed to the model as row -1. The m_updating test matters because
        // clearing or refilling a table changes its selection too, and would otherwise overwrite
        // the row the model remembers.
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, t] {
                    if (m_updating)
                        return;
                    const QModelIndexList rows = m_tables[t]->selectionModel()->selectedRows();
                    m_model.selectRow(Tab(t), rows.isEmpty() ? -1 : rows.first().row());
                    selectionChanged(Tab(t));
                });
        // m_doubleClick is read at the time of the click, so an action set later takes effect
        // without connecting again; an empty one makes double-clicks do nothing.
        connect(table, &QTableView::doubleClicked, this, [this] {
            if (m_doubleClick)
                m_doubleClick();
        });
        m_tabView->addTab(table, pw(tabTitles[t]));
    }
    // Connected after the tabs are added, since adding the first one makes it current and would
    // run this handler before the names pane, preview and buttons exist. An index below 0 means
    // that no tab is current.
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_updating || index < 0)
            return;
        m_model.setCurrentTab(Tab(index));
        reloadTable(Tab(index));
        selectionChanged(Tab(index));
    });
    m_modelsTextView = new QPlainTextEdit;
    m_modelsTextView->setObjectName(QStringLiteral("models"));
    m_modelsTextView->setReadOnly(true);
    m_selectionSplitView->addWidget(m_tabView);
    m_selectionSplitView->addWidget(m_modelsTextView);
    m_selectionSplitView->setStretchFactor(0, 1);
    // Stores the height of the names pane when the user drags the handle. While m_wasSplitView is
    // set the move came from setSplitViewPostion() and is not stored.
    connect(m_selectionSplitView, &QSplitter::splitterMoved, this, [this] {
        if (m_wasSplitView) {
            m_wasSplitView = false;
            return;
        }
        auto& d = platform::UserDefaults::standardUserDefaults();
        // The stored number is the pane height plus 2, and setSplitViewPostion() takes the 2 off
        // again: a pane of 120 is stored as 122 and read back as 120. Change both places together.
        d.setObject(qint64(m_selectionSplitView->sizes().value(1) + 2), kSplitterKey);
        d.synchronize();
    });
    middle->addWidget(m_selectionSplitView, 1);

    auto* side = new QVBoxLayout;
    m_imageView = new QLabel;
    m_imageView->setObjectName(QStringLiteral("preview"));
    m_imageView->setFixedSize(kPreviewBounds);
    m_imageView->setAlignment(Qt::AlignCenter);
    side->addWidget(m_imageView);
    m_paperSizeTextField = new QLabel;
    m_paperSizeTextField->setObjectName(QStringLiteral("paperSize"));
    side->addWidget(m_paperSizeTextField);
    // Makes a button, enters it in m_buttons for button() and connects its action. The lambda
    // captures by reference, which holds because it is only called within buildView().
    auto addButton = [&](const char* name, const QString& title, QBoxLayout* into,
                         std::function<void()> action) {
        auto* b = new QPushButton(title);
        b->setObjectName(QString::fromLatin1(name));
        m_buttons[b->objectName()] = b;
        into->addWidget(b);
        connect(b, &QPushButton::clicked, this, std::move(action));
        return b;
    };
    auto ellipsis = [](const char* key) { return lableFor(pw(key), typeOfLabelEllipsis); };
    addButton("btnCreateCustom", ellipsis("Create Custom"), side, [this] { btnAddNew(true); })
        ->setProperty("tag", kCreateCustomTag);
    addButton("btnCreateNew", ellipsis("Create New"), side, [this] { btnAddNew(false); });
    addButton("btnDuplicate", pw("Duplicate"), side, [this] { btnDuplicate(); });
    addButton("btnEdit", ellipsis("Edit"), side, [this] { btnEdit(); });
    addButton("btnDelete", pw("Delete"), side, [this] { btnDelete(); });
    addButton("btnClearList", pw("Clear List"), side, [this] { clearRecents(); });
    side->addStretch(1);
    middle->addLayout(side);
    outer->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    addButton("btnSendToDeveloper", ellipsis("Send layout to developer"), bottom,
              [this] { sendPaperMail(); });
    bottom->addStretch(1);
    addButton("btnCancel", pw("Cancel"), bottom, [this] { btnCancel(); });
    // As default button, OK also answers Return; updateNextButton() disables it while the model
    // has no format to give.
    addButton("btnOK", pw("OK"), bottom, [this] { btnOK(); })->setDefault(true);
    outer->addLayout(bottom);

    m_stack->addWidget(m_chooserView);
    m_stack->addWidget(m_editor->view());
    m_stack->setCurrentWidget(m_chooserView);
    m_tabView->setCurrentIndex(0);
}

// Takes both the items and the chosen index from the model, so the model has to be loaded or
// changed first. Signals are blocked because clearing and refilling a combo box moves its index
// several times.
void CDefinedLayoutController::fillPopups()
{
    for (int p = 0; p < 3; ++p) {
        QSignalBlocker block(m_popups[p]);
        m_popups[p]->clear();
        m_popups[p]->addItems(m_model.popupItems(LayoutChooserModel::Popup(p)));
        m_popups[p]->setCurrentIndex(m_model.popupIndex(LayoutChooserModel::Popup(p)));
    }
}

// The model sets its filter choices first; then the pop-ups show them, and last the predefined
// list is filtered by them.
void CDefinedLayoutController::selectPopups()
{
    m_model.selectPopups();
    fillPopups();
    updateFilteredAll();
}

// Refills one table from the model and then restores the selected row. Clearing the rows drops the
// table's selection, and m_updating keeps that from reaching the model as "nothing selected".
void CDefinedLayoutController::reloadTable(Tab tab)
{
    m_updating = true;
    QStandardItemModel* rows = m_rows[tab];
    rows->clear();
    rows->setColumnCount(1);
    for (const LayoutPtr& l : m_model.list(tab)) {
        auto* item = new QStandardItem(l->ID());
        // Every row shows its ID as tool tip: long names are cut in the table.
        item->setToolTip(l->ID());
        rows->appendRow(item);
    }
    // The flag is a plain bool, not a counter: showSelection() sets and clears it itself. Calling
    // either method inside another m_updating section would therefore end that section early.
    m_updating = false;
    showSelection(tab);
}

// Copies the selected row from model to table, never the other way. A row of -1 leaves the table
// without a selection.
void CDefinedLayoutController::showSelection(Tab tab)
{
    m_updating = true;
    QTableView* table = m_tables[tab];
    const int row = m_model.selectedRow(tab);
    table->selectionModel()->clearSelection();
    if (row >= 0) {
        const QModelIndex index = m_rows[tab]->index(row, 0);
        table->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table->scrollTo(index);
    }
    m_updating = false;
}

// The tab handler is muted here, so the model is told directly and nothing is refreshed; callers
// reload the table and call selectionChanged() themselves.
void CDefinedLayoutController::showTab(Tab tab)
{
    m_updating = true;
    m_tabView->setCurrentIndex(tab);
    m_updating = false;
    m_model.setCurrentTab(tab);
}

// Loads the lists and selects the document's present layout, or the default one when there is no
// document. The tables are filled once before the selection and the first two again after it, so
// that they show the row selectLayout() settled on.
void CDefinedLayoutController::setupFromDocument(CDocument* document)
{
    m_document = document;
    m_wasSplitView = false;
    m_model.load();
    fillPopups();
    {
        QSignalBlocker block(m_search);
        m_search->clear();
    }
    for (Tab t : {LayoutChooserModel::TabPredefined, LayoutChooserModel::TabCustom,
                  LayoutChooserModel::TabRecent})
        reloadTable(t);
    std::optional<CTemplateFormat> current;
    if (document && document->qvDocument())
        current = CTemplateFormat::initFromDocument(*document->qvDocument());
    else
        current = CDocumentLayout::defaultLayout();
    // Without any layout to look for, the predefined tab is opened.
    const Tab tab = current ? m_model.selectLayout(*current) : LayoutChooserModel::TabPredefined;
    showTab(tab);
    reloadTable(LayoutChooserModel::TabPredefined);
    reloadTable(LayoutChooserModel::TabCustom);
    selectionChanged(tab);
    platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
    // -2 brings back the chooser pane and leaves the window size and the tab as they are.
    setLayoutMode(-2);
}

// Leaves m_document null, which makes btnOK() neither change a document nor close the dialog. The
// selection is made before the tables are filled, so one pass over them is enough.
void CDefinedLayoutController::setupFromAssistant(const CTemplateFormat* layout)
{
    m_document = nullptr;
    m_model.load();
    fillPopups();
    {
        QSignalBlocker block(m_search);
        m_search->clear();
    }
    std::optional<CTemplateFormat> wanted =
        layout ? std::optional<CTemplateFormat>(*layout) : CDocumentLayout::defaultLayout();
    Tab tab = LayoutChooserModel::TabPredefined;
    if (wanted)
        tab = m_model.selectLayout(*wanted);
    else
        m_model.selectRow(tab, m_model.rowCount(tab) > 0 ? 0 : -1);
    for (Tab t : {LayoutChooserModel::TabPredefined, LayoutChooserModel::TabCustom,
                  LayoutChooserModel::TabRecent})
        reloadTable(t);
    showTab(tab);
    selectionChanged(tab);
    platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
}

void CDefinedLayoutController::setTablesDoubleClickAction(std::function<void()> action)
{
    m_doubleClick = std::move(action);
}

void CDefinedLayoutController::searchID(const QString& text)
{
    m_model.setFilter(text);
    updateFilteredAll();
}

// Only the predefined table is refilled. While another tab is in front its preview and buttons
// stay as they are, and just the names pane is brought up to date.
void CDefinedLayoutController::updateFilteredAll()
{
    m_model.updateFilteredAll();
    reloadTable(LayoutChooserModel::TabPredefined);
    if (m_model.currentTab() == LayoutChooserModel::TabPredefined)
        selectionChanged(LayoutChooserModel::TabPredefined);
    setModelsTextView();
    setSplitViewPostion();
}

// The last step of nearly every change: refreshes names, paper size, preview and buttons from the
// model's selection. A call for a tab that is not in front is ignored, because these widgets
// describe the current tab only.
void CDefinedLayoutController::selectionChanged(Tab tab)
{
    if (tab != m_model.currentTab())
        return;
    setModelsTextView();
    setSplitViewPostion();
    const LayoutPtr layout = m_model.selectedLayout();
    m_paperSizeTextField->setText(LayoutChooserModel::paperSizeText(layout.get()));
    if (layout)
        m_imageView->setPixmap(
            QPixmap::fromImage(CTemplateFormat::layoutPreview(*layout, QSizeF(kPreviewBounds))));
    showButtons();
    // Reaches updateNextButton() through the observer set up in the constructor, and whoever else
    // listens for the name.
    platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
}

// The model's flags are narrowed by the tab in front. On the recent tab with three rows, for
// example, Clear List is enabled while Create Custom, Duplicate, Edit and Delete are not. Sending
// to the developer depends on the model's flag alone.
void CDefinedLayoutController::showButtons()
{
    const LayoutChooserModel::ButtonStates s = m_model.buttonStates();
    const bool custom = m_model.currentTab() == LayoutChooserModel::TabCustom;
    button(QStringLiteral("btnCreateCustom"))
        ->setEnabled(s.createCustom && m_model.currentTab() == LayoutChooserModel::TabPredefined);
    button(QStringLiteral("btnDuplicate"))->setEnabled(custom && s.duplicate);
    button(QStringLiteral("btnEdit"))->setEnabled(custom && s.edit);
    button(QStringLiteral("btnDelete"))->setEnabled(custom && s.remove);
    button(QStringLiteral("btnSendToDeveloper"))->setEnabled(s.sendToDeveloper);
    button(QStringLiteral("btnClearList"))
        ->setEnabled(m_model.currentTab() == LayoutChooserModel::TabRecent &&
                     m_model.rowCount(LayoutChooserModel::TabRecent) > 0);
}

void CDefinedLayoutController::updateNextButton()
{
    button(QStringLiteral("btnOK"))->setEnabled(m_model.getSelectedFormat().has_value());
}

void CDefinedLayoutController::setModelsTextView()
{
    const LayoutPtr layout = m_model.selectedLayout();
    m_modelsTextView->setPlainText(LayoutChooserModel::modelsText(layout.get()));
}

// Gives the names pane its height, or 0 when the selected layout has no names. In a split view 300
// high, a stored 122 gives panes of 180 and 120, no stored value gives 200 and 100, and a stored 5
// is raised to a pane of 20.
void CDefinedLayoutController::setSplitViewPostion()
{
    const LayoutPtr layout = m_model.selectedLayout();
    const bool names = layout && layout->modelsArray() && !layout->modelsArray()->isEmpty();
    const int total = std::max(m_selectionSplitView->height(), 3);
    int pane = 0;
    if (names) {
        const QVariant stored =
            platform::UserDefaults::standardUserDefaults().objectForKey(kSplitterKey);
        // A stored height that is negative or beyond the split view is clamped.
        pane = stored.isValid() ? int(platform::UserDefaults::integerValue(stored)) - 2 : total / 3;
        // The inner max keeps the upper bound from falling below the lower one: at a total of 30,
        // total - 20 would be 10, and std::clamp needs ordered bounds.
        pane = std::clamp(pane, 20, std::max(20, total - 20));
    }
    // Set around setSizes() so that a height chosen here does not replace the one the user dragged
    // to.
    m_wasSplitView = true;
    m_selectionSplitView->setSizes({total - pane, pane});
    m_wasSplitView = false;
}

// A failed save of the custom layouts is shown to the user with the file's path, whereas failures
// with the recent list only go to the log. Callers refresh the tables first, as the message box
// blocks until it is dismissed.
void CDefinedLayoutController::reportSave(bool saved)
{
    if (saved)
        return;
    QMessageBox::warning(this, pw("Layout"),
                         pw("The custom layouts could not be saved.") + u'\n' +
                             CTemplateFormat::customLayoutsFilePath());
}

// Takes the selection from the model, applies it to the document if there is one, and lets the
// model finish. finishOK() is called even when nothing was selected, with an empty value.
void CDefinedLayoutController::btnOK()
{
    const std::optional<CTemplateFormat> applied = m_model.takeSelectionForOK();
    if (applied) {
        reloadTable(LayoutChooserModel::TabRecent);
        if (m_document && m_document->qvDocument())
            CDocumentLayout::changeLayout(*m_document, *applied);
    }
    if (!m_model.finishOK(applied))
        qWarning("The recent layouts could not be saved");
    // Only a chooser set up for a document closes itself. Code 1 equals QDialog::Accepted.
    if (m_document)
        close(1);
}

// Opens the editor on a new custom layout, based on the selected predefined one or on the default.
// The base is a copy, so the list entry stays untouched. Without a base nothing opens.
void CDefinedLayoutController::btnAddNew(bool fromPredefined)
{
    std::optional<CTemplateFormat> base;
    if (fromPredefined) {
        if (const LayoutPtr l = m_model.layoutAt(LayoutChooserModel::TabPredefined,
                                                 m_model.selectedRow(LayoutChooserModel::TabPredefined)))
            base = *l;
    } else {
        base = CDocumentLayout::defaultLayout();
    }
    if (!base)
        return;
    startEditor(m_model.newCustomFrom(*base), true);
}

void CDefinedLayoutController::btnDuplicate()
{
    const bool saved = m_model.duplicateSelected();
    reloadTable(LayoutChooserModel::TabCustom);
    selectionChanged(LayoutChooserModel::TabCustom);
    reportSave(saved);
}

// Passes false, so the editor treats the layout as an existing one; with no custom row selected
// nothing happens.
void CDefinedLayoutController::btnEdit()
{
    if (const LayoutPtr l = m_model.layoutAt(LayoutChooserModel::TabCustom,
                                             m_model.selectedRow(LayoutChooserModel::TabCustom)))
        startEditor(*l, false);
}

// The recent table is refilled too, so that it cannot go on showing a row the model no longer has.
void CDefinedLayoutController::btnDelete()
{
    const bool saved = m_model.deleteSelected();
    reloadTable(LayoutChooserModel::TabCustom);
    reloadTable(LayoutChooserModel::TabRecent);
    selectionChanged(LayoutChooserModel::TabCustom);
    reportSave(saved);
}

void CDefinedLayoutController::clearRecents()
{
    if (!m_model.clearRecents())
        qWarning("The recent layouts could not be saved");
    reloadTable(LayoutChooserModel::TabRecent);
    selectionChanged(LayoutChooserModel::TabRecent);
}

// Does nothing without a selection; the warning appears only when sendPaperFormat() returns false.
void CDefinedLayoutController::sendPaperMail()
{
    const LayoutPtr layout = m_model.selectedLayout();
    if (layout && !layout->sendPaperFormat())
        QMessageBox::warning(this, pw("Layout"), pw("The mail program could not be opened."));
}

// Loads the editor before its pane is shown, so no earlier layout appears. The size grip stays off
// until setLayoutMode() returns to the chooser.
void CDefinedLayoutController::startEditor(const CTemplateFormat& layout, bool createNew)
{
    m_editor->setFormat(layout, createNew);
    m_stack->setCurrentWidget(m_editor->view());
    setSizeGripEnabled(false);
    // Takes the larger value in each direction: a hint of 400 by 300 with a minimum of 420 by 280
    // gives 420 by 300.
    resizeKeepingTop(m_editor->view()->sizeHint().expandedTo(m_editor->view()->minimumSizeHint()));
}

// The layout goes into the model before the custom tab is shown, so that the refilled table
// includes the change. contextInfo is handed on to addLayout() unchanged.
void CDefinedLayoutController::editorOK(bool contextInfo)
{
    const bool saved = m_model.addLayout(m_editor->getFormat(), contextInfo);
    setLayoutMode(LayoutChooserModel::TabCustom);
    reloadTable(LayoutChooserModel::TabCustom);
    selectionChanged(LayoutChooserModel::TabCustom);
    reportSave(saved);
}

// -1 returns to the chooser and resizes the window, but reloads no table, so tab and selection
// stay as they were before editing.
void CDefinedLayoutController::editorCancel()
{
    setLayoutMode(-1);
}

// Returns from the editor to the chooser. Modes 0 to 2 name the tab to open and refresh, -1 keeps
// the present tab, and -2 keeps the window size as well.
void CDefinedLayoutController::setLayoutMode(int mode)
{
    m_stack->setCurrentWidget(m_chooserView);
    setSizeGripEnabled(true);
    if (mode != -2)
        resizeKeepingTop(m_chooserView->sizeHint());
    if (mode >= 0 && mode <= 2) {
        showTab(Tab(mode));
        reloadTable(Tab(mode));
        selectionChanged(Tab(mode));
    }
}

void CDefinedLayoutController::resizeKeepingTop(const QSize& size)
{
    // Placed in another window (the assistant's page) it takes the room it
    // is given.
    if (!isWindow())
        return;
    // The window keeps its top edge and horizontal centre.
    const QRect before = geometry();
    const QSize wanted = size.expandedTo(minimumSizeHint());
    // A window not yet shown has no place on screen to preserve, so only its size is set.
    if (!isVisible()) {
        resize(wanted);
        return;
    }
    // A centre at x 500 and a new width of 600 put the left edge at 200; the top edge is carried
    // over.
    QRect after(QPoint(before.center().x() - wanted.width() / 2, before.top()), wanted);
    setGeometry(after);
}

// Ends the dialog with a result code. It hides QWidget::close(), which takes no argument, for
// calls made through this class.
void CDefinedLayoutController::close(int code)
{
    done(code);
}

// Filled before the sheet opens, so it appears with its selection in place. WA_DeleteOnClose makes
// the dialog delete itself when done() closes it, so the returned pointer must not be used after
// that, nor deleted by the caller.
CDefinedLayoutController* CDefinedLayoutController::openForDocument(CDocument& document, QWidget* window)
{
    auto* chooser = new CDefinedLayoutController(window);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setupFromDocument(&document);
    platform::Sheet::open(window, chooser);
    return chooser;
}
