/*
 * Copies a card-sheet layout into a document's model and keeps the print paper that goes with it.
 * Card size, grid and stock names are written in setLayout alone; changeLayout, its undo step and
 * the service go through it, and it ends in setupPrintInfo so that the paper follows the model.
 * The default layouts come from the recent layout when its shape fits, else from a built-in one
 * looked up by maker and ID, which can be missing. Print settings sit in one table keyed by the
 * document's address, filled on first use and cleared when the document is destroyed.
 */
#include "layouts/ui/CDocumentLayout.h"

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/LayoutSheetCheck.h"
#include "model/CQVDocument.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

std::unordered_map<const CDocument*, PrintSettings>& printInfos()
{
    // References into an unordered_map survive later insertions, so the reference printInfo hands
    // out stays valid while other documents gain entries.
    static std::unordered_map<const CDocument*, PrintSettings> table;
    return table;
}

// The side ratio, at least 1; 0 for a layout without a card size.
double ratioOf(const CTemplateFormat& layout)
{
    const double w = layout.getWidth();
    const double h = layout.getHeight();
    // The negated comparison also catches NaN, for which w > 0.0 is false.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h))
        return 0.0;
    // Orientation drops out: 85 by 54 gives 1.57, and 54 by 85 gives 0.64, which is inverted to
    // 1.57 too.
    const double r = w / h;
    return r < 1.0 ? 1.0 / r : r;
}

// The recent layout of the chooser, when it describes a usable card grid.
std::optional<CTemplateFormat> recentLayout()
{
    std::optional<CTemplateFormat> recent = CTemplateFormat::currentLayout();
    if (!recent)
        return std::nullopt;
    // The exact comparison with 0.0 works because ratioOf returns that literal for a bad size and
    // at least 1 otherwise.
    if (ratioOf(*recent) == 0.0 || recent->getColumns() < 1 || recent->getRows() < 1) {
        qWarning().noquote() << "The recent layout is damaged; the default layout is used.";
        return std::nullopt;
    }
    return recent;
}

std::optional<CTemplateFormat> builtIn(const char* manufacturer, const char* id)
{
    const LayoutPtr layout = CTemplateFormat::layoutFormatByManufacturer(
        QString::fromUtf8(manufacturer), QString::fromUtf8(id));
    if (!layout) {
        qWarning().noquote()
            << QStringLiteral("The built-in layout \"%1\" is missing.").arg(QString::fromUtf8(id));
        return std::nullopt;
    }
    // The caller gets its own copy, independent of the shared layout object.
    return *layout;
}

// FuzzyMatch snaps a size within a few points of a standard one to that standard size, but does
// not try the sides swapped. A wide sheet must therefore be turned upright before it comes here.
QPageSize pageSizeFor(const QSizeF& points)
{
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
}

} // namespace

void CDocumentLayout::setLayout(CDocument& document, const CTemplateFormat* layout)
{
    CQVDocument* model = document.qvDocument();
    if (layout && model) {
        emit document.previewWillChange();
        const int pages = model->getSidesCount(false);
        for (int i = 0; i < pages; ++i)
            model->SetDocumentRotateOn90RelativeLabel(false, i, false);
        model->SetLabelSizeX(layout->getWidth());
        model->SetLabelSizeY(layout->getHeight());
        for (int i = 0; i < pages; ++i)
            model->SetHorizontal(true, i, false);
        model->setManufacturer(CDDString(layout->Manufacturer()));
        // The ID is set through the document, unlike the other stock names, which go straight to
        // the model.
        document.setLayoutID(layout->ID());
        model->setDescription(CDDString(layout->Description()));
        model->setCategory(CDDString(layout->Category()));
        model->setPageSize(CDDString(layout->PageSize()));
        model->setBackgroundFile(CDDString(layout->BackgroundFile()));
        model->setRows(layout->getRows());
        model->setColumns(layout->getColumns());
        model->setCornerRadius(layout->getCornerRadius());
        model->setTopMargin(layout->getTopMargin());
        model->setLeftMargin(layout->getLeftMargin());
        model->setHSpace(layout->getHSpace());
        model->setVSpace(layout->getVSpace());
        model->setInnerDiameter(layout->getInnerDiameter());
        model->setOuterDiameter(layout->getOuterDiameter());
        model->setFoldLines(layout->getFoldLines());
        model->setPageWidth(layout->PageWidth());
        model->setPageHeight(layout->PageHeight());
        model->setColor(layout->Color().value_or(CDDColor(1.f, 1.f, 1.f, 1.f)));
        model->setUnits(layout->Units());
        emit document.previewChanged();
    }
    // Must follow the writes above: paperSizeForModel reads the page-size name, width and height
    // just stored, and would otherwise pick the former layout's paper.
    setupPrintInfo(document);
}

