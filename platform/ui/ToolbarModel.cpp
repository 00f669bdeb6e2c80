/*
 * Keeps a QToolBar in step with an ordered list of item identifiers. Inserting, removing, moving
 * and resetting take one path: the current identifiers are copied, the copy is changed, and
 * setItemIdentifiers() rebuilds the items from it and then saves. A rebuild deletes the old
 * ToolbarItem objects, so pointers got from items() do not outlive an edit. Separators, spaces and
 * the customise item are made here, the others by the delegate. A triggered item's command goes to
 * its own target, else to the window responder, else to the shared ActionRouter; validation asks
 * in the same order.
 */
#include "platform/ui/ToolbarModel.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/IResponder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

namespace platform {

namespace {

// A key inside the map stored under configurationKey(), not a defaults key of its own. With
// another name, stored lists would no longer be found and load() would show the default set.
const QString kItemIdentifiersKey = QStringLiteral("TB Item Identifiers");
// The width of a fixed space between items.
constexpr int kSpaceWidth = 8;

QString cc(const char* text)
{
    return localized(QStringLiteral("cc"), QString::fromUtf8(text));
}

} // namespace

// ---- ToolbarItem ----------------------------------------------------------------------

ToolbarItem::ToolbarItem(const QString& identifier, QObject* parent)
    : QAction(parent), m_identifier(identifier)
{
    setObjectName(identifier);
}

ToolbarItem::~ToolbarItem() = default;

// QAction derives an unset icon text from the text, stripping an ellipsis and mnemonic marks.
// Setting both gives tool buttons, which show the icon text, the label as it stands.
void ToolbarItem::setLabel(const QString& label)
{
    setText(label);
    setIconText(label);
}

// The item keeps no copy of its command: both accessors go through ActionRouter, which ties it to
// the action.
QByteArray ToolbarItem::command() const
{
    return ActionRouter::commandOf(this);
}

void ToolbarItem::setCommand(const QByteArray& command)
{
    ActionRouter::setCommand(this, command);
}

void ToolbarItem::setPopupMenu(QMenu* menu)
{
    // The item owns its menu, since QAction::setMenu() does not take ownership.
    m_popupMenu.reset(menu);
    setMenu(menu);
}

// Looks up the action that place() put into the toolbar, which for spacers and view items is not
// the item itself. Null until the item is placed.
QWidget* ToolbarItem::widget() const
{
    if (!m_toolbar || !m_toolbarAction)
        return nullptr;
    return m_toolbar->widgetForAction(m_toolbarAction);
}

// ---- The customise dialog -----------------------------------------------------------------

namespace {

// Two lists side by side: the items the toolbar may show, and those it
// shows. Every button changes the toolbar at once.
class CustomizeDialog : public QDialog
{
public:
    // The left list is filled once, from identifier and label pairs; the right one is read from
    // the model again by refill() after a change.
    CustomizeDialog(ToolbarModel* model, const QList<QPair<QString, QString>>& allowed,
                    QWidget* parent)
        : QDialog(parent), m_model(model)
    {
        setObjectName(QStringLiteral("ToolbarCustomizeDialog"));
        setWindowTitle(cc("Customize Toolbar"));
        auto* lists = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(cc("Available items:"), this));
        m_allowed = new QListWidget(this);
        m_allowed->setObjectName(QStringLiteral("allowedItems"));
        for (const auto& [identifier, label] : allowed) {
            auto* row = new QListWidgetItem(label, m_allowed);
            // The buttons work with the identifier; the label is only for display.
            row->setData(Qt::UserRole, identifier);
        }
        left->addWidget(m_allowed);
        lists->addLayout(left);

        auto* buttons = new QVBoxLayout;
        const auto button = [this, buttons](const char* title, const char* name) {
            auto* b = new QPushButton(cc(title), this);
            b->setObjectName(QString::fromLatin1(name));
            // Push buttons in a QDialog are auto-default, so without this Return could press one
            // of them and change the toolbar.
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        QPushButton* add = button("Add", "addButton");
        QPushButton* remove = button("Remove", "removeButton");
        QPushButton* up = button("Move Up", "upButton");
        QPushButton* down = button("Move Down", "downButton");
        buttons->addStretch(1);
        QPushButton* reset = button("Use Default Set", "resetButton");
        lists->addLayout(buttons);

        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(cc("Toolbar items:"), this));
        m_current = new QListWidget(this);
        m_current->setObjectName(QStringLiteral("currentItems"));
        right->addWidget(m_current);
        lists->addLayout(right);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
        box->button(QDialogButtonBox::Close)->setText(cc("Done"));
        // A Close button has the reject role, so the box emits rejected(). The changes are already
        // made and there is nothing to cancel, hence accept.
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(lists);
        layout->addWidget(box);

