#pragma once

// The controls of the inspector's panes as data: for every control its
// label, the key it is bound to and through which list, its formatter,
// ranges, binding options and tool tip. The panes are built from these
// tables (InspectorPaneBuilder) and the tests read the same tables, so the
// controls and what they are checked against cannot drift apart.
//
// Object names: a row named "_geomX" gives "_geomXLabel", "_geomXTextField",
// "_geomXStepper" and "_geomXSlider"; a header, button, check box, pop-up,
// radio group or image view takes the row's name as it stands.

#include "foundation/BindingGlue.h"
#include "platform/kvc/BindingOptions.h"

#include <QString>
#include <limits>
#include <vector>

namespace inspector {

// Through which list a control reaches its key (see BindingGlue.h).
enum class KeyRoot
{
    None,
    Selection, // selCompKey: the responding objects (group members)
    Whole,     // selComp2Key: the selected objects themselves
    Window,    // mainWCKey: a key of the front window's controller
    Settings,  // a setting of the application (the environment), not of the document
};

enum class ControlKind
{
    Header,      // a section header (label kind 0)
    Number,      // label, slider, text field and stepper on one value
    Check,       // a check box bound by "value"
    Button,      // a push button bound by "value" (the key's setter acts)
    PopUp,       // a pop-up bound by content and selected object
    Radio,       // a group of radio buttons bound like a pop-up
    Text,        // a label showing a value
    Image,       // an image view showing a value
    Table,       // the table of label texts
    Well,        // a colour well bound by "value"
    ImageWell,   // a picture well (IImageView) bound by "value"; a drop is stored
    MaskCatalog, // the grid of masks (IMaskCatalog)
    Action,      // a push button that sends `action` (to the panel or along the chain)
    TitleTable,  // the table of imported titles of a photo-title field
};

enum class FieldFormat
{
    None,
    Unit,        // lengths in the document's unit
    Angle,       // degrees, normalised
    Percent,     // 0 to 1 shown as 0 to 100 %
    Points,      // lengths always in points
    StrokeWidth, // the number format "0.00 pt"
    Integer,     // the number format "0"
    BarcodeData, // text as it is, checked while it is typed
    Decimal3,    // the number format "0.000"
};

// The binding options of the tables, by name.
enum class Options
{
    None,
    Last,                 // OneOrLastTransformer
    OneOrNone,            // OneOrNoneTransformer
    EmptyOneOrNone,       // placeholder 1, OneOrNoneTransformer
    MinusOneOneOrNone,    // placeholder 3, OneOrNoneTransformer (pop-ups)
    Blank,                // the empty string for the three markers, no null placeholder
    AllCanChange,         // OneOrNoneTransformer then IsEqualTransformer(1)
    ContentNo,            // ContentNOTransformer
    AngleSlider,          // Last, AngleSlider, RadianToDegreeAndNormalize
    AngleField,           // placeholder 1, OneOrNone, RadianToDegreeAndNormalize
    AngleStepper,         // Last, RadianToDegreeAndNormalize
    WhiteLast,            // placeholder 2 (white), OneOrLastTransformer (colour wells)
    StrokeSlider,         // Last, StrokSliderTransformer
    EmptyLast,            // placeholder 1, OneOrLastTransformer
    MinusOneLast,         // placeholder 3, OneOrLastTransformer (pop-ups)
    ContentYes,           // ContentYESTransformer
    ColumnText,           // placeholder 1, OneOrNone, InString("Column: %@")
    ValuesAcceptedText,   // placeholder 1, OneOrNone, InString("%@ values accepted")
    BarcodesAcceptedText, // placeholder 1, OneOrNone, InString("%@ barcodes accepted")
};

platform::kvc::BindingOptions bindingOptions(Options options);

constexpr double kUnlimited = std::numeric_limits<double>::infinity();

struct ControlRow
{
    const char* name = "";
    ControlKind kind = ControlKind::Header;
    // The label's text (a key of the row's string table); none when empty.
    const char* label = "";
    // How lableFor shapes it; typeOfLabelPlain sets it unshaped.
    typeOfLabel labelKind = typeOfLabelPlain;
    KeyRoot root = KeyRoot::None;
    const char* key = ""; // ".originX"
    // Number rows.
    FieldFormat format = FieldFormat::None;
    double fieldMin = -kUnlimited;
    double fieldMax = kUnlimited;
    bool slider = false;
    double sliderMin = 0;
    double sliderMax = 0;
    int tickMarks = 0;
    // The slider stops only on its tick marks.
    bool tickStops = false;
    bool field = false;
    bool stepper = false;
    double increment = 1;
    bool wraps = false;
    Options sliderOptions = Options::None;
    Options fieldOptions = Options::None;
    Options stepperOptions = Options::None;
    // Other rows: the options of "value" (or "selectedObject").
    Options options = Options::None;
    // "enabled": bound to a key ...
    KeyRoot enabledRoot = KeyRoot::None;
    const char* enabledKey = "";
    Options enabledOptions = Options::None;
    // ... and/or following the enabled state of another control (its object
    // name), as a further condition.
    const char* enabledFollows = "";
    // Pop-ups and radio groups: the choice list (see InspectorPaneBuilder).
    const char* choices = "";
    const char* toolTip = "";
    // Buttons drawn with an icon: the theme icon and the text shown without one.
    const char* icon = "";
    const char* glyph = "";
    // "cc" for the common panes, "pw" for the product's.
    const char* table = "cc";
    // Action rows: the command the button sends ("showFontsButton:").
    const char* action = "";
    // Radio rows: the tool tips and, for choices without a name, the texts
    // of the buttons, one per choice, separated by "|".
    const char* cellToolTips = "";
    const char* cellGlyphs = "";
    // Text rows: the tool tip shows the whole value (a long file name).
    bool toolTipFollowsValue = false;
};

// The full key path of a row's key.
QString keyPathFor(KeyRoot root, const QString& key);

// The object names of a number row's parts.
inline QString labelName(const ControlRow& row) { return QString::fromLatin1(row.name) + QStringLiteral("Label"); }
inline QString fieldName(const ControlRow& row) { return QString::fromLatin1(row.name) + QStringLiteral("TextField"); }
inline QString stepperName(const ControlRow& row) { return QString::fromLatin1(row.name) + QStringLiteral("Stepper"); }
inline QString sliderName(const ControlRow& row) { return QString::fromLatin1(row.name) + QStringLiteral("Slider"); }

// The label text the row's label shows (localised, shaped).
QString labelText(const ControlRow& row);
QString toolTipText(const ControlRow& row);

// The panes of the Geometry and Alignment sheets.
const std::vector<ControlRow>& geometryRows();
const std::vector<ControlRow>& alignmentRows();
// The product's Document sheet and its text-field controls.
const std::vector<ControlRow>& documentRows();
const std::vector<ControlRow>& textFieldsHeaderRows();
const std::vector<ControlRow>& textFieldsAddressRows();
// The panes of the Fill & Shadow sheet.
const std::vector<ControlRow>& fillHeaderRows();
const std::vector<ControlRow>& fillColorRows();
const std::vector<ControlRow>& fillGradHeadRows();
const std::vector<ControlRow>& fillGradRadialRows();
const std::vector<ControlRow>& fillGradLinerRows();
const std::vector<ControlRow>& fillGradTailRows();
const std::vector<ControlRow>& lineRows();
const std::vector<ControlRow>& shadowRows();
// The counter pane of the Text sheet and the barcode panes.
const std::vector<ControlRow>& textFieldsCounterRows();
const std::vector<ControlRow>& barcodeHeadRows();
const std::vector<ControlRow>& barcodeValueRows();
const std::vector<ControlRow>& barcodeCounterRows();
const std::vector<ControlRow>& barcodeTailRows();
const std::vector<ControlRow>& barcodeFileRows();
// The picture fill, the Image sheet and its merged-image sources.
const std::vector<ControlRow>& fillImageRows();
const std::vector<ControlRow>& imageRows();
const std::vector<ControlRow>& imageMergedPhotosRows();
const std::vector<ControlRow>& imageMergedIPhotoRows();
const std::vector<ControlRow>& imageMergedApertureRows();
const std::vector<ControlRow>& imageMergedListRows();
// The text format pane and the data-file and photo-title panes.
const std::vector<ControlRow>& textFormatRows();
const std::vector<ControlRow>& textFieldsFromFileRows();
const std::vector<ControlRow>& photosTitleRows();
const std::vector<ControlRow>& iPhotoTitleRows();
const std::vector<ControlRow>& apertureTitleRows();

} // namespace inspector
