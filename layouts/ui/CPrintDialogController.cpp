/*
 * Runs the print sheet from its settings to the finished job. showPanelModalForWindow resets the
 * state and opens the dialog; once that shows, the side choices and the first preview are made.
 * The controls write to _printInfo and to the current view, and the same view prints later.
 * Accepting the dialog sets up a printer, asks the runner, and starts a pass on a worker thread,
 * which reports by queued calls; passDidEnd then finishes or goes on to the backs. View and
 * printer must stay as they are while m_worker is set.
 */
#include "layouts/ui/CPrintDialogController.h"

#include "layouts/CPrintingView.h"
#include "layouts/PrintJob.h"
#include "layouts/PrintPassPrintable.h"
#include "layouts/ui/CAScrollView.h"
#include "layouts/ui/CProgressDlgController.h"
#include "layouts/ui/PrintSheetRunner.h"
#include "layouts/ui/PrinterList.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVPicture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <future>
#include <mutex>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

void storeDefault(const QVariant& value, const QString& key)
{
    // synchronize follows each change, so the choice is stored even if the sheet is cancelled
    // later.
    defaults().setObject(value, key);
    defaults().synchronize();
}

// "%d %@": a number and the word after it.
QString countText(int number, const QString& word)
{
    return QStringLiteral("%1 %2").arg(number).arg(word);
}

void setValueQuietly(QSpinBox* box, int value)
{
    // Keeps valueChanged from firing. Callers run the matching handler themselves, which then
    // happens exactly once whether or not the number changed.
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace

// What a print pass tells the main thread when it ends.
struct CPrintDialogController::PassResult
{
    // This and oneJob are set before the worker starts. The worker fills in the rest, and it is
    // read after the thread has finished, so no lock is needed.
    bool backPass = false;
    bool oneJob = false;
    bool ok = false;
    bool cancelled = false;
    // The user said no to the backs during a pass that holds both sides. passDidEnd does not count
    // that as a failure.
    bool declined = false;
    bool printerError = false;
    QString error;
};

// The worker's question whether to go on with the backs: asked on the main
// thread, answered once (by the user, or with no when the sheet goes away).
struct CPrintDialogController::TurnPaperRequest
{
    // The answer can come from the user's reply and from stopWorker. The lock and the flag let the
    // first one through; a second set_value on the promise would throw.
    std::mutex mutex;
    bool answered = false;
    std::promise<bool> answer;

    void reply(bool goOn)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (answered)
            return;
        answered = true;
        answer.set_value(goOn);
    }
};

CPrintDialogController::CPrintDialogController(QObject* parent)
    : QObject(parent), m_runner(&PrintSheetRunner::standard())
{}

CPrintDialogController::~CPrintDialogController()
{
    // The worker draws from the view, the pass and the printer, so it has to end before the
    // members are destroyed.
    stopWorker();
    // The dialog has no parent, so it is deleted here unless it is gone already, which the guarded
    // pointer shows.
    if (m_window)
        delete m_window.data();
}

void CPrintDialogController::setRunner(PrintSheetRunner* runner)
{
    m_runner = runner ? runner : &PrintSheetRunner::standard();
}

int CPrintDialogController::largestPhotoList(PrintDesign& design)
{
    CQVCoreDoc* model = design.qvDocument();
    if (!model)
        return 0;
    // Counts the entries of the longest picture list on the two sides, in both layers; lists are
    // not added up. Pictures without a source are passed over. Lists of 3 and 12 entries give 12.
    qsizetype largest = 0;
    for (int side = 0; side <= 1; ++side) {
        for (bool background : {true, false}) {
            for (const CQVComponent* object : model->GetComponents(side, background, false, 0)) {
                const auto* picture = dynamic_cast<const CQVPicture*>(object);
                if (picture && picture->getPictureSourceState() && picture->getPictureSource() != 0)
                    largest = std::max(largest, picture->dataArray().size());
            }
        }
    }
    // The limit is applied before the cast, so that a very long list cannot overflow the int.
    return int(std::min<qsizetype>(largest, CPrintingView::kMaxCardsCount));
}

int CPrintDialogController::duplexModeFor(const QSizeF& paper)
{
    // Portrait and square paper turns over its long edge: 595 x 842 gives the long side, 842 x 595
    // the short one.
    return paper.width() <= paper.height() ? QPrinter::DuplexLongSide : QPrinter::DuplexShortSide;
}

// ---- The window -------------------------------------------------------------------------------

QDialog* CPrintDialogController::window()
{
    // The dialog is built on first use. The widget getters below call window() first, so they
    // never return a null pointer for want of a dialog.
    if (!m_window)
        awakeFromNib();
    return m_window;
}

