/*
 * Describes the inspector's controls as data: functions return lists of ControlRow, one list per
 * section or part of a section, and small helpers fill in what rows of one sort have in common. A
 * row names its binding by a KeyRoot, a key and an Options value; keyPathFor and bindingOptions
 * turn these into the real key path and binding options, while labelText and toolTipText translate
 * its texts. The lists are static locals, built on the first call and then shared, so callers get
 * a const reference that stays valid and must copy a row to change it.
 */
#include "inspector/ui/InspectorControlTables.h"

#include "foundation/AngleSliderTransformer.h"
#include "foundation/ContentNOTransformer.h"
#include "foundation/ContentYESTransformer.h"
#include "foundation/InStringTransformer.h"
#include "foundation/IsEqualTransformer.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/OneOrLastTransformer.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/RadianToDegreeAndNormalizeTransformer.h"
#include "foundation/StrokSliderTransformer.h"

namespace inspector {

// Turns an Options value into a set of placeholders plus the transformers for the binding, so that
// a row can name the whole combination by one enumerator. The order of the transformers passed to
// makeOpt is part of each combination. A new Options value needs its own case here.
platform::kvc::BindingOptions bindingOptions(Options options)
{
    switch (options) {
    case Options::None:
        return makeOpt(placeholdersNone);
    case Options::Last:
        return makeOpt(placeholdersNone, OneOrLastTransformer::shared());
    case Options::OneOrNone:
        return makeOpt(placeholdersNone, OneOrNoneTransformer::shared());
    case Options::EmptyOneOrNone:
        return makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared());
    case Options::MinusOneOneOrNone:
        return makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared());
    // The one case filled in by hand instead of through makeOpt: all three placeholders are a null
    // string and no transformer is set. The page size fields in documentRows use it.
    case Options::Blank: {
        platform::kvc::BindingOptions blank;
        blank.multipleValuesPlaceholder = QString();
        blank.noSelectionPlaceholder = QString();
        blank.notApplicablePlaceholder = QString();
        return blank;
    }
    // The value from OneOrNoneTransformer goes on to a comparison with 1, which is wrapped as
    // qint64 so that the QVariant holds an integer of fixed width. geometryRows uses this to
    // enable the X field.
    case Options::AllCanChange:
        return makeOpt(placeholdersNone, OneOrNoneTransformer::shared(),
                       IsEqualTransformer::transformerWithObject(QVariant(qint64(1))));
    case Options::ContentNo:
        return makeOpt(placeholdersNone, ContentNOTransformer::shared());
    // The only case with three transformers. The slider gets AngleSliderTransformer in addition to
    // what the stepper uses, so the two cannot share one option set even though both start with
    // OneOrLastTransformer.
    case Options::AngleSlider:
        return makeOpt(placeholdersNone, OneOrLastTransformer::shared(),
                       AngleSliderTransformer::shared(),
                       RadianToDegreeAndNormalizeTransformer::shared());
    // Differs from AngleSlider and AngleStepper in taking OneOrNoneTransformer and the empty
    // string placeholders, the same pair that EmptyOneOrNone gives to fields without an angle.
    case Options::AngleField:
        return makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared(),
                       RadianToDegreeAndNormalizeTransformer::shared());
    case Options::AngleStepper:
        return makeOpt(placeholdersNone, OneOrLastTransformer::shared(),
                       RadianToDegreeAndNormalizeTransformer::shared());
    case Options::WhiteLast:
        return makeOpt(placeholdersWhiteColor, OneOrLastTransformer::shared());
    case Options::EmptyLast:
        return makeOpt(placeholdersEmptyString, OneOrLastTransformer::shared());
    case Options::MinusOneLast:
        return makeOpt(placeholdersMinusOne, OneOrLastTransformer::shared());
    case Options::ContentYes:
        return makeOpt(placeholdersNone, ContentYESTransformer::shared());
    // Three texts share one recipe and differ only in the format string. The format is translated
    // first and then handed to the transformer, so the key in the "cc" table is the English text
    // with its %@ included, for example "%@ values accepted" for ValuesAcceptedText. A translation
    // has to keep the %@ for the value to have a place.
    case Options::ColumnText:
    case Options::ValuesAcceptedText:
    case Options::BarcodesAcceptedText: {
        const char* format = options == Options::ColumnText           ? "Column: %@"
                             : options == Options::ValuesAcceptedText ? "%@ values accepted"
                                                                      : "%@ barcodes accepted";
        return makeOpt(placeholdersEmptyString, OneOrNoneTransformer::shared(),
                       InStringTransformer::transformerWithFormat(
                           localizedString(QStringLiteral("cc"), QString::fromLatin1(format))));
    }
    case Options::StrokeSlider:
        return makeOpt(placeholdersNone, OneOrLastTransformer::shared(),
                       StrokSliderTransformer::shared());
    }
    // Reached only by a value that has no case above; it gets default binding options. The switch
    // has no default label, which lets a compiler warn when an enumerator is left out.
    return {};
}

// Builds the full key path for a row's key. Keys under Selection, Whole and Window are written
// with a leading dot in the tables, as in ".originX", and get their prefix from the matching
// function. A Settings key such as "fixAspectRatio" has no dot and comes back unchanged.
QString keyPathFor(KeyRoot root, const QString& key)
{
    switch (root) {
    case KeyRoot::Selection:
        return selCompKey(key);
    case KeyRoot::Whole:
        return selComp2Key(key);
    case KeyRoot::Window:
        return mainWCKey(key);
    case KeyRoot::Settings:
    case KeyRoot::None:
        break;
    }
    return key;
}

// Translates the label in the row's own string table and then dresses it for its kind. Translation
// comes first, so the table is searched for the bare text: the key is "Change Layout", without
// whatever lableFor adds for typeOfLabelEllipsis.
QString labelText(const ControlRow& row)
{
    const QString key = QString::fromUtf8(row.label);
    // Leaves before the lookup and before lableFor, so a row without a label gets no decoration
    // either. The colour wells in fillGradHeadRows rely on this: they pass "" but still carry
    // typeOfLabelField.
    if (key.isEmpty())
        return QString();
    const QString text = localizedString(QString::fromLatin1(row.table), key);
    return row.labelKind == typeOfLabelPlain ? text : lableFor(text, row.labelKind);
}

// Uses the same string table as the label but adds no decoration. Only toolTip is read here; the
// per-cell texts that radio puts into cellToolTips do not pass through this function.
QString toolTipText(const ControlRow& row)
{
    const QString key = QString::fromUtf8(row.toolTip);
    return key.isEmpty() ? QString() : localizedString(QString::fromLatin1(row.table), key);
}

namespace {

// Makes a section title. The string table is "cc" unless the caller names another, as documentRows
// does with "pw". Some callers change labelKind afterwards to get a smaller caption that is still
// of kind Header.
ControlRow header(const char* name, const char* label, const char* table = "cc")
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Header;
    row.label = label;
    row.labelKind = typeOfLabelHeader;
    row.table = table;
    return row;
}

