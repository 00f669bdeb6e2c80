#pragma once

// One position of the template grid, as a value: the template's path and
// caption, its previews (front, then back when the template has one) and
// which side is shown. The grid draws it and asks it where things lie.
//
// Geometry, for a cell frame F (y down): the drawing rectangle d is F moved
// 5 down and made 5 lower; the preview box is (ceil(d.x + 5), d.y + 5,
// d.w - 10, d.h - 28); the preview is the image scaled into the box keeping
// its proportions, its size truncated to whole units, centred; the caption
// lies 5 below the box, 18 high; the swap button (double-sided templates
// only) is centred on the preview with its bottom 10 above the preview's.

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

class CTemplateCell
{
public:
    // What makes the previews of a template (front, then back when it has
    // content); the rectangle is the cell's drawing rectangle.
    using PreviewProvider = std::function<std::vector<QImage>(const QString& path, const QRectF& rect)>;

    static constexpr double kCellWidth = 175;
    static constexpr double kCellHeight = 193;

    // Copies the path (an empty one clears it and the previews); the
    // previews are fetched again on the next draw.
    void setTemplateReference(const QString& path);
    const QString& templateReference() const { return m_templateRef; }
    void setTemplateName(const QString& name) { m_templateName = name; }
    const QString& templateName() const { return m_templateName; }
    bool isTemplateLoaded() const { return m_isTemplateLoaded; }
    void setTemplateLoaded(bool loaded) { m_isTemplateLoaded = loaded; }

    // Fetches the previews on the first call for a template; once one came
    // the cell is loaded and is not asked again.
    void loadPreviews(const PreviewProvider& provider, const QRectF& frame);
    void setPreviews(std::vector<QImage> previews);

    bool isDoubleSided() const { return m_documentPreviewImageArray.size() == 2; }
    bool isFrontSide() const { return m_isFrontSide; }
    void switchSide();
    // The front preview, or the back one while the back is shown; null
    // without previews.
    QImage currentImage() const;

    // ---- Geometry --------------------------------------------------------------------
    static QRectF drawingRectForFrame(const QRectF& frame);
    static QRectF previewBox(const QRectF& drawingRect);
    // The image size fitted into the box as described above.
    static QRectF fitImage(const QSizeF& image, const QRectF& box);
    // Where the current preview is drawn in the cell frame; empty without one.
    QRectF previewRectForFrame(const QRectF& frame) const;
    // The swap button's rectangle in the cell frame for a button image of
    // that size; empty without a preview.
    QRectF changeSidesRectForBounds(const QRectF& frame, const QSizeF& buttonSize) const;
    static QSizeF swapButtonSize();

    // Draws the cell: preview, caption, the selection frame and, on the
    // selected double-sided cell, the swap button.
    void draw(QPainter& painter, const QRectF& frame, bool selected) const;

private:
    bool m_isTemplateLoaded = false;
    QString m_templateRef;
    QString m_templateName;
    bool m_isFrontSide = true;
    std::vector<QImage> m_documentPreviewImageArray;
};