void CPrintDialogController::awakeFromNib()
{
    auto* dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("PrintDialog"));
    dialog->setWindowTitle(pw("Print"));
    m_window = dialog;

    const auto numberBox = [dialog](int tag) {
        auto* box = new QSpinBox(dialog);
        // The tag is read back further down and tells controlTextDidChange which box was typed in.
        box->setProperty("tag", tag);
        // Without keyboard tracking valueChanged waits until the typing ends. Half-typed numbers
        // come through the line edit's textEdited instead, where they are checked first.
        box->setKeyboardTracking(false);
        box->setAccelerated(true);
        return box;
    };
    _copiesEdit = numberBox(101);
    _copiesEdit->setRange(1, int(CPrintingView::kMaxCardsCount));
    _startFromEdit = numberBox(102);
    // The start position and sheet boxes hold just 1 until the layout and the card count are
    // known.
    _startFromEdit->setRange(1, 1);
    _pageEdit = numberBox(103);
    _pageEdit->setRange(1, 1);

    _printerList = new QComboBox(dialog);
    m_printerNote = new QLabel(dialog);
    m_printerNote->setWordWrap(true);
    m_printerNote->hide();
    _sidePopUpButton = new QComboBox(dialog);
    _sidePrintingPerSheetCheckButton =
        new QCheckBox(pw("Print each side on its own sheets"), dialog);
    _cutLineCheck = new QCheckBox(pw("Cut marks"), dialog);
    _dotMarkCheck = new QCheckBox(pw("Dotted card edges"), dialog);
    _rasterCheck = new QCheckBox(pw("Print as raster image"), dialog);
    _textToCurvesCheck = new QCheckBox(pw("Print text as outlines"), dialog);
    _peopleCountText = new QLabel(dialog);
    _cardsPerPageText = new QLabel(dialog);
    _layoutText = new QLabel(dialog);
    _pageCount = new QLabel(dialog);
    _doubleSidedAttentionTextView = new QLabel(dialog);
    _doubleSidedAttentionTextView->setWordWrap(true);

    // The side notes: one page per kind of side.
    _sideMemoTabView = new QStackedWidget(dialog);
    const auto notePage = [this](const QString& name, const char* text, QLabel* extra) {
        auto* page = new QWidget(_sideMemoTabView);
        // showSideNotes looks for the page by this name, so the names below have to be the ones
        // PrintSheetModel::sideNotesPage returns.
        page->setObjectName(name);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(pw(text), page);
        label->setWordWrap(true);
        layout->addWidget(label);
        if (extra)
            layout->addWidget(extra);
        layout->addStretch();
        _sideMemoTabView->addWidget(page);
    };
    notePage(QStringLiteral("front"), "The fronts of the cards are printed.", nullptr);
    notePage(QStringLiteral("back"),
             "The backs of the cards are printed, placed so that each lands behind its front.",
             nullptr);
    notePage(QStringLiteral("two_sided"),
             "Fronts and backs are printed. Without duplex printing, put the printed sheets "
             "back into the printer when asked, turned over.",
             _doubleSidedAttentionTextView);

    auto* form = new QFormLayout;
    form->addRow(pw("Printer:"), _printerList);
    form->addRow(QString(), m_printerNote);
    form->addRow(pw("Print:"), _sidePopUpButton);
    form->addRow(QString(), _sideMemoTabView);
    form->addRow(QString(), _sidePrintingPerSheetCheckButton);
    form->addRow(pw("Cards:"), _copiesEdit);
    form->addRow(pw("Start at position:"), _startFromEdit);
    form->addRow(QString(), _cutLineCheck);
    form->addRow(QString(), _dotMarkCheck);
    form->addRow(QString(), _rasterCheck);
    form->addRow(QString(), _textToCurvesCheck);
    form->addRow(pw("Printing for:"), _peopleCountText);
    form->addRow(pw("Cards per sheet:"), _cardsPerPageText);
    form->addRow(pw("Layout:"), _layoutText);

    // The preview, with the progress of its card images in its place while
    // they are made.
    _scrollView = new CAScrollView(dialog);
    _scrollView->setMinimumSize(380, 440);
    _scrollView->drawBackground(false);
    auto* progressPage = new QWidget(dialog);
    auto* progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addStretch();
    _progress = new QProgressBar(progressPage);
    // A range from 0 to 0 shows a busy bar, as making the card images reports no steps.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress_caption = new QLabel(pw("Preparing the preview…"), progressPage);
    _progress_caption->setAlignment(Qt::AlignCenter);
    progressLayout->addWidget(_progress);
    progressLayout->addWidget(_progress_caption);
    progressLayout->addStretch();
    auto* previewStack = new QStackedWidget(dialog);
    // startAnimation and stopAnimation find the stack by this name and rely on the order: page 0
    // is the preview, page 1 the progress.
    previewStack->setObjectName(QStringLiteral("previewStack"));
    previewStack->addWidget(_scrollView);
    previewStack->addWidget(progressPage);

    _zoom = new QSlider(Qt::Horizontal, dialog);
    _zoom->setRange(kMinZoom, kMaxZoom);
    _zoom->setPageStep(50);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(pw("Sheet:"), dialog));
    pageRow->addWidget(_pageEdit);
    pageRow->addWidget(new QLabel(pw("of"), dialog));
    pageRow->addWidget(_pageCount);
    pageRow->addStretch();
    pageRow->addWidget(new QLabel(pw("Zoom:"), dialog));
    pageRow->addWidget(_zoom, 1);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(previewStack, 1);
    previewColumn->addLayout(pageRow);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form);
    columns->addLayout(previewColumn, 1);

    m_summaryNote = new QLabel(dialog);
    m_summaryNote->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(dialog);
    m_cancelButton = buttons->addButton(pw("Cancel"), QDialogButtonBox::RejectRole);
    m_printButton = buttons->addButton(pw("Print"), QDialogButtonBox::AcceptRole);
    m_printButton->setDefault(true);
    // Stays off until a view exists and has cards to print; updatePrintEnabled decides that.
    m_printButton->setEnabled(false);

    auto* top = new QVBoxLayout(dialog);
    top->addLayout(columns, 1);
    top->addWidget(m_summaryNote);
    top->addWidget(buttons);

    connect(m_printButton, &QPushButton::clicked, this, &CPrintDialogController::Print);
    connect(m_cancelButton, &QPushButton::clicked, this, &CPrintDialogController::Cancel);
    connect(_copiesEdit, &QSpinBox::valueChanged, this, &CPrintDialogController::copiesStep);
    connect(_startFromEdit, &QSpinBox::valueChanged, this, &CPrintDialogController::startFromStep);
    connect(_pageEdit, &QSpinBox::valueChanged, this, &CPrintDialogController::currentPageStep);
    for (QSpinBox* box : {_copiesEdit, _startFromEdit, _pageEdit}) {
        const int tag = box->property("tag").toInt();
        if (auto* edit = box->findChild<QLineEdit*>()) {
            connect(edit, &QLineEdit::textEdited, this,
                    [this, tag](const QString& text) { controlTextDidChange(tag, text); });
        }
    }
    // clicked is used instead of toggled, so setting the boxes while the sheet opens neither
    // stores defaults nor loads a view.
    connect(_cutLineCheck, &QCheckBox::clicked, this, &CPrintDialogController::cutLines);
    connect(_dotMarkCheck, &QCheckBox::clicked, this, &CPrintDialogController::dotMarks);
    connect(_rasterCheck, &QCheckBox::clicked, this, &CPrintDialogController::printAsRaster);
    connect(_textToCurvesCheck, &QCheckBox::clicked, this, &CPrintDialogController::textToCurves);
    connect(_sidePrintingPerSheetCheckButton, &QCheckBox::clicked, this,
            &CPrintDialogController::sidePrintingPerSheetCheckButton);
    connect(_printerList, &QComboBox::activated, this, &CPrintDialogController::setPrinter);
    connect(_sidePopUpButton, &QComboBox::activated, this,
            &CPrintDialogController::sidePopUpButton);
    connect(_zoom, &QSlider::valueChanged, this, &CPrintDialogController::setZoom);
}

