/*
 * Gives photo library browsers a scrolling catalog that is refitted when the viewport or the
 * widget changes size. The catalog must not be null, as the constructor already uses it. Derived
 * classes call loadPictures() to fill the album pop-up and catalogChanged() after the catalog's
 * contents change.
 */
#include "catalogs/ui/CCLibraryBrowserView.h"

#include "catalogs/ui/CCLibraryCatalog.h"
#include "catalogs/ui/CCScrollViewWithText.h"
#include "platform/defaults/UserDefaults.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

CCLibraryBrowserView::CCLibraryBrowserView(CCLibraryCatalog* catalog, QWidget* parent)
    : QWidget(parent), m_pictCatalog(catalog)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The album pop-up of the browser itself; the pane's source menu chooses
    // the albums, so it stays hidden.
    m_categoryPopup = new QComboBox(this);
    m_categoryPopup->hide();
    layout->addWidget(m_categoryPopup);
    m_scrollView = new CCScrollViewWithText(this);
    m_scrollView->setWidget(m_pictCatalog);
    m_scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pictCatalog->setScrollView(m_scrollView);
    layout->addWidget(m_scrollView, 1);
    connect(m_scrollView, &CCScrollViewWithText::viewportResized, this,
            [this](const QSize& oldSize, const QSize& newSize) {
                m_pictCatalog->fitMatrixWithSize(newSize, oldSize, true);
            });
    // Comes last because it uses both the scroll view and the catalog; it sets the empty text for
    // whatever the catalog holds at the start.
    catalogChanged();
}

CCLibraryBrowserView::~CCLibraryBrowserView() = default;

void CCLibraryBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Refits to the viewport rather than to this widget, whose size also includes any visible
    // scroll bars.
    m_pictCatalog->fitMatrixWithSize(m_scrollView->viewport()->size(), QSizeF(), false);
}

void CCLibraryBrowserView::catalogChanged()
{
    m_scrollView->setDrawEmptyString(m_pictCatalog->imagesCount() == 0);
    m_scrollView->viewport()->update();
}

bool CCLibraryBrowserView::loadPictures(const QStringList& albumNames, const QString& recentKey)
{
    if (_bLoaded)
        return false;
    // From here on further calls return early, so later album names or another key change nothing.
    _bLoaded = true;
    m_categoryPopup->clear();
    // This entry takes index 0, so the albums start at 1 and the default index of 1 means the
    // first album.
    m_categoryPopup->addItem(QStringLiteral("-"));
    m_categoryPopup->addItems(albumNames);
    // With no albums the setting is not read and "-" stays selected.
    if (m_categoryPopup->count() > 1) {
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        const QVariant stored = defaults.objectForKey(recentKey);
        const qint64 index = stored.isValid() ? platform::UserDefaults::integerValue(stored) : 1;
        // Clamped as a 64-bit value before the cast, so a huge stored number cannot wrap. With
        // three albums the count is 4: a stored 9 selects 3, and a stored -2 selects 0.
        m_categoryPopup->setCurrentIndex(
            int(std::clamp<qint64>(index, 0, m_categoryPopup->count() - 1)));
    }
    return true;
}
