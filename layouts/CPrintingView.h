#pragma once

// Prints sheets of cards: every card design placed on the sheets of a
// layout, row by row from a start position, with cut marks and dotted card
// edges, backs mirrored across the sheet so that each lands behind its
// front, duplex or two-pass double-sided output and the printer calibration.
// The same object draws the preview of the print sheet and the calibration
// page.
//
// Designs are drawn from their models: in vector printing each card is
// drawn anew into the page (no image is kept); in raster printing each side
// of each design is rendered once at 600 dots per inch, flattened onto
// white and kept in a cache with a byte budget. Per card only the per-card
// fields (counters, data-file fields, photo titles) get the card's number.
//
// The view changes the designs it is given (cleared per-card fields, the
// card's number, the merged person): they must be copies owned by the job.
// Releasing the view resets their per-card fields.
//
// Print side: 0 front only, 1 back only, -1 both sides in two passes (the
// back pass set with setBackSidePrinting), 2 duplex (pages alternate front
// and back), 255 no card images. Main thread only.

#include "layouts/CTemplateFormat.h"
#include "layouts/CalibrationEntry.h"
#include "layouts/CardImageCache.h"
#include "layouts/PrintDesign.h"
#include "layouts/PrintSettings.h"
#include "layouts/Printable.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDDDrawer;
class QPainter;

class CPrintingView : public Printable
{
public:
    static constexpr int kPrintSideFront = 0;
    static constexpr int kPrintSideBack = 1;
    static constexpr int kPrintSideBoth = -1;
    static constexpr int kPrintSideDuplex = 2;
    static constexpr int kPrintSideNone = 255;
    // Larger card counts are refused: no user prints them, and the sheet
    // arithmetic stays far from overflow.
    static constexpr qint64 kMaxCardsCount = 1000000;

    // The geometry of the layout and the paper of the print information,
    // nothing else: the view of a calibration print. Calibrate mode on.
    static std::unique_ptr<CPrintingView>
    initForCalibrateWithLayout(const CTemplateFormat& layout, const PrintSettings& printInfo,
                               bool vectorPrinting);
    // A print or preview view of the designs. With persons (personCount > 0)
    // the first design is the one merged per person (applyPerson) and the
    // card count is the person count; otherwise each entry stands for one
    // printed design and may repeat (the same pointer again).
    static std::unique_ptr<CPrintingView>
    initWithDocumentList(std::vector<PrintDesignPtr> documentList, const PrintSettings& printInfo,
                         const CTemplateFormat& layout, int personCount, int addressType,
                         bool vectorPrinting, int printSide, bool sidePrintingPerSheet,
                         bool drawGlyphPath);
    ~CPrintingView() override;

    CPrintingView(const CPrintingView&) = delete;
    CPrintingView& operator=(const CPrintingView&) = delete;

    // ---- Settings of the print sheet --------------------------------------------
    // The setters of shown values redisplay through the display handler.
    void setCopies(int copies);
    int copies() const { return _nCopies; }
    void setCurPage(int page);
    int curPage() const { return _nCurPage; }
    void setStartFrom(int start);
    int startFrom() const { return _nStartFrom; }
    void setDrawCutMarkers(bool draw);
    void setDrawDotMarkers(bool draw);
    void setPrintSide(int side) { _printSide = side; }
    int printSide() const { return _printSide; }
    void setAllowViewBothSides(bool allow) { _bAllowViewBothSides = allow; }
    void setSidePrintingPerSheet(bool perSheet) { _bSidePrintingPerSheet = perSheet; }
    bool sidePrintingPerSheet() const { return _bSidePrintingPerSheet; }
    void setBackSidePrinting(bool back) { _bIsBackSidePrinting = back; }
    bool isPrintSideBoth() const { return _printSide == kPrintSideBoth; }
    // Turning preview off makes the view's bounds the paper again.
    void setPreviewMode(bool preview);
    bool previewMode() const { return _previewMode; }
    bool isCalibrateMode() const { return _bCalibrateMode; }
    int addressType() const { return _addrType; }
    bool isVectorPrinting() const { return _bVectorPrinting; }
    void setDisplayHandler(std::function<void()> handler) { m_display = std::move(handler); }