        connect(add, &QPushButton::clicked, this, [this] {
            QListWidgetItem* chosen = m_allowed->currentItem();
            if (!chosen)
                return;
            // The new item goes after the chosen row, or to the end when none is chosen: with row
            // 1 of three chosen, at is 2. Selecting it afterwards makes repeated additions line up
            // one after another.
            const int at = m_current->currentRow() < 0 ? m_current->count()
                                                       : m_current->currentRow() + 1;
            if (m_model->insertItemWithItemIdentifier(chosen->data(Qt::UserRole).toString(), at))
                refill(at);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            const int row = m_current->currentRow();
            if (row < 0)
                return;
            m_model->removeItemAtIndex(row);
            // Keeps the selection at the same place, or on the new last row: removing row 2 of
            // three gives min(2, 1) = 1. An emptied list gives -1, which selects nothing.
            refill(std::min(row, int(m_model->itemIdentifiers().size()) - 1));
        });
        connect(up, &QPushButton::clicked, this, [this] { moveBy(-1); });
        connect(down, &QPushButton::clicked, this, [this] { moveBy(1); });
        connect(reset, &QPushButton::clicked, this, [this] {
            m_model->resetToDefaults();
            refill(-1);
        });
        refill(-1);
    }

private:
    void moveBy(int step)
    {
        // Without a chosen row this is -1, which the test below rejects, as it does a step past
        // either end. Rows can serve as model indexes because refill() adds one row for each item,
        // in order.
        const int row = m_current->currentRow();
        const int to = row + step;
        if (row < 0 || to < 0 || to >= m_current->count())
            return;
        m_model->moveItem(row, to);
        refill(to);
    }

    // Clearing the list loses the current row, so the caller passes the row to select; -1 selects
    // none.
    void refill(int select)
    {
        m_current->clear();
        for (ToolbarItem* item : m_model->items()) {
            QString label = item->paletteLabel();
            if (label.isEmpty())
                label = item->label();
            auto* row = new QListWidgetItem(label, m_current);
            row->setData(Qt::UserRole, item->itemIdentifier());
        }
        if (select >= 0 && select < m_current->count())
            m_current->setCurrentRow(select);
    }

    // Not owned. The model's destructor deletes a dialog that is still open, so this does not
    // dangle.
    ToolbarModel* m_model;
    QListWidget* m_allowed;
    QListWidget* m_current;
};

} // namespace

// ---- ToolbarModel ---------------------------------------------------------------------------

bool ToolbarModel::isStandardIdentifier(const QString& identifier)
{
    // These are the identifiers makeItem() handles without the delegate, and the only ones that
    // may occur more than once in a toolbar.
    return identifier == separatorItemIdentifier() || identifier == spaceItemIdentifier() ||
           identifier == flexibleSpaceItemIdentifier() || identifier == customizeToolbarItemIdentifier();
}

QString ToolbarModel::configurationKey(const QString& toolbarIdentifier)
{
    // Toolbars with the same identifier share one stored configuration.
    return QStringLiteral("NSToolbar Configuration ") + toolbarIdentifier;
}

// Only stores what it is given: the toolbar gets its items from load() or setItemIdentifiers().
// Delegate and toolbar may both be null.
ToolbarModel::ToolbarModel(const QString& identifier, IToolbarDelegate* delegate,
                           QToolBar* toolbar, QObject* parent)
    : QObject(parent), m_identifier(identifier), m_delegate(delegate), m_toolbar(toolbar)
{}

ToolbarModel::~ToolbarModel()
{
    // The dialog is a child of the toolbar's window, not of the model, and holds a plain pointer
    // to the model, so it has to go first.
    if (m_palette)
        delete m_palette.data();
    clearItems();
}

