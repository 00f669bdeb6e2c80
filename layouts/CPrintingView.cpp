/*
 * Lays cards out on sheets and draws one sheet, or a calibration page, per call. prepareImages()
 * turns the designs into a list of card images; knowsPageRange() takes over start position and
 * card count from the print settings and derives the pages; rectForPage() sets the page that
 * locationOfPrintRect() and drawRect() then rely on, so the calls have to come in that order.
 * drawSheet() walks the positions, drawCardNumber() finds the design for a card and drawCard()
 * places it. Fronts are pages 1 to S and backs S + 1 to 2S throughout; mappedPage() translates the
 * printer's numbering into this one.
 */
#include "layouts/CPrintingView.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDImageRenderer.h"
#include "layouts/CardSideRenderer.h"
#include "model/CQVCoreDoc.h"
#include "platform/image/Image.h"

#include <poppler-qt6.h>

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

namespace {

// Cut marks start 2 mm from the block and are 20 points long.
constexpr double kMarkNear = 5.6692915;
constexpr double kMarkFar = 25.669292;

QString g_calibrationFolder;

// One inch is 25.4 mm or 72 points, so 1 mm is about 2.835 points.
double mmToPoints(double mm)
{
    return mm * 72.0 / 25.4;
}

CDDDrawer::Target targetFor(const QPainter& painter)
{
    // The engine decides first; a widget counts as Screen only when its engine is neither the PDF
    // nor the raster one.
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine)
        return CDDDrawer::Target::Print;
    switch (engine->type()) {
    case QPaintEngine::Pdf:
        return CDDDrawer::Target::Pdf;
    case QPaintEngine::Raster:
        return CDDDrawer::Target::Bitmap;
    default:
        break;
    }
    if (painter.device() && painter.device()->devType() == QInternal::Widget)
        return CDDDrawer::Target::Screen;
    return CDDDrawer::Target::Print;
}

// Draws the first page of PDF data as vectors at its natural size with its
// top-left corner at the point. The PDF reader sets the painter's transform
// outright, so it records into a picture first; a picture replays scaled by
// the device's resolution against its own, which is taken back here.
bool drawPdfPage(QPainter& painter, const QByteArray& data, const QPointF& at)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document || document->isLocked() || document->numPages() < 1)
        return false;
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return false;
    QPicture picture;
    {
        // The scope ends the recording before the picture is replayed. At 72 dpi one unit of the
        // picture is one point of the PDF.
        QPainter recorder(&picture);
        if (!page->renderToPainter(&recorder, 72.0, 72.0))
            return false;
    }
    const QPaintDevice* device = painter.device();
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0)
        return false;
    painter.save();
    painter.translate(at);
    // With a picture at 96 dpi and a printer at 1200, replaying enlarges by 12.5 and this factor
    // is 0.08, so the page comes out at its natural size.
    painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                  double(picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
    return true;
}

} // namespace

// ---- Creation ---------------------------------------------------------------------------------

CPrintingView::CPrintingView(const CTemplateFormat& layout, const PrintSettings& printInfo,
                             bool vectorPrinting)
    : _layout(layout)
    , _bVectorPrinting(vectorPrinting)
    , m_printInfo(printInfo)
{
    // Copies are laid out as cards on the sheets, so the job itself stays at one copy.
    m_printInfo.copies = 1;
    _printRect = QRectF(QPointF(0, 0), m_printInfo.paperSize());
    m_bounds = _printRect;
    _OriginX = layout.getLeftMargin();
    _OriginY = layout.getTopMargin();
    _cardSize = QSizeF(layout.getWidth(), layout.getHeight());
    // The step from one card's corner to the next: card size plus gap.
    _CardOffsetX = _cardSize.width() + layout.getHSpace();
    _CardOffsetY = _cardSize.height() + layout.getVSpace();
    // Half of the smaller gap, so the bleeds of two neighbours meet but do not overlap: gaps of 9
    // and 18 give 4.5. Negative gaps give no bleed.
    _bleed = std::max(0.0, std::min(layout.getHSpace(), layout.getVSpace()) * 0.5);
}

std::unique_ptr<CPrintingView>
CPrintingView::initForCalibrateWithLayout(const CTemplateFormat& layout,
                                          const PrintSettings& printInfo, bool vectorPrinting)
{
    return std::unique_ptr<CPrintingView>(new CPrintingView(layout, printInfo, vectorPrinting));
}