QSpinBox* CPrintDialogController::copiesEdit()
{
    window();
    return _copiesEdit;
}
QSpinBox* CPrintDialogController::startFromEdit()
{
    window();
    return _startFromEdit;
}
QSpinBox* CPrintDialogController::pageEdit()
{
    window();
    return _pageEdit;
}
QCheckBox* CPrintDialogController::cutLineCheck()
{
    window();
    return _cutLineCheck;
}
QCheckBox* CPrintDialogController::dotMarkCheck()
{
    window();
    return _dotMarkCheck;
}
QCheckBox* CPrintDialogController::rasterCheck()
{
    window();
    return _rasterCheck;
}
QCheckBox* CPrintDialogController::textToCurvesCheck()
{
    window();
    return _textToCurvesCheck;
}
QCheckBox* CPrintDialogController::sidePrintingPerSheetCheck()
{
    window();
    return _sidePrintingPerSheetCheckButton;
}
QComboBox* CPrintDialogController::sidePopUp()
{
    window();
    return _sidePopUpButton;
}
QComboBox* CPrintDialogController::printerList()
{
    window();
    return _printerList;
}
QSlider* CPrintDialogController::zoomSlider()
{
    window();
    return _zoom;
}
QLabel* CPrintDialogController::peopleCountText()
{
    window();
    return _peopleCountText;
}
QLabel* CPrintDialogController::cardsPerPageText()
{
    window();
    return _cardsPerPageText;
}
QLabel* CPrintDialogController::layoutText()
{
    window();
    return _layoutText;
}
QLabel* CPrintDialogController::pageCountText()
{
    window();
    return _pageCount;
}
QLabel* CPrintDialogController::doubleSidedAttentionText()
{
    window();
    return _doubleSidedAttentionTextView;
}
QLabel* CPrintDialogController::printerNote()
{
    window();
    return m_printerNote;
}
QLabel* CPrintDialogController::summaryNote()
{
    window();
    return m_summaryNote;
}
QStackedWidget* CPrintDialogController::sideMemoTabView()
{
    window();
    return _sideMemoTabView;
}
QString CPrintDialogController::sideMemoTab() const
{
    // Unlike the getters above this one does not build the dialog; before the first opening the
    // name is empty.
    return _sideMemoTabView && _sideMemoTabView->currentWidget()
               ? _sideMemoTabView->currentWidget()->objectName()
               : QString();
}
QPushButton* CPrintDialogController::printButton()
{
    window();
    return m_printButton;
}
CAScrollView* CPrintDialogController::scrollView()
{
    window();
    return _scrollView;
}
CProgressDlgController* CPrintDialogController::progress()
{
    // Made once and then shared by later passes, so startPass sets its range, value and text anew.
    if (!m_progressSheet)
        m_progressSheet = new CProgressDlgController(this);
    return m_progressSheet;
}

// ---- Opening ----------------------------------------------------------------------------------

