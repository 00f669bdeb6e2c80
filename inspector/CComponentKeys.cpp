// The key table of the component wrapper: getter, setter and validator of
// every key, and the keys whose changes also announce another key.

#include "inspector/CComponent.h"

#include "foundation/GUIBinderValidation.h"
#include "inspector/ComponentValues.h"
#include "model/CQVComponent.h"

#include <limits>

using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

// Used as a limit that no finite number can exceed, so clamping against it changes nothing.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Refuses what is no finite number; then clamps into [min, max].
PropertyTable::Validator bounded(double min, double max)
{
    // The limits are captured by value because the validator outlives this call. The value is
    // passed by reference and can be replaced: with limits 0 and 1, an input of 1.7 becomes 1.
    return [min, max](const PropertyHost&, QVariant& value) {
        // This test must precede the clamp: NaN compares false with both limits and could slip
        // through a plain range comparison.
        if (!componentvalues::finite(value))
            return false;
        return GUIBinderValidation::validateMinMax(&value, nullptr, min, max);
    };
}

// With both limits infinite, only the finite-number test of bounded has any effect.
PropertyTable::Validator number()
{
    return bounded(-kUnbounded, kUnbounded);
}

PropertyTable::Validator angle()
{
    return [](const PropertyHost&, QVariant& value) {
        if (!componentvalues::finite(value))
            return false;
        return GUIBinderValidation::validateAngle(&value, nullptr);
    };
}

// The converted colour is discarded; all that counts is whether one could be read from the value.
PropertyTable::Validator colour()
{
    return [](const PropertyHost&, QVariant& value) {
        return componentvalues::colorArgument(value).has_value();
    };
}

PropertyTable::Validator picture()
{
    return [](const PropertyHost&, QVariant& value) {
        const std::optional<platform::Image> image = componentvalues::imageArgument(value);
        // The optional is tested first, so isValid is not called on a missing image. A value that
        // converts to an invalid image is refused as well.
        return image && image->isValid();
    };
}

// The minimum is the object's at the moment of validation.
PropertyTable::Validator minimumSize(bool width)
{
    // Only the choice of axis is captured. The component is looked up through the host on each
    // run, because one table serves all wrappers and their minimum sizes can differ.
    return [width](const PropertyHost& host, QVariant& value) {
        if (!componentvalues::finite(value))
            return false;
        // The cast is unchecked, so this validator may only be registered for hosts that really
        // are CComponent objects.
        const CQVComponent* component = static_cast<const CComponent&>(host).qvComponent();
        // With no component the minimum falls back to 0. For a minimum width of 40, an input of 25
        // is raised to 40; without a component it stays 25.
        const double minimum =
            component ? (width ? component->GetMinSizeX() : component->GetMinSizeY()) : 0.0;
        return GUIBinderValidation::validateMinMax(&value, nullptr, minimum, kUnbounded);
    };
}

// Stands in as the setter of read-only keys, so a write to one of them is dropped without a
// warning.
void ignore(CComponent&, const QVariant&) {}

} // namespace