std::unique_ptr<CPrintingView> CPrintingView::initWithDocumentList(
    std::vector<PrintDesignPtr> documentList, const PrintSettings& printInfo,
    const CTemplateFormat& layout, int personCount, int addressType, bool vectorPrinting,
    int printSide, bool sidePrintingPerSheet, bool drawGlyphPath)
{
    std::unique_ptr<CPrintingView> view = initForCalibrateWithLayout(layout, printInfo,
                                                                     vectorPrinting);
    view->_bCalibrateMode = false;
    // Null designs go first, since the code below dereferences every entry. Without a design there
    // are no persons to print either.
    std::erase(documentList, nullptr);
    view->_documentList = std::move(documentList);
    view->_personCount = view->_documentList.empty() ? 0 : std::max(0, personCount);
    view->_addrType = addressType;
    view->_printSide = printSide;
    view->_bSidePrintingPerSheet = sidePrintingPerSheet;
    view->_drawGlyphPath = drawGlyphPath;
    // Comes last because it reads the designs, person count, sides and glyph settings stored
    // above.
    view->prepareImages();
    return view;
}

void CPrintingView::prepareImages()
{
    // The list holds all fronts and then, for two-sided printing, all backs in the same order.
    // With M images per side the back of image i is therefore at i + M; imagesPerSide() and
    // drawCardNumber() depend on that.
    _imageList.clear();
    _nCopies = 0;
    if (_documentList.empty() || _printSide == kPrintSideNone)
        return;
    const bool bothSides = _printSide == kPrintSideBoth || _printSide == kPrintSideDuplex;
    // Printing backs alone fills the first half of the list with side 1, and there is no second
    // half.
    const int frontSide = bothSides ? 0 : (_printSide == kPrintSideBack ? 1 : 0);

    // Every distinct design shows its per-card fields empty on the card
    // image; they are drawn per card over it.
    std::set<CQVCoreDoc*> cleared;
    for (const PrintDesignPtr& design : _documentList) {
        CQVCoreDoc* model = design->qvDocument();
        // One document may serve several entries; the set makes sure it is cleared once.
        if (model && cleared.insert(model).second) {
            model->clearObjects();
            model->validateObjectsValue(false);
        }
    }

    const auto drawable = [this](int entry, int side) {
        CQVCoreDoc* model = _documentList[size_t(entry)]->qvDocument();
        return model && !cardside::sizeWithBleed(*model, side, _bleed).isEmpty();
    };

    // Only the first design is merged. Each person gets one card, so the count equals the number
    // of persons; if the design has nothing to print, list and count stay empty.
    if (_personCount > 0) {
        _usePrintList = true;
        if (!drawable(0, frontSide)) {
            qWarning().noquote() << "The design merged with the persons has nothing to print.";
            return;
        }
        for (int p = 0; p < _personCount; ++p)
            _imageList.push_back({0, frontSide, p});
        if (bothSides) {
            for (int p = 0; p < _personCount; ++p)
                _imageList.push_back({0, 1, p});
        }
        _nCopies = _personCount;
        return;
    }

    std::vector<int> fronts;
    for (int e = 0; e < int(_documentList.size()); ++e) {
        // The test looks at the first side only. A design that fails loses its back as well, which
        // keeps both halves of the list equally long.
        if (drawable(e, frontSide))
            fronts.push_back(e);
        else
            qWarning().noquote() << QStringLiteral("Design %1 of the print list has nothing to "
                                                   "print; it is left out.")
                                        .arg(e + 1);
    }
    for (int e : fronts)
        _imageList.push_back({e, frontSide, -1});
    if (bothSides) {
        for (int e : fronts)
            _imageList.push_back({e, 1, -1});
    }
    _nCopies = int(_documentList.size());

    if (!_bVectorPrinting) {
        // At least one sheet of fronts and backs fits the cache.
        const double scale = resolutionForViewMode() / 72.0;
        // Four bytes per pixel, times the positions of a sheet, times two sides. A 252 × 144 card
        // without bleed at 300 dpi takes 1050 × 600 × 4 = 2.52 million bytes, so ten positions
        // need 50.4 million.
        const double imageBytes = std::ceil((_cardSize.width() + 2 * _bleed) * scale) *
                                  std::ceil((_cardSize.height() + 2 * _bleed) * scale) * 4.0;
        const double sheetBytes = imageBytes * double(std::max<qint64>(cardsPerSheet(), 1)) * 2.0;
        // The budget is only ever raised, and a sheet of 8 billion bytes or more leaves it
        // unchanged.
        if (sheetBytes > double(m_cache.budget()) && sheetBytes < 8.0e9)
            m_cache.setBudget(qint64(sheetBytes));
    }
}

CPrintingView::~CPrintingView()
{
    // Pairs with the clearing in prepareImages(): each distinct document is reset once, even when
    // several entries share it.
    std::set<CQVCoreDoc*> reset;
    for (const PrintDesignPtr& design : _documentList) {
        CQVCoreDoc* model = design->qvDocument();
        if (model && reset.insert(model).second)
            model->resetObjects();
    }
}

// ---- Settings ---------------------------------------------------------------------------------

void CPrintingView::redisplay() const
{
    if (m_display)
        m_display();
}