void CPrintDialogController::showPanelModalForWindow(QWidget* parentWindow,
                                                     std::vector<PrintDesignPtr> documentList,
                                                     const PrintSettings& printInfo,
                                                     const CTemplateFormat& layout, int personCount,
                                                     int addressType, int printSide)
{
    // A running pass draws from the view and designs that the lines below would replace.
    if (m_worker) {
        qWarning().noquote() << "The print sheet cannot open while it prints.";
        return;
    }
    QDialog* dialog = window();
    // The views of the previous opening go.
    _scrollView->setDocumentView(nullptr);
    // The scroll view has let go of the preview by now, so it can be deleted. The cached views go
    // too, since they were made for the earlier designs and settings.
    delete m_preview.data();
    _imageView.reset();
    m_cache.clear();

    // Later steps use the designs without checking for null.
    std::erase(documentList, nullptr);
    _format = layout;
    _documentList = std::move(documentList);
    _printInfo = printInfo;
    // The imposition lays out the number of cards itself, so the printer's own copy count has to
    // stay at 1 or the job would be multiplied.
    _printInfo.copies = 1;
    _personCount = std::max(0, personCount);
    _at = addressType;
    _printSide = printSide;
    _bAllowViewBothSides = false;
    _bSidePrintingPerSheet = false;
    _sidePrintingPerSheetCheckButton->setChecked(false);
    m_parentWindow = parentWindow;

    _zoom->setValue(0);
    // Called by hand because the slider emits nothing when its value was the same before.
    setZoom();

    // Without designs the sheet does not open, but the state of the last opening is cleared
    // already.
    if (_documentList.empty())
        return;

    // Printers: the one of the print information, else the default one.
    const PrinterList::Printers printers = PrinterList::available();
    _printerList->clear();
    _printerList->addItems(printers.names);
    const QString printer = PrinterList::resolve(printers, _printInfo.printerName);
    m_printerNote->clear();
    // Tells the user when the stored printer is missing: with a substitute the note gives both
    // names, without one just the missing name.
    if (!_printInfo.printerName.isEmpty() && printer != _printInfo.printerName) {
        m_printerNote->setText(
            printer.isEmpty() ? pw("The printer “%1” is not available.").arg(_printInfo.printerName)
                              : pw("The printer “%1” is not available; “%2” is used.")
                                    .arg(_printInfo.printerName, printer));
    } else if (printers.names.isEmpty()) {
        m_printerNote->setText(pw("No printer is set up; the cards can be printed to a file."));
    }
    m_printerNote->setVisible(!m_printerNote->text().isEmpty());
    // With no printer found the stored name stays in the settings.
    if (!printer.isEmpty()) {
        _printerList->setCurrentText(printer);
        _printInfo.printerName = printer;
    }

    // Cards on one sheet: 3 columns and 8 rows give 24, and the first card may then start at
    // positions 1 to 24. The product is taken in 64 bits and limited before the cast. An empty
    // layout gives 0, for which the box still offers 1.
    const int p = int(std::clamp<qint64>(qint64(_format.getColumns()) * _format.getRows(), 0,
                                         CPrintingView::kMaxCardsCount));
    _startFromEdit->setRange(1, std::max(p, 1));
    setValueQuietly(_startFromEdit, 1);
    startFromStep();

    // The picture list counts just for a single design; with several designs 0 is passed on.
    const int photos = _documentList.size() == 1 ? largestPhotoList(*_documentList.front()) : 0;
    const PrintSheetModel::CardCount count = PrintSheetModel::defaultCardCount(
        _personCount, int(_documentList.size()), documentCount(), photos, p);
    _peopleCountText->setText(countText(count.shown, pw(count.word.toUtf8().constData())));

    _printInfo.dictionary.insert(PrintSettings::kCardsCount, count.count);
    // The box may limit the number to its own range. copiesStep then stores what the box really
    // holds in place of the value above.
    setValueQuietly(_copiesEdit, count.count);
    copiesStep();
    setValueQuietly(_pageEdit, 1);
    currentPageStep();

    _cutLineCheck->setChecked(_printInfo.boolValue(PrintSettings::kCutLines, false));
    _dotMarkCheck->setChecked(_printInfo.boolValue(PrintSettings::kDottedMark, false));

    // The stored setting says the opposite of the check box: a stored false means raster. Without
    // a stored value the cards print as vectors.
    const QVariant vector = defaults().objectForKey(kVectorPrinting);
    const bool raster = vector.isValid() ? !platform::UserDefaults::boolValue(vector) : false;
    const QVariant glyphs = defaults().objectForKey(kDrawGlyphPath);
    const bool outlines = glyphs.isValid() && platform::UserDefaults::boolValue(glyphs);
    _rasterCheck->setChecked(raster);
    _textToCurvesCheck->setChecked(outlines);
    // Outlines exist for vector printing alone; makeView drops the choice for raster, so the box
    // is greyed out but keeps its state.
    _textToCurvesCheck->setEnabled(!raster);
    _printInfo.dictionary.insert(PrintSettings::kPrintAsRasterImage, raster);
    _printInfo.dictionary.insert(PrintSettings::kDrawGlyphPath, outlines);

    _cardsPerPageText->setText(countText(p, p == 1 ? pw("card") : pw("cards")));
    _layoutText->setText(_format.ID());
    m_summaryNote->clear();
    m_printButton->setEnabled(false);

    platform::Sheet::open(parentWindow, dialog,
                          [this](int returnCode) { printDialogSheetDidEnd(returnCode); });
    // The first view is made once the sheet shows, so that its frame fits
    // the laid-out preview area.
    QTimer::singleShot(0, this, [this] {
        // The sheet may have been closed again before the timer fires.
        if (m_window && m_window->isVisible())
            windowDidBecomeKey();
    });
}

void CPrintDialogController::windowDidBecomeKey()
{
    // The view is made once per opening. Later calls find _imageView set and leave the user's side
    // and settings alone.
    if (_imageView || _documentList.empty())
        return;
    std::vector<PrintSheetModel::DesignSides> sides;
    for (const PrintDesignPtr& design : _documentList) {
        const CQVCoreDoc* model = design->qvDocument();
        // A design without a model counts as empty on both sides, so it adds no side to the
        // choice.
        sides.push_back({!model || model->isEmpty(0), !model || model->isEmpty(1)});
    }
    const PrintSheetModel::SidesOffered offered = PrintSheetModel::sidesOffered(sides, _printSide);
    const std::vector<PrintSideItem> items = PrintSheetModel::sideItems(offered);
    _sidePopUpButton->clear();
    for (const PrintSideItem& item : items)
        _sidePopUpButton->addItem(pw(item.title.toUtf8().constData()), item.tag);
    // The side asked for may not be among those offered. The index then decides which side is
    // shown, and below zero _printSide stays as it was.
    const int index = PrintSheetModel::selectedSideIndex(items, _printSide);
    _sidePopUpButton->setCurrentIndex(index);
    _sidePopUpButton->setEnabled(offered.both());
    // The view shown is the side the pop-up shows.
    if (index >= 0)
        _printSide = items[size_t(index)].tag;

    loadImageViewCached(false, _printSide);
    // A newly chosen view does not get this flag from loadImageViewCached, so the callers set it
    // again after each load. The value itself is fixed for the opening.
    _bAllowViewBothSides = offered.both();
    if (_imageView)
        _imageView->setAllowViewBothSides(_bAllowViewBothSides);
    showSideNotes();
    updatePageCount();
}