// A length of the whole selected objects with a field and a 5-point stepper.
ControlRow wholeLength(const char* name, const char* label, const char* key, const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Number;
    row.label = label;
    row.labelKind = typeOfLabelField;
    row.root = KeyRoot::Whole;
    row.key = key;
    row.format = FieldFormat::Unit;
    row.field = true;
    row.stepper = true;
    row.increment = 5;
    // Field and stepper are bound to the same key with different options. The field takes
    // OneOrNoneTransformer with empty string placeholders, while the stepper takes
    // OneOrLastTransformer with placeholdersNone.
    row.fieldOptions = Options::EmptyOneOrNone;
    row.stepperOptions = Options::Last;
    row.toolTip = toolTip;
    return row;
}

// Makes a button whose key belongs to the window rather than to the selected objects. It has no
// label, so icon and glyph are what it can show; callers pass "" for the icon where there is none
// and give a glyph in every case.
ControlRow windowButton(const char* name, const char* key, const char* toolTip, const char* icon,
                        const char* glyph)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Button;
    row.root = KeyRoot::Window;
    row.key = key;
    row.toolTip = toolTip;
    row.icon = icon;
    row.glyph = glyph;
    return row;
}

} // namespace

// Lists position, size, rotation, flip and Smart Shape controls. Apart from the aspect ratio
// check, which is a setting, the geometry rows work on KeyRoot::Whole, while the two Smart Shape
// sliders work on KeyRoot::Selection.
const std::vector<ControlRow>& geometryRows()
{
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        r.push_back(header("_geomPositionLabel", "Position"));

        ControlRow x = wholeLength("_geomX", "X", ".originX",
                                   "Set horizontal distance from the object's left edge to the "
                                   "origin of the document");
        // X carries the enabling condition for the geometry section. The rows below refer to it
        // through enabledFollows instead of repeating the key.
        x.enabledRoot = KeyRoot::Whole;
        x.enabledKey = ".canChnageGeometry";
        x.enabledOptions = Options::AllCanChange;
        r.push_back(x);

        ControlRow y = wholeLength("_geomY", "Y", ".originY",
                                   "Set vertical distance from the object's top edge to the "
                                   "origin of the document");
        // The name is that of the X row, "_geomX", with "TextField" added. Renaming the X row
        // therefore means changing this string in Y, Width, Height and Angle as well; the compiler
        // will not notice a mismatch.
        y.enabledFollows = "_geomXTextField";
        r.push_back(y);

        r.push_back(header("_geomSizeLabel", "Size"));
        ControlRow w = wholeLength("_geomW", "Width", ".sizeX", "Set object's width");
        // Width and Height may not go below 0, whereas X and Y keep the default field range
        // because an object may lie left of or above the origin.
        w.fieldMin = 0;
        // The size rows have two conditions: their own key, read through ContentNo, and the X
        // field they follow. An object whose size depends on its contents can thus have its
        // position open for editing while its size is not.
        w.enabledRoot = KeyRoot::Whole;
        w.enabledKey = ".sizeDependsOnContents";
        w.enabledOptions = Options::ContentNo;
        w.enabledFollows = "_geomXTextField";
        r.push_back(w);
        ControlRow h = wholeLength("_geomH", "Height", ".sizeY", "Set object's height");
        h.fieldMin = 0;
        h.enabledRoot = KeyRoot::Whole;
        h.enabledKey = ".sizeDependsOnContents";
        h.enabledOptions = Options::ContentNo;
        h.enabledFollows = "_geomXTextField";
        r.push_back(h);

        // This row belongs to the application settings and not to an object, so its key has no
        // leading dot and needs no placeholder options for differing objects.
        ControlRow fix;
        fix.name = "_geomFixAspectRatioButton";
        fix.kind = ControlKind::Check;
        fix.label = "Fix aspect ratio";
        fix.root = KeyRoot::Settings;
        fix.key = "fixAspectRatio";
        fix.toolTip = "Maintain the ratio between the object's width and height when entering "
                      "new values";
        r.push_back(fix);

        r.push_back(header("_geomRotateLabel", "Rotation"));
        // Filled in by hand because it works on KeyRoot::Whole, while the angle helper further
        // down produces rows for KeyRoot::Selection. A change to how angles behave has to be made
        // in both places.
        ControlRow angle;
        angle.name = "_geomAngle";
        angle.kind = ControlKind::Number;
        angle.label = "Angle";
        angle.labelKind = typeOfLabelField;
        angle.root = KeyRoot::Whole;
        angle.key = ".rotateAngle";
        angle.format = FieldFormat::Angle;
        angle.slider = true;
        // Limits and step are in degrees: all three option sets below end with
        // RadianToDegreeAndNormalizeTransformer, so the controls never deal with the stored value
        // directly.
        angle.sliderMin = 0;
        angle.sliderMax = 360;
        angle.field = true;
        angle.stepper = true;
        angle.increment = 1;
        // Lets the stepper go round at the ends of the range instead of stopping there, which
        // suits a value where 360 and 0 are the same direction.
        angle.wraps = true;
        angle.sliderOptions = Options::AngleSlider;
        angle.fieldOptions = Options::AngleField;
        angle.stepperOptions = Options::AngleStepper;
        angle.enabledFollows = "_geomXTextField";
        angle.toolTip = "Set the angle of the object";
        r.push_back(angle);

        // A caption for the two buttons that follow. It stays of kind Header but takes the label
        // style of a field, so it does not look like the start of a new section.
        ControlRow flip = header("_geomFlipLabel", "Flip");
        flip.labelKind = typeOfLabelField;
        r.push_back(flip);
        ControlRow flipX;
        flipX.name = "_geomFlipXButton";
        flipX.kind = ControlKind::Button;
        flipX.root = KeyRoot::Whole;
        flipX.key = ".toggleFlipX";
        flipX.options = Options::Last;
        flipX.toolTip = "Flip horizontally";
        flipX.icon = "object-flip-horizontal";
        flipX.glyph = "\u21C4";
        r.push_back(flipX);
        // Copied after flipX is complete, so kind, root and options are shared. Name, key, tool
        // tip, icon and glyph are what tell the two apart, and each must be set again here.
        ControlRow flipY = flipX;
        flipY.name = "_geomFlipYButton";
        flipY.key = ".toggleFlipY";
        flipY.toolTip = "Flip vertically";
        flipY.icon = "object-flip-vertical";
        flipY.glyph = "\u21C5";
        r.push_back(flipY);

        r.push_back(header("_smartShapeLabel", "Smart Shape"));
        ControlRow curve;
        curve.name = "_smartShapeCurve";
        curve.kind = ControlKind::Number;
        curve.label = "Curve";
        curve.labelKind = typeOfLabelField;
        curve.root = KeyRoot::Selection;
        curve.key = ".smartShapeCurveRadius";
        // Only the slider is turned on; there is no field or stepper for the curve. The range runs
        // from 0 to 1.
        curve.slider = true;
        curve.sliderMin = 0;
        curve.sliderMax = 1;
        curve.sliderOptions = Options::Last;
        curve.toolTip = "Adjust the curvature or the angle between lines for supported Smart Shapes";
        r.push_back(curve);
        // Takes the slider, its options and the label style from curve and replaces the range with
        // 3 to 32. Three is the fewest sides a polygon can have.
        ControlRow sides = curve;
        sides.name = "_smartShapeSideCount";
        sides.label = "Side Count";
        sides.key = ".smartShapeSideCount";
        sides.sliderMin = 3;
        sides.sliderMax = 32;
        sides.toolTip = "Adjust the number of sides of Smart Shapes such as polygons and stars";
        r.push_back(sides);
        return r;
    }();
    return rows;
}

