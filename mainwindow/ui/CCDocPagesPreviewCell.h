#pragma once

// One thumbnail of the page list: a side (page or master page) of a
// document, its cached preview and whether its side is selected. The list
// draws it into its frame.

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>

class CCDocument;
class QFont;
class QPainter;

class CCDocPagesPreviewCell
{
public:
    CCDocPagesPreviewCell() = default;

    // Drops the cached preview; the next drawing builds it again.
    void setDocument(CCDocument* document, int pageNumber, bool isModeMasterEdit);
    CCDocument* document() const;
    int pageNumber() const { return m_pageNumber; }
    bool isModeMasterEdit() const { return m_isModeMasterEdit; }

    // 1 while the side is among the window's selected pages, else 0.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    // Builds the preview from the document's model (68 × 68 at most); without
    // a model there is none and it is built again on the next drawing.
    void initImage(double pixelRatio = 1.0);
    void updateImage(double pixelRatio = 1.0);
    const QImage& image() const { return m_image; }
    bool needsPreviewImage() const { return m_bPreviewImage; }
    // How often the preview was built (the list's tests and benchmarks).
    int previewBuilds() const { return m_builds; }

    // Whether the side is at least as high as wide.
    bool isPortrait() const;
    // "1." for page 0, "A." for master page 0.
    QString label() const;
    // Draws highlight, preview and label into the cell's frame.
    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, double pixelRatio);

    static QRectF imageRectForRect(const QRectF& frame);
    static QRectF pageNumberRectForRect(const QRectF& frame, bool portraitOrientation);
    // The font of the labels: the bold system font of size 10.
    static QFont labelFont();
    // The text shortened to fit the width in the font (see pagespreview).
    static QString truncateString(const QString& text, const QFont& font, double width,
                                  bool trailingDots);

private:
    QPointer<CCDocument> m_document;
    int m_pageNumber = 0;
    bool m_isModeMasterEdit = false;
    int m_state = 0;
    QImage m_image;
    bool m_bPreviewImage = true;
    int m_builds = 0;
};