void ToolbarModel::clearItems()
{
    // The member list is emptied before the first delete, so code reached during the teardown
    // finds no deleted items in it.
    const QList<ToolbarItem*> old = m_items;
    m_items.clear();
    for (ToolbarItem* item : old) {
        // The placed action is the item itself, its view action, or the action
        // QToolBar::addWidget() made for a spacer. Only the last is deleted separately; its spacer
        // widget goes with it.
        if (m_toolbar && item->m_toolbarAction) {
            m_toolbar->removeAction(item->m_toolbarAction);
            // A spacer's action is the model's own.
            if (item->m_toolbarAction != item && item->m_toolbarAction != item->m_viewAction)
                delete item->m_toolbarAction.data();
        }
        delete item;
    }
}

// Sets found, which must not be null, to tell a saved empty toolbar from one never saved. Entries
// that are not strings are skipped.
QStringList ToolbarModel::savedIdentifiers(bool* found) const
{
    const QVariant stored =
        UserDefaults::standardUserDefaults().objectForKey(configurationKey(m_identifier));
    const QVariant list = stored.toMap().value(kItemIdentifiersKey);
    *found = list.metaType().id() == QMetaType::QVariantList;
    QStringList identifiers;
    if (*found) {
        for (const QVariant& entry : list.toList()) {
            if (entry.metaType().id() == QMetaType::QString)
                identifiers << entry.toString();
        }
    }
    return identifiers;
}

void ToolbarModel::save() const
{
    if (!m_autosaves)
        return;
    // Has to be a QVariantList: savedIdentifiers() checks for exactly that type and would not
    // recognise a stored QStringList.
    QVariantList identifiers;
    for (const QString& identifier : itemIdentifiers())
        identifiers << identifier;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    // Reads the stored map first, so that other entries in it survive the write.
    QVariantMap configuration = defaults.objectForKey(configurationKey(m_identifier)).toMap();
    configuration.insert(kItemIdentifiersKey, identifiers);
    defaults.setObject(configuration, configurationKey(m_identifier));
}

void ToolbarModel::load()
{
    bool found = false;
    const QStringList saved = savedIdentifiers(&found);
    // Set before rebuild(), whose itemsChanged() signal may run code that looks at the flag.
    m_loaded = true;
    // Calls rebuild() rather than setItemIdentifiers(), so showing the default set does not save
    // it: a toolbar never customised keeps following the delegate's defaults. A saved empty list
    // stays empty.
    rebuild(found ? saved : (m_delegate ? m_delegate->toolbarDefaultItemIdentifiers(this)
                                        : QStringList()));
}

QStringList ToolbarModel::itemIdentifiers() const
{
    QStringList identifiers;
    for (const ToolbarItem* item : m_items)
        identifiers << item->itemIdentifier();
    return identifiers;
}

QList<ToolbarItem*> ToolbarModel::items() const
{
    return m_items;
}