namespace {

// The layout of the document as it stands, with the turn of every page.
struct LayoutState
{
    CTemplateFormat layout;
    // Indexed by page. setLayout clears these turns, so they have to be read before it runs.
    std::vector<bool> turned;
};

LayoutState layoutStateOf(const CQVDocument& model)
{
    LayoutState state{CTemplateFormat::initFromDocument(model), {}};
    for (int i = 0; i < model.getSidesCount(false); ++i)
        state.turned.push_back(model.IsDocumnetRotatedOn90RelativeLabel(i, false));
    return state;
}

void registerLayoutUndo(CDocument& document, const LayoutState& before,
                        const CTemplateFormat& after)
{
    platform::UndoManager* undo = document.undoManager();
    if (!undo)
        return;
    CDocument* target = &document;
    // The step holds copies of both layouts, since the caller's locals are gone by the time it
    // runs.
    undo->registerUndo([target, before, after] {
        CQVDocument* model = target->qvDocument();
        if (!model)
            return;
        // Taken before setLayout overwrites the model; this is the state the opposite step returns
        // to, so undo and redo can alternate without end.
        const LayoutState current = layoutStateOf(*model);
        CDocumentLayout::setLayout(*target, &before.layout);
        // The page count may have changed since the snapshot. With 2 saved turns and 4 pages now,
        // pages 0 and 1 are restored and the others stay unturned, as setLayout left them.
        const int pages = std::min(model->getSidesCount(false), int(before.turned.size()));
        for (int i = 0; i < pages; ++i)
            model->SetDocumentRotateOn90RelativeLabel(before.turned[size_t(i)], i, false);
        target->updateDocView();
        // Redo applies the chosen layout again over what undo restored.
        registerLayoutUndo(*target, current, after);
    });
    undo->setActionName(localizedString(QStringLiteral("pw"), QStringLiteral("Change Layout")));
}

} // namespace

void CDocumentLayout::changeLayout(CDocument& document, const CTemplateFormat& layout)
{
    CQVDocument* model = document.qvDocument();
    if (!model)
        return;
    // The snapshot and the two orientation flags must be read before setLayout, which clears the
    // turns and makes every page horizontal.
    const LayoutState before = layoutStateOf(*model);
    const bool front = model->IsHorizontal(0, false);
    const bool back = model->IsHorizontal(1, false);
    setLayout(document, &layout);
    model->SetHorizontal(front, 0, false);
    model->SetHorizontal(back, 1, false);
    document.updateDocView();
    registerLayoutUndo(document, before, layout);
}

bool CDocumentLayout::isLargePaper()
{
    // 792 points are 11 inches. The test is strict, so Letter is not large, while A4 at about 842
    // points is.
    return CAEnvironment::printInfoPaperSize().height() > 792.0;
}

std::optional<CTemplateFormat> CDocumentLayout::defaultLayout()
{
    if (std::optional<CTemplateFormat> recent = recentLayout()) {
        const double r = ratioOf(*recent);
        // Keeps plain cards only: 3.5 by 2 inches gives 1.75 and passes, a 7 by 2 folded card
        // gives 3.5 and does not. A card with a hole can fall in the same range, hence the
        // diameter test.
        if (recent->getInnerDiameter() == 0.0 && r >= 1.2 && r <= 2.0)
            return recent;
    }
    if (isLargePaper())
        return builtIn("Your Own", "Your Own - 10 Cards (85*54 mm)");
    return builtIn("Avery", "Avery 10 Clean Edge Business Cards (3-1/2*2 in)");
}

std::optional<CTemplateFormat> CDocumentLayout::defaultFoldedLayout(bool vertical)
{
    if (std::optional<CTemplateFormat> recent = recentLayout()) {
        const double r = ratioOf(*recent);
        // The complement of the range in defaultLayout: 7 by 2 gives 3.5 and 4 by 3.5 gives 1.14,
        // so both count as folded. The vertical flag plays no part here; it only steers the
        // built-in choice below.
        if (r > 2.0 || r < 1.2)
            return recent;
    }
    if (vertical)
        return builtIn("Your Own", "Your Own - 6 Folded Cards (3-1/2*4 in)");
    if (isLargePaper())
        return builtIn("Your Own", "Your Own - 5  Folded Cards (180*50.8 mm)");
    return builtIn("Your Own", "Your Own - 5 Folded Cards (7*2 in)");
}

std::optional<CTemplateFormat> CDocumentLayout::defaultCDCardLayout()
{
    if (std::optional<CTemplateFormat> recent = recentLayout()) {
        // The hole alone decides, because the side ratio cannot: 78 by 54.5 mm gives 1.43, the
        // same as a plain card.
        if (recent->getInnerDiameter() != 0.0)
            return recent;
    }
    if (isLargePaper())
        return builtIn("Herma", "Herma 8626 CD-R Business Cards 10-Up (78*54.5 mm)");
    return builtIn("Fellowes/NEATO", "NEATO Business Cards HandiCD 6-Up Letter (79.5*62.5 mm)");
}

QPainterPath CDocumentLayout::documentSurfacePathForRect(const QRectF& rect,
                                                         const CQVCoreDoc& model)
{
    return CTemplateFormat::documentSurfacePathForRect(
        rect, model.getCornerRadius(), model.getOuterDiameter(), model.getInnerDiameter(),
        model.IsHorizontal(0, false));
}

