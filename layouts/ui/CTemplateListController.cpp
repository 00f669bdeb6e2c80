/*
 * Runs the dialog that collects designs with a card count for each and prints them together. The
 * list lives in a TemplateListModel; each addition or removal goes to the model first, then
 * updateCtrl() sets the buttons and updateSummaryField() rebuilds the layout choice. The chosen
 * layout is kept in _defaultLayout and its paper goes into _printInfo, and both are handed to
 * printing and calibration. onPrint() opens the documents, asks what to do if some fail, and
 * beginPrint() passes the expanded list to the print sheet. The window is built on first use, and
 * the methods that need its controls call window() before touching them.
 */
#include "layouts/ui/CTemplateListController.h"

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "foundation/ui/CStepperTableView.h"
#include "layouts/CPrintingView.h"
#include "layouts/TemplateListModel.h"
#include "layouts/ui/CDocumentPrintDesign.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CPrinterCalibrate.h"
#include "platform/image/Image.h"
#include "platform/ui/FrameAutosave.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Kept without the dot, which isPackage() and the file filter each add themselves.
const QString kPackageExtension = QStringLiteral("bcard");
constexpr int kPreviewSize = 150;

QString tr(const char* text)
{
    return QCoreApplication::translate("CTemplateListController", text);
}

// Goes by the name alone, without looking at the disk; "A.BCARD" counts as well.
bool isPackage(const QString& path)
{
    return path.endsWith(QLatin1Char('.') + kPackageExtension, Qt::CaseInsensitive);
}

// Shows design packages (folders) as files: they have nothing to unfold.
class PackageProxyModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    bool hasChildren(const QModelIndex& parent) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // The file model knows only its own indexes, so the proxy's index is mapped back first. An
        // invalid parent is the root, which must keep its children.
        if (files && parent.isValid() && isPackage(files->filePath(mapToSource(parent))))
            return false;
        return QSortFilterProxyModel::hasChildren(parent);
    }
};

// Draws the stepper column's cells as a pair of arrows, the upper one
// adding a card, the lower one taking one away (the table does the clicks).
class StepperDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class paints the background and selection first, and the arrows go on top.
        QStyledItemDelegate::paint(painter, option, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect cell = option.rect.adjusted(3, 2, -3, -2);
        // In a cell 21 high, 17 remain after the margins: the upper arrow gets 8 and the lower one
        // the other 9, so an odd height leaves no gap.
        const int half = cell.height() / 2;
        QStyleOption arrow;
        arrow.initFrom(widget);
        arrow.state = QStyle::State_Enabled;
        arrow.rect = QRect(cell.left(), cell.top(), cell.width(), half);
        style->drawPrimitive(QStyle::PE_IndicatorArrowUp, &arrow, painter, widget);
        arrow.rect = QRect(cell.left(), cell.top() + half, cell.width(), cell.height() - half);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }
};

// One panel for the whole process, created on first use and empty until setOpenPanel() fills it.
CTemplateListController::OpenPanel& openPanel()
{
    static CTemplateListController::OpenPanel panel;
    return panel;
}

} // namespace

namespace {

// The QPointer turns null when the controller is deleted, whether by the post routine or as a
// child of the application, so it cannot be deleted twice.
QPointer<CTemplateListController>& sharedController()
{
    static QPointer<CTemplateListController> shared;
    return shared;
}

// The controller's window must go while the application still stands: the
// application's own teardown frees what a widget's destructor still uses.
// Its post routines run first in that teardown.
void deleteSharedController()
{
    delete sharedController().data();
}

} // namespace

// The application object must exist before the first call, as it becomes the controller's parent.
CTemplateListController* CTemplateListController::shared()
{
    QPointer<CTemplateListController>& shared = sharedController();
    if (!shared) {
        shared = new CTemplateListController(qApp);
        qAddPostRoutine(deleteSharedController);
    }
    return shared;
}

// Creates only the model; the window, the printer query and the stored list wait for window().
CTemplateListController::CTemplateListController(QObject* parent)
    : QObject(parent)
    , _templateList(new TemplateListModel(this))
{}

