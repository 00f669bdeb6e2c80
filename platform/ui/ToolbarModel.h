#pragma once

// A customisable toolbar: which items it shows, in which order, and the
// user's own order kept in the user defaults.
//
// The model owns no knowledge of the items themselves: its delegate lists the
// default and the allowed identifiers of the toolbar and builds the item of
// an identifier on request. The model knows only the four standard items
// every toolbar offers (separator, space, flexible space and the item that
// opens the customise dialog), which may appear any number of times; every
// other identifier appears at most once.
//
// The configuration is saved under "NSToolbar Configuration <identifier>"
// as a dictionary whose "TB Item Identifiers" lists the identifiers in order.
// A saved list is read once, when the toolbar is first built: identifiers the
// delegate builds no item for (a later version's, a switched-off feature's)
// and repeated ones are dropped, the rest keep their order. Without a saved
// list the toolbar shows the default identifiers.
//
// Buttons go into the QToolBar as actions (QToolBar makes their buttons),
// view items through QToolBar::addWidget; an item with a pop-up menu shows it
// when its button is pressed and held. An item without a target sends its
// command along the command router's chain and is enabled by it; an item with
// a target sends the command to that object alone.
//
// Main thread only.

#include <QAction>
#include <QToolBar>
#include <QWidgetAction>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class QDialog;
class QMenu;
class QToolButton;
class QWidget;

namespace platform {

class IResponder;
class ToolbarModel;

// One item of a toolbar. Its text is the label; the palette label names the
// item in the customise dialog.
class ToolbarItem : public QAction
{
    Q_OBJECT

public:
    explicit ToolbarItem(const QString& identifier, QObject* parent = nullptr);
    ~ToolbarItem() override;

    QString itemIdentifier() const { return m_identifier; }

    QString label() const { return text(); }
    void setLabel(const QString& label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& name) { m_imageName = name; }

    // The command sent when the item is chosen (see ActionRouter::commandOf).
    QByteArray command() const;
    void setCommand(const QByteArray& command);
    // The object the command goes to; null sends it along the chain.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Whether the item's enabled state follows its command's validation.
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool on) { m_autovalidates = on; }

    // A palette in place of a button: the action that shows it (not owned;
    // its owner keeps it, and so the palette, for the life of the window,
    // and may hand it to the next item made for the identifier). Its own
    // menu stands in for it in the toolbar's overflow menu.
    QWidgetAction* viewAction() const { return m_viewAction; }
    void setViewAction(QWidgetAction* action) { m_viewAction = action; }
    // The menu of a press-and-hold button (owned by the item).
    QMenu* popupMenu() const { return m_popupMenu.get(); }
    void setPopupMenu(QMenu* menu);

    // The widget showing the item in its toolbar; null while it is not in one.
    QWidget* widget() const;

private:
    friend class ToolbarModel;

    QString m_identifier;
    QString m_paletteLabel;
    QString m_imageName;
    QPointer<QObject> m_target;
    int m_tag = 0;
    bool m_autovalidates = true;
    QPointer<QWidgetAction> m_viewAction;
    std::unique_ptr<QMenu> m_popupMenu;
    // What stands for the item in the toolbar: the item itself, its view
    // action, or a spacer's action.
    QPointer<QAction> m_toolbarAction;
    QPointer<QToolBar> m_toolbar;
};

