#pragma once

// The one floating "Properties" panel of the application: the properties of
// the objects selected in the front document window, in six sheets
// (Document, Geometry, Fill & Shadow, Image, Text, Alignment) chosen by the
// panel's toolbar or the Window > Inspector menu.
//
// No control talks to a document: every control is bound through a key
// path from the application context to the front window's selection
// controllers or to the window's controller, so the panel follows the
// window in front and shows no selection when there is none.
//
// The base class holds the machinery (the single instance, the sheets, the
// toolbar, visibility and its settings, the observers that re-lay out the
// panel and keep the limits current); the product supplies the factory
// (setNewInstanse) and the layout rule (resizeWindowAndSetSubviews).
//
// The window is a tool window made on first use (setVisible, toggleVisible,
// changeSheet); until then isVisible() is false and no control exists. Its
// frame is kept under "Properties"; the settings "QVPropertiesWindowVisible"
// and "QVPropertiesSelectedSheet" remember visibility and sheet across
// starts (saveDefaults at quit, applyDefaults when the first document
// window shows).
//
// Undo and redo while the panel has the focus reach the front document: the
// command router walks on to the front window when the focus is in a panel.
//
// Main thread only.

#include "platform/kvc/PropertyHost.h"
#include "text/ui/IInspectorColorState.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace platform {
class ColorWell;
}
namespace platform::kvc {
class ArrayController;
class KeyPathObserver;
} // namespace platform::kvc

class InspectorController : public platform::kvc::PropertyHost, public IInspectorColorState
{
    Q_OBJECT

public:
    ~InspectorController() override;

    // The single panel of the process, made on the first call through
    // newInstanse() and kept until the process ends.
    static InspectorController* shared();
    // The factory of the instance: the product registers its own. Without
    // one newInstanse() raises NotCorrectSubclassing.
    using Factory = std::function<std::unique_ptr<InspectorController>()>;
    static void setNewInstanse(Factory factory);
    static std::unique_ptr<InspectorController> newInstanse();

    // The sheet table: six entries with "identifier", "displayName",
    // "iamgesName" and "tag", in toolbar and menu order.
    static const QVariantList& sheets();
    // Stores the defaults of the two settings when they are absent or not
    // usable (an identifier that is no sheet's).
    static void initialize();
    static QString frameName() { return QStringLiteral("Properties"); }
    static QString visibleKey() { return QStringLiteral("QVPropertiesWindowVisible"); }
    static QString selectedSheetKey() { return QStringLiteral("QVPropertiesSelectedSheet"); }

    // The sheets, one of them always selected.
    platform::kvc::ArrayController* sheetsController() const { return m_sheetsContr; }
    QVariantMap selectedSheet() const;
    QString selectedSheetIdentifier() const;

    // ---- Window and visibility ---------------------------------------------------------
    bool isWindowLoaded() const { return m_window != nullptr; }
    // The panel's window, made (and its controls bound) on first use.
    QWidget* window();
    QToolBar* toolbar() const { return m_toolbar; }
    bool isVisible() const;
    void setVisible(bool visible);
    void toggleVisible();
    void applyDefaults();
    void saveDefaults();

    // ---- Sheets and menu -----------------------------------------------------------------
    // Shows the panel; a toolbar action selects the sheet of its identifier
    // (its data), a menu item the sheet of its tag (property "tag"); other
    // senders select nothing.
    Q_INVOKABLE void changeSheet(QObject* sender);
    // Always true; a "changeSheet:" item is checked when the panel is
    // visible and shows the item's sheet.
    bool validateMenuItem(QAction* item) const;
    // Validates the menu's sheet items before it shows.
    void attachSheetMenu(QMenu* menu);