// Lists the align, distribute and move buttons, each group led by its header. The rows hold no
// value: their keys name commands of the window. Buttons with "" as the icon, such as the two that
// move objects to the document center, depend on their glyph alone.
const std::vector<ControlRow>& alignmentRows()
{
    static const std::vector<ControlRow> rows = {
        header("_alignLabel", "Alignment"),
        windowButton("_alignLeftButton", ".alignComponentsLeft",
                     "Align the left edges of selected objects to the left edge of the leftmost object",
                     "format-justify-left", "\u258F\u2190"),
        windowButton("_alignCenterVButton", ".alignComponentsCenterVertically",
                     "Vertically align the centers of selected objects to their common center",
                     "format-justify-center", "\u2502"),
        windowButton("_alignRightButton", ".alignComponentsRight",
                     "Align the right edges of selected objects to the right edge of the rightmost object",
                     "format-justify-right", "\u2192\u2595"),
        windowButton("_alignTopButton", ".alignComponentsTop",
                     "Align the top edges of selected objects to the top edge of the top object",
                     "go-top", "\u2594\u2191"),
        windowButton("_alignCenterHButton", ".alignComponentsCenterHorizontally",
                     "Horizontally align the centers of selected objects to their common center",
                     "", "\u2500"),
        windowButton("_alignBottomButton", ".alignComponentsBottom",
                     "Align the bottom edges of selected objects to the bottom edge of the bottom object",
                     "go-bottom", "\u2193\u2581"),
        header("_distLabel", "Distribute"),
        windowButton("_distCenterHButton", ".distributeComponentsCenterHorizontally",
                     "Arrange three or more selected objects to make equal horizontal spacings "
                     "between their centers",
                     "", "\u2502\u2502\u2502"),
        windowButton("_distCenterVButton", ".distributeComponentsCenterVertically",
                     "Arrange three or more selected objects to make equal vertical spacings "
                     "between their centers",
                     "", "\u2261"),
        windowButton("_distSpacingHButton", ".distributeComponentsSpacingHorizontally",
                     "Arrange three or more selected objects to make equal horizontal spacings "
                     "between their edges",
                     "", "\u25AF\u2194\u25AF"),
        windowButton("_distSpacingVButton", ".distributeComponentsSpacingVertically",
                     "Arrange three or more selected objects to make equal vertical spacings "
                     "between their edges",
                     "", "\u25AD\u2195"),
        header("_moveToLabel", "Move To"),
        windowButton("_moveToCenterDocHButton", ".alignComponentsToHDocumentCenter",
                     "Move the selected objects horizontally to the center of the document", "",
                     "\u2194"),
        windowButton("_moveToCenterDocVButton", ".alignComponentsToVDocumentCenter",
                     "Move the selected objects vertically to the center of the document", "",
                     "\u2195"),
    };
    return rows;
}

// Lists the document's size, layout and orientation controls. Their texts are in the "pw" string
// table, so each row has to name that table, either directly or by being copied from a row that
// does; a new row that forgets it would have its label looked up elsewhere.
const std::vector<ControlRow>& documentRows()
{
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        r.push_back(header("_docLabelSizeLabel", "Document Size", "pw"));
        ControlRow width;
        width.name = "_docLabelSizeWidth";
        width.kind = ControlKind::Number;
        width.label = "Width";
        width.labelKind = typeOfLabelField;
        width.root = KeyRoot::Window;
        width.key = ".currentPageSizeX";
        width.format = FieldFormat::Unit;
        width.field = true;
        // The size fields have no slider or stepper, and Blank leaves them with null strings as
        // placeholders and the value free of any transformer.
        width.fieldOptions = Options::Blank;
        width.table = "pw";
        r.push_back(width);
        // Inherits the unit format, the Blank options and the "pw" table from width, so a change
        // to those made above this line reaches both fields.
        ControlRow height = width;
        height.name = "_docLabelSizeHeight";
        height.label = "Height";
        height.key = ".currentPageSizeY";
        r.push_back(height);

        r.push_back(header("_docLayoutLabel", "Layout", "pw"));
        // The layout's description and preview: filled in by the panel from
        // the document's card (see AInspectorController).
        ControlRow description;
        description.name = "_docDescriptionContentLabel";
        description.kind = ControlKind::Text;
        description.table = "pw";
        r.push_back(description);
        ControlRow preview;
        preview.name = "_docPreviewImageView";
        preview.kind = ControlKind::Image;
        preview.table = "pw";
        r.push_back(preview);
        // Has both a root and a key, unlike the description and preview rows above it, so it is
        // bound like any other control. The key opens a dialog, which the ellipsis label kind
        // announces.
        ControlRow change;
        change.name = "_docChangeLayoutButton";
        change.kind = ControlKind::Button;
        change.label = "Change Layout";
        change.labelKind = typeOfLabelEllipsis;
        change.root = KeyRoot::Window;
        change.key = ".openChangeLayoutDialog";
        change.toolTip = "Change paper or create a custom layout";
        change.table = "pw";
        r.push_back(change);

        ControlRow orientation;
        orientation.name = "_docOrientation";
        orientation.kind = ControlKind::Radio;
        orientation.label = "Orientation";
        orientation.labelKind = typeOfLabelField;
        orientation.root = KeyRoot::Window;
        orientation.key = ".currentPageOrientation";
        // Names the list of choices as a key of its own, next to the key of the chosen value:
        // currentPageOrientation is the value and currentPageOrientations the list it is chosen
        // from.
        orientation.choices = "currentPageOrientations";
        // The space at the end is part of the text that toolTipText looks up. Trimming it here
        // changes the lookup key, so the string table would have to change with it.
        orientation.toolTip = "Change orientation of the document ";
        orientation.table = "pw";
        r.push_back(orientation);
        return r;
    }();
    return rows;
}

// Holds the single pop-up that picks the type of text field. Its label has the header style, so
// the pop-up itself serves as the section's title and no separate header row is needed.
const std::vector<ControlRow>& textFieldsHeaderRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow type;
        type.name = "_textFieldsType";
        type.kind = ControlKind::PopUp;
        type.label = "Text Fields";
        type.labelKind = typeOfLabelHeader;
        type.root = KeyRoot::Selection;
        type.key = ".textFieldType";
        type.choices = "textFieldTypes";
        type.options = Options::MinusOneOneOrNone;
        type.toolTip = "Choose what information to display in the text field";
        type.table = "pw";
        return std::vector<ControlRow>{type};
    }();
    return rows;
}

