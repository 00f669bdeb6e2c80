/*
 * Shows the persons of one contact group in a table, with a pop-up above it to change the group.
 * ContactTableModel holds the groups, rows and ticks; the code here keeps the pop-up and the
 * table's selection in step with it. A reload resets the model, so the selected person's UID is
 * noted before the reset, then the selection is restored and the pop-up brought up to date. Two
 * flags, m_fillingGroups and m_restoring, mark changes made by the code itself, so that they are
 * not passed to the model as the user's.
 */
#include "contacts/ui/CABController.h"

#include "contacts/merge/ContactsMergePersonStore.h"

#include "platform/strings/StringTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace contacts {

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

} // namespace

CABController::CABController(platform::Contacts* store, bool checkColumn, QWidget* parent)
    : QWidget(parent), m_model(new ContactTableModel(store, checkColumn, this))
{
    _labelGroup = new QLabel(pw("Group") + QLatin1Char(':'), this);
    _groupButton = new QComboBox(this);
    _groupButton->setToolTip(pw("Choose an Address Book group"));
    // Takes the width from the minimum contents length, so a long group name does not widen the
    // whole panel.
    _groupButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _labelGroup->setBuddy(_groupButton);

    _tableView = new QTableView(this);
    _tableView->setModel(m_model);
    _tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    _tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _tableView->setShowGrid(false);
    _tableView->setWordWrap(false);
    _tableView->verticalHeader()->hide();
    _tableView->horizontalHeader()->hide();
    _tableView->horizontalHeader()->setStretchLastSection(true);
    QFont small = _tableView->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    _tableView->setFont(small);
    // Row height follows the reduced font plus 6 pixels, so it has to be set after the font is
    // worked out.
    _tableView->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 6);
    // The column number is negative when there are no check boxes. Otherwise that column shrinks
    // to its contents and the last one takes the rest.
    if (m_model->checkColumn() >= 0)
        _tableView->horizontalHeader()->setSectionResizeMode(m_model->checkColumn(), QHeaderView::ResizeToContents);
    _tableView->setAttribute(Qt::WA_MacShowFocusRect, false);

    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(_labelGroup);
    groupRow->addWidget(_groupButton, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(groupRow);
    layout->addWidget(_tableView, 1);

    connect(_groupButton, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_fillingGroups)
            m_model->changeGroup(index);
    });
    // Both reset connections are made after setModel(), so on modelReset the view and its
    // selection model clear themselves first and the restored selection is not wiped again.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &CABController::rememberSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CABController::restoreSelection);
    // The selection model exists only once setModel() has run. A later setModel() would bring a
    // new one, and this connection would be lost.
    connect(_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_restoring)
            m_model->tableViewSelectionDidChange();
    });
    // Reports a click on a row even if it was selected already. Clicks on a check box are left
    // out, since they tick a person rather than choose one.
    connect(_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() != m_model->checkColumn())
            m_model->tableViewSelectionChanged();
    });
    connect(m_model, &ContactTableModel::selectionChanged, this, [this] { emit selectionChanged(this); });
    connect(m_model, &ContactTableModel::checkChanged, this, &CABController::checkChanged);
    // The store's reload rebuilds the groups as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CABController::rebuildGroupButton);
}

CABController::~CABController() = default;

void CABController::updateTableContent()
{
    m_model->updateTableContent();
    rebuildGroupButton();
}

void CABController::rebuildGroupButton()
{
    const QList<ContactTableModel::GroupItem> items = m_model->groupItems();
    m_fillingGroups = true;
    bool same = _groupButton->count() == items.size();
    // Compares title and UID and stops at the first difference, so an unchanged list is not torn
    // down and refilled.
    for (int i = 0; same && i < items.size(); ++i)
        same = _groupButton->itemText(i) == items.at(i).title && _groupButton->itemData(i) == items.at(i).uid;
    if (!same) {
        _groupButton->clear();
        for (const auto& item : items)
            _groupButton->addItem(item.title, item.uid);
    }
    // Set while m_fillingGroups is still true: this follows the model's group and must not ask the
    // model to change it.
    _groupButton->setCurrentIndex(m_model->selectedGroupIndex());
    m_fillingGroups = false;
}

void CABController::selectGroupWithUID(const QString& uid)
{
    const int index = _groupButton->findData(uid);
    m_fillingGroups = true;
    // findData() gives -1 for a UID not in the list, and the pop-up then shows its first entry.
    // The model is still given the UID itself.
    _groupButton->setCurrentIndex(index < 0 ? 0 : index);
    m_fillingGroups = false;
    m_model->changeGroupWithUID(uid);
}

void CABController::rememberSelection()
{
    const auto person = selectedPerson();
    m_keptUid = person ? person->uid() : QString();
}

void CABController::restoreSelection()
{
    // Nothing was selected before the reset, so the selection is left alone.
    if (m_keptUid.isEmpty())
        return;
    m_restoring = true;
    selectPerson(m_keptUid);
    m_restoring = false;
}

std::optional<platform::Person> CABController::selectedPerson() const
{
    // Returns a copy, so the result stays good when the model reloads. With no row selected the
    // index is -1, for which personAt() has to give null.
    const platform::Person* person = m_model->personAt(selectedPersonIndex());
    return person ? std::optional(*person) : std::nullopt;
}

int CABController::selectedPersonIndex() const
{
    const QModelIndexList rows = _tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool CABController::isMultipleSelection() const
{
    return _tableView->selectionModel()->selectedRows().size() > 1;
}

void CABController::selectPerson(const QString& uid)
{
    const int row = m_model->rowOfPerson(uid);
    if (row < 0) {
        deselectAll();
        return;
    }
    // One cell is enough, because the Rows flag widens the selection to the whole row.
    const QModelIndex index = m_model->index(row, m_model->titleColumn());
    _tableView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the keyboard's starting point to the row; NoUpdate keeps this from touching the
    // selection just made.
    _tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    _tableView->scrollTo(index);
}

void CABController::deselectAll()
{
    _tableView->clearSelection();
}

void CABController::setBackGroungColor()
{
    QPalette palette = _tableView->palette();
    palette.setColor(QPalette::Base, QColor(212, 219, 228));
    _tableView->setPalette(palette);
}

} // namespace contacts

QVariant contacts::CABController::selectedMergePerson() const
{
    // Wraps a copy of the person in a shared pointer, so the receiver may keep it after the
    // selection or the store changes.
    const std::optional<platform::Person> person = selectedPerson();
    if (!person)
        return QVariant();
    return QVariant::fromValue(MergePersonPtr(std::make_shared<ContactsMergePerson>(*person)));
}