// Gives the first match, which matters for standard items, as they may repeat.
ToolbarItem* ToolbarModel::itemWithIdentifier(const QString& identifier) const
{
    for (ToolbarItem* item : m_items) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

// Leaves out separators and spaces even when they show. isVisible() also needs the ancestors to be
// visible, so the result is empty while the window is hidden.
QList<ToolbarItem*> ToolbarModel::visibleItems() const
{
    QList<ToolbarItem*> visible;
    for (ToolbarItem* item : m_items) {
        if (isStandardIdentifier(item->itemIdentifier()) &&
            item->itemIdentifier() != customizeToolbarItemIdentifier())
            continue;
        QWidget* widget = item->widget();
        if (widget && widget->isVisible())
            visible << item;
    }
    return visible;
}

// The caller owns the result: rebuild() makes it a child of the model, the palette deletes it
// after reading its label. The delegate must therefore return a new item for each call, or null
// for an identifier it does not know.
ToolbarItem* ToolbarModel::makeItem(const QString& identifier, bool intoToolbar)
{
    if (identifier == separatorItemIdentifier()) {
        auto* item = new ToolbarItem(identifier);
        item->setSeparator(true);
        item->setPaletteLabel(cc("Separator"));
        return item;
    }
    if (identifier == spaceItemIdentifier() || identifier == flexibleSpaceItemIdentifier()) {
        auto* item = new ToolbarItem(identifier);
        item->setPaletteLabel(identifier == spaceItemIdentifier() ? cc("Space")
                                                                : cc("Flexible Space"));
        return item;
    }
    if (identifier == customizeToolbarItemIdentifier()) {
        auto* item = new ToolbarItem(identifier);
        item->setLabel(cc("Customize"));
        item->setPaletteLabel(cc("Customize"));
        item->setToolTip(cc("Customize Toolbar"));
        item->setIcon(QIcon::fromTheme(QStringLiteral("configure-toolbars"),
                                       QIcon::fromTheme(QStringLiteral("preferences-system"))));
        item->setAutovalidates(false);
        return item;
    }
    return m_delegate ? m_delegate->itemForItemIdentifier(this, identifier, intoToolbar) : nullptr;
}

void ToolbarModel::rebuild(const QStringList& identifiers)
{
    // Take the old items out first, so that views move to their new items.
    clearItems();

    QSet<QString> seen;
    for (const QString& identifier : identifiers) {
        // Items from the delegate appear once, standard ones as often as listed: A, separator, A,
        // separator becomes A, separator, separator.
        if (!isStandardIdentifier(identifier) && seen.contains(identifier))
            continue;
        ToolbarItem* item = makeItem(identifier, true);
        // Identifiers that yield no item are dropped, so m_items can be shorter than the list
        // asked for.
        if (!item)
            continue;
        seen.insert(identifier);
        item->setParent(this);
        m_items << item;
        place(item);
    }
    // Comes before the signal, so that listeners find the enabled states up to date.
    validateVisibleItems();
    emit itemsChanged();
}

void ToolbarModel::place(ToolbarItem* item)
{
    item->m_toolbar = m_toolbar;
    if (!m_toolbar)
        return;
    const QString& identifier = item->itemIdentifier();
    if (identifier == spaceItemIdentifier() || identifier == flexibleSpaceItemIdentifier()) {
        // Only this widget enters the toolbar, which takes ownership of it; the ToolbarItem just
        // stands for it in the list.
        auto* spacer = new QWidget;
        spacer->setObjectName(identifier);
        if (identifier == spaceItemIdentifier())
            spacer->setFixedWidth(kSpaceWidth);
        else
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        item->m_toolbarAction = m_toolbar->addWidget(spacer);
        return;
    }
    // View items return before the triggered connections below, so their command is not sent from
    // here.
    if (item->viewAction()) {
        m_toolbar->addAction(item->viewAction());
        item->m_toolbarAction = item->viewAction();
        return;
    }
    m_toolbar->addAction(item);
    item->m_toolbarAction = item;
    if (item->isSeparator())
        return;
    if (item->icon().isNull() == false || !item->text().isEmpty()) {
        // The button exists only once addAction() has run. With DelayedPopup a click still
        // triggers the item, and holding the button down opens the menu.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(item))) {
            button->setObjectName(identifier);
            if (item->popupMenu())
                button->setPopupMode(QToolButton::DelayedPopup);
        }
    }
    if (identifier == customizeToolbarItemIdentifier()) {
        connect(item, &QAction::triggered, this, [this] { runCustomizationPalette(); });
    } else if (!item->command().isEmpty()) {
        // The connection is made only if the item has a command when placed, so the delegate must
        // set it before returning the item. Which command is sent is read at each click.
        connect(item, &QAction::triggered, this, [this, item] { performItem(item); });
    }
}

void ToolbarModel::performItem(ToolbarItem* item)
{
    const QByteArray command = item->command();
    // A target ends the search: if its responder does not know or refuses the command, nobody else
    // is asked.
    if (QObject* target = item->target()) {
        IResponder* responder = ActionRouter::shared()->responderFor(target);
        if (responder && responder->respondsToCommand(command) &&
            responder->validateCommand(command, item))
            responder->performCommand(command, item);
        else if (!responder) {
            // A plain object: its invokable method named after the command.
            const QByteArray method = command.endsWith(':') ? command.chopped(1) : command;
            // A trailing colon is not part of the method name: "reload:" calls reload(). The
            // method must be a slot or invokable and take no arguments.
            QMetaObject::invokeMethod(target, method.constData(), Qt::DirectConnection);
        }
        return;
    }
    if (m_windowResponder && m_windowResponder->respondsToCommand(command)) {
        // Validated again because the state may have changed since the item was last enabled. A
        // refusal here also ends the search.
        if (m_windowResponder->validateCommand(command, item))
            m_windowResponder->performCommand(command, item);
        return;
    }
    ActionRouter::shared()->perform(command, item);
}

