/*
 * Provides the format chooser placed in a save panel and the modal window that edits the export
 * options of the chosen format. The window is built once with the parts of all formats;
 * prepareOptionsWindow() fixes the format, shows its parts and lets reset() load the stored
 * options. OK checks the bleed size, gathers the controls into an ExportOptions and stores it for
 * that same format, while Cancel stores nothing. The bleed size is held in points by the stepper,
 * and the text field beside it is a view of that value in the user's unit, kept in step by
 * exportSize().
 */
#include "layouts/ui/CCExportAccViewController.h"

#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "foundation/BindingGlue.h"
#include "foundation/CCMeasurementUnitsFormatter.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/MeasurementUnits.h"
#include "layouts/ExportOptions.h"
#include "layouts/PDFServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

QString field(const char* key)
{
    return lableFor(cc(key), typeOfLabelField);
}

// The stepper beside the bleed field: only its arrows show, the field
// beside it shows the value in the user's unit.
class Stepper : public QDoubleSpinBox
{
public:
    explicit Stepper(QWidget* parent)
        : QDoubleSpinBox(parent)
    {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // The box rounds its value to this many decimals, and the stored bleed is read from it.
        // One millimetre is kept as 2.8346 points; the default of two decimals would make it 2.83.
        setDecimals(4);
        setKeyboardTracking(false);
        lineEdit()->setVisible(false);
        setFixedWidth(22);
        // Clicking the arrows leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }
};

QSpinBox* resolutionField(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(ExportOptions::kMinResolution, ExportOptions::kMaxResolution);
    box->setSuffix(QStringLiteral(" dpi"));
    return box;
}

// The colour model travels as item data, so readers use currentData() and do not depend on the row
// or the translated title.
QComboBox* colorModelPopUp(QWidget* parent)
{
    auto* popUp = new QComboBox(parent);
    popUp->clear();
    popUp->addItem(cc("RGB"), ExportOptions::kColorModelRGB);
    popUp->addItem(cc("CMYK"), ExportOptions::kColorModelCMYK);
    return popUp;
}

// Data that no item carries selects row 0, which is RGB in the colour pop-ups.
void selectByData(QComboBox* popUp, const QVariant& data)
{
    const int index = popUp->findData(data);
    popUp->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

// Only the options window is built here; the accessory waits for the first saveView().
CCExportAccViewController::CCExportAccViewController(QObject* document, QObject* parent)
    : QObject(parent)
    , _document(document)
{
    buildWindow();
}

CCExportAccViewController::~CCExportAccViewController()
{
    // The window has no parent except while exportOptions() runs it, so no other object deletes
    // it.
    delete _optionsWindow;
    // An accessory no panel took over is still ours.
    if (_saveView && !_saveView->parent())
        delete _saveView;
}

// ---- The accessory ------------------------------------------------------------------------

QWidget* CCExportAccViewController::saveView()
{
    if (_saveView)
        return _saveView;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("exportAccessoryView"));
    _labelFormat = new QLabel(field("Format"), view);
    _savePopup = new QComboBox(view);
    _saveOptions = new QPushButton(lableFor(cc("Options"), typeOfLabelEllipsis), view);
    // In a dialog a push button is auto-default, so Return could press Options instead of the
    // panel's own button.
    _saveOptions->setAutoDefault(false);
    _labelFormat->setBuddy(_savePopup);
    auto* layout = new QHBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(_labelFormat);
    layout->addWidget(_savePopup);
    layout->addWidget(_saveOptions);
    layout->addStretch(1);
    // activated() reports only choices made by the user. Filling the pop-up or setting its row
    // from code therefore calls neither the handler nor the store of the recent row.
    connect(_savePopup, qOverload<int>(&QComboBox::activated), this,
            &CCExportAccViewController::savePopUp);
    connect(_saveOptions, &QPushButton::clicked, this, [this] { exportOptions(); });
    _saveView = view;
    return view;
}

QComboBox* CCExportAccViewController::savePopup()
{
    saveView();
    return _savePopup;
}

// An entry without a format gets an invalid variant, which chosenFormat() later returns as an
// empty string.
void CCExportAccViewController::addFormat(const QString& title, const QString& format)
{
    savePopup()->addItem(title, format.isEmpty() ? QVariant() : QVariant(format));
}

// Being const, it does not build the accessory: before the first saveView(), or with no row
// chosen, the answer is empty.
QString CCExportAccViewController::chosenFormat() const
{
    if (!_savePopup || _savePopup->currentIndex() < 0)
        return QString();
    return _savePopup->currentData().toString();
}

// Serves both as the pop-up's slot and as a way to choose a row from code. The savePopup() call
// comes first because it creates _saveOptions, used below. Setting the row does not emit
// activated(), so the method is not entered again. The handler receives the format string while
// the environment records the row number, so a recorded row depends on the order in which formats
// were added.
void CCExportAccViewController::savePopUp(int index)
{
    QComboBox* popUp = savePopup();
    if (index >= 0 && index < popUp->count() && popUp->currentIndex() != index)
        popUp->setCurrentIndex(index);
    _saveOptions->setEnabled(true);
    if (m_saveTypeHandler)
        m_saveTypeHandler(chosenFormat());
    CAEnvironment::setRecentExportSaveType(index);
}

// Refuses just the item whose data equals the no-export tag; a null item is accepted.
bool CCExportAccViewController::validateMenuItem(const QAction* item) const
{
    return !item || item->data().toInt() != kNoExportMenuTag;
}

// ---- The options window -------------------------------------------------------------------

void CCExportAccViewController::buildWindow()
{
    _optionsWindow = new QDialog(nullptr);
    _optionsWindow->setObjectName(QStringLiteral("exportOptionsWindow"));
    _optionsWindow->setWindowTitle(cc("Export Options"));
    _optionsWindow->setModal(true);

    // Top: bleeds, cut marks, both sides.
    _topSubView = new QWidget(_optionsWindow);
    _optionsBleeds = new QCheckBox(cc("Use bleeds"), _topSubView);
    _labelBleedSize = new QLabel(field("Bleed Size"), _topSubView);
    _optionsSize = new QLineEdit(_topSubView);
    _optionsSize->setObjectName(QStringLiteral("bleedSize"));
    _optionsStepper = new Stepper(_topSubView);
    _optionsStepper->setRange(0.0, ExportOptions::kMaxBleed);
    _labelBleedSize->setBuddy(_optionsSize);
    _optionsMarks = new QCheckBox(cc("Include cut marks"), _topSubView);
    _includeBothSides = new QCheckBox(
        localizedString(QStringLiteral("pw"), QStringLiteral("Include both sides of the card")),
        _topSubView);
    {
        auto* size = new QHBoxLayout;
        size->addWidget(_labelBleedSize);
        size->addWidget(_optionsSize, 1);
        size->addWidget(_optionsStepper);
        auto* layout = new QVBoxLayout(_topSubView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_optionsBleeds);
        layout->addLayout(size);
        layout->addWidget(_optionsMarks);
        layout->addWidget(_includeBothSides);
    }
    // The size has two editors. The stepper reports through exportSize() and the text field
    // through sizeFieldEdited(), which ends in exportSize() too once the text is accepted.
    connect(_optionsBleeds, &QCheckBox::toggled, this, &CCExportAccViewController::exportBleeds);
    connect(_optionsStepper, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CCExportAccViewController::exportSize);
    connect(_optionsSize, &QLineEdit::editingFinished, this,
            &CCExportAccViewController::sizeFieldEdited);

    // PDF: workflow, text as curves.
    _pdfSubView_PWK = new QWidget(_optionsWindow);
    _labelPDFFilter = new QLabel(field("PDF Workflow"), _pdfSubView_PWK);
    _pdfFiltersPopUpButton = new QComboBox(_pdfSubView_PWK);
    _labelPDFFilter->setBuddy(_pdfFiltersPopUpButton);
    {
        auto* layout = new QHBoxLayout(_pdfSubView_PWK);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_labelPDFFilter);
        layout->addWidget(_pdfFiltersPopUpButton, 1);
    }
    _pdfSubView = new QWidget(_optionsWindow);
    _optionsPDFConvertTextToCurves = new QCheckBox(cc("Convert text to curves"), _pdfSubView);
    (new QVBoxLayout(_pdfSubView))->addWidget(_optionsPDFConvertTextToCurves);
    _pdfSubView->layout()->setContentsMargins(0, 0, 0, 0);