void CPrintDialogController::showSideNotes()
{
    // If no page has this name, the note shown before stays.
    const QString name = PrintSheetModel::sideNotesPage(_printSide);
    for (int i = 0; i < _sideMemoTabView->count(); ++i) {
        if (_sideMemoTabView->widget(i)->objectName() == name)
            _sideMemoTabView->setCurrentIndex(i);
    }
    _sideMemoTabView->update();
}

// ---- Views ------------------------------------------------------------------------------------

std::shared_ptr<CPrintingView> CPrintDialogController::makeView(int printSide, bool raster)
{
    const bool vector = !raster;
    // Outlines, side, sheet split and the kind of drawing are given when the view is made.
    // Changing one of them therefore means choosing another view, not altering this one.
    const bool outlines = vector && _printInfo.boolValue(PrintSettings::kDrawGlyphPath, false);
    return std::shared_ptr<CPrintingView>(
        CPrintingView::initWithDocumentList(_documentList, _printInfo, _format, _personCount, _at,
                                            vector, printSide, _bSidePrintingPerSheet, outlines));
}

void CPrintDialogController::startAnimation()
{
    if (auto* stack = m_window->findChild<QStackedWidget*>(QStringLiteral("previewStack")))
        stack->setCurrentIndex(1);
    _progress->show();
    _progress_caption->show();
    // repaint draws at once. Making the view keeps this thread busy, so a normal update would
    // appear only after the work is over.
    _progress_caption->repaint();
}

void CPrintDialogController::stopAnimation()
{
    if (auto* stack = m_window->findChild<QStackedWidget*>(QStringLiteral("previewStack")))
        stack->setCurrentIndex(0);
}

void CPrintDialogController::loadImageViewCached(bool fresh, int printSide)
{
    window();
    startAnimation();
    const bool raster = _printInfo.boolValue(PrintSettings::kPrintAsRasterImage, false);
    // The cache is asked by side and raster kind. The outline choice and the sheet split are not
    // among its arguments, so a caller that changes one of those passes fresh.
    std::shared_ptr<CPrintingView> view = m_cache.choose(
        printSide, raster, fresh, [this](int side, bool kind) { return makeView(side, kind); });
    // When no view can be made, the preview shown before and the state of the Print button stay.
    if (!view) {
        stopAnimation();
        return;
    }
    view->setPreviewMode(true);

    QRectF frame;
    // A replaced preview takes over the frame of the old one, so the picture does not jump when an
    // option changes.
    if (m_preview) {
        frame = _scrollView->documentFrame();
    } else {
        QSizeF area = _scrollView->boundsSize();
        // Before the dialog is laid out there is no area yet. The minimum size stands in, divided
        // by the zoom to bring it into the document's units.
        if (area.isEmpty())
            area = QSizeF(_scrollView->minimumSize()) / _scrollView->zoom();
        const QSizeF own = view->bounds().size();
        // The sheet is fitted into the area with its proportions kept. An area of 400 x 440 (0.91)
        // is wider than a sheet of 595 x 842 (0.71), so the height stays 440 and the width becomes
        // about 311.
        QSizeF size = area;
        if (!own.isEmpty()) {
            // Full height when the area is relatively wider than the sheet.
            if (area.width() / area.height() > own.width() / own.height())
                size.setWidth(area.height() * own.width() / own.height());
            else
                size.setHeight(area.width() * own.height() / own.width());
        }
        frame = QRectF(QPointF(0, 0), size);
    }

    auto* preview = new PrintPreviewWidget(view, _scrollView);
    _scrollView->setDocumentView(preview);
    // The old widget is deleted once the scroll view shows the new one, so the scroll view is not
    // left with a deleted document view.
    delete m_preview.data();
    m_preview = preview;
    _imageView = view;
    // The view is shared and may outlive this widget, so its handler checks that the widget still
    // exists.
    QPointer<PrintPreviewWidget> shown(preview);
    view->setDisplayHandler([shown] {
        if (shown)
            shown->update();
    });
    _scrollView->setDocumentFrame(frame);
    _scrollView->checkBounds();
    // The view may be new or from the cache with older values, so it gets the current state of the
    // controls before the progress page goes.
    applyControlsToView();
    stopAnimation();
    updatePrintEnabled();
}

void CPrintDialogController::applyControlsToView()
{
    if (!_imageView)
        return;
    _imageView->setCopies(_copiesEdit->value());
    _imageView->setStartFrom(_startFromEdit->value());
    _imageView->setCurPage(_pageEdit->value());
    _imageView->setDrawCutMarkers(_cutLineCheck->isChecked());
    _imageView->setDrawDotMarkers(_dotMarkCheck->isChecked());
}

void CPrintDialogController::updatePrintEnabled()
{
    // Printing needs at least one card on the chosen side. A view that exists but has none
    // explains itself in the note; without a view the note stays empty.
    const bool printable = _imageView && _imageView->printableCardCount() > 0;
    m_printButton->setEnabled(printable);
    if (_imageView && !printable)
        m_summaryNote->setText(pw("Nothing can be printed: the designs have no cards to print "
                                  "on this side."));
    else
        m_summaryNote->clear();
}

int CPrintDialogController::documentCount() const
{
    return PrintSheetModel::documentCount(_documentList);
}

