/*
 * Builds a dialog around a checkable contact table and turns its outcome into a print request. The
 * table's checkChanged signal switches the Print button, and the address pop-up keeps _addrType
 * current while the dialog is open. Both buttons end it through done() with a code of their own;
 * showDialog gives the sheet a callback that passes the code to sheetDidEnd, where the persons are
 * collected and sent to the print target.
 */
#include "contacts/ui/CPrintMultDlgController.h"

#include "contacts/merge/ContactsMergePersonStore.h"
#include "contacts/ui/CABController.h"
#include "contacts/ui/CCPullDownButton.h"
#include "foundation/CoreHelpers.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/Sheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace contacts {

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

} // namespace

// The default target is a function and not a controller, so the front window is looked up when the
// sheet ends and not when the dialog is built.
CPrintMultDlgController::CPrintMultDlgController(platform::Contacts* store, QWidget* parent)
    : QDialog(parent), m_target([] { return platform::FrontWindowTracker::shared()->frontController(); })
{
    setObjectName(QStringLiteral("printMultiple"));
    setWindowTitle(pw("Print"));
    _mainLabel = new QLabel(pw("Check the people for whom to print cards"), this);
    _abController = new CABController(store, true, this);
    _abController->setBackGroungColor();
    _sortPopUpButton = new CCPullDownButton(this);
    _sortPopUpButton->setToolTip(pw("Sort"));
    auto* menu = new QMenu(_sortPopUpButton);
    CCPullDownButton::fillSortMenu(menu, _sortingArrayOfTextCategory, this, [this](int v) { sortPopUpButton(v); });
    // The menu is filled once, so its tick is brought up to date each time it is about to open.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { CCPullDownButton::checkSortItem(menu, currentSortingKey()); });
    _sortPopUpButton->setMenu(menu);

    _labelWorkHome = new QLabel(pw("Address Type") + QLatin1Char(':'), this);
    _workHomePopupButton = new QComboBox(this);
    _workHomePopupButton->addItems({pw("Work"), pw("Home"), pw("Other")});
    _labelWorkHome->setBuddy(_workHomePopupButton);
    // activated is sent for a choice of the user only; the first item shown at the start agrees
    // with the initial _addrType of 1.
    connect(_workHomePopupButton, &QComboBox::activated, this, &CPrintMultDlgController::workHomePopupButton);

    _selectAllButton = new QPushButton(pw("Select All"), this);
    _clearAllButton = new QPushButton(pw("Clear All"), this);
    _cancelButton = new QPushButton(pw("Cancel"), this);
    _printButton = new QPushButton(pw("Print"), this);
    _printButton->setDefault(true);
    _printButton->setEnabled(false);
    connect(_selectAllButton, &QPushButton::clicked, _abController, &CABController::checkAll);
    connect(_clearAllButton, &QPushButton::clicked, _abController, &CABController::clearAll);
    // kCancelCode has the value of QDialog::Accepted (1), so the result must be compared with
    // kPrintCode and not with Accepted. Escape ends the dialog with 0, which prints nothing
    // either.
    connect(_printButton, &QPushButton::clicked, this, [this] { done(kPrintCode); });
    connect(_cancelButton, &QPushButton::clicked, this, [this] { done(kCancelCode); });
    connect(_abController, &CABController::checkChanged, this, &CPrintMultDlgController::checkChanged);

    auto* top = new QHBoxLayout;
    top->addWidget(_mainLabel, 1);
    top->addWidget(_sortPopUpButton);
    auto* type = new QHBoxLayout;
    type->addWidget(_labelWorkHome);
    type->addWidget(_workHomePopupButton);
    type->addStretch(1);
    type->addWidget(_selectAllButton);
    type->addWidget(_clearAllButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancelButton);
    buttons->addWidget(_printButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(_abController, 1);
    layout->addLayout(type);
    layout->addLayout(buttons);
    resize(420, 460);
}

CPrintMultDlgController::~CPrintMultDlgController() = default;

QMenu* CPrintMultDlgController::sortMenu() const
{
    return _sortPopUpButton->menu();
}

void CPrintMultDlgController::showDialog(QWidget* window)
{
    // The callback may run after the dialog is gone; the QPointer is null then and the code is
    // dropped.
    platform::Sheet::open(window, this, [self = QPointer(this)](int code) {
        if (self)
            self->sheetDidEnd(code);
    });
    _abController->updateTableContent();
}

void CPrintMultDlgController::workHomePopupButton(int index)
{
    // Index 2 gives 3, while -1 (no item) or 3 gives 1.
    _addrType = index >= 0 && index <= 2 ? index + 1 : 1;
}

void CPrintMultDlgController::checkChanged(const QString& state)
{
    _printButton->setEnabled(state != QLatin1String("CLEAR"));
}

int CPrintMultDlgController::currentSortingKey() const
{
    return _abController->sortingKey();
}

void CPrintMultDlgController::sortPopUpButton(int value)
{
    // The person is noted before the reload and selected again by UID after it, as the rows may
    // stand in another order. A value of -1 asks for the default sorting key.
    const auto kept = _abController->selectedPerson();
    _abController->setSortingKey(value == -1 ? CABController::defaultSortingKey() : value);
    _abController->storeSortingKey();
    _abController->updateTableContent();
    if (kept)
        _abController->selectPerson(kept->uid());
}

QVariantList CPrintMultDlgController::personList() const
{
    QVariantList persons;
    for (const platform::Person& person : _abController->chekedPersonList())
        persons.append(QVariant::fromValue(MergePersonPtr(std::make_shared<ContactsMergePerson>(person))));
    return persons;
}

void CPrintMultDlgController::sheetDidEnd(int returnCode)
{
    if (returnCode != kPrintCode)
        return;
    // An empty target function and one that returns null both end here without printing or a
    // message.
    QObject* controller = m_target ? m_target() : nullptr;
    if (!controller)
        return;
    perform(controller, "printWithPersonList:withAddressType:", personList(), _addrType);
}

} // namespace contacts
