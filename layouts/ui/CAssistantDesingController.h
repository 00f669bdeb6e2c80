#pragma once

// The design page of the new-document assistant: the tree of template
// categories on the left, the grid of template previews on the right. It
// tells the assistant which template is chosen and what kind of card it is,
// and remembers the last category ("QVRecentDesignCategory"), the last
// template clicked ("CurrentDesignRow", "CurrentDesignColumn") and the split
// ("QVAssistantSplitPosition").
//
// Selecting a category is refused until the assistant allows it
// (setFirst(false)), so building and expanding the tree selects nothing.
// Every change posts "UpdateNextButton".

#include "layouts/TemplateCategories.h"
#include "layouts/ui/CTemplateCell.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class CTemplateCategoryCell;
class CTemplateView;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

class CAssistantDesingController : public QWidget
{
    Q_OBJECT

public:
    // The tree of the run (TemplateCategories::shared()) unless one is given.
    explicit CAssistantDesingController(const TemplateCategories* categories = nullptr,
                                        QWidget* parent = nullptr);
    ~CAssistantDesingController() override;

    void setFirst(bool first);
    bool isFirst() const { return m_first; }
    // Shows the category (the first node of that identifier; "All" when
    // none has it); an empty identifier does nothing.
    void selectCategoryWithName(const QString& categoryID);
    // The identifier of the selected category; empty when none.
    QString selectedCategory() const;
    // Selects the template last clicked, when both numbers are stored.
    void selectRecentDesing();

    bool isDesignSelected() const;
    QString getCurrentDocPath() const;
    QImage getCurrentImageName() const;
    bool isFoldedDesignChosen() const;
    bool isFoldedDesignVertical() const;
    bool isBCDRDesignChosen() const;

    void saveSplitPosition();
    // Puts the pane widths back from "QVAssistantSplitPosition".
    void restoreSplitPosition();
    // The widths to restore from that dictionary; none unless both are
    // numbers.
    static std::optional<std::pair<int, int>> restoredSplit(const QVariantMap& stored);
    void clearTemplateMatrix();

    // The user's folder in the file manager, when "My Templates" is the
    // selected category.
    void openMyTemplatesFolder();
    // How a folder is shown (the desktop's file manager by default; tests
    // replace it).
    using FolderOpener = std::function<void(const QString& folder)>;
    static void setFolderOpener(FolderOpener opener);
    static void showFolder(const QString& folder);

    CTemplateView* templateView() const { return m_designTemplatesMatrix; }
    QTreeView* outlineView() const { return m_designOutlineView; }
    QSplitter* splitView() const { return m_splitView; }
    const TemplateCategories& categories() const { return *m_categories; }

signals:
    // A double click on a template: the assistant's Finish.
    void templateDoubleClicked();

private:
    void loadOutline();
    void appendNode(QStandardItem* parent, const TemplateCategories::Node& node);
    void outlineViewSelectionDidChange();
    void outlineViewItemDidCollapse(const QModelIndex& index);
    void categoryChanged(const QString& categoryID);
    QModelIndex findIndex(const QString& categoryID) const;

    const TemplateCategories* m_categories;
    QSplitter* m_splitView = nullptr;
    QTreeView* m_designOutlineView = nullptr;
    QStandardItemModel* m_outlineModel = nullptr;
    CTemplateCategoryCell* m_categoryCell = nullptr;
    CTemplateView* m_designTemplatesMatrix = nullptr;
    bool m_first = true;
};