void CPrintingView::setCopies(int copies)
{
    // A count above the limit leaves the old one in place and does not redraw; a negative one
    // becomes 0.
    if (copies > kMaxCardsCount) {
        qWarning().noquote() << QStringLiteral("A card count of %1 is refused; at most %2 cards "
                                               "are printed at once.")
                                    .arg(copies)
                                    .arg(kMaxCardsCount);
        return;
    }
    _nCopies = std::max(0, copies);
    redisplay();
}

void CPrintingView::setCurPage(int page)
{
    _nCurPage = std::max(1, page);
    redisplay();
}

void CPrintingView::setStartFrom(int start)
{
    // Stored as given; startPosition() brings it into range whenever it is read.
    _nStartFrom = start;
    redisplay();
}

void CPrintingView::setDrawCutMarkers(bool draw)
{
    _bDrawCutMarkers = draw;
    redisplay();
}

void CPrintingView::setDrawDotMarkers(bool draw)
{
    _bDrawDotMarkers = draw;
    redisplay();
}

void CPrintingView::setPreviewMode(bool preview)
{
    _previewMode = preview;
    // rectForPage() may have made the bounds taller for calibration; leaving the preview returns
    // them to the paper size.
    if (!preview)
        m_bounds = _printRect;
}

// ---- Derived quantities -------------------------------------------------------------------------

int CPrintingView::columns() const
{
    return std::max(0, _layout.getColumns());
}

int CPrintingView::rows() const
{
    return std::max(0, _layout.getRows());
}

qint64 CPrintingView::cardsPerSheet() const
{
    // Multiplied in 64 bits, because two large int values could overflow.
    return qint64(columns()) * qint64(rows());
}

qint64 CPrintingView::startPosition() const
{
    // 1 … P; a start before the sheet or past its last position is moved
    // back onto it.
    const qint64 p = std::max<qint64>(cardsPerSheet(), 1);
    return std::clamp<qint64>(_nStartFrom, 1, p);
}

int CPrintingView::sheets() const
{
    // Skipped positions count as used. With 10 positions, start 4 and 12 cards, 3 + 12 = 15 are
    // used, which rounds up to 2 sheets. No cards from position 1 give 0 sheets; a layout without
    // positions gives 1.
    const qint64 p = cardsPerSheet();
    if (p <= 0)
        return 1;
    const qint64 used = startPosition() - 1 + std::max<qint64>(_nCopies, 0);
    return int(std::max<qint64>((used + p - 1) / p, 0));
}

int CPrintingView::imagesPerSide() const
{
    const bool bothSides = _printSide == kPrintSideBoth || _printSide == kPrintSideDuplex;
    return int(bothSides ? _imageList.size() / 2 : _imageList.size());
}

qint64 CPrintingView::printableCardCount() const
{
    // Without images no card can be printed, whatever the count says.
    return imagesPerSide() > 0 ? _nCopies : 0;
}

int CPrintingView::mappedPage() const
{
    // In the preview the chosen page counts. When printing, a separate pass for the backs shifts
    // the page by the number of sheets.
    int page = _previewMode ? _nCurPage : m_printPage + (_bIsBackSidePrinting ? sheets() : 0);
    // Duplex pages alternate front and back. With 3 sheets, page 5 is front 3, and page 4 is the
    // back of sheet 2, which is 2 + 3 = 5 in the view's numbering.
    if (_printSide == kPrintSideDuplex)
        page = page % 2 != 0 ? (page - 1) / 2 + 1 : page / 2 + sheets();
    return page;
}

bool CPrintingView::isBackPage(int page) const
{
    // When only backs are printed, the pages count from 1 like fronts, so the number alone would
    // not tell.
    if (_printSide == kPrintSideBack)
        return true;
    return (_printSide == kPrintSideBoth || _printSide == kPrintSideDuplex) && page > sheets();
}

int CPrintingView::currentPrintingSide() const
{
    return isBackPage(mappedPage()) ? 1 : 0;
}

// ---- Pagination ---------------------------------------------------------------------------------

bool CPrintingView::knowsPageRange(int& first, int& count)
{
    m_pageRangeError.clear();
    first = 1;
    m_printInfo.copies = 1;
    if (_bCalibrateMode) {
        count = 1;
        return true;
    }
    // The preview keeps the values of its setters. A print run takes them from the settings, with
    // the view's own as defaults, and stores them because sheets() and drawSheet() read the
    // members.
    if (!_previewMode) {
        const qint64 start = m_printInfo.integerValue(PrintSettings::kStartFrom, _nStartFrom);
        const qint64 cards = m_printInfo.integerValue(PrintSettings::kCardsCount, _nCopies);
        // Checked before anything is stored, so a refused job leaves start and count as they were.
        // The text stays in m_pageRangeError until the next call.
        if (cards > kMaxCardsCount) {
            m_pageRangeError = QStringLiteral("%1 cards are too many to print at once; at most "
                                              "%2 cards can be printed.")
                                   .arg(cards)
                                   .arg(kMaxCardsCount);
            qWarning().noquote() << m_pageRangeError;
            count = 0;
            return false;
        }
        _nStartFrom = int(std::clamp<qint64>(start, 1, std::max<qint64>(cardsPerSheet(), 1)));
        _nCopies = int(std::max<qint64>(cards, 0));
    }
    const int n = sheets();
    // Duplex delivers both sides in one run. With kPrintSideBoth a run has one side's pages, and
    // the backs need a run of their own with _bIsBackSidePrinting set.
    count = _printSide == kPrintSideDuplex ? 2 * n : n;
    return true;
}

