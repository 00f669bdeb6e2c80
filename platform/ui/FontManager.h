#pragma once

// The font manager and the one font panel of the application.
//
// The panel is a non-modal font chooser in a tool window, without buttons.
// Whoever edits text tells the manager the selected font (setSelectedFont),
// which the panel then shows without sending anything. When the user changes
// the font in the panel, the manager keeps that change as a delta of one kind
// (family, size or traits) and sends "changeFont:" along the command chain
// with itself as sender; the receiver calls convertFont() on each font it
// holds, so that choosing a size keeps every family of a mixed selection and
// choosing a family keeps every size. addFontTrait() (the Bold and Italic
// items, by tag) sends the same command with a trait delta: the trait on,
// or off when the selected font has it and is not one of several.

#include <QFont>
#include <QObject>
#include <QPointer>

namespace platform {

class ActionRouter;
class FontPanel;

class FontManager : public QObject
{
    Q_OBJECT

public:
    // What the last change of the panel or of addFontTrait() was.
    enum class Change
    {
        None,
        Family,
        Size,
        Traits,
        AddTrait,
    };
    // The traits of addFontTrait(), told apart by the item's tag.
    enum Trait
    {
        ItalicTrait = 1,
        BoldTrait = 2,
    };

    // A router of null means the shared one (looked up when a change is sent).
    explicit FontManager(ActionRouter* router = nullptr, QObject* parent = nullptr);
    ~FontManager() override;

    // The process-wide manager, made on first use.
    static FontManager* sharedFontManager();

    QFont selectedFont() const { return m_selectedFont; }
    // The font of the current selection; the panel shows it. Emits nothing.
    // isMultiple tells that the selection holds several fonts.
    void setSelectedFont(const QFont& font, bool isMultiple = false);
    bool isMultiple() const { return m_isMultiple; }

    // The font with the last change applied: the new family (size and
    // traits kept), the new size, the changed traits, or the added trait.
    // Without a change the font itself.
    QFont convertFont(const QFont& font) const;
    Change lastChange() const { return m_change; }

    // The panel (shown on first orderFrontFontPanel()).
    FontPanel* panel() const { return m_panel; }
    bool isFontPanelVisible() const;
    // Shows the panel (Format > Font > "Show Fonts").
    Q_INVOKABLE void orderFrontFontPanel(QObject* sender = nullptr);
    void closeFontPanel();
    // Shows the panel when hidden, hides it when shown (Window > "Fonts").
    void toggleFontPanel();

    // Adds the trait of the sender's tag (1 italic, 2 bold; other tags do
    // nothing) and sends "changeFont:".
    Q_INVOKABLE void addFontTrait(QObject* sender);

    // Records what changed from the shown font to this one and sends
    // "changeFont:"; the panel calls it, tests may too.
    void panelChangedFont(const QFont& font);

private:
    void send();

    QPointer<ActionRouter> m_router;
    bool m_useSharedRouter;
    FontPanel* m_panel;
    QFont m_selectedFont;
    QFont m_panelFont;
    bool m_isMultiple = false;
    Change m_change = Change::None;
    int m_addedTrait = 0;
    // Whether addFontTrait() puts the trait on (or takes it off a
    // selection that has it throughout).
    bool m_traitOn = true;
    bool m_boldChanged = false;
    bool m_italicChanged = false;
};

} // namespace platform
