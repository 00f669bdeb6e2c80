/*
 * Draws one side of the list: its preview with a shadow, a highlight when selected, and its label.
 * The picture is a cache that setDocument empties and drawInteriorWithFrame fills through
 * initImage, so a side that is not drawn costs no rendering; updateImage rebuilds it at once.
 * Positions come from the pagespreview helpers, which work from the cell's frame and the side's
 * orientation.
 */
#include "mainwindow/ui/CCDocPagesPreviewCell.h"

#include "document/CCDocument.h"
#include "drawing/CDDString.h"
#include "mainwindow/PagesPreviewMath.h"
#include "mainwindow/ui/PagePreviewImage.h"
#include "model/CQVCoreDoc.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// The highlight behind a selected side's preview.
const QColor kHighlight = QColor::fromRgbF(0.7098f, 0.8353f, 1.0f, 1.0f);

// A soft black edge of about two points around the preview, standing for the
// shadow of blur 2 without offset.
void drawShadow(QPainter& painter, const QRectF& r)
{
    // The two rectangles overlap: the inner half point gets alpha 70 and then 35 on top, about 95
    // together, and the next point only 35. The picture drawn afterwards covers the middle.
    painter.save();
    painter.setPen(Qt::NoPen);
    const int alphas[] = {70, 35};
    for (int i = 0; i < 2; ++i) {
        painter.setBrush(QColor(0, 0, 0, alphas[i]));
        const double grow = 0.5 + i;
        painter.drawRect(r.adjusted(-grow, -grow, grow, grow));
    }
    painter.restore();
}

} // namespace

void CCDocPagesPreviewCell::setDocument(CCDocument* document, int pageNumber,
                                        bool isModeMasterEdit)
{
    // Only marks the picture as missing; the flag m_bPreviewImage stays true until initImage has
    // run with a document.
    m_document = document;
    m_pageNumber = pageNumber;
    m_isModeMasterEdit = isModeMasterEdit;
    m_image = QImage();
    m_bPreviewImage = true;
}

CCDocument* CCDocPagesPreviewCell::document() const
{
    return m_document;
}

void CCDocPagesPreviewCell::initImage(double pixelRatio)
{
    // The flag stays set and no build is counted, so the next draw tries again.
    if (!m_document || !m_document->qvDocument()) {
        m_image = QImage();
        m_bPreviewImage = true;
        return;
    }
    // The picture's size does not depend on the row, so the frame of row 0 serves for every cell.
    const double side = imageRectForRect(pagespreview::cellFrame(0)).width();
    m_image = createImageWithqvDocumentForPagePreview(m_document.data(), m_pageNumber,
                                                      m_isModeMasterEdit, QSizeF(side, side),
                                                      pixelRatio);
    m_bPreviewImage = false;
    ++m_builds;
}

void CCDocPagesPreviewCell::updateImage(double pixelRatio)
{
    m_image = QImage();
    initImage(pixelRatio);
}

bool CCDocPagesPreviewCell::isPortrait() const
{
    const CQVCoreDoc* doc = m_document ? m_document->qvDocument() : nullptr;
    // A missing page counts as portrait and is ruled out before IsHorizontal is asked about it.
    if (!doc || !doc->getPage(unsigned(m_pageNumber), m_isModeMasterEdit))
        return true;
    return !doc->IsHorizontal(m_pageNumber, m_isModeMasterEdit);
}

QString CCDocPagesPreviewCell::label() const
{
    // Sides are numbered from 0 inside and pages from 1 on screen, so page 0 reads "1."; master
    // pages get letters instead.
    const QString name = m_isModeMasterEdit
                             ? CDDString::getAlphasFromInt(m_pageNumber, true).getData()
                             : QString::number(m_pageNumber + 1);
    return name + QLatin1Char('.');
}

QFont CCDocPagesPreviewCell::labelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(10);
    font.setBold(true);
    return font;
}

QRectF CCDocPagesPreviewCell::imageRectForRect(const QRectF& frame)
{
    return pagespreview::imageRectForRect(frame);
}

QRectF CCDocPagesPreviewCell::pageNumberRectForRect(const QRectF& frame, bool portraitOrientation)
{
    return pagespreview::pageNumberRectForRect(frame, portraitOrientation);
}

QString CCDocPagesPreviewCell::truncateString(const QString& text, const QFont& font, double width,
                                             bool trailingDots)
{
    return pagespreview::truncateString(text, QFontMetricsF(font), width, trailingDots);
}

void CCDocPagesPreviewCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame,
                                                  double pixelRatio)
{
    const bool portrait = isPortrait();
    // A build that gave no picture leaves m_image null, so it is tried again on each draw.
    if (m_image.isNull())
        initImage(pixelRatio);
    else if (m_bPreviewImage)
        updateImage(pixelRatio);

    if (!m_image.isNull()) {
        // The size is in points, as the frame is: 300 pixels at ratio 2 count as 150.
        const QSizeF picture = m_image.deviceIndependentSize();
        const QRectF r = pagespreview::previewRect(imageRectForRect(frame), picture, portrait);
        // The order is back to front: highlight, shadow, picture. The highlight would otherwise
        // hide the other two.
        if (m_state == 1)
            painter.fillRect(pagespreview::highlightRect(frame, r, portrait), kHighlight);
        drawShadow(painter, r);
        painter.drawImage(r, m_image);
    }

    // The label is drawn even without a picture, so the side can still be identified.
    painter.save();
    painter.setFont(labelFont());
    painter.setPen(Qt::black);
    const QRectF labelRect = pageNumberRectForRect(frame, portrait);
    // The label may be wider than its small portrait box; it grows from the
    // box's centre rather than being cut.
    const QRectF text = labelRect.adjusted(-20, -2, 20, 2);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, label());
    painter.restore();
}