std::optional<CalibrationEntry> CPrintingView::calibration() const
{
    // Read as the calibration sheet reads it, so that what prints is what
    // the sheet shows.
    const QVariant entry = CCEnvironment::getCalibrationSettingsForPrinter(m_printInfo.printerName);
    // A printer without a stored map has no calibration, and its pages are neither moved nor
    // stretched.
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return CalibrationEntry::fromVariant(entry);
}

QRectF CPrintingView::rectForPage(int page)
{
    m_printPage = page;
    m_bounds = _printRect;
    // Scaling needs two measured heights, and the calibration page draws the second vertical image
    // only for more than two rows.
    if (_bCalibrateMode || rows() <= 2)
        return m_bounds;
    const std::optional<CalibrationEntry> entry = calibration();
    if (!entry || !entry->scaleEnabled)
        return m_bounds;
    // d is the distance between the two vertical measuring points: the bottom edge of the first
    // row and the top edge of the last. With 5 rows of 144 and no gap it is 4 × 144 - 144 = 432. A
    // scale reading 1 mm above the vertical one gives f = 1 - 2.835 / 432 = 0.9934, and a 792 page
    // gets a height of about 797.2.
    const double d = (rows() - 1) * _CardOffsetY - _cardSize.height();
    const double f = d > 0.0 ? 1.0 - mmToPoints(entry->scale - entry->vertical) / d : 0.0;
    // Written so that NaN fails as well. The values are then ignored, and the warning appears once
    // per view rather than on every page.
    if (!(d > 0.0) || !(f > 0.0) || !std::isfinite(f)) {
        if (!m_loggedBadCalibration)
            qWarning().noquote() << QStringLiteral("The scale calibration of \"%1\" cannot be "
                                                   "applied to this layout; it is ignored.")
                                        .arg(m_printInfo.printerName);
        m_loggedBadCalibration = true;
        return m_bounds;
    }
    m_bounds.setHeight(_printRect.height() / f);
    return m_bounds;
}

QPointF CPrintingView::locationOfPrintRect(const QRectF&)
{
    QPointF location(0, 0);
    if (_bCalibrateMode)
        return location;
    const std::optional<CalibrationEntry> entry = calibration();
    if (!entry)
        return location;
    // The shift applies only where the calibration page has an image to measure. On backs its sign
    // flips, as their columns are counted from the other edge. The side comes from mappedPage(),
    // so rectForPage() must have run for this page.
    if (columns() > 1) {
        const double dx = mmToPoints(entry->horizontal);
        location.rx() += currentPrintingSide() == 1 ? -dx : dx;
    }
    if (rows() > 1)
        location.ry() += mmToPoints(entry->vertical);
    return location;
}

// ---- Drawing ------------------------------------------------------------------------------------