// What the owner of a toolbar answers.
class IToolbarDelegate
{
public:
    virtual ~IToolbarDelegate() = default;
    virtual QStringList toolbarDefaultItemIdentifiers(ToolbarModel* toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(ToolbarModel* toolbar) = 0;
    // A new item for the identifier (the model takes it), or null for one the
    // delegate does not build. The flag tells whether the item goes into the
    // toolbar or only into the customise dialog.
    virtual ToolbarItem* itemForItemIdentifier(ToolbarModel* toolbar, const QString& identifier,
                                               bool willBeInsertedIntoToolbar) = 0;
    // Asked for every visible item when the toolbar validates; the delegate
    // may relabel the item. Answers whether the item stays enabled.
    virtual bool validateToolbarItem(ToolbarItem* item)
    {
        Q_UNUSED(item);
        return true;
    }
};

class ToolbarModel : public QObject
{
    Q_OBJECT

public:
    // The identifiers of the standard items.
    static QString separatorItemIdentifier() { return QStringLiteral("NSToolbarSeparatorItem"); }
    static QString spaceItemIdentifier() { return QStringLiteral("NSToolbarSpaceItem"); }
    static QString flexibleSpaceItemIdentifier()
    {
        return QStringLiteral("NSToolbarFlexibleSpaceItem");
    }
    static QString customizeToolbarItemIdentifier()
    {
        return QStringLiteral("NSToolbarCustomizeToolbarItem");
    }
    // Whether the identifier is one of the four standard items.
    static bool isStandardIdentifier(const QString& identifier);
    // The defaults key of a toolbar's configuration.
    static QString configurationKey(const QString& toolbarIdentifier);

    // The model fills the toolbar (not owned) for the delegate (not owned).
    ToolbarModel(const QString& identifier, IToolbarDelegate* delegate, QToolBar* toolbar,
                 QObject* parent = nullptr);
    ~ToolbarModel() override;

    QString identifier() const { return m_identifier; }
    QToolBar* toolbar() const { return m_toolbar; }
    IToolbarDelegate* delegate() const { return m_delegate; }

    // The responder of the toolbar's window (not owned): asked before the
    // router's chain, so that a toolbar sends its commands to its own window
    // even while another window is in front.
    IResponder* windowResponder() const { return m_windowResponder; }
    void setWindowResponder(IResponder* responder) { m_windowResponder = responder; }

    bool allowsUserCustomization() const { return m_allowsCustomization; }
    void setAllowsUserCustomization(bool on) { m_allowsCustomization = on; }
    bool autosavesConfiguration() const { return m_autosaves; }
    void setAutosavesConfiguration(bool on) { m_autosaves = on; }

    // Builds the toolbar from the saved configuration, or from the default
    // identifiers when none is saved.
    void load();

    // The identifiers shown, in order, and the items showing them.
    QStringList itemIdentifiers() const;
    QList<ToolbarItem*> items() const;
    ToolbarItem* itemWithIdentifier(const QString& identifier) const;
    // The items that are not standard ones and not in the overflow.
    QList<ToolbarItem*> visibleItems() const;

    // Changes of the order; each one is saved when autosaving is on.
    // Identifiers without an item, and repeats, are dropped.
    void setItemIdentifiers(const QStringList& identifiers);
    bool insertItemWithItemIdentifier(const QString& identifier, int index);
    void removeItemAtIndex(int index);
    void moveItem(int from, int to);
    void resetToDefaults();

    // Relabels and enables every item (the delegate first, then the command's
    // validation for items that autovalidate).
    void validateVisibleItems();

    // The customise dialog, shown window-modal on the toolbar's window; it
    // changes the toolbar as the user edits. Null when customisation is off.
    QDialog* runCustomizationPalette();
    QDialog* customizationPalette() const { return m_palette; }

signals:
    // The shown identifiers changed.
    void itemsChanged();

private:
    QStringList savedIdentifiers(bool* found) const;
    void save() const;
    void rebuild(const QStringList& identifiers);
    void clearItems();
    ToolbarItem* makeItem(const QString& identifier, bool intoToolbar);
    void place(ToolbarItem* item);
    void performItem(ToolbarItem* item);

    QString m_identifier;
    IToolbarDelegate* m_delegate;
    IResponder* m_windowResponder = nullptr;
    QPointer<QToolBar> m_toolbar;
    QList<ToolbarItem*> m_items;
    bool m_allowsCustomization = true;
    bool m_autosaves = true;
    bool m_loaded = false;
    QPointer<QDialog> m_palette;
};

} // namespace platform
