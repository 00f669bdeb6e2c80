/*
 * Connects a category pop-up, a search field and a picture grid. The constructor leaves the pop-up
 * empty, so fillCategoryPopup() has to run before a category can be shown. A choice then passes
 * through categoryPopup(), which resets the search field and calls the matching choose method, and
 * that method loads records and a base folder into the catalog. Searches take the same last step
 * and move the pop-up to its final row. The last search text, the folder names and the stored pane
 * and category carry state between these calls.
 */
#include "catalogs/ui/CCPictBrowserView.h"

#include "environment/CCEnvironment.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCScrollViewWithText.h"
#include "catalogs/ui/CCSearchField.h"
#include "platform/ui/ActionRouter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Holds a position in the category or folder list, not a pop-up row, so the first category is
// stored as 0 although it sits at row 2.
const QString kCategoryIndexKey = QStringLiteral("ClipArtCategoryIndex");

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace

CCPictBrowserView::CCPictBrowserView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    _popupsBox = new QWidget(this);
    auto* popups = new QHBoxLayout(_popupsBox);
    popups->setContentsMargins(0, 0, 0, 0);
    _categoryPopup = new QComboBox(_popupsBox);
    _categoryPopup->setObjectName(QStringLiteral("categoryPopup"));
    _categoryPopup->setToolTip(cc("Choose the category of clipart images"));
    // With this policy the width follows the minimum length set below instead of the longest
    // title, so a long category name does not widen the panel.
    _categoryPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _categoryPopup->setMinimumContentsLength(12);
    popups->addWidget(_categoryPopup, 1);
    layout->addWidget(_popupsBox);

    _controlsBox = new QWidget(this);
    auto* controls = new QHBoxLayout(_controlsBox);
    controls->setContentsMargins(0, 0, 0, 0);
    _searchCaption = new QLabel(cc("Search") + QLatin1Char(':'), _controlsBox);
    _searchTextField = new CCSearchField(_controlsBox);
    _searchTextField->setObjectName(QStringLiteral("searchField"));
    _searchTextField->setToolTip(cc("Search images in clipart"));
    _searchCaption->setBuddy(_searchTextField);
    _internetSearchPrev = new QPushButton(QStringLiteral("\u2039"), _controlsBox);
    _internetSearchPrev->setToolTip(cc("Show the previous page"));
    _internetSearchNext = new QPushButton(QStringLiteral("\u203A"), _controlsBox);
    _internetSearchNext->setToolTip(cc("Show the next page"));
    _internetSearchPrev->hide();
    _internetSearchNext->hide();
    controls->addWidget(_searchCaption);
    controls->addWidget(_searchTextField, 1);
    controls->addWidget(_internetSearchPrev);
    controls->addWidget(_internetSearchNext);
    layout->addWidget(_controlsBox);

    _scrollView = new CCScrollViewWithText(this);
    _pictCatalog = new CCPictCatalog;
    _scrollView->setWidget(_pictCatalog);
    _scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _pictCatalog->setScrollView(_scrollView);
    _scrollView->setDrawEmptyString(false);
    layout->addWidget(_scrollView, 1);
    // The grid is fitted again when the viewport itself changes size, which can happen without a
    // resize of this widget, for example when a scroll bar appears.
    connect(_scrollView, &CCScrollViewWithText::viewportResized, this,
            [this](const QSize& oldSize, const QSize& newSize) {
                _pictCatalog->fitMatrixWithSize(newSize, oldSize, true);
            });

    // activated is emitted for a user's choice and not for setCurrentIndex(). That lets
    // searchText() move the pop-up to the search result without running categoryPopup(), which
    // would clear the field. Code that selects a row and wants its content has to call
    // categoryPopup() itself.
    connect(_categoryPopup, &QComboBox::activated, this, [this] { categoryPopup(); });
    // The two search modes are handled here; another action name goes to the router with the field
    // as its sender.
    connect(_searchTextField, &CCSearchField::searchPerformed, this,
            [this](const QByteArray& action, const QString&) {
                if (action == CCSearchFieldCell::kCollectionAction)
                    searchText();
                else if (action == CCSearchFieldCell::kInternetAction)
                    searchInternet();
                else
                    platform::ActionRouter::shared()->perform(action, _searchTextField);
            });
    // The pointer may be null, and pathsForKeywords() then finds nothing.
    _swishIndex = catalog::CCSwishIndexer::initWithIndex(CCEnvironment().clipArtIndexPath());
}