// Lists the controls for address text fields: which address to prefer, whether to show the label,
// and a table. The texts come from the "pw" string table.
const std::vector<ControlRow>& textFieldsAddressRows()
{
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> r;
        ControlRow preferred;
        preferred.name = "_textFieldsAddressPreferred";
        preferred.kind = ControlKind::PopUp;
        preferred.label = "Address Type";
        preferred.labelKind = typeOfLabelField;
        preferred.root = KeyRoot::Selection;
        preferred.key = ".preferredAddress";
        preferred.choices = "preferredAddresses";
        preferred.options = Options::MinusOneOneOrNone;
        preferred.toolTip = "Choose which address to display if several are available for the contact";
        preferred.table = "pw";
        r.push_back(preferred);
        ControlRow show;
        show.name = "_showNamedLabelCheck";
        show.kind = ControlKind::Check;
        show.label = "Show label";
        show.labelKind = typeOfLabelField;
        show.root = KeyRoot::Selection;
        show.key = ".showNamedLabel";
        show.options = Options::OneOrNone;
        show.toolTip = "Select to show the text label such as 'Tel:' or 'Fax:'";
        show.table = "pw";
        r.push_back(show);
        // The table row gives only a name and a kind, with no root or key, so its contents do not
        // come through a binding described here. The variable is a row; the member of the same
        // name is the string table.
        ControlRow table;
        table.name = "_shortTableView";
        table.kind = ControlKind::Table;
        table.table = "pw";
        r.push_back(table);
        return r;
    }();
    return rows;
}

namespace {

// Makes a checkbox bound to the selection. The label kind is a parameter because some checks serve
// as section titles, such as "Fill" with typeOfLabelHeader, and others stand beside their text,
// such as "Tint image" with typeOfLabelPlain.
ControlRow check(const char* name, const char* label, typeOfLabel kind, const char* key,
                 const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Check;
    row.label = label;
    row.labelKind = kind;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.options = Options::OneOrNone;
    row.toolTip = toolTip;
    return row;
}

// Makes a colour well. WhiteLast gives it the white colour placeholders, since a well needs a
// colour to draw and could not show an empty string as a field does.
ControlRow well(const char* name, const char* label, const char* key, const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Well;
    row.label = label;
    row.labelKind = typeOfLabelField;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.options = Options::WhiteLast;
    row.toolTip = toolTip;
    return row;
}

// A number of the responding objects with slider, field and stepper.
ControlRow number(const char* name, const char* label, const char* key, FieldFormat format,
                  double sliderMin, double sliderMax, int ticks, double fieldMin, double fieldMax,
                  double increment, const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Number;
    row.label = label;
    row.labelKind = typeOfLabelField;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.format = format;
    // Turns on slider, field and stepper together. Callers that want fewer switch parts off again
    // on the returned row, as integer, spacing and fillGradTailRows do; the ranges passed for
    // those parts then have no control to act on.
    row.slider = true;
    row.sliderMin = sliderMin;
    row.sliderMax = sliderMax;
    row.tickMarks = ticks;
    row.field = true;
    // The field has its own range, separate from the slider's. The shadow's blur, for example, has
    // a slider from 0 to 50 but a field that starts at 0 and goes up to kUnlimited, so larger
    // values can still be typed.
    row.fieldMin = fieldMin;
    row.fieldMax = fieldMax;
    row.stepper = true;
    row.increment = increment;
    // These defaults contain no unit conversion. A row whose controls need one must replace them
    // after the call, as angle does for all three and lineRows does for the slider.
    row.sliderOptions = Options::Last;
    row.fieldOptions = Options::EmptyOneOrNone;
    row.stepperOptions = Options::Last;
    row.toolTip = toolTip;
    return row;
}

// Builds on number with a slider from 0 to 360, a step of 1 and a field without limits. The field
// may thus take values such as -90 or 450 that lie outside the slider.
ControlRow angle(const char* name, const char* key, const char* toolTip)
{
    ControlRow row = number(name, "Angle", key, FieldFormat::Angle, 0, 360, 0, -kUnlimited,
                            kUnlimited, 1, toolTip);
    row.wraps = true;
    // All three must be replaced together. If one kept the options set by number, that control
    // would lack RadianToDegreeAndNormalizeTransformer and would disagree with the other two.
    row.sliderOptions = Options::AngleSlider;
    row.fieldOptions = Options::AngleField;
    row.stepperOptions = Options::AngleStepper;
    return row;
}

} // namespace

// The checkbox doubles as the section title and switches the fill on; the pop-up next to it, which
// has no label, chooses the kind of fill. The controls for each kind are in the separate lists
// that follow.
const std::vector<ControlRow>& fillHeaderRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow has = check("_fillHasButton", "Fill", typeOfLabelHeader, ".hasFill",
                               "Select to set the object's fill");
        ControlRow style;
        style.name = "_fillStyle";
        style.kind = ControlKind::PopUp;
        style.root = KeyRoot::Selection;
        style.key = ".fillingType";
        style.choices = "fillingTypes";
        style.options = Options::MinusOneOneOrNone;
        style.toolTip = "Choose color, gradient or image fill";
        return std::vector<ControlRow>{has, style};
    }();
    return rows;
}

// Lists the controls for a plain colour fill. Opacity is held as a fraction: slider and field run
// from 0 to 1 and the step of 0.01 is one percent, with FieldFormat::Percent for the display.
const std::vector<ControlRow>& fillColorRows()
{
    static const std::vector<ControlRow> rows = {
        well("_fillColorColor", "Color", ".fillColorColor", "Click to set fill color"),
        number("_fillColorOpacity", "Opacity", ".fillColorOpacity", FieldFormat::Percent, 0, 1, 5, 0,
               1, 0.01, "Set fill opacity"),
    };
    return rows;
}

// Lists what linear and radial gradients have in common at the top: the two colours and the button
// that swaps them. The parts that differ are in fillGradRadialRows and fillGradLinerRows, and
// fillGradTailRows closes the group.
const std::vector<ControlRow>& fillGradHeadRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow first = well("_fillGradientFirst", "", ".fillGradientFirstColor",
                                "Click to set the start color for a gradient fill");
        ControlRow second = well("_fillGradientSecond", "", ".fillGradientSecondColor",
                                 "Click to set the end color for a gradient fill");
        // The swap button acts on the selected objects through its key. It takes OneOrNone, unlike
        // the flip buttons in geometryRows, which use Last.
        ControlRow swap;
        swap.name = "_fillGradientSwapColorsButton";
        swap.kind = ControlKind::Button;
        swap.root = KeyRoot::Selection;
        swap.key = ".fillGradientSwapColors";
        swap.options = Options::OneOrNone;
        swap.toolTip = "Click to swap the start and end colors of a gradient fill";
        swap.icon = "object-flip-horizontal";
        swap.glyph = "\u21C4";
        return std::vector<ControlRow>{first, second, swap};
    }();
    return rows;
}

