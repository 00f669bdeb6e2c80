#pragma once

// The Preferences window: the application settings that have a control, on
// three pages (General, Fields, Printing) chosen from its toolbar. Controls
// write through at once; there is no OK or Cancel.
//
// The controller owns two settings of its own, "QVIgnorePrinterPageSize"
// (autoPageSize) and "QVAssistantStart" (assistantStart), written with their
// defaults when it is made. The pop-ups are bound to the keys
// "measurementUnits", "autosavingDelay", "preferredDefaultAddressSource"
// and the alternative-address check box to "allowAlternativeAddress", which
// read and write the environment.
//
// Main thread only.

#include "platform/kvc/PropertyHost.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QMainWindow;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace platform {
class ColorWellButton;
namespace kvc {
class ArrayController;
}
} // namespace platform

class CPreferencesController : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    static CPreferencesController* sharedPreferencesController();
    explicit CPreferencesController(QObject* parent = nullptr);
    ~CPreferencesController() override;

    // What the window asks of the open documents: their page setup done
    // again (the page-size setting changed), and their canvases redrawn.
    struct DocumentsHooks
    {
        std::function<void()> resetDocumentsPrintInfo;
        std::function<void()> validateDocumentsView;
    };
    static void setDocumentsHooks(DocumentsHooks hooks);

    bool autoPageSize() const { return m_bAutoPageSize; }
    bool assistantStart() const { return m_bStartWithAssistant; }

    // The toolbar's identifiers, in order; an unknown one gets no page.
    static QStringList toolbarItemIdentifiers();

    // Preferences… (Ctrl+,).
    Q_INVOKABLE void showWindow(QObject* sender = nullptr);
    QWidget* window();
    // Shows the page of the toolbar item with that tag (0 General, 1 Fields,
    // 2 Printing); the window's top edge stays where it is.
    void preferencesTabChange(int tag);
    int currentPage() const;
    // Page changes glide unless turned off (tests).
    void setAnimatesPageChanges(bool animates) { m_animates = animates; }

    // The controls' actions.
    void edgeSnapCheck(bool on);
    void centerSnapCheck(bool on);
    void autoPageSizeCheck(bool on);
    void assistantCheck(bool on);
    void convertToLinearAddressCheck(bool on);
    void orderFirstNameCheck(int row);
    void orderAddressMoreMatrix(int row);

    // The pop-ups' choices: {"id", "lname"} entries.
    static QVariantList measurementUnitsValues();
    static QVariantList autosavingDelayIntervals();
    static QVariantList preferredDefaultAddressSources();

    // Controls, for tests.
    QComboBox* measurementUnitsPopUp() const { return m_units; }
    QComboBox* autosavingDelayPopUp() const { return m_autosave; }
    QComboBox* addressSourcePopUp() const { return m_addressSource; }
    QAbstractButton* autoPageSizeCheckBox() const { return m_autoPageSizeCheck; }
    QAbstractButton* updateCheckBox() const { return m_updateCheck; }
    platform::ColorWellButton* lockedColorWell() const { return m_lockedWell; }
    platform::ColorWellButton* unlockedColorWell() const { return m_unlockedWell; }
    QToolBar* toolbar() const { return m_toolbar; }

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildGeneralPage();
    QWidget* buildFieldsPage();
    QWidget* buildPrintingPage();
    void windowWillClose();
    int pageHeight(int index) const;

    bool m_bEdgeSnap = true;
    bool m_bCenterSnap = false;
    bool m_bAutoPageSize = false;
    bool m_bStartWithAssistant = true;
    bool m_animates = true;

    QPointer<QMainWindow> m_window;
    QToolBar* m_toolbar = nullptr;
    QStackedWidget* m_pages = nullptr;
    QComboBox* m_units = nullptr;
    QComboBox* m_autosave = nullptr;
    QComboBox* m_addressSource = nullptr;
    QAbstractButton* m_autoPageSizeCheck = nullptr;
    QAbstractButton* m_updateCheck = nullptr;
    platform::ColorWellButton* m_lockedWell = nullptr;
    platform::ColorWellButton* m_unlockedWell = nullptr;
    platform::kvc::ArrayController* m_unitsValues = nullptr;
    platform::kvc::ArrayController* m_autosaveValues = nullptr;
    platform::kvc::ArrayController* m_addressSourceValues = nullptr;
};