CCPictBrowserView::~CCPictBrowserView() = default;

void CCPictBrowserView::searchInternet()
{
    CCEnvironment::gotoGoogleImageSearch(_searchTextField->text());
    // Back to the collection: changing the mode runs its search of the text.
    _searchTextField->searchCell().switchToCollection();
}

const QVariantList& CCPictBrowserView::getClipArtCategoriesList()
{
    // A separate flag marks the list as read, so an empty result is kept too and the file is not
    // read again at each call.
    if (!m_categoriesRead) {
        m_categoriesRead = true;
        m_categories = catalog::clipArtCategoriesList(CCEnvironment().clipArtCategoriesIndexPath());
    }
    return m_categories;
}

void CCPictBrowserView::fillCategoryPopup()
{
    // Clearing and adding items changes the current row several times. Signals stay blocked until
    // the final row is set, and categoryPopup() then loads the content once.
    QSignalBlocker blocker(_categoryPopup);
    _categoryPopup->clear();
    _categoryPopup->addItem(cc("Smart Shapes"), kSmartShapesPane);
    _categoryPopup->insertSeparator(1);

    const QVariantList& categories = getClipArtCategoriesList();
    // The names are kept only for the case without categories; chooseClipArtCategory() uses them
    // to turn a row back into a folder.
    m_folderNames.clear();
    if (!categories.isEmpty()) {
        for (const QVariant& entry : categories)
            _categoryPopup->addItem(entry.toMap().value(QStringLiteral("catTitle")).toString());
    } else {
        m_folderNames = QDir(CCEnvironment::clipArtPath())
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& folder : m_folderNames)
            _categoryPopup->addItem(folder);
    }
    // Three categories give rows 2 to 4, a separator at 5 and the search result at 6. With neither
    // categories nor folders the count is still 2, so no second separator is added and the search
    // result is row 2.
    if (_categoryPopup->count() > 2)
        _categoryPopup->insertSeparator(_categoryPopup->count());
    // This row has to exist before a row is selected below, because the restored row is worked out
    // from the full item count.
    _categoryPopup->addItem(cc("Search Result"));

    const QString pane = CCEnvironment::clipartViewItemId();
    // A stored pane without an item in the pop-up falls through to the stored clip-art category.
    if (pane == kSmartShapesPane)
        _categoryPopup->setCurrentIndex(0);
    else if (pane == kPostArtPane && _categoryPopup->findData(kPostArtPane) >= 0)
        _categoryPopup->setCurrentIndex(_categoryPopup->findData(kPostArtPane));
    else
        selectClipartCategory();
    blocker.unblock();
    categoryPopup();
}

int CCPictBrowserView::searchResultIndex() const
{
    // Relies on the search result being the last item added; an item appended after it would be
    // taken for the search result.
    return _categoryPopup->count() - 1;
}

int CCPictBrowserView::categoryOffsetOfIndex(int popupIndex) const
{
    // Skips "Smart Shapes" and its separator: row 2 gives 0, while rows 0 and 1 give -2 and -1.
    // Callers must check the range before using the result as an index.
    return popupIndex - 2;
}

void CCPictBrowserView::resetControls()
{
    _searchTextField->setDoubleValue(0);
    // The text is emptied before the mode changes, because a change of mode runs a search; without
    // text that search leaves the grid as it is.
    _searchTextField->clear();
    _searchTextField->searchCell().setLength(0);
    _searchTextField->searchCell().switchToCollection();
    _isInternetSearch = false;
    update();
}