// The slider ends at 2, that is 200 percent, but the field has no upper limit, so a radius of 3
// can be typed though the slider cannot reach it.
const std::vector<ControlRow>& fillGradRadialRows()
{
    static const std::vector<ControlRow> rows = {
        number("_fillGradientRadialRadius", "Radius", ".fillGradientRadialRadius", FieldFormat::Percent,
               0, 2, 5, 0, kUnlimited, 0.01, "Set the radius of the gradient fill"),
    };
    return rows;
}

// Blend runs from -1 to 1 around a neutral 0. Slider and field have the same limits here, so
// whatever can be typed can also be shown by the slider.
const std::vector<ControlRow>& fillGradLinerRows()
{
    static const std::vector<ControlRow> rows = {
        number("_fillGradientLinerWidth", "Blend", ".fillGradientLinerWidth", FieldFormat::Percent, -1,
               1, 0, -1, 1, 0.01, "Set color transition"),
    };
    return rows;
}

const std::vector<ControlRow>& fillGradTailRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow offset = number("_fillGradientOffset", "Center", ".fillGradientOffset",
                                   FieldFormat::None, 0, 100, 0, -kUnlimited, kUnlimited, 1,
                                   "Move the gradient off the center");
        // The offset is set by its slider alone, from 0 to 100. The field limits and the step
        // given to number above are only there to fill its parameters.
        offset.field = false;
        offset.stepper = false;
        return std::vector<ControlRow>{angle("_fillGradientAngle", ".fillGradientAngle", "Set the gradient angle"),
                                       offset};
    }();
    return rows;
}

// Lists the line's switch, colour, thickness and pattern. Thickness and pattern need settings
// beyond the helpers' and are prepared first; the returned list decides the order of the rows.
const std::vector<ControlRow>& lineRows()
{
    static const std::vector<ControlRow> rows = [] {
        // Six tick marks over a slider range of 0 to 5 lie one apart, at 0, 1, 2, 3, 4 and 5. The
        // field starts at 0.01, because a line of no thickness is expressed by turning off
        // .hasStroke instead.
        ControlRow thickness = number("_lineThickness", "Thickness", ".strokeWidth",
                                      FieldFormat::StrokeWidth, 0, 5, 6, 0.01, kUnlimited, 1,
                                      "Change the line thickness");
        thickness.tickStops = true;
        // The slider's value goes through StrokSliderTransformer, so its 0 to 5 is a position on
        // the scale and not a width. Field and stepper keep the options from number and work with
        // the stroke width itself.
        thickness.sliderOptions = Options::StrokeSlider;
        ControlRow pattern;
        pattern.name = "_linePattern";
        pattern.kind = ControlKind::PopUp;
        pattern.label = "Pattern";
        pattern.labelKind = typeOfLabelField;
        pattern.root = KeyRoot::Selection;
        pattern.key = ".strokeStyle";
        pattern.choices = "strokeStyles";
        pattern.options = Options::MinusOneOneOrNone;
        pattern.toolTip = "Choose the line pattern";
        return std::vector<ControlRow>{
            check("_lineHasButton", "Line", typeOfLabelHeader, ".hasStroke", "Select to make the stroke visible"),
            well("_lineColor", "Color", ".strokeColor", "Click to set the line color"), thickness, pattern};
    }();
    return rows;
}

// Lists the shadow's switch, angle, distance, blur and colour. For distance and blur the slider
// covers the usual range, up to 99.9 and 50 points, while the field accepts larger numbers and
// stops at 0 below.
const std::vector<ControlRow>& shadowRows()
{
    static const std::vector<ControlRow> rows = {
        check("_shadowHasButton", "Shadow", typeOfLabelHeader, ".hasShadow",
              "Select to enable the object's shadow"),
        angle("_shadowAngle", ".shadowAngle", "Change the angle of the shadow"),
        number("_shadowDistance", "Distance", ".shadowDistance", FieldFormat::Points, 0, 99.9, 0, 0,
               kUnlimited, 1, "Change the offset of the shadow"),
        number("_shadowBlur", "Blur", ".shadowBlur", FieldFormat::Points, 0, 50, 0, 0, kUnlimited, 1,
               "Change how much to soften the edges of the shadow"),
        well("_shadowColor", "Color", ".shadowColor", "Click to set the shadow color"),
    };
    return rows;
}

namespace {

// A whole number with a field and a stepper of 1.
ControlRow integer(const char* name, const char* label, const char* key, double minimum,
                   const char* toolTip)
{
    // The two zeros for the slider range and the zero for its tick marks are placeholders for the
    // parameters of number; the slider is switched off on the next line.
    ControlRow row = number(name, label, key, FieldFormat::Integer, 0, 0, 0, minimum, kUnlimited, 1,
                            toolTip);
    row.slider = false;
    return row;
}

// Makes one of the three counter rows for either text fields or barcodes. which must be 0 for the
// start, 1 for the increment or 2 for the digits; it indexes the arrays without a check. barcode
// picks the first index, false being 0 and true 1. So counterRow(2, true) gives
// "_barcodeCounterMakeDigits" with the key ".barcodeCounterQtyDigits", the label "Minimum Digits"
// and a minimum of 1.
ControlRow counterRow(int which, bool barcode)
{
    // The names are written out because they do not follow one pattern: the digits row ends in
    // QtyDigits for text fields and in MakeDigits for barcodes. Names, keys, labels and tips must
    // stay in the same order, since one index selects from all four.
    static const char* const names[2][3] = {
        {"_textFieldsCounterStart", "_textFieldsCounterIncrement", "_textFieldsCounterQtyDigits"},
        {"_barcodeCounterStart", "_barcodeCounterIncrement", "_barcodeCounterMakeDigits"}};
    static const char* const keys[2][3] = {
        {".counterStart", ".counterIncrement", ".counterQtyDigits"},
        {".barcodeCounterStart", ".barcodeCounterIncrement", ".barcodeCounterQtyDigits"}};
    static const char* const labels[3] = {"Starting Number", "Increment", "Minimum Digits"};
    static const char* const tips[3] = {"Set the starting number for the counter",
                                        "Set the counter step (negative values decrease the counter)",
                                        "Set the minimum number of digits by adding leading zeros"};
    // A number needs at least one digit, so that row starts at 1. Start and increment have no
    // lower limit, because a negative increment makes the counter run down.
    return integer(names[barcode][which], labels[which], keys[barcode][which],
                   which == 2 ? 1 : -kUnlimited, tips[which]);
}

ControlRow barcodeCheck(const char* name, const char* label, const char* key, Options options,
                        const char* enabledKey, const char* toolTip)
{
    ControlRow row = check(name, label, typeOfLabelPlain, key, toolTip);
    // Replaces the OneOrNone that check has set, so each barcode option can choose how it reads a
    // selection of several barcodes.
    row.options = options;
    // An empty key means the check has no enabling condition of its own. The pointer is read
    // without a test, so callers must pass "" and never null.
    if (*enabledKey) {
        row.enabledRoot = KeyRoot::Selection;
        row.enabledKey = enabledKey;
        row.enabledOptions = Options::ContentYes;
    }
    return row;
}

} // namespace