    // TIFF: resolution, LZW, colour model.
    _tiffSubView = new QWidget(_optionsWindow);
    _labelTIFFResolution = new QLabel(field("TIFF resolution (dpi)"), _tiffSubView);
    _optionsTIFFResolution = resolutionField(_tiffSubView);
    _labelTIFFResolution->setBuddy(_optionsTIFFResolution);
    _optionsTIFFUseCompression = new QCheckBox(cc("Use LZW compression"), _tiffSubView);
    auto* tiffColorLabel = new QLabel(field("Color Model"), _tiffSubView);
    _optionsTIFFColorModelPopUpButton = colorModelPopUp(_tiffSubView);
    tiffColorLabel->setBuddy(_optionsTIFFColorModelPopUpButton);
    {
        auto* layout = new QFormLayout(_tiffSubView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addRow(_labelTIFFResolution, _optionsTIFFResolution);
        layout->addRow(tiffColorLabel, _optionsTIFFColorModelPopUpButton);
        layout->addRow(_optionsTIFFUseCompression);
    }

    // JPEG: resolution, quality, colour model.
    _jpegSubView = new QWidget(_optionsWindow);
    _labelJPEGResolution = new QLabel(field("JPEG resolution (dpi)"), _jpegSubView);
    _optionsJPEGResolution = resolutionField(_jpegSubView);
    _labelJPEGResolution->setBuddy(_optionsJPEGResolution);
    auto* qualityLabel = new QLabel(field("Quality"), _jpegSubView);
    _optionsCompressionFactor = new QSlider(Qt::Horizontal, _jpegSubView);
    // One slider position is one whole step of the compression factor, so fractions in stored
    // options are rounded by reset().
    _optionsCompressionFactor->setRange(0, int(ExportOptions::kMaxCompressionFactor));
    _optionsCompressionFactor->setTickPosition(QSlider::TicksBelow);
    _optionsCompressionFactor->setTickInterval(1);
    qualityLabel->setBuddy(_optionsCompressionFactor);
    auto* jpegColorLabel = new QLabel(field("Color Model"), _jpegSubView);
    _optionsJPEGColorModelPopUpButton = colorModelPopUp(_jpegSubView);
    jpegColorLabel->setBuddy(_optionsJPEGColorModelPopUpButton);
    {
        auto* ticks = new QHBoxLayout;
        ticks->addWidget(new QLabel(cc("Low"), _jpegSubView));
        ticks->addStretch(1);
        ticks->addWidget(new QLabel(cc("Medium"), _jpegSubView));
        ticks->addStretch(1);
        ticks->addWidget(new QLabel(cc("High"), _jpegSubView));
        auto* quality = new QVBoxLayout;
        quality->addWidget(_optionsCompressionFactor);
        quality->addLayout(ticks);
        auto* layout = new QFormLayout(_jpegSubView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addRow(_labelJPEGResolution, _optionsJPEGResolution);
        layout->addRow(qualityLabel, quality);
        layout->addRow(jpegColorLabel, _optionsJPEGColorModelPopUpButton);
        // JPEG has no CMYK form that viewers and print shops read alike: the
        // file is written in RGB whatever the choice, and the window says so.
        _jpegColorModelNote = new QLabel(cc("JPEG files are written in RGB. Export as TIFF for CMYK."), _jpegSubView);
        _jpegColorModelNote->setObjectName(QStringLiteral("jpegColorModelNote"));
        _jpegColorModelNote->setWordWrap(true);
        layout->addRow(QString(), _jpegColorModelNote);
        auto showNote = [this] {
            _jpegColorModelNote->setVisible(_optionsJPEGColorModelPopUpButton->currentData().toInt() ==
                                            ExportOptions::kColorModelCMYK);
        };
        // The note itself is the connection's context, so the lambda is disconnected when the
        // label is destroyed.
        connect(_optionsJPEGColorModelPopUpButton, &QComboBox::currentIndexChanged, _jpegColorModelNote, showNote);
        // The pop-up already has its first row, so no change signal will come for it and the
        // starting visibility is set by hand.
        showNote();
    }

    // EPS: resolution, text as curves.
    _epsSubView = new QWidget(_optionsWindow);
    auto* epsLabel = new QLabel(field("Resolution (dpi)"), _epsSubView);
    _optionsEPSResolution = resolutionField(_epsSubView);
    epsLabel->setBuddy(_optionsEPSResolution);
    _optionsEPSConvertTextToCurves = new QCheckBox(cc("Convert text to curves"), _epsSubView);
    {
        auto* layout = new QFormLayout(_epsSubView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addRow(epsLabel, _optionsEPSResolution);
        layout->addRow(_optionsEPSConvertTextToCurves);
    }

    // Bottom: a refused value is told here; Cancel and OK.
    _bottomSubView = new QWidget(_optionsWindow);
    m_error = new QLabel(_bottomSubView);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #c01c28;"));
    m_error->hide();
    _exportCancel = new QPushButton(cc("Cancel"), _bottomSubView);
    _exportOK = new QPushButton(cc("OK"), _bottomSubView);
    _exportOK->setDefault(true);
    {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(_exportCancel);
        buttons->addWidget(_exportOK);
        auto* layout = new QVBoxLayout(_bottomSubView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_error);
        layout->addLayout(buttons);
    }
    connect(_exportOK, &QPushButton::clicked, this, [this] { exportOK(); });
    connect(_exportCancel, &QPushButton::clicked, this, &CCExportAccViewController::exportCancel);

    // Top to bottom; only the chosen format's parts are shown.
    auto* layout = new QVBoxLayout(_optionsWindow);
    for (QWidget* part : {_topSubView, _pdfSubView_PWK, _pdfSubView, _tiffSubView, _jpegSubView,
                          _epsSubView, _bottomSubView})
        layout->addWidget(part);
    // The window takes its size from the visible parts and cannot be resized by the user, so it
    // shrinks when a format has fewer parts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    fillPDFFilters();
}

// Refilling discards the current choice, so a caller has to select a workflow afterwards.
void CCExportAccViewController::fillPDFFilters()
{
    QComboBox* popUp = _pdfFiltersPopUpButton;
    popUp->clear();
    // The empty string is still a valid variant, whereas the separator's data is invalid. reset()
    // and exportOK() rely on that difference to tell entries from the separator.
    popUp->addItem(cc("None"), QString());
    popUp->insertSeparator(popUp->count());
    for (const pdfservices::Workflow& workflow :
         pdfservices::listWorkflows(pdfservices::folder()))
        popUp->addItem(workflow.title, workflow.name);
}

// Copies the chosen format into m_windowFormat, from which both reset() and exportOK() work, so
// loading and storing concern the same format. An unknown format leaves only the buttons visible.
QDialog* CCExportAccViewController::prepareOptionsWindow()
{
    const QString format = chosenFormat();
    m_windowFormat = format;
    const bool pdf = format == ExportOptions::kFormatPDF;
    const bool tiff = format == ExportOptions::kFormatTIFF;
    const bool jpeg = format == ExportOptions::kFormatJPEG;
    const bool eps = format == ExportOptions::kFormatEPS;
    const bool known = pdf || tiff || jpeg || eps;
    _topSubView->setVisible(known);
    _bottomSubView->setVisible(true);
    _pdfSubView->setVisible(pdf);
    _pdfSubView_PWK->setVisible(pdf);
    _tiffSubView->setVisible(tiff);
    _jpegSubView->setVisible(jpeg);
    _epsSubView->setVisible(eps);
    // Points at the resolution field of this format; PDF has none, and null tells the other
    // methods so.
    _currOptionsResolution = tiff   ? _optionsTIFFResolution
                             : jpeg ? _optionsJPEGResolution
                             : eps  ? _optionsEPSResolution
                                    : nullptr;
    _currOptionsCompressionFactor = jpeg ? _optionsCompressionFactor : nullptr;
    m_error->hide();
    // The workflow folder is listed again at each opening. This must precede reset(), which looks
    // for the stored workflow among the entries.
    fillPDFFilters();
    reset();
    _optionsWindow->adjustSize();
    return _optionsWindow;
}

// Runs the window modally and returns true only when it was left through an accepted OK.
bool CCExportAccViewController::exportOptions()
{
    // An accessory whose window is not itself sits inside a panel, which becomes the parent so the
    // options open above it. The dialog flag is passed along because setParent() without flags
    // would turn the window into an embedded child.
    if (_saveView && _saveView->window() != _saveView)
        _optionsWindow->setParent(_saveView->window(), Qt::Dialog);
    prepareOptionsWindow();
    const bool stored = _optionsWindow->exec() == QDialog::Accepted;
    // The parent is taken away again, otherwise destroying the panel would delete this window
    // while the controller still holds it.
    _optionsWindow->setParent(nullptr, Qt::Dialog);
    return stored;
}

// Gives the size in points of one click on the stepper, chosen to be a round amount in the user's
// unit. An eighth of an inch is 9 points; a millimetre and a tenth of a centimetre are the same
// step, about 2.83 points. An unknown unit steps by one point.
double CCExportAccViewController::stepForUnits(int units)
{
    switch (units) {
    case cardUnitsMillimeters:
        return SizeToSize(1.0f, cardUnitsMillimeters, cardUnitsPoints);
    case cardUnitsInches:
        return SizeToSize(0.125f, cardUnitsInches, cardUnitsPoints);
    case cardUnitsPoints:
        return SizeToSize(1.0f, cardUnitsPoints, cardUnitsPoints);
    case cardUnitsCentimeters:
        return SizeToSize(0.1f, cardUnitsCentimeters, cardUnitsPoints);
    default:
        return 1.0;
    }
}

// Loads the options stored for m_windowFormat into the controls, hidden ones included, so that
// exportOK() can read those without picking up values from another format. The formatter is
// installed first because exportSize(), called near the end, writes the text through it.
void CCExportAccViewController::reset()
{
    const ExportOptions options = ExportOptions::forFormat(m_windowFormat);

    // A formatter in the user's current unit, limited to 0–72 points.
    CCMeasurementUnitsFormatter::setFormatterForControl(_optionsSize);
    if (auto* formatter = qobject_cast<CCNumberFormatter*>(
            platform::kvc::Formatter::of(_optionsSize))) {
        formatter->setMinimum(0.0);
        formatter->setMaximum(ExportOptions::kMaxBleed);
    }
    {
        // The stepper's signal is held back while range, step and value change; the text is
        // written once by the exportSize() call at the end.
        const QSignalBlocker block(_optionsStepper);
        _optionsStepper->setRange(0.0, ExportOptions::kMaxBleed);
        _optionsStepper->setSingleStep(stepForUnits(CCEnvironment::measurementUnits()));
        _optionsStepper->setValue(options.bleedsSize);
    }

    {
        const QSignalBlocker block(_optionsBleeds);
        _optionsBleeds->setChecked(options.useBleeds);
    }
    _optionsMarks->setChecked(options.printCutMarks);
    // The box asks the opposite of the setting: checked means that rendering is not limited to the
    // current page. The setting comes from the environment, not from the format's options.
    _includeBothSides->setChecked(!CCEnvironment::renderCurrentPageOnly());
    _optionsTIFFUseCompression->setChecked(options.useTIFFCompression);

    // Row 0 is "None", and it stays chosen when no name is stored or the stored workflow is no
    // longer listed. The match is by visible title, which is what exportOK() stores as the name.
    int workflow = 0;
    if (options.pdfFilterName && _pdfFiltersPopUpButton->count() > 0) {
        // Skip the separator: only real items carry a name.
        for (int i = 0; i < _pdfFiltersPopUpButton->count(); ++i) {
            if (_pdfFiltersPopUpButton->itemData(i).isValid() &&
                _pdfFiltersPopUpButton->itemText(i) == *options.pdfFilterName) {
                workflow = i;
                break;
            }
        }
    }
    _pdfFiltersPopUpButton->setCurrentIndex(workflow);

    _optionsPDFConvertTextToCurves->setChecked(options.convertTextToCurves);
    _optionsEPSConvertTextToCurves->setChecked(options.convertTextToCurves);
    selectByData(_optionsTIFFColorModelPopUpButton, options.colorModel);
    selectByData(_optionsJPEGColorModelPopUpButton, options.colorModel);

    // Only this format's field is loaded; the other resolution fields may hold older values, which
    // exportOK() does not read.
    if (_currOptionsResolution)
        _currOptionsResolution->setValue(options.resolution);
    // Rounds to the nearest slider step: 2.6 becomes 3, where a plain conversion to int would give
    // 2.
    _optionsCompressionFactor->setValue(int(std::lround(
        options.compressionFactor.value_or(ExportOptions::kWindowCompressionFactor))));

    // Called directly because the signals were blocked above, and because setting a box to the
    // state it already has emits nothing.
    exportSize(_optionsStepper->value());
    exportBleeds(_optionsBleeds->isChecked());
}

// Changes only what can be edited. The size and the cut-mark choice keep their values while bleeds
// are off, and exportOK() stores them all the same.
void CCExportAccViewController::exportBleeds(bool on)
{
    _optionsMarks->setEnabled(on);
    _optionsSize->setEnabled(on);
    _optionsStepper->setEnabled(on);
}

// The one place where stepper and text are brought together. The value is read back from the
// stepper, so the text shows what will be stored, limited to the range and rounded to four
// decimals: 8.50394 becomes 8.5039, and 80 becomes 72.
void CCExportAccViewController::exportSize(double points)
{
    {
        // Without the blocker a changed value would emit valueChanged() and enter this method
        // again.
        const QSignalBlocker block(_optionsStepper);
        _optionsStepper->setValue(points);
    }
    if (platform::kvc::Formatter* formatter = platform::kvc::Formatter::of(_optionsSize))
        _optionsSize->setText(formatter->stringForObjectValue(_optionsStepper->value()));
    else
        _optionsSize->setText(QString::number(_optionsStepper->value()));
    m_error->hide();
}

// The formatter turns the typed text into points. Accepted text is rewritten in the formatter's
// own form; refused text stays as typed with the reason below it, and the stepper keeps the last
// accepted value.
void CCExportAccViewController::sizeFieldEdited()
{
    platform::kvc::Formatter* formatter = platform::kvc::Formatter::of(_optionsSize);
    if (!formatter)
        return;
    QVariant value;
    QString error;
    if (formatter->getObjectValue(&value, _optionsSize->text(), &error)) {
        exportSize(value.toDouble());
    } else {
        m_error->setText(error.isEmpty() ? tr("The bleed size cannot be read.") : error);
        m_error->show();
    }
}

// Checks the bleed size before anything is stored, so a refused value leaves all settings
// untouched. The text is read again because the stepper still holds the previous value when
// sizeFieldEdited() has refused the text.
bool CCExportAccViewController::exportOK()
{
    // A field whose text its formatter refuses keeps the window open.
    if (platform::kvc::Formatter* formatter = platform::kvc::Formatter::of(_optionsSize)) {
        QVariant value;
        QString error;
        if (!formatter->getObjectValue(&value, _optionsSize->text(), &error)) {
            m_error->setText(error.isEmpty()
                                 ? tr("The bleed size must lie between 0 and 72 points.")
                                 : error);
            m_error->show();
            _optionsSize->setFocus();
            _optionsSize->selectAll();
            QApplication::beep();
            return false;
        }
        // Moves the accepted value into the stepper, from which the options take it below.
        exportSize(value.toDouble());
    }

    // Stored in the environment, separately from the per-format options, so it applies whatever
    // the format.
    CCEnvironment::setRenderCurrentPageOnly(!_includeBothSides->isChecked());

    const QString format = m_windowFormat;
    const bool pdf = format == ExportOptions::kFormatPDF;
    const bool eps = format == ExportOptions::kFormatEPS;
    const bool tiff = format == ExportOptions::kFormatTIFF;
    const bool jpeg = format == ExportOptions::kFormatJPEG;
    ExportOptions options;
    options.bleedsSize = _optionsStepper->value();
    options.printCutMarks = _optionsMarks->isChecked();
    options.useBleeds = _optionsBleeds->isChecked();
    // Zero stands for a format without a resolution field; for PDF this leads to the default
    // resolution.
    const int resolution = _currOptionsResolution ? _currOptionsResolution->value() : 0;
    options.resolution = resolution == 0 ? ExportOptions::kDefaultResolution : resolution;
    options.compressionFactor =
        _currOptionsCompressionFactor ? double(_currOptionsCompressionFactor->value()) : 0.0;
    // For other formats this box is hidden and still holds what reset() loaded, so their stored
    // value passes through unchanged.
    options.useTIFFCompression = _optionsTIFFUseCompression->isChecked();
    // PDF and EPS have no colour pop-up and get RGB. For JPEG the choice is stored as made, even
    // though the note in the window says the file is RGB.
    options.colorModel = tiff   ? _optionsTIFFColorModelPopUpButton->currentData().toInt()
                         : jpeg ? _optionsJPEGColorModelPopUpButton->currentData().toInt()
                                : ExportOptions::kColorModelRGB;
    const int workflow = _pdfFiltersPopUpButton->currentIndex();
    // "None" passes this test too, giving its title as the name and an empty path. The fallback
    // covers a pop-up with no current row or one resting on the separator.
    const bool hasWorkflow = workflow >= 0 && _pdfFiltersPopUpButton->itemData(workflow).isValid();
    options.pdfFilterName = hasWorkflow ? _pdfFiltersPopUpButton->itemText(workflow) : cc("None");
    options.pdfFilterPath =
        hasWorkflow ? _pdfFiltersPopUpButton->itemData(workflow).toString() : QString();
    // Both boxes were loaded from the same option, so only the one visible for this format can
    // carry the user's change.
    options.convertTextToCurves = pdf   ? _optionsPDFConvertTextToCurves->isChecked()
                                  : eps ? _optionsEPSConvertTextToCurves->isChecked()
                                        : false;
    options.storeForFormat(format);

    // Ends the exec() in exportOptions() after the options are stored, so a caller told true can
    // load them at once.
    _optionsWindow->done(QDialog::Accepted);
    return true;
}

// The edited controls are left as they are; the next prepareOptionsWindow() overwrites them with
// the stored options.
void CCExportAccViewController::exportCancel()
{
    _optionsWindow->done(QDialog::Rejected);
}
