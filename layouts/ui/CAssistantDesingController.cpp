/*
 * Builds the assistant's design page: a tree filled once from the template categories beside a
 * grid showing the templates of the selected one. A selection change in the tree flows through
 * outlineViewSelectionDidChange(), which refills the grid, stores the category in the user
 * defaults and then posts the notification. Observers get no payload and ask the getters, which
 * read the tree and the grid directly, so no second copy of the choice has to be kept in step. The
 * page starts locked, and setFirst(false) must come before a category can be selected.
 */
#include "layouts/ui/CAssistantDesingController.h"
#include "layouts/ui/StoredNumber.h"

#include "layouts/TemplateDesignKind.h"
#include "layouts/ui/CTemplateCategoryCell.h"
#include "layouts/ui/CTemplateView.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <climits>

namespace {

const QString kUpdateNextButton = QStringLiteral("UpdateNextButton");
const QString kRecentCategory = QStringLiteral("QVRecentDesignCategory");
const QString kSplitPosition = QStringLiteral("QVAssistantSplitPosition");
// The two keys below are entries of the dictionary stored under kSplitPosition, not defaults of
// their own.
const QString kSplitLeft = QStringLiteral("split_left_part");
const QString kSplitRight = QStringLiteral("split_right_part");
const QString kCurrentRow = QStringLiteral("CurrentDesignRow");
const QString kCurrentColumn = QStringLiteral("CurrentDesignColumn");
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kMinimumLeftWidth = 100;

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Waits for the file manager's answer for at most 3000 ms, during which the calling thread is
// blocked. A missing service and a timeout both come back as an error message, so either one leads
// to the plain location below.
void defaultFolderOpener(const QString& folder)
{
    const QString uri = QUrl::fromLocalFile(folder).toString();
    // The desktop's file manager shows the folder; without one on the
    // session bus the folder is opened as a plain location.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{uri} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// The opener lives in a function-local static, so it is built on first use and does not depend on
// the order in which static objects start. An empty function means the default opener.
CAssistantDesingController::FolderOpener& folderOpener()
{
    static CAssistantDesingController::FolderOpener opener;
    return opener;
}

} // namespace

// A null tree selects the shared one. The tree is kept by pointer and not owned, so a tree passed
// in must outlive this widget.
CAssistantDesingController::CAssistantDesingController(const TemplateCategories* categories,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_categories(categories ? categories : &TemplateCategories::shared())
{
    setObjectName(QStringLiteral("designView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitView = new QSplitter(Qt::Horizontal, this);
    // Without this a drag could fold a pane to zero width, below the minimum set for the tree.
    m_splitView->setChildrenCollapsible(false);
    layout->addWidget(m_splitView);

    m_designOutlineView = new QTreeView;
    m_designOutlineView->setObjectName(QStringLiteral("designOutlineView"));
    m_designOutlineView->setHeaderHidden(true);
    m_designOutlineView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_designOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_designOutlineView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_designOutlineView->setMinimumWidth(kMinimumLeftWidth);
    m_designOutlineView->setUniformRowHeights(true);
    // The view does not take ownership of its delegate, so the parent given here is what deletes
    // it.
    m_categoryCell = new CTemplateCategoryCell(m_designOutlineView);
    m_designOutlineView->setItemDelegate(m_categoryCell);
    connect(m_categoryCell, &CTemplateCategoryCell::openMyTemplatesFolder, this,
            &CAssistantDesingController::openMyTemplatesFolder);

    m_outlineModel = new QStandardItemModel(this);
    m_designTemplatesMatrix = new CTemplateView;
    m_designTemplatesMatrix->setObjectName(QStringLiteral("designTemplatesMatrix"));
    connect(m_designTemplatesMatrix, &CTemplateView::selectionChanged, this,
            [] { platform::NotificationCenter::defaultCenter().post(kUpdateNextButton); });
    connect(m_designTemplatesMatrix, &CTemplateView::doubleClicked, this,
            &CAssistantDesingController::templateDoubleClicked);

    m_splitView->addWidget(m_designOutlineView);
    m_splitView->addWidget(m_designTemplatesMatrix);
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({180, 540});

    loadOutline();
    // The header gets its two sections only with the model, so the per-section resize modes below
    // must follow this call.
    m_designOutlineView->setModel(m_outlineModel);
    QHeaderView* header = m_designOutlineView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(CTemplateCategoryCell::kMarkColumn, QHeaderView::Fixed);
    header->resizeSection(CTemplateCategoryCell::kMarkColumn, 24);
    setFirst(true);
    m_designOutlineView->expandAll();
    restoreSplitPosition();

    // setModel() gives the view a new selection model, so this connection has to come after it.
    // Connecting last also keeps the set-up above from storing a category or posting through these
    // slots.
    connect(m_designOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CAssistantDesingController::outlineViewSelectionDidChange);
    connect(m_designOutlineView, &QTreeView::collapsed, this,
            &CAssistantDesingController::outlineViewItemDidCollapse);
}

CAssistantDesingController::~CAssistantDesingController() = default;

// clear() drops the column count as well as the rows, so the two columns, name and mark, are set
// again before rows are added.
void CAssistantDesingController::loadOutline()
{
    m_outlineModel->clear();
    m_outlineModel->setColumnCount(2);
    for (const TemplateCategories::Node* node : m_categories->topLevel())
        appendNode(m_outlineModel->invisibleRootItem(), *node);
}

// Adds one row for the node and then recurses into its folders. Children hang on the name item,
// since a tree view shows only the children of column 0, and appendRow() passes both items to the
// model. Both carry the identifier, so it can be read from either column.
void CAssistantDesingController::appendNode(QStandardItem* parent,
                                            const TemplateCategories::Node& node)
{
    auto* name = new QStandardItem(TemplateCategories::displayName(node));
    name->setData(node.categoryID, kIdRole);
    name->setToolTip(name->text());
    auto* mark = new QStandardItem(node.categoryID == TemplateCategories::kMyTemplatesID
                                       ? CTemplateCategoryCell::kDrawImage
                                       : QString());
    mark->setData(node.categoryID, kIdRole);
    parent->appendRow({name, mark});
    for (const TemplateCategories::Node* sub : node.folders)
        appendNode(name, *sub);
}

// The flag makes selectCategoryWithName() return early, while the selection mode stops clicks from
// selecting; both must change together.
void CAssistantDesingController::setFirst(bool first)
{
    m_first = first;
    m_designOutlineView->setSelectionMode(first ? QAbstractItemView::NoSelection
                                                : QAbstractItemView::SingleSelection);
}

// Searches column 0 at every depth, starting from the first top-level row, and stops at the first
// hit. An identifier that occurs twice in the tree therefore resolves to the same node each time.
QModelIndex CAssistantDesingController::findIndex(const QString& categoryID) const
{
    const QModelIndexList found = m_outlineModel->match(
        m_outlineModel->index(0, 0), kIdRole, categoryID, 1,
        Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

QString CAssistantDesingController::selectedCategory() const
{
    const QModelIndexList rows = m_designOutlineView->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? QString() : rows.first().data(kIdRole).toString();
}

void CAssistantDesingController::selectCategoryWithName(const QString& categoryID)
{
    if (categoryID.isEmpty() || m_first)
        return;
    m_designOutlineView->expandAll();
    QModelIndex index = findIndex(categoryID);
    if (!index.isValid())
        index = m_outlineModel->index(0, 0);
    if (!index.isValid())
        return;
    QItemSelectionModel* selection = m_designOutlineView->selectionModel();
    // Setting the current index to a row that is already selected changes nothing, so the
    // selection model would emit no signal and the grid would keep its old contents.
    if (selection->isRowSelected(index.row(), index.parent())) {
        // Already selected: the grid is filled again all the same.
        outlineViewSelectionDidChange();
        return;
    }
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_designOutlineView->scrollTo(index);
}

// An empty selection leaves the grid and the stored category as they are, yet the notification is
// still posted. It goes out last, so observers that query the page find the refilled grid.
void CAssistantDesingController::outlineViewSelectionDidChange()
{
    const QString id = selectedCategory();
    if (!id.isEmpty()) {
        categoryChanged(id);
        defaults().setObject(id, kRecentCategory);
        defaults().synchronize();
    }
    platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
}

// Keeps the selection visible when its branch is folded away. The walk starts at the parent of the
// selected row: with C selected under B under A, collapsing A passes B, reaches A and selects it,
// which also refills the grid. Collapsing the selected row itself matches nothing and changes
// nothing.
void CAssistantDesingController::outlineViewItemDidCollapse(const QModelIndex& index)
{
    const QModelIndexList rows = m_designOutlineView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    for (QModelIndex up = rows.first().parent(); up.isValid(); up = up.parent()) {
        if (up == index.siblingAtColumn(0)) {
            m_designOutlineView->selectionModel()->setCurrentIndex(
                up, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

void CAssistantDesingController::categoryChanged(const QString& categoryID)
{
    m_designTemplatesMatrix->changeTemplateCategory(m_categories->templatesForCategory(categoryID));
}

// The stored numbers are a position in the grid, not a template, so they find the remembered
// template only while the grid shows the category they came from. Select that category first. The
// range test comes before the casts, as a larger number would not fit an int.
void CAssistantDesingController::selectRecentDesing()
{
    const std::optional<qint64> row = storedNumber(defaults().objectForKey(kCurrentRow));
    const std::optional<qint64> column = storedNumber(defaults().objectForKey(kCurrentColumn));
    if (!row || !column || *row < 0 || *column < 0 || *row > INT_MAX || *column > INT_MAX)
        return;
    m_designTemplatesMatrix->selectCell(int(*row), int(*column));
}

bool CAssistantDesingController::isDesignSelected() const
{
    return m_designTemplatesMatrix->selectedCell() != nullptr;
}

QString CAssistantDesingController::getCurrentDocPath() const
{
    const CTemplateCell* cell = m_designTemplatesMatrix->selectedCell();
    return cell ? cell->templateReference() : QString();
}

// Loads the preview of the selected cell first, because the folded-card tests measure the image.
// With no cell selected the result is a null image.
QImage CAssistantDesingController::getCurrentImageName() const
{
    // The kind of design is read from its preview, drawn or not yet.
    m_designTemplatesMatrix->loadPreviews(m_designTemplatesMatrix->selectedIndex());
    const CTemplateCell* cell = m_designTemplatesMatrix->selectedCell();
    return cell ? cell->currentImage() : QImage();
}

// The size is taken in device-independent units, so the display scale does not alter the answer:
// an image of 400 by 200 pixels at ratio 2 measures 200 by 100.
bool CAssistantDesingController::isFoldedDesignChosen() const
{
    return TemplateDesignKind::isFoldedDesign(getCurrentImageName().deviceIndependentSize());
}

bool CAssistantDesingController::isFoldedDesignVertical() const
{
    return TemplateDesignKind::isFoldedDesignVertical(getCurrentImageName().deviceIndependentSize());
}

// Unlike the folded tests this one goes by the template's path and needs no preview. Without a
// selection the answer is false.
bool CAssistantDesingController::isBCDRDesignChosen() const
{
    const QString path = getCurrentDocPath();
    return !path.isEmpty() && TemplateDesignKind::isBCDRDesign(path);
}

void CAssistantDesingController::saveSplitPosition()
{
    const QList<int> sizes = m_splitView->sizes();
    if (sizes.size() != 2)
        return;
    defaults().setObject(QVariantMap{{kSplitLeft, qint64(sizes[0])}, {kSplitRight, qint64(sizes[1])}},
                         kSplitPosition);
    defaults().synchronize();
}

// Clamps both widths before narrowing them to int, then enforces the left minimum. Stored widths
// of 60 and 600 become 100 and 560, still 660 together. With 60 and 20 the right pane stops at 0
// and the sum grows to 100.
std::optional<std::pair<int, int>> CAssistantDesingController::restoredSplit(const QVariantMap& stored)
{
    const std::optional<qint64> left = storedNumber(stored.value(kSplitLeft));
    const std::optional<qint64> right = storedNumber(stored.value(kSplitRight));
    if (!left || !right)
        return std::nullopt;
    constexpr qint64 kLargest = 100000;
    qint64 l = std::clamp<qint64>(*left, 0, kLargest);
    qint64 r = std::clamp<qint64>(*right, 0, kLargest);
    // A left pane widened to its minimum takes that width from the right
    // one, so the two still fill the width they filled.
    if (l < kMinimumLeftWidth) {
        r = std::max<qint64>(r - (kMinimumLeftWidth - l), 0);
        l = kMinimumLeftWidth;
    }
    return std::pair<int, int>(int(l), int(r));
}

// When the stored pair is unusable the splitter keeps its present widths, which during
// construction are 180 and 540. The splitter treats the numbers as proportions if they do not add
// up to its actual width.
void CAssistantDesingController::restoreSplitPosition()
{
    if (const auto sizes = restoredSplit(defaults().dictionaryForKey(kSplitPosition)))
        m_splitView->setSizes({sizes->first, sizes->second});
}

void CAssistantDesingController::clearTemplateMatrix()
{
    m_designTemplatesMatrix->clearMatrix();
}

// Does nothing unless the selected row is the user's own category and the tree has a user folder,
// so the signal from the delegate is not acted on for another row.
void CAssistantDesingController::openMyTemplatesFolder()
{
    if (selectedCategory() != TemplateCategories::kMyTemplatesID || !m_categories->hasUserFolder())
        return;
    showFolder(m_categories->userFolder());
}

// Replaces the opener for the whole process, not for one page; passing an empty function brings
// the default back.
void CAssistantDesingController::setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}

void CAssistantDesingController::showFolder(const QString& folder)
{
    if (folderOpener())
        folderOpener()(folder);
    else
        defaultFolderOpener(folder);
}