// The counter rows for text fields, in the order start, increment, digits. Unlike their barcode
// counterparts they have no enabling condition on the digits.
const std::vector<ControlRow>& textFieldsCounterRows()
{
    static const std::vector<ControlRow> rows = {counterRow(0, false), counterRow(1, false),
                                                 counterRow(2, false)};
    return rows;
}

// Lists the title and the pop-ups for the barcode's type and for the source of its data.
const std::vector<ControlRow>& barcodeHeadRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow type;
        type.name = "_barcodeType";
        type.kind = ControlKind::PopUp;
        type.root = KeyRoot::Selection;
        type.key = ".barcodeType";
        type.choices = "barcodeTypes";
        type.options = Options::MinusOneLast;
        type.toolTip = "Choose the barcode type";
        // The copy keeps kind, root and the MinusOneLast options. It is taken before any label is
        // set, so the type pop-up stays without one and only the input pop-up is captioned.
        ControlRow input = type;
        input.name = "_barcodeInput";
        input.label = "Input";
        input.labelKind = typeOfLabelField;
        input.key = ".barcodeInputType";
        input.choices = "barcodeInputTypes";
        input.toolTip = "Choose from where barcode data is taken";
        return std::vector<ControlRow>{header("_barcodeLabel", "Barcode"), type, input};
    }();
    return rows;
}

// Holds the field for barcode data typed in by hand. The kind is Number because that kind provides
// the field part, but the BarcodeData format marks the contents as text, and no slider or stepper
// is turned on.
const std::vector<ControlRow>& barcodeValueRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow data;
        data.name = "_barcodeData";
        data.kind = ControlKind::Number;
        data.root = KeyRoot::Selection;
        data.key = ".barcodeData";
        data.format = FieldFormat::BarcodeData;
        data.field = true;
        data.fieldOptions = Options::EmptyLast;
        return std::vector<ControlRow>{data};
    }();
    return rows;
}

// The same three counter rows as for text fields, but with the barcode names and keys.
const std::vector<ControlRow>& barcodeCounterRows()
{
    static const std::vector<ControlRow> rows = [] {
        // The digits row is changed on its own copy, as counterRow returns a new row each time. It
        // is enabled through .barcodeCanChangeQtyDigits because the number of digits is not free
        // for every barcode.
        ControlRow digits = counterRow(2, true);
        digits.enabledRoot = KeyRoot::Selection;
        digits.enabledKey = ".barcodeCanChangeQtyDigits";
        digits.enabledOptions = Options::ContentYes;
        return std::vector<ControlRow>{counterRow(0, true), counterRow(1, true), digits};
    }();
    return rows;
}

// Lists the options that end the barcode section. Checksum, bearer bar and human-readable text
// each have a "CanChange" key beside the value's key, so that an option can be shown and yet be
// locked for the selected barcode.
const std::vector<ControlRow>& barcodeTailRows()
{
    static const std::vector<ControlRow> rows = [] {
        // Only field and stepper remain once the slider is off. The scale is a fraction from 0 to
        // 1, so a step of 0.01 changes it by one percent.
        ControlRow scale = number("_barcodeScale", "Scale", ".barcodeScale", FieldFormat::Percent, 0, 0,
                                  0, 0, 1, 0.01, "Set the barcode size");
        scale.slider = false;
        return std::vector<ControlRow>{
            barcodeCheck("_barcodeChecksumButton", "Include checksum", ".barcodeHaveChecksum", Options::Last,
                         ".barcodeCanChangeHaveChecksum", "Select to include the checksum digit"),
            barcodeCheck("_barcodeBearerBarButton", "Show bearer bar", ".barcodeHaveBearerBar", Options::Last,
                         ".barcodeCanChangeHaveBearerBar",
                         "Select to display bars around the Interleaved barcode"),
            barcodeCheck("_barcodeHaveHumanReadableText", "Show human-readable text",
                         ".barcodeHaveHumanReadableText", Options::OneOrNone,
                         ".barcodeCanChangeHaveHumanReadableText",
                         "Select to show the text encoded in the barcode"),
            scale,
            barcodeCheck("_barcodeConstarinStandardButton", "Constrain to standard size",
                         ".barcodeConstrainStandard", Options::Last, "",
                         "Select to keep the barcode within recommended dimensions"),
        };
    }();
    return rows;
}

namespace {

// Makes a button that runs a named command instead of acting through a key path: action is set,
// while root and key are left alone. The command string keeps its trailing colon as part of the
// name, as in "showFontsButton:".
ControlRow action(const char* name, const char* label, const char* command, const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Action;
    row.label = label;
    row.labelKind = typeOfLabelEllipsis;
    row.action = command;
    row.toolTip = toolTip;
    return row;
}

// The labelled counterpart of windowButton, for commands of the window that open a dialog. The
// ellipsis label kind tells the user that more input follows.
ControlRow windowDialogButton(const char* name, const char* label, const char* key,
                              const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Button;
    row.label = label;
    row.labelKind = typeOfLabelEllipsis;
    row.root = KeyRoot::Window;
    row.key = key;
    row.toolTip = toolTip;
    return row;
}

// Makes a pop-up with two keys: key for the chosen value and choices for the list offered. options
// should be one of the MinusOne sets, which the callers here use, so that an undecided state has a
// value of its own.
ControlRow popUp(const char* name, const char* label, const char* key, const char* choices,
                 Options options, const char* toolTip)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::PopUp;
    row.label = label;
    // A label decides its own style: with text it becomes a field caption, while "" stays plain,
    // as for "_imageMerged". label is read through the pointer and must not be null.
    row.labelKind = *label ? typeOfLabelField : typeOfLabelPlain;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.choices = choices;
    row.options = options;
    row.toolTip = toolTip;
    return row;
}

// Makes a read-only text bound to the selection. With toolTipFollows the tool tip repeats the
// value, which the file name rows ask for because a long name may not fit; the column and quantity
// texts pass false.
ControlRow valueText(const char* name, const char* key, Options options, bool toolTipFollows)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Text;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.options = options;
    row.toolTipFollowsValue = toolTipFollows;
    return row;
}

// A length in points with a field and a stepper, no slider.
ControlRow spacing(const char* name, const char* label, const char* key, double minimum,
                   double increment, const char* toolTip)
{
    // The step is a parameter, unlike in integer, because the distance between characters moves by
    // 0.1 while the other spacings move by 1.
    ControlRow row = number(name, label, key, FieldFormat::Points, 0, 0, 0, minimum, kUnlimited,
                            increment, toolTip);
    row.slider = false;
    return row;
}

// Makes a row of exclusive cells. tips and glyphs are single strings with one entry per cell,
// separated by "|", in the order of the choices: the wrap type passes four of each and the
// vertical alignment three. An added choice needs an entry in both, and a tip must not contain "|"
// itself.
ControlRow radio(const char* name, const char* label, const char* key, const char* choices,
                 Options options, const char* tips, const char* glyphs)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Radio;
    row.label = label;
    row.labelKind = typeOfLabelField;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.choices = choices;
    row.options = options;
    row.cellToolTips = tips;
    row.cellGlyphs = glyphs;
    return row;
}