CTemplateListController::~CTemplateListController()
{
    // The dialog has no parent, so it is not removed by Qt's deletion of children; the widgets
    // inside go with it.
    delete m_window;
}

// Applies to the whole process. An empty function brings the standard panel back, since
// onAddTemplate() tests for that.
void CTemplateListController::setOpenPanel(OpenPanel panel)
{
    openPanel() = std::move(panel);
}

// The returned function opens the dialog and comes back at once; the chosen paths arrive later
// through the callback, which is not called when the user cancels.
CTemplateListController::OpenPanel CTemplateListController::standardOpenPanel()
{
    return [](QWidget* window, std::function<void(const QStringList&)> chosen) {
        auto* dialog = new QFileDialog(window, tr("Add Designs"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The proxy model works only in Qt's own dialog, not in the platform's, and without it
        // packages would unfold like folders.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setProxyModel(new PackageProxyModel(dialog));
        dialog->setNameFilters({tr("Plenwick cards (*.%1)").arg(kPackageExtension)});
        // Choosing a package enters it in a plain file dialog; take it instead.
        QObject::connect(dialog, &QFileDialog::directoryEntered, dialog,
                         [dialog, chosen](const QString& folder) {
                             if (!isPackage(folder))
                                 return;
                             // Hiding does not trigger the deletion on close, so it is asked for
                             // here. It is deferred because this code runs inside one of the
                             // dialog's own signals.
                             dialog->hide();
                             dialog->deleteLater();
                             chosen({folder});
                         });
        QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                         [chosen](const QStringList& files) { chosen(files); });
        dialog->open();
    };
}

// ---- Window -------------------------------------------------------------------------------

QDialog* CTemplateListController::window()
{
    if (!m_window)
        awakeFromNib();
    return m_window;
}

void CTemplateListController::awakeFromNib()
{
    // A copy of the shared print settings: the default printer and its
    // paper. Taken with the window, not at start-up, where asking the
    // printing system would slow the launch.
    _printInfo.printerName = QPrinterInfo::defaultPrinterName();
    // An empty size means there is no paper to take over, and _printInfo keeps the one it has.
    const QSizeF paper = CAEnvironment::printInfoPaperSize();
    if (!paper.isEmpty())
        TemplateListModel::applyPaper(_printInfo, paper);

    auto* dialog = new QDialog(nullptr, Qt::Dialog);
    // Stored before anything else is built: updateCtrl() and updateSummaryField() at the end call
    // window(), which would start building a second dialog if this were still null.
    m_window = dialog;
    dialog->setObjectName(QStringLiteral("TemplateList"));
    dialog->setWindowTitle(tr("Print Multiple Designs"));
    dialog->setModal(true);

    _tableView = new CStepperTableView(dialog);
    _tableView->setObjectName(QStringLiteral("_tableView"));
    // Must come before the selection model is used below, because setModel() gives the view a new
    // one and a connection to the old one would be lost.
    _tableView->setModel(_templateList);
    // The table is told the model's name for each column.
    for (int column = 0; column < _templateList->columnCount(); ++column)
        _tableView->setColumnIdentifier(column, TemplateListModel::columnIdentifier(column));
    // The stepper's limits: no fewer than 0 cards and no more than the model's largest count.
    _tableView->setMinValue(0);
    _tableView->setMaxValue(TemplateListModel::kMaxCount);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    _tableView->verticalHeader()->hide();
    _tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    _tableView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    _tableView->setColumnWidth(2, 22);
    _tableView->setItemDelegateForColumn(TemplateListModel::columnOf(QStringLiteral("stepper")),
                                         new StepperDelegate(_tableView));
    _tableView->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    _tableView->setMinimumSize(360, 220);
    connect(_tableView, &QAbstractItemView::doubleClicked, this, [this] { onDoubleClick(); });
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(_templateList, &TemplateListModel::listChanged, this, [this] { updateCtrl(); });

    _addButton = new QPushButton(tr("Add…"), dialog);
    _addButton->setObjectName(QStringLiteral("_addButton"));
    _removeButton = new QPushButton(tr("Remove"), dialog);
    _removeButton->setObjectName(QStringLiteral("_removeButton"));
    connect(_addButton, &QPushButton::clicked, this, [this] { onAddTemplate(); });
    connect(_removeButton, &QPushButton::clicked, this, [this] { onRemoveTemplate(); });

    _previewImageView = new QLabel(dialog);
    _previewImageView->setObjectName(QStringLiteral("_previewImageView"));
    _previewImageView->setFixedSize(kPreviewSize + 10, kPreviewSize + 10);
    _previewImageView->setAlignment(Qt::AlignCenter);

    _layoutPopUpButton = new QComboBox(dialog);
    _layoutPopUpButton->setObjectName(QStringLiteral("_layoutPopUpButton"));
    // With this policy the popup's width comes from the 24 characters set below, so a long layout
    // name cannot stretch the dialog.
    _layoutPopUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _layoutPopUpButton->setMinimumContentsLength(24);
    // activated comes only from the user's choice, not from changes made in code. That is why
    // updateSummaryField() calls layoutChanged() itself after refilling the popup.
    connect(_layoutPopUpButton, &QComboBox::activated, this, [this] { layoutChanged(); });

    m_calibrateButton = new QPushButton(tr("Calibrate Printer…"), dialog);
    m_calibrateButton->setObjectName(QStringLiteral("calibrateButton"));
    connect(m_calibrateButton, &QPushButton::clicked, this, [this] { calibratePrinter(); });
    auto* close = new QPushButton(tr("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, [this] { closeDialog(); });
    _printButton = new QPushButton(tr("Print…"), dialog);
    _printButton->setObjectName(QStringLiteral("_printButton"));
    _printButton->setDefault(true);
    connect(_printButton, &QPushButton::clicked, this, [this] { onPrint(); });

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(_addButton);
    listButtons->addWidget(_removeButton);
    listButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Designs to print and the number of cards of each:"), dialog));
    left->addWidget(_tableView, 1);
    left->addLayout(listButtons);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Front of the selected design:"), dialog));
    right->addWidget(_previewImageView, 0, Qt::AlignHCenter);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->addWidget(new QLabel(tr("Layout:"), dialog));
    layoutRow->addWidget(_layoutPopUpButton, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_calibrateButton);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addWidget(_printButton);
    auto* root = new QVBoxLayout(dialog);
    root->addLayout(top, 1);
    root->addLayout(layoutRow);
    root->addLayout(buttons);
    dialog->resize(620, 420);
    platform::FrameAutosave::attach(dialog, QStringLiteral("TemplateList"));

    // The list is loaded last, because the updates that follow use the table, the buttons and the
    // popup without testing for null.
    _templateList->load();
    updateCtrl();
    updateSummaryField();
}

QTableView* CTemplateListController::tableView()
{
    window();
    return _tableView;
}

QPushButton* CTemplateListController::addButton()
{
    window();
    return _addButton;
}

QPushButton* CTemplateListController::removeButton()
{
    window();
    return _removeButton;
}

QPushButton* CTemplateListController::printButton()
{
    window();
    return _printButton;
}

QPushButton* CTemplateListController::calibrateButton()
{
    window();
    return m_calibrateButton;
}

QLabel* CTemplateListController::previewImageView()
{
    window();
    return _previewImageView;
}

QComboBox* CTemplateListController::layoutPopUpButton()
{
    window();
    return _layoutPopUpButton;
}

// Shows the dialog and returns only when it has closed. A call while it is visible does nothing,
// so a second exec() is not started on the same dialog.
void CTemplateListController::showDialog()
{
    QDialog* dialog = window();
    if (dialog->isVisible())
        return;
    // Designs whose files went since the last opening drop out.
    _templateList->load();
    updateCtrl();
    updateSummaryField();
    dialog->exec();
    updateCtrl();
    // Reached after exec() returns, however the dialog was closed, so changes are stored without a
    // separate confirmation.
    _templateList->store();
}

void CTemplateListController::closeDialog()
{
    // Ends the exec() in showDialog(), which then stores the list.
    if (m_window)
        m_window->done(QDialog::Rejected);
}

// ---- Actions --------------------------------------------------------------------------------

void CTemplateListController::onAddTemplate()
{
    // An installed panel goes before the standard one.
    const OpenPanel panel = openPanel() ? openPanel() : standardOpenPanel();
    // The panel may answer long after this method has returned, so the callback checks that the
    // controller still exists.
    QPointer<CTemplateListController> self(this);
    panel(window(), [self](const QStringList& paths) {
        if (!self || paths.isEmpty())
            return;
        self->_templateList->addPaths(paths);
        self->updateCtrl();
        // New designs can change which layouts are on offer, so the popup is refilled; this also
        // sets the choice back to the first layout.
        self->updateSummaryField();
    });
}

void CTemplateListController::onRemoveTemplate()
{
    // The row numbers are collected before the removal, which changes the selection they are read
    // from.
    QList<int> rows;
    for (const QModelIndex& index : tableView()->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    _templateList->removeRows(rows);
    // Called directly, so the preview is worked out from the list as it stands after the removal,
    // whether or not the selection model reports a change.
    tableViewSelectionDidChange();
    updateCtrl();
    updateSummaryField();
}

void CTemplateListController::onDoubleClick()
{
    updateCtrl();
}

// An empty list disables everything that works on designs, while adding stays possible.
// Calibration also needs a chosen layout, the same condition as in layoutChanged().
void CTemplateListController::updateCtrl()
{
    window();
    const bool any = _templateList->rowCount() > 0;
    _removeButton->setEnabled(any);
    _printButton->setEnabled(any);
    _layoutPopUpButton->setEnabled(any);
    m_calibrateButton->setEnabled(any && _defaultLayout.has_value());
    // An item view paints into its viewport, so that is the widget to refresh.
    _tableView->viewport()->update();
}

// With several rows selected, the first one reported is shown. A row beyond the entries clears the
// picture, which guards the access below if the selection and the list disagree for a moment.
void CTemplateListController::tableViewSelectionDidChange()
{
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.first().row() >= int(_templateList->entries().size())) {
        _previewImageView->clear();
        return;
    }
    const QString path = _templateList->entries()[size_t(rows.first().row())].filename;
    const platform::Image image = CDocument::documentPreviewWithPath(path, 0);
    if (image.isNull() || image.pixels().isNull()) {
        _previewImageView->clear();
        return;
    }
    QPixmap picture = QPixmap::fromImage(image.pixels());
    // Scales up as well as down, keeping the proportions: 300 by 200 becomes 150 by 100, and 60 by
    // 30 becomes 150 by 75. The label is 10 larger than the limit, which leaves a margin.
    _previewImageView->setPixmap(picture.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation));
}

// Rebuilds the popup in the order of layouts(), because layoutChanged() uses the popup's index
// directly as an index into that list. The earlier choice is not kept; the first layout is taken.
void CTemplateListController::updateSummaryField()
{
    window();
    _templateList->refreshLayouts();
    _layoutPopUpButton->clear();
    for (const CTemplateFormat& layout : _templateList->layouts())
        _layoutPopUpButton->addItem(layout.ID());
    if (_layoutPopUpButton->count() > 0)
        _layoutPopUpButton->setCurrentIndex(0);
    layoutChanged();
}

void CTemplateListController::layoutChanged()
{
    window();
    const int index = _layoutPopUpButton->currentIndex();
    const auto& layouts = _templateList->layouts();
    // A popup without entries has the index -1. The layout is then cleared, but the paper already
    // in _printInfo stays.
    if (index < 0 || index >= int(layouts.size())) {
        _defaultLayout.reset();
    } else {
        // A copy is kept, so the choice does not depend on the model's list, which is refreshed
        // later.
        _defaultLayout = layouts[size_t(index)];
        TemplateListModel::applyPaper(_printInfo,
                                      TemplateListModel::paperSizeForLayout(*_defaultLayout));
    }
    m_calibrateButton->setEnabled(_templateList->rowCount() > 0 && _defaultLayout.has_value());
}

CPrintDialogController* CTemplateListController::printDialogController()
{
    // Made once and reused, so isPrinting() in beginPrint() asks the same sheet that started the
    // last job.
    if (!_printDialogController)
        _printDialogController = new CPrintDialogController(this);
    return _printDialogController;
}

// Opens each design once, whatever its count. Designs that fail to open are logged and gathered by
// caption; if there are none, printing starts directly, otherwise the user decides about the rest.
void CTemplateListController::onPrint()
{
    const std::vector<TemplateListModel::Entry> entries = _templateList->printEntries();
    if (entries.empty()) {
        QApplication::beep();
        return;
    }
    std::vector<std::pair<PrintDesignPtr, int>> designs;
    QStringList failed;
    for (const TemplateListModel::Entry& entry : entries) {
        auto document = std::make_unique<CDocument>();
        QString error;
        if (!document->readFromPath(entry.filename, CAEnvironment::productDocumentType(), &error)) {
            qWarning().noquote()
                << QStringLiteral("The design \"%1\" cannot be printed: %2").arg(entry.filename, error);
            failed << entry.caption;
            continue;
        }
        // The document passes to a shared design object, so all copies of a card can refer to the
        // same one.
        designs.emplace_back(std::make_shared<CDocumentPrintDesign>(std::move(document)),
                             entry.count);
    }
    if (failed.isEmpty()) {
        beginPrint(designs);
        return;
    }
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Print Multiple Designs"),
                                  tr("These designs could not be opened: %1")
                                      .arg(QLocale().createSeparatedList(failed)),
                                  QMessageBox::NoButton, window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QPushButton* others = alert->addButton(tr("Print the Others"), QMessageBox::AcceptRole);
    alert->addButton(QMessageBox::Cancel);
    // When every design failed there is nothing left to print, so only Cancel can be used and
    // becomes the default.
    others->setEnabled(!designs.empty());
    if (designs.empty())
        alert->setDefaultButton(QMessageBox::Cancel);
    else
        alert->setDefaultButton(others);
    m_alert = alert;
    QPointer<CTemplateListController> self(this);
    // open() below does not wait for an answer, so the designs are captured by value; this keeps
    // their documents alive until the alert is gone.
    connect(alert, &QMessageBox::buttonClicked, this, [self, others, designs](QAbstractButton* button) {
        if (self && button == others)
            self->beginPrint(designs);
    });
    alert->open();
}

void CTemplateListController::beginPrint(const std::vector<std::pair<PrintDesignPtr, int>>& designs)
{
    std::vector<PrintDesignPtr> documentList;
    // Turns counts into repeated entries: A with 2 and B with 1 becomes A, A, B, with both A
    // entries pointing to the same design. A count of 0 adds nothing, and counts must not be
    // negative because of the cast.
    for (const auto& [design, count] : designs)
        documentList.insert(documentList.end(), size_t(count), design);
    if (documentList.empty())
        return;
    // The chosen layout comes first, then the one read from the first design's document; if that
    // has none either, the default-constructed layout is used.
    CTemplateFormat layout;
    if (_defaultLayout) {
        layout = *_defaultLayout;
    } else if (CQVCoreDoc* first = documentList.front()->qvDocument()) {
        layout = CTemplateFormat::initFromDocument(*first);
    }
    CPrintDialogController* sheet = printDialogController();
    // One job at a time: the test comes before setRunner(), so the runner of a job in progress is
    // not replaced.
    if (sheet->isPrinting())
        return;
    sheet->setRunner(m_runner);
    sheet->showPanelModalForWindow(window(), std::move(documentList), _printInfo, layout, 0, 1,
                                   CPrintingView::kPrintSideFront);
}

void CTemplateListController::calibratePrinter()
{
    if (!_defaultLayout) {
        QApplication::beep();
        return;
    }
    // Shared ownership, with a copy held by the callback below, keeps the calibration object
    // available when the result arrives after this method has returned.
    auto sheet = std::make_shared<CPrinterCalibrate>(*_defaultLayout, _printInfo);
    QPointer<CTemplateListController> self(this);
    CPrinterCalibrate::beginSheet(
        window(), sheet,
        [self, sheet](int) {
            // Only the printer's name is taken over, so that printing uses the printer picked
            // during calibration; the paper stays as the layout set it. The result code is not
            // looked at, and an empty name leaves the present printer.
            if (self && !sheet->printInfo().printerName.isEmpty())
                self->_printInfo.printerName = sheet->printInfo().printerName;
        },
        m_runner);
}