CPrintingView* CPrintDialogController::printView()
{
    if (!_imageView)
        return nullptr;
    // The view on the screen is also the one that prints, so preview mode has to end first. The
    // next load of a view turns it on again.
    _imageView->setPreviewMode(false);
    // The view prints with the sheet's settings of now.
    _imageView->printInfo().printerName = _printInfo.printerName;
    _imageView->printInfo().dictionary = _printInfo.dictionary;
    _imageView->printInfo().copies = 1;
    return _imageView.get();
}

// ---- Controls ---------------------------------------------------------------------------------

void CPrintDialogController::copies()
{
    const int count = _copiesEdit->value();
    // updatePageCount reads the number from the dictionary and not from the box, so it has to be
    // stored first.
    _printInfo.dictionary.insert(PrintSettings::kCardsCount, count);
    if (_imageView)
        _imageView->setCopies(count);
    updatePageCount();
    updatePrintEnabled();
}

void CPrintDialogController::copiesStep()
{
    copies();
}

void CPrintDialogController::startFrom()
{
    const int start = _startFromEdit->value();
    // Stored before the sheets are counted, for the same reason as in copies(). The number of
    // cards does not change, so the Print button needs no check.
    _printInfo.dictionary.insert(PrintSettings::kStartFrom, start);
    if (_imageView)
        _imageView->setStartFrom(start);
    updatePageCount();
}

void CPrintDialogController::startFromStep()
{
    startFrom();
}

void CPrintDialogController::currentPage()
{
    // The sheet number concerns the preview alone and is not kept in the settings.
    if (_imageView)
        _imageView->setCurPage(_pageEdit->value());
}

void CPrintDialogController::currentPageStep()
{
    currentPage();
}

void CPrintDialogController::controlTextDidChange(int tag, const QString& text)
{
    QSpinBox* box = tag == 101   ? _copiesEdit
                    : tag == 102 ? _startFromEdit
                    : tag == 103 ? _pageEdit
                                 : nullptr;
    if (!box)
        return;
    // The text is checked against the box's range. Without a usable number, as in a field just
    // emptied, box, view and settings keep their last value.
    const std::optional<int> value =
        PrintSheetModel::typedValue(text, box->minimum(), box->maximum());
    if (!value)
        return;
    // The box is set quietly and the handler called directly, so one keystroke updates the view
    // once.
    setValueQuietly(box, *value);
    if (tag == 101)
        copies();
    else if (tag == 102)
        startFrom();
    else
        currentPage();
}

void CPrintDialogController::cutLines()
{
    const bool on = _cutLineCheck->isChecked();
    // The marks are a drawing option of the existing view, so no new one is made. The dictionary
    // keeps the choice for views made later and for printing.
    if (_imageView)
        _imageView->setDrawCutMarkers(on);
    _printInfo.dictionary.insert(PrintSettings::kCutLines, on);
}

void CPrintDialogController::dotMarks()
{
    const bool on = _dotMarkCheck->isChecked();
    if (_imageView)
        _imageView->setDrawDotMarkers(on);
    _printInfo.dictionary.insert(PrintSettings::kDottedMark, on);
}

void CPrintDialogController::printAsRaster()
{
    const bool raster = _rasterCheck->isChecked();
    // The key stands for vector printing, so the check box is stored inverted; the opening of the
    // sheet turns it round again.
    storeDefault(!raster, kVectorPrinting);
    _textToCurvesCheck->setEnabled(!raster);
    _printInfo.dictionary.insert(PrintSettings::kPrintAsRasterImage, raster);
    if (_documentList.empty())
        return;
    // The cache is asked by raster kind as well, so switching back and forth does not need a fresh
    // view.
    loadImageViewCached(false, _printSide);
    if (_imageView)
        _imageView->setAllowViewBothSides(_bAllowViewBothSides);
}

void CPrintDialogController::textToCurves()
{
    const bool outlines = _textToCurvesCheck->isChecked();
    storeDefault(outlines, kDrawGlyphPath);
    _printInfo.dictionary.insert(PrintSettings::kDrawGlyphPath, outlines);
    if (_documentList.empty())
        return;
    // The cache cannot tell views with outlines from those without, so a fresh one is asked for.
    loadImageViewCached(true, _printSide);
    if (_imageView)
        _imageView->setAllowViewBothSides(_bAllowViewBothSides);
}

void CPrintDialogController::setPrinter()
{
    const QString name = _printerList->currentText();
    if (name.isEmpty())
        return;
    _printInfo.printerName = name;
    // The note speaks of a missing printer, which no longer matters once the user has picked one.
    m_printerNote->clear();
    m_printerNote->hide();
}

void CPrintDialogController::sidePopUpButton()
{
    const QVariant data = _sidePopUpButton->currentData();
    if (!data.isValid())
        return;
    const int side = data.toInt();
    if (side == _printSide)
        return;
    _printSide = side;
    // The number of pages depends on the side. It is updated before the view is loaded, because
    // the load hands the value of the sheet box to the view, and that has to be within the new
    // range.
    updatePageCount();
    showSideNotes();
    loadImageViewCached(true, _printSide);
    if (_imageView)
        _imageView->setAllowViewBothSides(_bAllowViewBothSides);
    // recentPrintSide in the document's print command reads this at the next opening. A side that
    // the sheet picked itself is not stored.
    storeDefault(side, kRecentPrintSide);
}

void CPrintDialogController::sidePrintingPerSheetCheckButton()
{
    _bSidePrintingPerSheet = _sidePrintingPerSheetCheckButton->isChecked();
    if (_documentList.empty())
        return;
    loadImageViewCached(true, _printSide);
    if (_imageView)
        _imageView->setAllowViewBothSides(_bAllowViewBothSides);
}

void CPrintDialogController::setZoom()
{
    // The slider counts in hundredths: 150 is a zoom of 1.5.
    _scrollView->setZoom(_zoom->value() / 100.0);
}