PrintSettings& CDocumentLayout::printInfo(CDocument& document)
{
    auto& table = printInfos();
    auto it = table.find(&document);
    if (it != table.end())
        return it->second;
    // A copy of the shared print settings: the default printer and its paper.
    PrintSettings settings;
    settings.printerName = QPrinterInfo::defaultPrinterName();
    const QSizeF paper = CAEnvironment::printInfoPaperSize();
    if (!paper.isEmpty())
        settings.paper = pageSizeFor(paper);
    // Reached once per entry, as a known document returns earlier. The address serves only as a
    // key, and without the erase a new document at the same address would inherit the old
    // settings.
    QObject::connect(&document, &QObject::destroyed,
                     [key = &document] { printInfos().erase(key); });
    return table.emplace(&document, settings).first->second;
}

// Looking here does not create an entry, unlike printInfo.
const PrintSettings* CDocumentLayout::existingPrintInfo(const CDocument& document)
{
    const auto& table = printInfos();
    const auto it = table.find(&document);
    return it == table.end() ? nullptr : &it->second;
}

QSizeF CDocumentLayout::paperSizeForModel(const CQVCoreDoc& model)
{
    // This preference outranks whatever the model says, even a custom sheet size.
    if (platform::UserDefaults::boolValue(
            platform::UserDefaults::standardUserDefaults().objectForKey(
                QStringLiteral("QVIgnorePrinterPageSize"))))
        return CPageSizeFormats::getSizeById(QStringLiteral("A4"));
    const QString id = model.getPageSize().getData();
    // With either length missing, "Other" falls through to the lookup by name, and setupPrintInfo
    // checks that result for an empty size.
    if (id == QLatin1String("Other") && model.getPageWidth() > 0.0 && model.getPageHeight() > 0.0)
        return QSizeF(model.getPageWidth(), model.getPageHeight());
    return CPageSizeFormats::getSizeById(id);
}

void CDocumentLayout::setupPrintInfo(CDocument& document)
{
    const CQVDocument* model = document.qvDocument();
    if (!model)
        return;
    const QSizeF size = paperSizeForModel(*model);
    // Leaves before printInfo is called, so a bad size neither changes the settings nor creates
    // them.
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height())) {
        qWarning().noquote() << "The layout names no paper size; the print paper is kept.";
        return;
    }
    PrintSettings& settings = printInfo(document);
    // The paper is stored upright and the direction separately: 792 by 612 becomes 612 by 792 with
    // Landscape. A square sheet counts as Portrait.
    if (size.width() > size.height()) {
        settings.paper = pageSizeFor(size.transposed());
        settings.orientation = QPageLayout::Landscape;
    } else {
        settings.paper = pageSizeFor(size);
        settings.orientation = QPageLayout::Portrait;
    }
}

// ---- The service ------------------------------------------------------------------------------

CDocumentLayoutService& CDocumentLayoutService::shared()
{
    static CDocumentLayoutService service;
    return service;
}

bool CDocumentLayoutService::applyDefaultLayout(CDocument& document)
{
    const std::optional<CTemplateFormat> layout = CDocumentLayout::defaultLayout();
    // Without a default layout the document is left untouched, print settings included.
    if (!layout)
        return false;
    CDocumentLayout::setLayout(document, &*layout);
    return true;
}

bool CDocumentLayoutService::isKnownLayout(const QString& manufacturer, const QString& layoutID)
{
    // Custom layouts are loaded only when the built-in lookup misses; there the maker and the ID
    // must both match.
    if (CTemplateFormat::layoutFormatByManufacturer(manufacturer, layoutID))
        return true;
    for (const LayoutPtr& custom : CTemplateFormat::loadCustomLayouts()) {
        if (custom && custom->Manufacturer() == manufacturer && custom->ID() == layoutID)
            return true;
    }
    return false;
}

void CDocumentLayoutService::adoptLayoutOfDocument(CDocument& document)
{
    const CQVDocument* model = document.qvDocument();
    if (!model)
        return;
    auto layout = std::make_shared<CTemplateFormat>(CTemplateFormat::initFromDocument(*model));
    // A layout the sheet cannot hold would freeze the layout chooser every
    // time it is shown, not only for this document.
    if (const QString problem = layoutSheetProblem(*layout); !problem.isEmpty()) {
        // The document keeps its layout as it stands; neither the custom list nor the print
        // settings change.
        qWarning().noquote() << problem;
        return;
    }
    // Adding is tried only when no custom layout has this format, so reopening a document does not
    // pile up duplicates. A failed add is logged and the layout is still applied.
    if (!CTemplateFormat::findCustomLayoutByFormat(*layout) &&
        !CTemplateFormat::addCustomLayout(layout))
        qWarning().noquote() << QStringLiteral("The layout \"%1\" of the document cannot be added "
                                               "to the custom layouts.")
                                    .arg(layout->ID());
    // Applies the layout just read from the same model, which also resets the page turns and sets
    // up the print paper.
    CDocumentLayout::setLayout(document, layout.get());
}
