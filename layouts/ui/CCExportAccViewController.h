#pragma once

// The export accessory of the save panel and its options window. The
// accessory (a format pop-up and an "Options…" button) goes into the
// document's save dialog; the button opens a modal window whose parts
// depend on the chosen format: bleeds and cut marks and both sides of the
// card for all, then text as curves and a PDF workflow (PDF), resolution,
// LZW compression and colour model (TIFF), resolution, quality and colour
// model (JPEG), resolution and text as curves (EPS). OK stores the values
// as the format's dictionary (ExportOptions) and the both-sides box as
// "QVRenderCurrentPageOnly"; Cancel forgets them.
//
// One controller per document, kept for the document's life. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;

class CCExportAccViewController : public QObject
{
    Q_OBJECT

public:
    // Keeps the document (not owned; may be null).
    explicit CCExportAccViewController(QObject* document = nullptr, QObject* parent = nullptr);
    ~CCExportAccViewController() override;

    QObject* document() const { return _document; }

    // The accessory; made on first use and again after the panel that held
    // it is gone. The panel that shows it takes it over.
    QWidget* saveView();
    QComboBox* savePopup();
    // Adds a format item (title, format identifier; empty for none).
    void addFormat(const QString& title, const QString& format);
    // The chosen item's format identifier.
    QString chosenFormat() const;
    // Told the chosen format when the pop-up changes; the document changes
    // its save type with it.
    void setSaveTypeHandler(std::function<void(const QString& format)> handler)
    {
        m_saveTypeHandler = std::move(handler);
    }

    // ---- Actions --------------------------------------------------------------------
    // The pop-up chose the item: the options button is enabled, the document
    // changes its save type, and the index becomes the recent export type.
    void savePopUp(int index);
    // Builds the options window for the chosen format and runs it; true when
    // OK stored the options.
    bool exportOptions();
    // Builds the window for the chosen format and loads it, without running it.
    QDialog* prepareOptionsWindow();
    void reset();
    void exportBleeds(bool on);
    void exportSize(double points);
    // Stores and closes; false (window kept open) when a field is refused.
    bool exportOK();
    void exportCancel();
    bool validateMenuItem(const QAction* item) const;
    void fillPDFFilters();

    // ---- Controls (tests and the panel) -----------------------------------------------
    QPushButton* optionsButton() const { return _saveOptions; }
    QDialog* optionsWindow() const { return _optionsWindow; }
    QCheckBox* bleedsBox() const { return _optionsBleeds; }
    QLineEdit* sizeField() const { return _optionsSize; }
    QDoubleSpinBox* sizeStepper() const { return _optionsStepper; }
    QCheckBox* cutMarksBox() const { return _optionsMarks; }
    QCheckBox* bothSidesBox() const { return _includeBothSides; }
    QComboBox* pdfFiltersPopUp() const { return _pdfFiltersPopUpButton; }
    QCheckBox* pdfCurvesBox() const { return _optionsPDFConvertTextToCurves; }
    QCheckBox* epsCurvesBox() const { return _optionsEPSConvertTextToCurves; }
    QSpinBox* tiffResolution() const { return _optionsTIFFResolution; }
    QSpinBox* epsResolution() const { return _optionsEPSResolution; }
    QSpinBox* jpegResolution() const { return _optionsJPEGResolution; }
    QCheckBox* lzwBox() const { return _optionsTIFFUseCompression; }
    QSlider* qualitySlider() const { return _optionsCompressionFactor; }
    QComboBox* tiffColorModel() const { return _optionsTIFFColorModelPopUpButton; }
    QComboBox* jpegColorModel() const { return _optionsJPEGColorModelPopUpButton; }
    // Shown while CMYK is chosen for JPEG: the file is RGB all the same.
    QLabel* jpegColorModelNote() const { return _jpegColorModelNote; }
    QPushButton* okButton() const { return _exportOK; }
    QPushButton* cancelButton() const { return _exportCancel; }
    QLabel* errorLabel() const { return m_error; }
    // The resolution field and quality slider of the chosen format, or null.
    QSpinBox* currentResolution() const { return _currOptionsResolution; }
    QSlider* currentCompressionFactor() const { return _currOptionsCompressionFactor; }

    static constexpr int kNoExportMenuTag = 77;

private:
    void buildWindow();
    // The bleed stepper's step: one unit of the user's measurement unit.
    static double stepForUnits(int units);
    void sizeFieldEdited();

    QObject* _document = nullptr;
    std::function<void(const QString&)> m_saveTypeHandler;

    QPointer<QWidget> _saveView;
    QPointer<QComboBox> _savePopup;
    QPointer<QPushButton> _saveOptions;
    QPointer<QLabel> _labelFormat;

    QDialog* _optionsWindow = nullptr;
    QWidget* _topSubView = nullptr;
    QWidget* _bottomSubView = nullptr;
    QWidget* _pdfSubView = nullptr;
    QWidget* _pdfSubView_PWK = nullptr;
    QWidget* _epsSubView = nullptr;
    QWidget* _tiffSubView = nullptr;
    QWidget* _jpegSubView = nullptr;
    QCheckBox* _optionsBleeds = nullptr;
    QLineEdit* _optionsSize = nullptr;
    QDoubleSpinBox* _optionsStepper = nullptr;
    QLabel* _labelBleedSize = nullptr;
    QCheckBox* _optionsMarks = nullptr;
    QCheckBox* _includeBothSides = nullptr;
    QComboBox* _pdfFiltersPopUpButton = nullptr;
    QLabel* _labelPDFFilter = nullptr;
    QCheckBox* _optionsPDFConvertTextToCurves = nullptr;
    QCheckBox* _optionsEPSConvertTextToCurves = nullptr;
    QSpinBox* _optionsTIFFResolution = nullptr;
    QLabel* _labelTIFFResolution = nullptr;
    QSpinBox* _optionsEPSResolution = nullptr;
    QSpinBox* _optionsJPEGResolution = nullptr;
    QLabel* _labelJPEGResolution = nullptr;
    QCheckBox* _optionsTIFFUseCompression = nullptr;
    QSlider* _optionsCompressionFactor = nullptr;
    QComboBox* _optionsTIFFColorModelPopUpButton = nullptr;
    QComboBox* _optionsJPEGColorModelPopUpButton = nullptr;
    QLabel* _jpegColorModelNote = nullptr;
    QPushButton* _exportOK = nullptr;
    QPushButton* _exportCancel = nullptr;
    QLabel* m_error = nullptr;
    QSpinBox* _currOptionsResolution = nullptr;
    QSlider* _currOptionsCompressionFactor = nullptr;
    QString m_windowFormat;
};