void CPrintDialogController::Print()
{
    // done ends the sheet with this code, and printDialogSheetDidEnd goes on from there. The check
    // keeps a second click from ending it twice.
    if (m_window && m_window->isVisible())
        m_window->done(kPrint);
}

void CPrintDialogController::Cancel()
{
    if (m_window && m_window->isVisible())
        m_window->done(kCancel);
}

void CPrintDialogController::updatePageCount()
{
    // Taken in 64 bits and without the limit used for the card boxes.
    const qint64 p = qint64(_format.getColumns()) * _format.getRows();
    const int sheets =
        PrintSheetModel::sheets(_printInfo.integerValue(PrintSettings::kStartFrom, 1),
                                _printInfo.integerValue(PrintSettings::kCardsCount, 0), p);
    updateDoubleSidedAttentionWithSheets(sheets);
    const int pages = PrintSheetModel::pageCount(sheets, _printSide);
    _pageCount->setText(QString::number(pages));
    // The value is lowered quietly before the maximum. The other way round, setMaximum would
    // change it and emit valueChanged. With 5 sheets shown and 3 left, the box goes to 3 and the
    // view follows.
    if (_pageEdit->value() > pages && pages >= 1) {
        setValueQuietly(_pageEdit, pages);
        currentPage();
    }
    // A count of 0 still leaves 1 as the maximum, since the box starts at 1.
    _pageEdit->setMaximum(std::max(pages, 1));
}

void CPrintDialogController::updateDoubleSidedAttentionWithSheets(int sheets)
{
    _doubleSidedAttentionTextView->setText(PrintSheetModel::doubleSidedNotice(_printSide, sheets));
}

// ---- Printing ---------------------------------------------------------------------------------

void CPrintDialogController::printDialogSheetDidEnd(int returnCode)
{
    // Sent for Cancel as well. printingEnded follows later, and just when the user chose to print.
    emit sheetEnded(returnCode);
    if (returnCode != kPrint)
        return;
    CPrintingView* view = printView();
    if (!view || view->printableCardCount() <= 0) {
        finishPrinting(false, pw("There are no cards to print."));
        return;
    }

    // Kept as a member because the printer dialog answers later and the worker prints with it
    // after that; finishPrinting lets it go.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *m_printer;
    if (!_printInfo.printerName.isEmpty())
        printer.setPrinterName(_printInfo.printerName);
    // Full page mode and zero margins place the origin at the corner of the paper, which the card
    // positions count from. The margins come after the page layout, which would otherwise bring
    // its own.
    printer.setFullPage(true);
    printer.setPageLayout(_printInfo.pageLayout());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setCopyCount(1);
    const QString title = _printInfo.dictionary.value(PrintSettings::kDocumentTitle).toString();
    if (!title.isEmpty())
        printer.setDocName(title);
    // Duplex is asked for just with the duplex side. With both sides and no duplex the user turns
    // the paper.
    if (view->printSide() == CPrintingView::kPrintSideDuplex)
        printer.setDuplex(QPrinter::DuplexMode(duplexModeFor(_printInfo.paperSize())));
    // The answer may come after the sheet has been destroyed, so the callback checks it first.
    QPointer<CPrintDialogController> self(this);
    m_runner->runPrintDialog(m_parentWindow, printer, [self](bool accepted) {
        if (!self)
            return;
        if (!accepted) {
            self->finishPrinting(false, QString());
            return;
        }
        if (self->_imageView && self->m_printer) {
            // The user may have switched printers in that dialog, so the view learns the final
            // name before the pass begins.
            self->_imageView->printInfo().printerName = self->m_printer->printerName();
            self->startPass(false);
        }
    });
}

void CPrintDialogController::startPass(bool backPass)
{
    CPrintingView* view = _imageView.get();
    QPrinter* printer = m_printer.get();
    // One pass at a time: the worker uses the view and the printer without a lock.
    if (!view || !printer || m_worker)
        return;
    // A file takes both passes; a printer gets a job per pass, so that the
    // fronts are out before the user turns them over.
    const bool oneJob = !printer->outputFileName().isEmpty();
    const bool bothSides = view->isPrintSideBoth();
    view->setBackSidePrinting(backPass);
    // With both sides, a file gets one pass that holds fronts and backs. A printer gets the fronts
    // first, and passDidEnd then asks before the backs start as a second pass.
    m_pass = std::make_shared<PrintPassPrintable>(*view, bothSides && oneJob && !backPass);

    QPointer<CPrintDialogController> self(this);
    // The worker ends before the sheet goes (see the destructor), so the
    // sheet is there to take what the worker posts.
    m_pass->setProgressHandler([this, self](int page, int count) {
        // This handler runs on the worker, and widgets may be touched on the main thread alone, so
        // the update is queued there.
        QMetaObject::invokeMethod(
            this,
            [self, page, count] {
                if (!self || !self->m_progressSheet)
                    return;
                self->m_progressSheet->setMaxValue(count);
                // The page being printed is not done yet: page 3 of 8 shows 2 of 8.
                self->m_progressSheet->setDoubleValue(page - 1);
                self->m_progressSheet->setText(pw("Printing page %1 of %2…").arg(page).arg(count));
            },
            Qt::QueuedConnection);
    });
    // Called on the worker, which then waits for the user's answer.
    m_pass->setTurnPaperHandler([this] { return turnPaperFromWorker(); });
    m_pass->setStopHandler([printer] { printer->abort(); });

    CProgressDlgController* sheet = progress();
    sheet->setIndeterminate(false);
    sheet->setMinValue(0);
    // Stands until the first progress report brings the real number of pages.
    sheet->setMaxValue(1);
    sheet->setDoubleValue(0);
    sheet->setText(pw("Printing…"));
    // Held weakly, so that the cancel handler of the reused sheet does not keep a finished pass
    // alive.
    std::weak_ptr<PrintPassPrintable> pass = m_pass;
    sheet->setCancelHandler([pass, sheet] {
        if (auto p = pass.lock())
            p->cancel();
        // Cancelling is a request, and the pass may need a moment to stop; the button shows that
        // it was taken.
        sheet->cancelButton()->setEnabled(false);
    });
    sheet->beginSheet(m_parentWindow);

    auto result = std::make_shared<PassResult>();
    result->backPass = backPass;
    result->oneJob = oneJob;
    // The worker holds its own share of the pass. The printer is a plain pointer, which works
    // because m_printer is released after the worker has ended.
    std::shared_ptr<PrintPassPrintable> job = m_pass;
    m_worker = QThread::create([job, printer, result] {
        PrintJob printJob(*job);
        result->ok = printJob.run(*printer);
        result->error = printJob.lastError();
        result->cancelled = job->wasCancelled();
        result->declined = job->backsDeclined();
        // Read on the worker after the run: a printer can report an error even when the job itself
        // saw none.
        result->printerError = printer->printerState() == QPrinter::Error;
    });
    // The sheet belongs to the main thread, so the finished signal is queued to it and passDidEnd
    // runs there.
    connect(m_worker, &QThread::finished, this, [this, result] { passDidEnd(*result); });
    // Work the designs' text layouts posted for this thread (a frame laid
    // out again) is done now: run later, it would change lines the pass is
    // drawing from.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_worker->start();
}