void CCPictBrowserView::categoryPopup()
{
    // Must come before the choice is carried out, since chooseSearchResult() puts the last search
    // text back into the field.
    resetControls();
    const int index = _categoryPopup->currentIndex();
    const QString data = _categoryPopup->itemData(index).toString();
    if (data == kSmartShapesPane) {
        chooseBasicShapes();
        CCEnvironment::setClipartViewItemId(kSmartShapesPane);
    } else if (data == kPostArtPane) {
        choosePostArtCategory();
        CCEnvironment::setClipartViewItemId(kPostArtPane);
    } else if (index == searchResultIndex()) {
        // The pane identifier is not stored for a search result, so the next fill of the pop-up
        // returns to the pane stored before it.
        chooseSearchResult();
    } else {
        chooseClipArtCategory();
        CCEnvironment::setClipartViewItemId(kClipartPane);
    }
}

void CCPictBrowserView::chooseBasicShapes()
{
    const QString folder = CCEnvironment::basicShapePath();
    // Without the folder the grid keeps its previous pictures and action.
    if (!QDir(folder).exists())
        return;
    _pictCatalog->changeBySearch(catalog::pictureRecordsInFolder(folder), folder);
    // The action differs from the other panes, so it has to be set again at each change of pane.
    _pictCatalog->setAction(QByteArrayLiteral("replaceBasicShape:"));
    _scrollView->verticalScrollBar()->setValue(0);
}

void CCPictBrowserView::choosePostArtCategory()
{
    const QString folder = CCEnvironment::postArtPath();
    if (!QDir(folder).exists())
        return;
    QVariantList records;
    for (const QVariant& entry : catalog::pictureRecordsInFolder(folder)) {
        QVariantMap record = entry.toMap();
        // The name may be an alias. An entry whose target is not an existing file is left out,
        // while a kept record still carries its unresolved name.
        const QString resolved = CCEnvironment::resolvedPathForAlias(
            QDir(folder).filePath(record.value(QStringLiteral("name")).toString()));
        if (!QFileInfo(resolved).isFile())
            continue;
        records.append(record);
    }
    _pictCatalog->changeBySearch(records, folder);
    _pictCatalog->setAction(QByteArrayLiteral("replaceImage:"));
    _scrollView->verticalScrollBar()->setValue(0);
}

void CCPictBrowserView::chooseClipArtCategory()
{
    const int offset = categoryOffsetOfIndex(_categoryPopup->currentIndex());
    const QVariantList& categories = getClipArtCategoriesList();
    if (!categories.isEmpty()) {
        // Also stops at separators: with three categories the one at row 5 gives offset 3, which
        // is past the end.
        if (offset < 0 || offset >= categories.size())
            return;
        const QString name = categories.at(offset).toMap().value(QStringLiteral("catName")).toString();
        // The values come through the cache, keyed here by the index path and the category's
        // "catName"; the pop-up shows "catTitle" instead.
        const QVariantList values =
            _categoryIndex.values(CCEnvironment().clipArtCategoriesIndexPath(), name);
        _pictCatalog->changeBySearch(values, CCEnvironment::clipArtPath());
    } else {
        // A library without indexes: the pictures of the chosen folder.
        if (offset < 0 || offset >= m_folderNames.size())
            return;
        const QString folder = QDir(CCEnvironment::clipArtPath()).filePath(m_folderNames.at(offset));
        QVariantList records;
        for (const QVariant& entry : catalog::pictureRecordsInFolder(folder)) {
            QVariantMap record = entry.toMap();
            // The catalog gets the clip-art folder as its base, so the name has to include the
            // sub-folder: "a.png" in "Nature" becomes "Nature/a.png".
            const QString name = m_folderNames.at(offset) + QLatin1Char('/') +
                                 record.value(QStringLiteral("name")).toString();
            record.insert(QStringLiteral("name"), name);
            records.append(record);
        }
        _pictCatalog->changeBySearch(records, CCEnvironment::clipArtPath());
    }
    _scrollView->verticalScrollBar()->setValue(0);
    // Reached only with an offset in range, so a row that names no category does not overwrite the
    // stored one.
    defaults().setInteger(offset, kCategoryIndexKey);
    _pictCatalog->setAction(QByteArrayLiteral("replaceImage:"));
}

