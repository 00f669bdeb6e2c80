/*
 * Places a picture catalog in a scroll view and refits it whenever the space changes, either
 * through the scroll view's viewportResized signal or through this widget's own resize.
 * changeBySearch() hands the records to the catalog and then brings the empty text and the scroll
 * position into line with them.
 */
#include "catalogs/ui/CCCustomFolderBrowserView.h"

#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCScrollViewWithText.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

CCCustomFolderBrowserView::CCCustomFolderBrowserView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customFolderBrowserView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new CCScrollViewWithText(this);
    _pictCatalog = new CCPictCatalog;
    _pictCatalog->setObjectName(QStringLiteral("customFolderCatalog"));
    _pictCatalog->setAction(QByteArrayLiteral("replaceImage:"));
    m_scrollView->setWidget(_pictCatalog);
    m_scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _pictCatalog->setScrollView(m_scrollView);
    layout->addWidget(m_scrollView, 1);
    connect(m_scrollView, &CCScrollViewWithText::viewportResized, this,
            [this](const QSize& oldSize, const QSize& newSize) {
                _pictCatalog->fitMatrixWithSize(newSize, oldSize, true);
            });
    // Nothing is listed before the first changeBySearch(), so the empty text starts switched on.
    m_scrollView->setDrawEmptyString(true);
}

CCCustomFolderBrowserView::~CCCustomFolderBrowserView() = default;

void CCCustomFolderBrowserView::changeBySearch(const QVariantList& records, const QString& folder)
{
    _pictCatalog->changeBySearch(records, folder);
    // The count has to be read after the catalog has taken the new records.
    m_scrollView->setDrawEmptyString(_pictCatalog->imagesCount() == 0);
    m_scrollView->horizontalScrollBar()->setValue(0);
    m_scrollView->verticalScrollBar()->setValue(0);
    // Scroll bars already at 0 trigger no repaint, so a change of the empty text needs this one.
    m_scrollView->viewport()->update();
}

void CCCustomFolderBrowserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No earlier viewport size is known here, so an invalid size is passed in its place.
    _pictCatalog->fitMatrixWithSize(m_scrollView->viewport()->size(), QSizeF(), false);
}
