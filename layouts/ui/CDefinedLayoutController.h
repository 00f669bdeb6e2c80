#pragma once

// The layout chooser: predefined layouts filtered by maker, category, paper
// size and search words, the user's custom layouts and the recently used
// ones, with the stock names and a preview of the selected sheet. It makes,
// duplicates, edits (in its own window, through the layout editor) and
// deletes custom layouts, and mails a layout's description.
//
// It is a window-modal sheet on a document window, where OK applies the
// chosen layout to the document, and a page of the new-document assistant
// (view(), setupFromAssistant(), getSelectedFormat(), btnOK()).

#include "layouts/LayoutChooserModel.h"
#include "layouts/ui/CEditorController.h"
#include "platform/notifications/ObserverToken.h"

#include <QDialog>

class CDocument;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class CDefinedLayoutController : public QDialog, private CEditorController::Delegate
{
    Q_OBJECT

public:
    explicit CDefinedLayoutController(QWidget* parent = nullptr);
    ~CDefinedLayoutController() override;

    // Opens the chooser as a sheet on the document's window; OK applies
    // the chosen layout to the document.
    static CDefinedLayoutController* openForDocument(CDocument& document, QWidget* window);

    void setupFromDocument(CDocument* document);
    void setupFromAssistant(const CTemplateFormat* layout);
    void selectPopups();
    void setPopups() { m_model.setPopups(); }
    static void setBusinessCards() { LayoutChooserModel::setBusinessCards(); }
    static void setFoldedBusinessCards() { LayoutChooserModel::setFoldedBusinessCards(); }
    static void setCDRBusinessCards() { LayoutChooserModel::setCDRBusinessCards(); }

    QWidget* view() const { return m_chooserView; }
    // Back to the chooser; 0 to 2 also show that tab; -2 keeps the size.
    void setLayoutMode(int mode);
    void close(int code);
    // The action of a double click in the tables (OK unless set).
    void setTablesDoubleClickAction(std::function<void()> action);

    // Actions.
    void btnOK();
    void btnCancel() { close(0); }
    void btnAddNew(bool fromPredefined);
    void btnDuplicate();
    void btnEdit();
    void btnDelete();
    void clearRecents();
    void sendPaperMail();
    void searchID(const QString& text);

    void startEditor(const CTemplateFormat& layout, bool createNew);
    void updateFilteredAll();
    std::optional<CTemplateFormat> getSelectedFormat() const { return m_model.getSelectedFormat(); }
    void updateNextButton();

    LayoutChooserModel& model() { return m_model; }
    CEditorController& editor() { return *m_editor; }
    QTabWidget* tabView() const { return m_tabView; }
    QTableView* tableView(LayoutChooserModel::Tab tab) const { return m_tables[tab]; }
    QLineEdit* searchField() const { return m_search; }
    QStackedWidget* stack() const { return m_stack; }
    QPushButton* button(const QString& objectName) const;
    QLabel* paperSizeTextField() const { return m_paperSizeTextField; }
    QComboBox* popup(LayoutChooserModel::Popup p) const { return m_popups[p]; }

private:
    void editorOK(bool contextInfo) override;
    void editorCancel() override;

    void buildView();
    void fillPopups();
    void reloadTable(LayoutChooserModel::Tab tab);
    void showSelection(LayoutChooserModel::Tab tab);
    void selectionChanged(LayoutChooserModel::Tab tab);
    void setModelsTextView();
    void setSplitViewPostion();
    void showButtons();
    void resizeKeepingTop(const QSize& size);
    void reportSave(bool saved);
    void showTab(LayoutChooserModel::Tab tab);

    LayoutChooserModel m_model;
    CDocument* m_document = nullptr;
    CEditorController* m_editor = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_chooserView = nullptr;
    QTabWidget* m_tabView = nullptr;
    QTableView* m_tables[3] = {};
    QStandardItemModel* m_rows[3] = {};
    QComboBox* m_popups[3] = {};
    QLineEdit* m_search = nullptr;
    QSplitter* m_selectionSplitView = nullptr;
    QPlainTextEdit* m_modelsTextView = nullptr;
    QLabel* m_paperSizeTextField = nullptr;
    QLabel* m_imageView = nullptr;
    std::map<QString, QPushButton*> m_buttons;
    std::function<void()> m_doubleClick;
    platform::ObserverToken m_nextButtonToken;
    bool m_wasSplitView = false;
    bool m_updating = false;
};