void CPrintingView::drawRect(QPainter& painter, const QRectF& rect)
{
    if (_previewMode) {
        // The preview paints its own paper. Outside it a widget gets nothing, so sheets appear
        // only on output devices.
        painter.fillRect(_printRect, Qt::white);
    } else if (painter.device() && painter.device()->devType() == QInternal::Widget) {
        return;
    }
    painter.save();
    if (_bCalibrateMode)
        drawCalibrateInRect(painter, rect);
    else
        drawSheet(painter);
    painter.restore();
    // The frame is drawn after the restore, above the cards, so that artwork at the sheet's edge
    // does not hide it.
    if (_previewMode) {
        painter.save();
        painter.setPen(QPen(QColor::fromRgbF(0.3, 0.3, 0.3), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(_printRect);
        painter.restore();
    }
}

namespace {

// Moves the position's corner to the next position of the block.
void advance(double& x, double& y, qint64 i, qint64 n, int c, double dx, double dy, bool mirrored)
{
    // With 2 columns, position 0 moves one step sideways; position 1 goes back one step and down a
    // row. Mirrored, the same steps run to the left. c must not be 0, which holds because the
    // callers' loops do not run on a grid without positions.
    const qint64 column = i % c;
    if (column < c - 1 && i < n - 1) {
        x += mirrored ? -dx : dx;
    } else {
        x += mirrored ? double(column) * dx : -double(column) * dx;
        y += dy;
    }
}

} // namespace

void CPrintingView::drawSheet(QPainter& painter)
{
    const int c = columns();
    const qint64 p = cardsPerSheet();
    const int sheetCount = sheets();
    // While printing, the current page follows the printer; in the preview it is the user's
    // choice.
    if (!_previewMode)
        _nCurPage = m_printPage + (_bIsBackSidePrinting ? sheetCount : 0);
    const int page = mappedPage();
    const bool back = isBackPage(page);
    const bool bothSides = _printSide == kPrintSideBoth || _printSide == kPrintSideDuplex;
    // Mirrored sheets are filled from right to left, so that each back lies behind its own front
    // once the sheet is turned over.
    const bool mirrored = (_printSide == kPrintSideBack && _bAllowViewBothSides) ||
                          (bothSides && page > sheetCount);
    const double hs = _layout.getHSpace();
    const double vs = _layout.getVSpace();
    const double blockWidth = c * _CardOffsetX - hs;
    // On backs the left margin becomes the right one. With paper 612 wide, origin 10 and a block
    // of 576, x0 is 26, and the block ends 10 before the right edge.
    const double x0 = back ? _printRect.width() - _OriginX - blockWidth : _OriginX;
    const double y0 = _OriginY;

    // s is the number of positions left free on the first sheet, k the sheet's index, the same for
    // a front and its back.
    const qint64 s = startPosition() - 1;
    const qint64 k = sheetCount > 0 ? std::max(page - 1, 0) % sheetCount : 0;
    // n counts the positions to walk, free ones included. With 10 positions, s = 3 and 12 cards,
    // sheet 0 has n = 10 and holds cards 1 to 7; sheet 1 has n = 5 and begins with card 1 × 10 - 3
    // + 1 = 8.
    const qint64 n = std::max<qint64>(0, std::min(s + _nCopies - p * k, p));
    const qint64 firstCard = k == 0 ? 1 : k * p - s + 1;
    const qint64 firstOccupied = k == 0 ? s : 0;
    // The extent of the used part without the last gap, for the marks. A first row that is not
    // full makes it narrower; 5 positions in 2 columns take 3 rows.
    const double usedWidth = double(std::min<qint64>(n, c)) * _CardOffsetX - hs;
    const qint64 rowsUsed = c > 0 ? std::min<qint64>(rows(), (n + c - 1) / c) : 0;
    const double usedHeight = double(rowsUsed) * _CardOffsetY - vs;

    // The preview obeys the view's setters, a print run the options of the job.
    const bool cutMarks = _previewMode ? _bDrawCutMarkers
                                       : m_printInfo.boolValue(PrintSettings::kCutLines, false);
    const bool dotMarks = _previewMode ? _bDrawDotMarkers
                                       : m_printInfo.boolValue(PrintSettings::kDottedMark, false);

    // Without images the walk still takes place, so the marks are drawn around empty positions.
    const bool haveImages = imagesPerSide() > 0;
    if (!haveImages && _nCopies > 0 && !m_loggedNoImages) {
        qWarning().noquote() << "There are no card images to print; the sheets stay empty.";
        m_loggedNoImages = true;
    }

    painter.save();
    painter.translate(x0, y0);
    // A mirrored block starts in its last column.
    double x = mirrored ? (c - 1) * _CardOffsetX : 0.0;
    double y = 0.0;
    qint64 card = firstCard;
    for (qint64 i = 0; i < n; ++i) {
        painter.save();
        painter.translate(x, y);
        if (i >= firstOccupied) {
            if (haveImages)
                drawCardNumber(painter, card, page);
            // Free positions do not use up a card number.
            ++card;
        }
        // Marks go on unmirrored sheets only, so two-sided jobs have them on the fronts alone.
        if (!mirrored && (cutMarks || dotMarks))
            drawMarks(painter, i, n, usedWidth, usedHeight, cutMarks, dotMarks);
        painter.restore();
        advance(x, y, i, n, c, _CardOffsetX, _CardOffsetY, mirrored);
    }
    painter.restore();

    if (_previewMode) {
        painter.save();
        painter.translate(x0, y0);
        // Outlines cover the whole grid, including positions without a card.
        drawPreviewOutlines(painter);
        painter.restore();
    }
}

void CPrintingView::drawCardNumber(QPainter& painter, qint64 c, int page)
{
    // The N cards are shared out in order among the M designs, the first r
    // designs getting one card more.
    const qint64 m = imagesPerSide();
    const qint64 count = std::max<qint64>(_nCopies, 0);
    const qint64 q = count / m;
    const qint64 r = count % m;
    const qint64 big = r * (q + 1);
    qint64 j = 0;
    qint64 rest = 0;
    if (c <= big) {
        j = c / (q + 1);
        rest = c % (q + 1);
    } else if (q > 0) {
        // Card 5 of that example gives (5 - 3) / 2 + 1 = 2 with no rest, so design 2. Card 4 gives
        // 1 with rest 1, and the rest rounds it up to 2 as well.
        j = (c - big) / q + r;
        rest = (c - big) % q;
    } else {
        j = m + 1;
    }
    if (rest > 0)
        ++j;
    // Back images follow the fronts, m places further on.
    const qint64 index = j - 1 + (page > sheets() ? m : 0);
    if (index < 0 || index >= qint64(_imageList.size())) {
        qWarning().noquote() << QString::asprintf("invalid index %lld (count: %d)",
                                                  static_cast<long long>(index),
                                                  int(_imageList.size()));
        return;
    }
    const CardImage& image = _imageList[size_t(index)];

    // The card's number within its design's run.
    qint64 number = c;
    // Person cards are numbered through the whole job. Otherwise the cards before the design's
    // first run are taken off: card 5 above has 3 cards before its design and becomes number 2. A
    // design listed twice in a row keeps counting across both entries.
    if (!_usePrintList) {
        const PrintDesign* design = _documentList[size_t(image.entry)].get();
        qint64 before = 0;
        for (qint64 i = 0; i < m; ++i) {
            if (_documentList[size_t(_imageList[size_t(i)].entry)].get() == design)
                break;
            before += q + (i < r ? 1 : 0);
        }
        number = c - before;
    }
    drawCard(painter, image, number);
}

QRectF CPrintingView::imageRectForImage(const QSizeF& imageSize) const
{
    const double b = _bleed;
    double bw = _cardSize.width() + 2 * b;
    double bh = _cardSize.height() + 2 * b;
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    // A side standing the other way is measured against the swapped card, since drawCard() turns
    // it later. A square one swaps too, with the same result.
    const bool sameOrientation = (bw > bh && iw > ih) || (bh > bw && ih > iw);
    if (!sameOrientation)
        std::swap(bw, bh);
    // Guards the divisions below; a size without area takes the full rectangle.
    if (!(iw > 0.0) || !(ih > 0.0) || !(bh > 0.0))
        return QRectF(-b, -b, bw, bh);
    // Keeps the proportions and aligns at the top left. An image of 504 × 324 on a 252 × 144 card
    // without bleed has the ratio 1.556 against 1.75, so the height limits it and it becomes 224 ×
    // 144.
    if (iw / ih > bw / bh)
        return QRectF(-b, -b, bw, bw * ih / iw);
    return QRectF(-b, -b, bh * iw / ih, bh);
}

void CPrintingView::applyPerson(int person)
{
    // A negative number means the card has no person. The last person is remembered, so the two
    // sides of a card or repeated cards do not merge again.
    if (person < 0 || person == m_appliedPerson || _documentList.empty())
        return;
    _documentList.front()->applyPerson(person);
    if (CQVCoreDoc* model = _documentList.front()->qvDocument()) {
        // The merge may bring per-card fields of its own; they stay empty
        // on the card.
        model->clearObjects();
        model->validateObjectsValue(false);
    }
    m_appliedPerson = person;
}

void CPrintingView::drawCard(QPainter& painter, const CardImage& image, qint64 m)
{
    PrintDesign* design = _documentList[size_t(image.entry)].get();
    CQVCoreDoc* model = design->qvDocument();
    if (!model)
        return;
    const double b = _bleed;
    const QSizeF size = cardside::sizeWithBleed(*model, image.side, b);
    if (size.isEmpty())
        return;

    QImage raster;
    // In vector mode the design is drawn right here and has to hold the person's data. In raster
    // mode rasterImage() merges only when the image is not cached.
    if (_bVectorPrinting) {
        applyPerson(image.person);
    } else {
        raster = rasterImage(image);
        // Returns before the painter is saved, so its state stays balanced.
        if (raster.isNull())
            return;
    }

    const QRectF target = imageRectForImage(size);
    const double sideWidth = size.width() - 2 * b;
    const double sideHeight = size.height() - 2 * b;
    // Compares the bare card sizes, without the bleed.
    const bool turned = (sideHeight > sideWidth) != (_cardSize.height() > _cardSize.width());

    painter.save();
    // The side's own coordinates: its card corner at (0, 0), fitted into the
    // image rectangle, a quarter turn clockwise when the side stands the
    // other way than the layout's card.
    if (turned) {
        // The target was measured for the upright side, so its height now runs across the card. A
        // 144 × 252 side on a 252 × 144 card without bleed gets its corner at (252, 0) and ends at
        // (0, 144).
        painter.translate(-b + target.height(), -b);
        painter.rotate(90.0);
    } else {
        painter.translate(-b, -b);
    }
    // The bleed shift comes after the scale, so the bleed shrinks or grows together with the side.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    painter.translate(b, b);
    const QRectF sideRect(-b, -b, size.width(), size.height());
    // Keeps objects that stick out of the side from reaching into neighbouring cards.
    painter.setClipRect(sideRect, Qt::IntersectClip);

    if (_bVectorPrinting) {
        // The side is drawn with its per-card fields empty, as on a card
        // image; the card's own values are drawn over it below.
        model->clearObjects();
        if (model->doesPageHasMasterPage(image.side))
            model->validateMasterPageObjectsValueForPage(image.side);
        CDDDrawer drawer(false);
        drawer.setPainter(&painter, targetFor(painter));
        drawer.mScale = resolutionForViewMode() / 72.0;
        drawer.mPrinting = true;
        drawer.mDrawGlyphPath = _drawGlyphPath;
        cardside::drawSide(*model, image.side, b, drawer);
        // The first drawer gives the painter up before the second one takes it.
        drawer.setPainter(nullptr, drawer.target());
    } else {
        painter.drawImage(sideRect, raster);
    }

    CDDDrawer drawer(false);
    drawer.setPainter(&painter, targetFor(painter));
    drawer.mScale = 300.0 / 72.0;
    drawer.mPrinting = true;
    drawer.mDrawGlyphPath = _drawGlyphPath;
    // The number is limited to the int range, where a plain conversion could change its value. It
    // has to be set before the counter objects are drawn, and these come last so that they lie
    // above the card in both modes.
    model->setValueObjects(int(std::clamp<qint64>(m, INT_MIN, INT_MAX)));
    model->DrawCounterComponents(image.side, &drawer);
    drawer.setPainter(nullptr, drawer.target());
    painter.restore();
}

QImage CPrintingView::rasterImage(const CardImage& image)
{
    PrintDesign* design = _documentList[size_t(image.entry)].get();
    // The per-card number is not part of the key, because the image leaves those fields empty.
    // Twenty cards of one design can thus share a single rendering.
    const CardImageCache::Key key{design, image.side, image.person};
    QImage cached = m_cache.find(key);
    if (!cached.isNull())
        return cached;
    // The merge waits until the cache has missed, which spares it for images already rendered.
    applyPerson(image.person);
    CQVCoreDoc* model = design->qvDocument();
    if (!model)
        return QImage();
    model->clearObjects();
    if (model->doesPageHasMasterPage(image.side))
        model->validateMasterPageObjectsValueForPage(image.side);
    const QImage rendered = cardside::renderSide(*model, image.side, _bleed,
                                                 resolutionForViewMode(), _drawGlyphPath);
    // A failure is not cached, so the next card with this image tries again.
    if (rendered.isNull()) {
        qWarning().noquote() << "A card image cannot be rendered; the card stays empty.";
        return QImage();
    }
    const QImage flat = createRasterImageForPrintingFromImage(rendered);
    m_cache.insert(key, flat);
    return flat;
}

QImage CPrintingView::createRasterImageForPrintingFromImage(const QImage& image)
{
    if (image.isNull())
        return QImage();
    // Transparent parts end up white, since the image is blended over a filled ground. The
    // resolution is copied because a new image starts with a default one.
    QImage flat(image.size(), QImage::Format_ARGB32);
    if (flat.isNull())
        return QImage();
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(0, 0, image);
    return flat;
}

void CPrintingView::drawMarks(QPainter& painter, qint64 i, qint64 n, double usedWidth,
                              double usedHeight, bool cutMarks, bool dotMarks) const
{
    const int c = columns();
    const double w = _cardSize.width();
    const double h = _cardSize.height();
    const double hs = _layout.getHSpace();
    const double vs = _layout.getVSpace();
    // The painter's origin is this position's corner. Lines for a row come from its first position
    // and lines for a column from the first row, so each is drawn once and spans the used block.
    const bool firstColumn = i % c == 0;
    const bool firstRow = i < c;
    // Exact for first-column positions, which are the ones that use it: with 5 positions in 2
    // columns, position 4 is in the last row and position 2 is not.
    const bool lastRow = n - i <= c;

    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (cutMarks) {
        QPen pen(Qt::black, 0.5);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        const auto horizontalPair = [&](double at) {
            painter.drawLine(QLineF(-kMarkFar, at, -kMarkNear, at));
            painter.drawLine(QLineF(usedWidth + kMarkNear, at, usedWidth + kMarkFar, at));
        };
        const auto verticalPair = [&](double at) {
            painter.drawLine(QLineF(at, -kMarkFar, at, -kMarkNear));
            painter.drawLine(QLineF(at, usedHeight + kMarkNear, at, usedHeight + kMarkFar));
        };
        if (firstColumn) {
            horizontalPair(0.0);
            // Where cards touch, the lower edge of one row is the upper edge of the next, so it is
            // drawn only for the last row. Columns follow the same idea.
            if (vs > 0.5 || lastRow)
                horizontalPair(h);
        }
        if (firstRow) {
            verticalPair(0.0);
            if (hs > 0.5 || i == c - 1)
                verticalPair(w);
        }
    }
    if (dotMarks) {
        // 1 point on, 5 off; Qt measures dashes in pen widths.
        QPen pen(Qt::black, 0.25);
        // Qt's default square cap would lengthen each dot. In pen widths of 0.25 the pattern is 4
        // on and 20 off.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({1.0 / 0.25, 5.0 / 0.25});
        pen.setDashOffset(0.0);
        painter.setPen(pen);
        if (firstColumn) {
            painter.drawLine(QLineF(0, 0, usedWidth, 0));
            if (vs > 0.5 || lastRow)
                painter.drawLine(QLineF(0, h, usedWidth, h));
        }
        if (firstRow) {
            painter.drawLine(QLineF(0, 0, 0, usedHeight));
            if (hs > 0.25 || i == c - 1)
                painter.drawLine(QLineF(w, 0, w, usedHeight));
        }
    }
    painter.restore();
}

void CPrintingView::drawPreviewOutlines(QPainter& painter) const
{
    const int c = columns();
    const qint64 p = cardsPerSheet();
    // One outline in card coordinates serves all positions; the painter is moved instead.
    const QPainterPath outline =
        _layout.documentSurfacePathForRect(QRectF(0, 0, _cardSize.width(), _cardSize.height()));
    const FoldLineList folds = _layout.getFoldLines();
    QPen outlinePen(Qt::black, 0.5);
    QPen foldPen(QColor::fromRgbF(0.0, 0.0, 0.0, 0.5), 1.0);
    foldPen.setCapStyle(Qt::FlatCap);
    foldPen.setDashPattern({8.0, 5.0});
    foldPen.setDashOffset(4.0);
    painter.setBrush(Qt::NoBrush);
    double x = 0.0;
    double y = 0.0;
    for (qint64 i = 0; i < p; ++i) {
        painter.save();
        painter.translate(x, y);
        painter.setPen(outlinePen);
        painter.drawPath(outline);
        painter.setPen(foldPen);
        for (const _foldLine& fold : folds) {
            QPainterPath line;
            line.moveTo(fold.x1 + 0.5, fold.y1 + 0.5);
            line.lineTo(fold.x2 + 0.5, fold.y2 + 0.5);
            line.closeSubpath();
            painter.drawPath(line);
        }
        painter.restore();
        // The grid is the same from either side, so the outlines are walked unmirrored on backs
        // too.
        advance(x, y, i, p, c, _CardOffsetX, _CardOffsetY, false);
    }
}

// ---- Calibration page ---------------------------------------------------------------------------

void CPrintingView::setCalibrationImagesFolder(const QString& folder)
{
    // Shared by all views of the process; an empty name returns to the built-in resources.
    g_calibrationFolder = folder;
}

QString CPrintingView::calibrationImagesFolder()
{
    return g_calibrationFolder.isEmpty() ? QStringLiteral(":/calibration") : g_calibrationFolder;
}

void CPrintingView::drawCalibrateInRect(QPainter& painter, const QRectF&)
{
    const int c = columns();
    const int r = rows();
    const double w = _cardSize.width();
    const double h = _cardSize.height();

    // Each measuring image is drawn at its natural size, centred on the
    // point whose position the user measures.
    const auto drawCentred = [&](const QString& name, auto centreFor) {
        QFile file(calibrationImagesFolder() + QLatin1Char('/') + name);
        QByteArray data;
        // A file that is missing or has 16 MiB or more leaves the data empty. That image is then
        // skipped with a warning, and the others are still drawn.
        if (file.open(QIODevice::ReadOnly) && file.size() < 16 * 1024 * 1024)
            data = file.readAll();
        const std::optional<QSizeF> size =
            data.isEmpty() ? std::nullopt : CDDImageRenderer::pdfPageSize(data);
        if (!size || size->isEmpty()) {
            qWarning().noquote() << name + QStringLiteral(" not found");
            return;
        }
        const QPointF centre = centreFor(*size);
        drawPdfPage(painter, data, QPointF(centre.x() - size->width() / 2,
                                           centre.y() - size->height() / 2));
    };
    if (c > 1)
        drawCentred(QStringLiteral("horizontal.pdf"), [&](const QSizeF& size) {
            // Centred across the right edge of the first card, with its lower edge 20 points below
            // the card's middle.
            return QPointF(_OriginX + w, _OriginY + h / 2 + 20 - size.height() / 2);
        });
    if (r > 1)
        drawCentred(QStringLiteral("vertical.pdf"), [&](const QSizeF& size) {
            // Centred on the bottom edge of the first card, beginning at the card's middle and
            // running to the right.
            return QPointF(_OriginX + w / 2 + size.width() / 2, _OriginY + h);
        });
    if (r > 2)
        drawCentred(QStringLiteral("vertical2.pdf"), [&](const QSizeF& size) {
            // Centred on the top edge of the last row and ending at the middle of the last column.
            // Its distance from the first vertical image is the d of rectForPage(), so the two
            // must change together.
            return QPointF(_OriginX + (c - 1) * _CardOffsetX + w / 2 - size.width() / 2,
                           _OriginY + (r - 1) * _CardOffsetY);
        });
}