void CCPictBrowserView::chooseSearchResult()
{
    if (!_searchString.isEmpty()) {
        // searchText() reads its query from the field, which categoryPopup() has just cleared.
        _searchTextField->setText(_searchString);
        searchText();
        return;
    }
    _pictCatalog->changeBySearch({}, CCEnvironment::clipArtPath());
    _pictCatalog->setAction(QByteArrayLiteral("replaceImage:"));
}

QVariantList CCPictBrowserView::pathsForKeywords(const QString& query)
{
    return _swishIndex ? _swishIndex->pathsForKeywords(query) : QVariantList();
}

void CCPictBrowserView::searchText()
{
    const QString text = _searchTextField->text();
    if (!text.isEmpty()) {
        _searchTextField->setDoubleValue(0);
        // The query is lower-cased for the index alone; the field and the remembered search keep
        // the text as typed.
        _pictCatalog->changeBySearch(pathsForKeywords(text.toLower()), CCEnvironment::clipArtPath());
        _categoryPopup->setCurrentIndex(searchResultIndex());
        _pictCatalog->setAction(QByteArrayLiteral("replaceImage:"));
        _scrollView->verticalScrollBar()->setValue(0);
    }
    _searchTextField->setFocus();
    // Empty text is remembered too, so choosing "Search Result" afterwards empties the grid
    // instead of repeating an older search.
    _searchString = text;
    _isInternetSearch = false;
    _internetSearchNext->hide();
    _internetSearchPrev->hide();
}

void CCPictBrowserView::selectClipartCategory()
{
    const QVariantList& categories = getClipArtCategoriesList();
    int index = 0;
    if (!categories.isEmpty()) {
        if (_categoryPopup->count() > 2) {
            const QVariant stored = defaults().objectForKey(kCategoryIndexKey);
            // Stays empty when nothing usable is stored, which keeps that case distinct from a
            // stored 0, the first category.
            std::optional<qint64> value;
            if (stored.isValid() && !stored.isNull() && stored.canConvert<qint64>())
                value = platform::UserDefaults::integerValue(stored);
            index = catalog::restoredCategoryPopupIndex(value, _categoryPopup->count(),
                                                         int(categories.size()));
        }
    } else {
        // The folder case does not consult the stored position. "Nature" at position 4 selects row
        // 6, and without that folder row 0, "Smart Shapes", is selected.
        const qsizetype nature = m_folderNames.indexOf(QStringLiteral("Nature"));
        index = nature >= 0 ? int(nature) + 2 : 0;
    }
    _categoryPopup->setCurrentIndex(index);
}

void CCPictBrowserView::selectCategoryPopupWithIdentifier(const QString& identifier)
{
    if (identifier == kSmartShapesPane || identifier == kPostArtPane) {
        const int index = _categoryPopup->findData(identifier);
        // An identifier without an item leaves the current row, whose content is then loaded again
        // below.
        if (index >= 0)
            _categoryPopup->setCurrentIndex(index);
    } else {
        selectClipartCategory();
    }
    categoryPopup();
}

QString CCPictBrowserView::identifierOfCategoryPopup() const
{
    const QString data = _categoryPopup->currentData().toString();
    if (data == kSmartShapesPane || data == kPostArtPane)
        return data;
    // Categories, folders and the search result carry no identifier of their own and are reported
    // as clip art.
    return kClipartPane;
}

void CCPictBrowserView::prepareMatrixWithSender(QObject* sender)
{
    _pictCatalog->prepareMatrixWithSender(sender);
}

void CCPictBrowserView::resizeEvent(QResizeEvent* event)
{
    m_width = event->size().width();
    m_height = event->size().height();
    QWidget::resizeEvent(event);
    // Fits the grid to the viewport, not to this widget, whose size also includes the pop-up, the
    // search row and the margins. No old size is passed here.
    _pictCatalog->fitMatrixWithSize(_scrollView->viewport()->size(), QSizeF(), false);
}