    // ---- Panes ----------------------------------------------------------------------------
    // A pane by its name ("_geometryView"); null before the window exists.
    QWidget* pane(const QString& name) const;
    // The panes shown now, top to bottom, and their left margin.
    QList<QWidget*> shownPanes() const { return m_shownPanes; }
    int paneMargin() const { return m_paneMargin; }
    // Chooses the panes of the selected sheet and sizes the panel; the base
    // raises NotCorrectSubclassing.
    virtual void resizeWindowAndSetSubviews();

    // ---- Colour wells -------------------------------------------------------------------
    bool isActiveColor() const override;
    bool isActiveTextColor() const override;
    // The wells asked by isActiveColor, in the order asked, and the text's.
    void setColorWells(const std::vector<platform::ColorWell*>& wells, platform::ColorWell* textWell);

    // ---- Actions of the panel's buttons -----------------------------------------
    // An open panel on the front document window for the picture fill; a
    // chosen file that gives a picture becomes the fill of the selection.
    void fillImageBrowseButton();
    void fillImageOpenPanelDidEnd(int returnCode, const QString& path);
    // The same for a custom mask: the chosen picture goes to the custom-mask
    // well, which then masks the selection with it.
    void imageMaskBrowseButton();
    void imageMaskOpenPanelDidEnd(int returnCode, const QString& path);
    // The custom-mask well's picture masks the selection.
    void imageMaskViewAction();
    // The mask chosen in the catalog masks the selection.
    void imageMaskCatalogAction();
    // Shows the font panel, or closes it when it shows.
    void showFontsButton();
    // A button's command: the panel's own, else along the responder chain
    // (the front window's controller takes "openPhotosImagePathesSelect:").
    void performAction(const QByteArray& command, QObject* sender);

    // The shell's links at start-up: the shared panel answers the colour
    // state and appears when the first document window comes to the front.
    static void install();

protected:
    InspectorController();

    // Builds the panes and binds the controls (the window exists already).
    virtual void awakeFromNib();
    // Observer dispatch: a change at one of the observed key paths of the
    // application context. Answers whether a rule took it.
    virtual bool observeKeyPath(const QString& keyPath);
    // Observes a key path of the application context (observeKeyPath hears
    // of its changes).
    void observe(const QString& keyPath);

    // Places the panes top to bottom with 8 points between them and above
    // and below, `margin` from the left edge, and sizes the panel to them
    // keeping its top-left corner.
    void setSubviews(const QList<QWidget*>& panes, int margin);
    void addPane(QWidget* pane);
    // The application context, root of every binding.
    QObject* bindingRoot() const;
    // The object of the settings keys of the panes.
    QObject* settingsHost() const { return m_settings; }
    QVariantList selectionList(const QString& keyPath) const;

    const platform::kvc::PropertyTable& propertyTable() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();
    void buildToolbar();
    void sheetSelectionChanged();
    void updateSizeLimits(bool width);
    // Only the filling types the selection offers can be chosen.
    void updateFillTypes();
    // The line-pattern pop-up shows each dash pattern.
    void updateLinePatternPreviews();
    // The catalog or the custom-mask well shows the selection's mask.
    void updateMaskDisplay();
    // The scale of constrained barcodes stays within their module widths.
    void updateBarcodeScaleLimits();
    // An open panel as a sheet of the front document window.
    void beginOpenPanel(void (InspectorController::*didEnd)(int, const QString&));
    void connectActionButtons(QWidget* pane);
    void watchReturn(QLineEdit* field);
    void returnToDocument();

    platform::kvc::ArrayController* m_sheetsContr;
    QPointer<QWidget> m_window;
    QToolBar* m_toolbar = nullptr;
    QActionGroup* m_toolbarGroup = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QHash<QString, QWidget*> m_panes;
    QList<QWidget*> m_shownPanes;
    int m_paneMargin = 8;
    std::vector<platform::kvc::KeyPathObserver*> m_observers;
    QObject* m_settings = nullptr;
    std::vector<QPointer<platform::ColorWell>> m_colorWells;
    QPointer<platform::ColorWell> m_textColorWell;
    bool m_wasVisible = false;
};