// Fills the table in stages: keys with their validators, then the groups added by the three
// helpers, then the dependencies. Keys are matched by their text alone, so a name has to be
// spelled identically in each stage, odd spellings such as "canChnageGeometry" included; the
// compiler cannot catch a mismatch.
void CComponent::addBaseKeys(PropertyTable& t)
{
    using C = CComponent;
    // The helper itself holds the table by reference and is used only during this call. The
    // functions it registers capture at most the getter pointer, so they stay valid afterwards.
    auto readOnly = [&t](const char* key, QVariant (C::*getter)() const) {
        t.add(QString::fromLatin1(key),
              [getter](const PropertyHost& host) { return (static_cast<const C&>(host).*getter)(); },
              [](PropertyHost& host, const QVariant& value) {
                  ignore(static_cast<C&>(host), value);
              });
    };
    auto key = [&t](const char* name, QVariant (C::*getter)() const,
                    void (C::*setter)(const QVariant&)) {
        t.add<C>(QString::fromLatin1(name), getter, setter);
    };
    // Validators are optional. Keys such as "flipX" get none here and rely on the check inside
    // their setter.
    auto check = [&t](const char* name, PropertyTable::Validator validator) {
        t.validate(QString::fromLatin1(name), std::move(validator));
    };

    key("editing", &C::isEditing, &C::setEditing);

    // Fill, outline and shadow.
    key("hasFill", &C::hasFill, &C::setHasFill);
    key("fillingType", &C::fillingType, &C::setFillingType);
    readOnly("supportedFillingTypes", &C::supportedFillingTypes);
    key("fillColorColor", &C::fillColorColor, &C::setFillColorColor);
    key("fillColorOpacity", &C::fillColorOpacity, &C::setFillColorOpacity);
    key("fillImageImage", &C::fillImageImage, &C::setFillImageImage);
    key("fillImageStyle", &C::fillImageStyle, &C::setFillImageStyle);
    key("fillGradientFirstColor", &C::fillGradientFirstColor, &C::setFillGradientFirstColor);
    key("fillGradientSecondColor", &C::fillGradientSecondColor, &C::setFillGradientSecondColor);
    key("fillGradientSwapColors", &C::fillGradientSwapColors, &C::setFillGradientSwapColors);
    key("fillGradientOffset", &C::fillGradientOffset, &C::setFillGradientOffset);
    key("fillGradientAngle", &C::fillGradientAngle, &C::setFillGradientAngle);
    key("fillGradientRadialRadius", &C::fillGradientRadialRadius, &C::setFillGradientRadialRadius);
    key("fillGradientLinerWidth", &C::fillGradientLinerWidth, &C::setFillGradientLinerWidth);
    key("hasStroke", &C::hasStroke, &C::setHasStroke);
    key("strokeWidth", &C::strokeWidth, &C::setStrokeWidth);
    key("strokeStyle", &C::strokeStyle, &C::setStrokeStyle);
    key("strokeColor", &C::strokeColor, &C::setStrokeColor);
    key("hasShadow", &C::hasShadow, &C::setHasShadow);
    key("shadowAngle", &C::shadowAngle, &C::setShadowAngle);
    key("shadowDistance", &C::shadowDistance, &C::setShadowDistance);
    key("shadowBlur", &C::shadowBlur, &C::setShadowBlur);
    key("shadowColor", &C::shadowColor, &C::setShadowColor);
    key("fillDefaultColor", &C::fillDefaultColor, &C::setFillDefaultColor);

    check("fillingType", number());
    check("fillColorColor", colour());
    // Opacity is a fraction: 1.5 becomes 1 and -0.2 becomes 0.
    check("fillColorOpacity", bounded(0.0, 1.0));
    check("fillImageImage", picture());
    check("fillImageStyle", number());
    check("fillGradientFirstColor", colour());
    check("fillGradientSecondColor", colour());
    check("fillGradientOffset", number());
    check("fillGradientAngle", angle());
    check("fillGradientRadialRadius", bounded(0.0, kUnbounded));
    // Unlike the neighbouring ranges this one is signed, so -2 is clamped to -1 rather than to 0.
    check("fillGradientLinerWidth", bounded(-1.0, 1.0));
    // An input of 0 is raised to 0.01, so a zero width cannot pass this validator.
    check("strokeWidth", bounded(0.01, kUnbounded));
    check("strokeStyle", number());
    check("strokeColor", colour());
    check("shadowAngle", angle());
    check("shadowDistance", bounded(0.0, kUnbounded));
    check("shadowBlur", bounded(0.0, kUnbounded));
    check("shadowColor", colour());
    check("fillDefaultColor", colour());

    // Geometry and shape.
    key("originX", &C::originX, &C::setOriginX);
    key("originY", &C::originY, &C::setOriginY);
    key("sizeX", &C::sizeX, &C::setSizeX);
    key("sizeY", &C::sizeY, &C::setSizeY);
    readOnly("sizeDependsOnContents", &C::sizeDependsOnContents);
    readOnly("canChnageGeometry", &C::canChnageGeometry);
    key("rotateAngle", &C::rotateAngle, &C::setRotateAngle);
    key("flipX", &C::flipX, &C::setFlipX);
    key("flipY", &C::flipY, &C::setFlipY);
    // The toggles need no validator, since their setters ignore the value they are given.
    key("toggleFlipX", &C::toggleFlipX, &C::setToggleFlipX);
    key("toggleFlipY", &C::toggleFlipY, &C::setToggleFlipY);
    key("smartShapeType", &C::smartShapeType, &C::setSmartShapeType);
    key("smartShapeSideCount", &C::smartShapeSideCount, &C::setSmartShapeSideCount);
    key("smartShapeCurveRadius", &C::smartShapeCurveRadius, &C::setSmartShapeCurveRadius);

    check("originX", number());
    check("originY", number());
    // The flag picks the axis: true reads the minimum width, false the minimum height.
    check("sizeX", minimumSize(true));
    check("sizeY", minimumSize(false));
    check("rotateAngle", angle());
    check("smartShapeType", number());
    // An input of 2 becomes 3 and 40 becomes 32, a narrower range than the setter enforces on its
    // own.
    check("smartShapeSideCount", bounded(3.0, 32.0));
    // The setter accepts any finite radius; the limit of 0 to 1 exists only here.
    check("smartShapeCurveRadius", bounded(0.0, 1.0));

    // Pictures.
    readOnly("hasImage", &C::hasImage);
    key("imageTinted", &C::imageTinted, &C::setImageTinted);
    key("imageTintColor", &C::imageTintColor, &C::setImageTintColor);
    key("imageMasked", &C::imageMasked, &C::setImageMasked);
    key("imageMask", &C::imageMask, &C::setImageMask);
    key("imageOpacity", &C::imageOpacity, &C::setImageOpacity);
    key("imageTiled", &C::imageTiled, &C::setImageTiled);
    key("imageTile", &C::imageTile, &C::setImageTile);
    key("imageOriginalSize", &C::imageOriginalSize, &C::setImageOriginalSize);
    key("imageMerged", &C::isImageMerged, &C::setImageMerged);
    key("imageMergedSourceType", &C::imageMergedSourceType, &C::setImageMergedSourceType);
    key("imageMergedDataArray", &C::imageMergedDataArray, &C::setImageMergedDataArray);

    check("imageTintColor", colour());
    check("imageMask", picture());
    check("imageOpacity", bounded(0.0, 1.0));
    // A tile value below 1 is raised, so 0.25 becomes 1.
    check("imageTile", bounded(1.0, kUnbounded));
    check("imageMergedSourceType", number());

    addTextKeys(t);
    addBarcodeKeys(t);
    addFieldKeys(t);

    // Dependent keys: a change of the triggers also announces the key.
    const auto depends = [&t](const char* dependent, std::initializer_list<const char*> triggers) {
        // The dependent key comes first and its triggers follow. Swapping them would still compile
        // but reverse the direction of the announcement.
        QStringList list;
        for (const char* trigger : triggers)
            list.append(QString::fromLatin1(trigger));
        t.dependsOn(QString::fromLatin1(dependent), list);
    };
    depends("canChnageGeometry", {"editing"});
    // Barcode content and scale can change the width without a write to "sizeX", so observers of
    // the width have to be told.
    depends("sizeX", {"barcodeScale", "barcodeData", "barcodeDataArray", "barcodeHaveChecksum"});
    // The side count and curve radius getters ask the model whether they apply, and a new shape
    // type may change that answer.
    depends("smartShapeSideCount", {"smartShapeType"});
    depends("smartShapeCurveRadius", {"smartShapeType"});
    depends("hasFill", {"imageTinted"});
    depends("fillingType", {"hasFill"});
    // Colour and opacity name each other as triggers, so the dependencies contain a loop. Code
    // that follows them from key to key must not assume that the chain ends.
    depends("fillColorColor", {"fillingType", "fillColorOpacity", "imageTintColor"});
    depends("fillColorOpacity", {"fillingType", "fillColorColor", "imageTintColor"});
    // Inside this loop "key" is the string and hides the registering lambda of the same name.
    for (const char* key : {"fillImageImage", "fillImageStyle", "fillGradientSwapColors",
                            "fillGradientFirstColor", "fillGradientSecondColor",
                            "fillGradientOffset", "fillGradientAngle", "fillGradientRadialRadius",
                            "fillGradientLinerWidth"})
        depends(key, {"fillingType"});
    for (const char* key : {"strokeWidth", "strokeStyle", "strokeColor"})
        depends(key, {"hasStroke"});
    for (const char* key : {"shadowAngle", "shadowDistance", "shadowBlur", "shadowColor"})
        depends(key, {"hasShadow"});
    depends("hasImage", {"fillingType"});
    // This closes a longer loop: "hasFill" triggers "fillingType", that triggers "hasImage", that
    // triggers "imageTinted", and that triggers "hasFill" again.
    depends("imageTinted", {"hasImage"});
    depends("imageTintColor", {"imageTinted"});
    depends("imageMasked", {"hasImage"});
    depends("imageMask", {"imageMasked"});
    depends("imageOpacity", {"hasImage"});
    depends("imageTiled", {"hasImage"});
    depends("imageTile", {"imageTiled"});
    depends("imageMergedSourceType", {"imageMerged"});
    depends("barcodeInputType", {"barcodeType"});
    depends("barcodeData", {"barcodeInputType"});
    depends("barcodeDataArray", {"barcodeInputType"});
    // The quantity names only the array as its trigger, while the array itself depends on
    // "barcodeInputType".
    depends("barcodeDataArrayQty", {"barcodeDataArray"});
    depends("barcodeOutputProblem", {"barcodeType", "barcodeInputType", "barcodeData", "barcodeDataArray"});
    for (const char* key : {"barcodeDataArrayFileName", "barcodeDataArrayFileColumn",
                            "barcodeCounterStart", "barcodeCounterIncrement",
                            "barcodeCounterQtyDigits"})
        depends(key, {"barcodeInputType"});
    for (const char* key : {"barcodeHaveChecksum", "barcodeCanChangeHaveChecksum",
                            "barcodeCanChangeHaveBearerBar",
                            "barcodeCanChangeHaveHumanReadableText", "barcodeConstrainStandard",
                            "textFont"})
        depends(key, {"barcodeType"});
    depends("barcodeScale", {"barcodeConstrainStandard"});
    depends("fileFieldDataArrayQty", {"fileFieldDataArray"});
    // The two step keys are listed because they are separate keys from "textFontSize"; a write to
    // one of them would otherwise not announce the size.
    depends("textFontSize", {"textFont", "textIncreseFontSize", "textDecreseFontSize"});
    for (const char* key : {"textUppercase", "textLowercase", "textCapitalize"})
        depends(key, {"compCapitalization"});
    depends("textWrapType", {"textHasWrap"});
    depends("textWrapInset", {"textHasWrap"});
    // The barcode properties sheet enables its controls by these.
    for (const char* key : {"barcodeData", "canIncludePersonalInfo"})
        depends(key, {"barcodeType"});
}

// The table is built on the first call and then shared by all instances until the program ends.
// C++ guarantees that a local static is initialised once, even when threads race to it. As it is
// const afterwards, new keys belong in addBaseKeys or its helpers.
const PropertyTable& CComponent::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        // The lambda captures no object, so addBaseKeys has to remain a static member.
        addBaseKeys(t);
        return t;
    }();
    return table;
}