void ToolbarModel::validateVisibleItems()
{
    for (ToolbarItem* item : std::as_const(m_items)) {
        if (item->isSeparator() || isStandardIdentifier(item->itemIdentifier()))
            continue;
        // A no from the delegate is final; the responders can only disable an item further. A
        // target without a responder leaves the delegate's answer as it is.
        bool enabled = m_delegate ? m_delegate->validateToolbarItem(item) : true;
        const QByteArray command = item->command();
        if (enabled && item->autovalidates() && !command.isEmpty()) {
            if (QObject* target = item->target()) {
                if (IResponder* responder = ActionRouter::shared()->responderFor(target))
                    enabled = responder->respondsToCommand(command) &&
                              responder->validateCommand(command, item);
            } else if (m_windowResponder && m_windowResponder->respondsToCommand(command)) {
                enabled = m_windowResponder->validateCommand(command, item);
            } else {
                enabled = ActionRouter::shared()->validate(command, item);
            }
        }
        item->setEnabled(enabled);
    }
}

void ToolbarModel::setItemIdentifiers(const QStringList& identifiers)
{
    rebuild(identifiers);
    // Saving after the rebuild stores the items really made: if B is unknown, A, B, C is saved as
    // A, C. itemsChanged() has been emitted by then.
    save();
}

bool ToolbarModel::insertItemWithItemIdentifier(const QString& identifier, int index)
{
    QStringList identifiers = itemIdentifiers();
    if (!isStandardIdentifier(identifier) && identifiers.contains(identifier))
        return false;
    // An index out of range goes to the nearer end: 9 in a list of three becomes 3.
    identifiers.insert(std::clamp(index, 0, int(identifiers.size())), identifier);
    setItemIdentifiers(identifiers);
    // The sizes differ when no item could be made: three items plus an unknown one asks for four
    // and leaves three, so the result is false.
    return itemIdentifiers().size() == identifiers.size();
}

void ToolbarModel::removeItemAtIndex(int index)
{
    QStringList identifiers = itemIdentifiers();
    if (index < 0 || index >= identifiers.size())
        return;
    identifiers.removeAt(index);
    setItemIdentifiers(identifiers);
}

void ToolbarModel::moveItem(int from, int to)
{
    QStringList identifiers = itemIdentifiers();
    if (from < 0 || from >= identifiers.size() || to < 0 || to >= identifiers.size() || from == to)
        return;
    // The target is the index after the move: moving 0 to 2 in A, B, C gives B, C, A.
    identifiers.move(from, to);
    setItemIdentifiers(identifiers);
}

// The default set is saved like any other list, so later changes to the delegate's defaults do not
// reach this toolbar while autosaving is on.
void ToolbarModel::resetToDefaults()
{
    setItemIdentifiers(m_delegate ? m_delegate->toolbarDefaultItemIdentifiers(this)
                                  : QStringList());
}

// Returns null when customising is not allowed, and the open dialog, brought to the front, when
// there is one.
QDialog* ToolbarModel::runCustomizationPalette()
{
    if (!m_allowsCustomization)
        return nullptr;
    if (m_palette) {
        m_palette->raise();
        m_palette->activateWindow();
        return m_palette;
    }
    QList<QPair<QString, QString>> allowed;
    const QStringList identifiers =
        m_delegate ? m_delegate->toolbarAllowedItemIdentifiers(this) : QStringList();
    for (const QString& identifier : identifiers) {
        // A sample made only for its label and deleted at the end of the pass; false tells the
        // delegate that it is not for the toolbar.
        std::unique_ptr<ToolbarItem> item(makeItem(identifier, false));
        if (!item)
            continue;
        QString label = item->paletteLabel();
        if (label.isEmpty())
            label = item->label();
        allowed.append({identifier, label});
    }
    QWidget* window = m_toolbar ? m_toolbar->window() : nullptr;
    auto* dialog = new CustomizeDialog(this, allowed, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    m_palette = dialog;
    // Returns at once, with the dialog modal to its window only. The dialog deletes itself on
    // closing, so callers must not keep the plain pointer.
    dialog->open();
    return dialog;
}

} // namespace platform