// Makes a button for the selected objects that shows a glyph and has no icon. It differs from
// windowButton in its root and in setting Options::Last.
ControlRow iconButton(const char* name, const char* key, const char* toolTip, const char* glyph)
{
    ControlRow row;
    row.name = name;
    row.kind = ControlKind::Button;
    row.root = KeyRoot::Selection;
    row.key = key;
    row.options = Options::Last;
    row.toolTip = toolTip;
    row.glyph = glyph;
    return row;
}

} // namespace

// Lists the rows for barcode data read from a file: its name, the button that chooses it, the
// column used and the number of barcodes accepted. ColumnText and BarcodesAcceptedText wrap the
// bare value in a translated sentence, so a column value of 2 reads "Column: 2" in English.
const std::vector<ControlRow>& barcodeFileRows()
{
    static const std::vector<ControlRow> rows = {
        valueText("_barcodeDataFromFileNameTextField", ".barcodeDataArrayFileName",
                  Options::EmptyOneOrNone, true),
        windowDialogButton("_barcodeDataFromFileButton", "Choose", ".openDataFileForBarcode",
                           "Select the file with barcode values"),
        valueText("_barcodeDataFromFileColumnLabel", ".barcodeDataArrayFileColumn",
                  Options::ColumnText, false),
        valueText("_barcodeDataFromFileQtyLabel", ".barcodeDataArrayQty",
                  Options::BarcodesAcceptedText, false),
    };
    return rows;
}

// Lists the controls for an image fill. The image can be dropped into the well, which is bound to
// .fillImageImage, or picked with the button, which runs a command.
const std::vector<ControlRow>& fillImageRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow container;
        container.name = "_fillImageContainer";
        container.kind = ControlKind::ImageWell;
        container.root = KeyRoot::Selection;
        container.key = ".fillImageImage";
        container.options = Options::Last;
        container.toolTip = "Drag and drop an image into this box";
        return std::vector<ControlRow>{
            popUp("_fillImageStyle", "Scale type", ".fillImageStyle", "fillImageStyles",
                  Options::MinusOneOneOrNone, "Change the image size"),
            container,
            action("_fillImageBrowseButton", "Browse",
                   "fillImageBrowseButton:", "Select an image file"),
        };
    }();
    return rows;
}

// Lists the controls for image objects: tint, mask, opacity, tiling, editing and merging. Rows
// that need more than a helper gives are prepared first; the list at the end sets the order, in
// which a check stands before the controls it governs.
const std::vector<ControlRow>& imageRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow tint =
            well("_imageTintColor", "", ".imageTintColor", "Click to set the tint color");
        // The catalog and the custom mask well have an enabling key but no key for a value, so the
        // bindings described here only switch them on and off. Both depend on .hasImage, since a
        // mask needs an image to work on.
        ControlRow catalog;
        catalog.name = "_imageMaskCatalog";
        catalog.kind = ControlKind::MaskCatalog;
        catalog.enabledRoot = KeyRoot::Selection;
        catalog.enabledKey = ".hasImage";
        catalog.enabledOptions = Options::ContentYes;
        ControlRow custom;
        custom.name = "_imageMaskView";
        custom.kind = ControlKind::ImageWell;
        custom.enabledRoot = KeyRoot::Selection;
        custom.enabledKey = ".hasImage";
        custom.enabledOptions = Options::ContentYes;
        custom.toolTip = "Drag and drop an image into this box to use it as a custom mask";
        // The label is empty because the "Tile" check just before it in the list already names the
        // pair. The slider covers 1 to 11, and the field takes larger values but nothing below 1.
        ControlRow tile = number("_imageTile", "", ".imageTile", FieldFormat::Decimal3, 1, 11, 0, 1,
                                 kUnlimited, 0.01, "Adjust the size of image tiles");
        ControlRow merged = check(
            "_imageMergedButton", "Merged Image", typeOfLabelPlain, ".imageMerged",
            "Select to automatically substitute the image with images from a specified source");
        return std::vector<ControlRow>{
            check("_imageTintHasButton", "Tint image", typeOfLabelPlain, ".imageTinted",
                  "Tint the image with the selected color"),
            tint,
            check("_imageMaskHasButton", "Mask image", typeOfLabelPlain, ".imageMasked",
                  "Apply or disable a mask from the list below"),
            catalog,
            custom,
            action("_imageMaskBrowseButton", "Browse", "imageMaskBrowseButton:",
                   "Click to navigate to the image to be used as the mask"),
            number("_imageOpacity", "Opacity", ".imageOpacity", FieldFormat::Percent, 0, 1, 5, 0, 1,
                   0.01, "Change the object's transparency"),
            check("_imageTileHasButton", "Tile", typeOfLabelField, ".imageTiled",
                  "Select to tile the image"),
            tile,
            windowDialogButton("_imageEditButton", "Edit", ".openImageEditorDialog",
                               "Click to apply effects, transform or crop the image"),
            windowDialogButton("_imageGenerateButton", "Generate", ".openImageGenerator",
                               "Generate an image"),
            merged,
            popUp("_imageMerged", "", ".imageMergedSourceType", "imageMergedSourceTypes",
                  Options::MinusOneOneOrNone, "Choose the source for image merge"),
        };
    }();
    return rows;
}

// One of four lists with a single button each, one per kind of source for merged images. They are
// kept apart so that each can be used alone, and they differ in row name, command and tool tip.
const std::vector<ControlRow>& imageMergedPhotosRows()
{
    static const std::vector<ControlRow> rows = {
        action("_imageMergedPhotosChooseButton", "Choose",
               "openPhotosImagePathesSelect:", "Click to select Photos pictures for merging")};
    return rows;
}

const std::vector<ControlRow>& imageMergedIPhotoRows()
{
    static const std::vector<ControlRow> rows = {
        action("_imageMergedIPhotoChooseButton", "Choose",
               "openIPhotoImagePathesSelect:", "Click to select iPhoto pictures for merging")};
    return rows;
}

const std::vector<ControlRow>& imageMergedApertureRows()
{
    static const std::vector<ControlRow> rows = {
        action("_imageMergedApertureChooseButton", "Choose",
               "openApertureImagePathesSelect:", "Click to select Aperture pictures for merging")};
    return rows;
}

// The source here is a text file of paths and not a photo library, so the button is labelled
// "Browse" where the other three say "Choose".
const std::vector<ControlRow>& imageMergedListRows()
{
    static const std::vector<ControlRow> rows = {
        action("_imageMergedListChooseButton", "Browse", "openListImagePathesSelect:",
               "Select the plain text file where the image paths are listed")};
    return rows;
}