    PrintSettings& printInfo() { return m_printInfo; }
    const PrintSettings& printInfo() const { return m_printInfo; }
    const CTemplateFormat& layout() const { return _layout; }
    QRectF bounds() const { return m_bounds; }
    QRectF printRect() const { return _printRect; }
    double bleed() const { return _bleed; }

    // Dots per inch of the raster card images.
    static int resolutionForViewMode() { return 600; }

    // ---- Derived quantities -------------------------------------------------------
    // Sheets one side needs: ceil((s + N) / P), 1 for a layout without cards.
    int sheets() const;
    qint64 cardsPerSheet() const;
    // Card images per side; 0 when there is nothing to place.
    int imagesPerSide() const;
    // The cards that will be printed: the card count, or 0 when there are no
    // card images (Print is then disabled).
    qint64 printableCardCount() const;
    // 1 when the page being printed (or previewed) is a back side, else 0.
    int currentPrintingSide() const;

    // ---- Printable ------------------------------------------------------------------
    bool knowsPageRange(int& first, int& count) override;
    QString pageRangeError() const override { return m_pageRangeError; }
    QRectF rectForPage(int page) override;
    QPointF locationOfPrintRect(const QRectF& rect) override;
    std::optional<QSizeF> paperSizeForPage(int page) const override { return _printRect.size(); }
    void drawRect(QPainter& painter, const QRectF& rect) override;

    // ---- Auxiliary operations -------------------------------------------------------
    // Where a card image of that size goes, relative to the card's corner.
    QRectF imageRectForImage(const QSizeF& imageSize) const;
    // A new image of the same size, white, with the source drawn over it.
    static QImage createRasterImageForPrintingFromImage(const QImage& image);
    void drawCalibrateInRect(QPainter& painter, const QRectF& rect);

    // The folder of the measuring images of the calibration page; the
    // images built into the program unless set (tests).
    static void setCalibrationImagesFolder(const QString& folder);
    static QString calibrationImagesFolder();

    CardImageCache& imageCache() { return m_cache; }

private:
    // One card image: a design entry, its side, and the person merged into
    // it (-1 without persons).
    struct CardImage
    {
        int entry = 0;
        int side = 0;
        int person = -1;
    };

    CPrintingView(const CTemplateFormat& layout, const PrintSettings& printInfo,
                  bool vectorPrinting);
    void prepareImages();

    int columns() const;
    int rows() const;
    qint64 startPosition() const;
    // The page drawn now after the duplex mapping.
    int mappedPage() const;
    bool isBackPage(int page) const;
    std::optional<CalibrationEntry> calibration() const;

    void drawSheet(QPainter& painter);
    void drawCardNumber(QPainter& painter, qint64 c, int page);
    void drawCard(QPainter& painter, const CardImage& image, qint64 m);
    void drawMarks(QPainter& painter, qint64 i, qint64 n, double usedWidth, double usedHeight,
                   bool cutMarks, bool dotMarks) const;
    void drawPreviewOutlines(QPainter& painter) const;
    QImage rasterImage(const CardImage& image);
    void applyPerson(int person);
    void redisplay() const;

    std::vector<PrintDesignPtr> _documentList;
    int _personCount = 0;
    CTemplateFormat _layout;
    QSizeF _cardSize;
    int _nCopies = 0;
    int _nCurPage = 1;
    int _nStartFrom = 1;
    bool _bDrawCutMarkers = false;
    bool _bDrawDotMarkers = false;
    bool _bCalibrateMode = true;
    double _CardOffsetX = 0.0;
    double _CardOffsetY = 0.0;
    double _OriginX = 0.0;
    double _OriginY = 0.0;
    std::vector<CardImage> _imageList;
    bool _usePrintList = false;
    double _bleed = 0.0;
    bool _previewMode = false;
    bool _bVectorPrinting = true;
    int _addrType = 1;
    int _printSide = 0;
    bool _bAllowViewBothSides = false;
    bool _bSidePrintingPerSheet = false;
    bool _drawGlyphPath = false;
    bool _bIsBackSidePrinting = false;
    QRectF _printRect;

    PrintSettings m_printInfo;
    QRectF m_bounds;
    int m_printPage = 1;
    int m_appliedPerson = -1;
    bool m_loggedNoImages = false;
    bool m_loggedBadCalibration = false;
    QString m_pageRangeError;
    CardImageCache m_cache;
    std::function<void()> m_display;
};
