#pragma once

// The clip-art browser of the side panel: a category pop-up (smart shapes,
// the categories of the clip-art library, the search result), a search field
// and the picture catalog of the chosen item.
//
// Pop-up items: 0 "Smart Shapes", 1 a separator, 2 … n + 1 the categories in
// the order of the category list (their titles), a separator, and last
// "Search Result". Without category indexes the items between are the
// sub-folders of "ClipArt/Images". The shown pane is stored as the
// environment's "QVClipartViewItemId", the last category under
// "ClipArtCategoryIndex" (its position in the category list).

#include "catalogs/CCSwishIndexer.h"
#include "catalogs/ClipartCategories.h"

#include <QVariantList>
#include <QWidget>
#include <memory>

class CCPictCatalog;
class CCSearchField;
class CCScrollViewWithText;
class QComboBox;
class QLabel;
class QPushButton;

class CCPictBrowserView : public QWidget
{
    Q_OBJECT

public:
    // Pane identifiers.
    static inline const QString kClipartPane = QStringLiteral("clipart");
    static inline const QString kSmartShapesPane = QStringLiteral("smart shapes");
    static inline const QString kPostArtPane = QStringLiteral("postart");

    explicit CCPictBrowserView(QWidget* parent = nullptr);
    ~CCPictBrowserView() override;

    // Builds the pop-up and shows the initial pane.
    void fillCategoryPopup();
    // The pop-up's action: shows what the selected item names.
    void categoryPopup();
    QComboBox* getCategoryPopup() const { return _categoryPopup; }
    CCSearchField* searchField() const { return _searchTextField; }
    CCPictCatalog* pictCatalog() const { return _pictCatalog; }
    CCScrollViewWithText* scrollView() const { return _scrollView; }

    void selectCategoryPopupWithIdentifier(const QString& identifier);
    QString identifierOfCategoryPopup() const;

    void chooseBasicShapes();
    void choosePostArtCategory();
    void chooseClipArtCategory();
    // Runs the last search again; without one the catalog is emptied.
    void chooseSearchResult();
    // The keyword search of the field's text: the pictures found under
    // "Search Result". An empty text changes nothing in the grid but is
    // remembered as the last search.
    void searchText();
    // The field's internet mode: the words go to the web's image search in
    // the browser, then the field returns to the collection and searches it
    // for the same words.
    void searchInternet();
    // The pictures of the query (its own results, then the widened query's).
    QVariantList pathsForKeywords(const QString& query);
    const QString& lastSearch() const { return _searchString; }
    void selectClipartCategory();
    // The category list, read once.
    const QVariantList& getClipArtCategoriesList();
    void resetControls();
    void prepareMatrixWithSender(QObject* sender);

    // How often category index files were read (each once).
    const catalog::ClipartCategoryCache& categoryCache() const { return _categoryIndex; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int categoryOffsetOfIndex(int popupIndex) const;
    int searchResultIndex() const;

    QComboBox* _categoryPopup = nullptr;
    CCPictCatalog* _pictCatalog = nullptr;
    CCSearchField* _searchTextField = nullptr;
    CCScrollViewWithText* _scrollView = nullptr;
    QLabel* _searchCaption = nullptr;
    QPushButton* _internetSearchNext = nullptr;
    QPushButton* _internetSearchPrev = nullptr;
    QWidget* _controlsBox = nullptr;
    QWidget* _popupsBox = nullptr;
    int m_width = 0;
    int m_height = 0;
    catalog::ClipartCategoryCache _categoryIndex;
    QVariantList m_categories;
    bool m_categoriesRead = false;
    // Names of the sub-folders listed when there are no category indexes.
    QStringList m_folderNames;
    std::unique_ptr<catalog::CCSwishIndexer> _swishIndex;
    QString _searchString;
    bool _isInternetSearch = false;
};