// Builds the text section in three parts: the rows up to the Capitalization caption, the three
// capitalization buttons, and the tail from Spacing on. They are joined in that order so that the
// caption stands directly before its buttons.
const std::vector<ControlRow>& textFormatRows()
{
    static const std::vector<ControlRow> rows = [] {
        ControlRow size = number("_textSize", "Size", ".textFontSize", FieldFormat::Points, 5, 72,
                                 0, 0, kUnlimited, 1, "Set the font size");
        size.stepper = false;
        // The text in brackets belongs to the label's lookup key, which lets the table hold a
        // separate entry for this button. The plain label kind replaces the ellipsis that action
        // sets, so the translation appears as it is.
        ControlRow fonts = action("_textFontsButton", "Fonts (InspectorButton)",
                                  "showFontsButton:", "Click to show the Font window");
        fonts.labelKind = typeOfLabelPlain;
        ControlRow capitalization = header("_textChangingLabel", "Capitalization");
        capitalization.labelKind = typeOfLabelField;
        std::vector<ControlRow> changing;
        const struct
        {
            const char* name;
            const char* key;
            const char* tip;
            const char* glyph;
        } cases[] = {
            {"_textUppercaseButton", ".textUppercase", "Make all letters capital", "AB"},
            {"_textLowercaseButton", ".textLowercase", "Make all letters small", "ab"},
            {"_textCapitalizeButton", ".textCapitalize", "Capitalize the first letter of each word",
             "Ab"},
        };
        // The three buttons differ in name, key, tip and glyph and share one enabling key. A
        // further button of this sort needs only another entry in the array above.
        for (const auto& c : cases) {
            ControlRow button = iconButton(c.name, c.key, c.tip, c.glyph);
            button.enabledRoot = KeyRoot::Selection;
            button.enabledKey = ".canSetTextCapitalization";
            button.enabledOptions = Options::Last;
            changing.push_back(button);
        }
        // Prepared ahead because of its long texts and placed in the tail after the "Object causes
        // wrap" check. It takes MinusOneLast, while the two alignment rows take MinusOneOneOrNone.
        ControlRow wrapType = radio(
            "_textWrapType", "Type", ".textWrapType", "textWrapTypes", Options::MinusOneLast,
            "Wrap text to the left of the object.|Wrap text to the right of the object.|"
            "Wrap text above and below the object.|Wrap text to the inward side of the object.",
            "\u21E4|\u21E5|\u21C5|\u21C4");
        std::vector<ControlRow> r{
            header("_textFormatLabel", "Format"),
            radio("_textAlignment", "Alignment", ".textAlignment", "textAlignments",
                  Options::MinusOneOneOrNone,
                  "Align text to the left|Center text|Align text to the right|Justify text", ""),
            radio("_verticalAlignment", "Vertical Expansion", ".vAlignment", "textVAlignments",
                  Options::MinusOneOneOrNone,
                  "Set the object to grow from top to bottom|Set the object to grow up and down "
                  "from the center|"
                  "Set the object to grow from bottom to top",
                  "\u2193|\u2195|\u2191"),
            well("_textColor", "Text Color", ".textColor", "Click to choose the text color"),
            size,
            iconButton("_textIncSizeButton", ".textIncreseFontSize",
                       "Increase the font size by 1 pt", "A+"),
            iconButton("_textDecSizeButton", ".textDecreseFontSize",
                       "Decrease the font size by 1 pt", "A\u2212"),
            fonts,
            popUp("_textLists", "List", ".textListType", "textListTypes",
                  Options::MinusOneOneOrNone,
                  "Convert selected paragraphs to a bulleted or numbered list."),
            capitalization,
        };
        r.insert(r.end(), changing.begin(), changing.end());
        // The minimum tells two sorts of spacing apart: between characters and lines it is
        // -kUnlimited, so text can be tightened, while paragraph spacing, inset margin and extra
        // space start at 0.
        const std::vector<ControlRow> tail{
            header("_textSpaacingLabel", "Spacing"),
            spacing("_textBetweenCharacter", "Between Characters", ".textBetweenCharecter",
                    -kUnlimited, 0.1, "Set the space between text characters."),
            spacing("_textBetweenLine", "Between Lines", ".textBetweenLine", -kUnlimited, 1,
                    "Set the space between lines of text."),
            spacing("_textBeforeParagraph", "Before Paragraph", ".textBeforeParagraph", 0, 1,
                    "Set the space before a paragraph."),
            spacing("_textAfterParagraph", "After Paragraph", ".textAfterParagraph", 0, 1,
                    "Set the space after a paragraph."),
            spacing("_textInsetMargin", "Inset Margin", ".textInsetMargin", 0, 1,
                    "Set the space between text and the borders of the text box."),
            check("_textWrapHasButton", "Object causes wrap", typeOfLabelHeader, ".textHasWrap",
                  "Select to wrap text around the object."),
            wrapType,
            spacing("_textWrapInset", "Extra Space", ".textWrapInset", 0, 1,
                    "Set the space between the object and text around it."),
        };
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    }();
    return rows;
}

// The counterpart of barcodeFileRows for text fields fed from a file. It has the same four rows in
// the same order but its own keys, and it counts with "%@ values accepted" instead of barcodes.
const std::vector<ControlRow>& textFieldsFromFileRows()
{
    static const std::vector<ControlRow> rows = {
        valueText("_textFieldsFileDataNameTextField", ".fileFieldFilename", Options::EmptyOneOrNone,
                  true),
        windowDialogButton("_textFieldsFileDataBrowseButton", "Choose", ".openDataFileForFileField",
                           "Select a plain text file"),
        valueText("_textFieldsFileDataColumnLabel", ".fileFieldColumn", Options::ColumnText, false),
        valueText("_textFieldsFileDataFileQtyLabel", ".fileFieldDataArrayQty",
                  Options::ValuesAcceptedText, false),
    };
    return rows;
}

namespace {

// Makes a table of imported titles and the button that fills it. table is the name of the table's
// row, not a string table as in header. Without withTips both tool tips are "", for which
// toolTipText returns an empty string without a lookup.
std::vector<ControlRow> titleRows(const char* table, const char* button, const char* command,
                                  bool withTips)
{
    ControlRow titles;
    titles.name = table;
    titles.kind = ControlKind::TitleTable;
    titles.toolTip = withTips ? "The list of imported titles" : "";
    return {titles,
            action(button, "Choose", command, withTips ? "Click to import image titles" : "")};
}

} // namespace

// The command ends in ImageNamesSelect, unlike the ImagePathesSelect one of imageMergedPhotosRows:
// this button imports titles and the other picks pictures.
const std::vector<ControlRow>& photosTitleRows()
{
    static const std::vector<ControlRow> rows = titleRows(
        "_photosTitleTable", "_photosTitleBrowseButton", "openPhotosImageNamesSelect:", true);
    return rows;
}

const std::vector<ControlRow>& iPhotoTitleRows()
{
    static const std::vector<ControlRow> rows = titleRows(
        "_iPhotoTitleTable", "_iPhotoTitleBrowseButton", "openIPhotoImageNamesSelect:", true);
    return rows;
}

// The only title list built without tool tips; otherwise it has the same two rows as the lists
// above.
const std::vector<ControlRow>& apertureTitleRows()
{
    static const std::vector<ControlRow> rows =
        titleRows("_apertureTitleTable", "_apertureTitleBrowseButton",
                  "openApertureImageNamesSelect:", false);
    return rows;
}

} // namespace inspector