bool CPrintDialogController::turnPaperFromWorker()
{
    // Both threads share the request, so it outlives whichever of them lets go first.
    auto request = std::make_shared<TurnPaperRequest>();
    std::future<bool> answer = request->answer.get_future();
    {
        QPointer<CPrintDialogController> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, request] {
                // The worker is blocked until it gets an answer, so each way through here has to
                // lead to a reply; while the sheet is going away that is a no.
                if (!self || self->m_stopping) {
                    request->reply(false);
                    return;
                }
                // Kept so that stopWorker can answer when the user has not.
                self->m_turnPaper = request;
                // The progress sheet makes room for the question and comes back before the worker
                // goes on with the backs.
                if (self->m_progressSheet)
                    self->m_progressSheet->endSheet();
                self->m_runner->askForBackSide(self->m_parentWindow, [self, request](bool goOn) {
                    if (goOn && self && self->m_progressSheet)
                        self->m_progressSheet->beginSheet(self->m_parentWindow);
                    request->reply(goOn);
                });
            },
            Qt::QueuedConnection);
    }
    // Waits on the worker thread. Called on the main thread it would never return, since the
    // question is queued there.
    const bool goOn = answer.get();
    return goOn;
}

void CPrintDialogController::passDidEnd(const PassResult& result)
{
    if (m_worker) {
        // finished is emitted shortly before the thread really ends, and a QThread must not be
        // deleted while it runs.
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_turnPaper.reset();
    if (m_progressSheet)
        m_progressSheet->endSheet();

    // Checked first, because a cancelled pass may also look like a failed one, and the user needs
    // no message about that.
    if (result.cancelled) {
        finishPrinting(false, QString());
        return;
    }
    // Declined backs leave a good job with the fronts, so they are no failure. A printer error
    // counts even if the run itself succeeded, and its text replaces the job's.
    if ((!result.ok && !result.declined) || result.printerError) {
        QString reason = result.error;
        if (result.printerError)
            reason = pw("The printing system refused the job.");
        if (reason.isEmpty())
            reason = pw("The printer did not take the pages.");
        m_runner->reportFailure(m_parentWindow, pw("The cards could not be printed."), reason);
        finishPrinting(false, reason);
        return;
    }
    // The backs remain after a first pass to a printer with both sides chosen. A file already
    // holds both, and after the back pass nothing is left.
    if (!result.backPass && !result.oneJob && _imageView && _imageView->isPrintSideBoth()) {
        askForBackSide();
        return;
    }
    finishPrinting(true, QString());
}

void CPrintDialogController::askForBackSide()
{
    QPointer<CPrintDialogController> self(this);
    // No still ends as printed, because the fronts are on paper already.
    m_runner->askForBackSide(m_parentWindow, [self](bool goOn) {
        if (!self)
            return;
        if (goOn)
            self->startPass(true);
        else
            self->finishPrinting(true, QString());
    });
}

void CPrintDialogController::finishPrinting(bool printed, const QString& error)
{
    // The pass was made from the view and its stop handler points to the printer, so it goes
    // before the printer does.
    m_pass.reset();
    if (_imageView)
        _imageView->setBackSidePrinting(false);
    m_printer.reset();
    // Sent last, when pass and printer are gone, so a listener finds the sheet free for the next
    // job.
    emit printingEnded(printed, error);
}

void CPrintDialogController::stopWorker()
{
    if (!m_worker)
        return;
    // Set before anything else, so that a question still in the queue is answered with no instead
    // of being shown.
    m_stopping = true;
    if (m_pass)
        m_pass->cancel();
    // Covers a question that is on the screen now: the worker waits for it and would not notice
    // the cancelling.
    if (m_turnPaper)
        m_turnPaper->reply(false);
    // The worker may be waiting for a question not asked yet: answer every
    // question it posts until it ends.
    while (!m_worker->wait(20)) {
        // Delivers the calls queued for this object, since the event loop does not run during this
        // wait. A worker that has just posted its question gets its no here; a plain wait would
        // block both threads for good.
        QCoreApplication::sendPostedEvents(this);
        if (m_turnPaper)
            m_turnPaper->reply(false);
    }
    delete m_worker;
    m_worker = nullptr;
}
