// Fill, outline and shadow properties of the component wrapper.

#include "inspector/CComponent.h"

#include "drawing/CDDShadow.h"
#include "foundation/CoreHelpers.h"
#include "inspector/ComponentValues.h"
#include "inspector/PictureFileImport.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <cmath>
#include <numbers>

using namespace componentvalues;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Window key that is announced as changing together with the fill and its type; both setters below
// enclose their model change with it.
const QString kOpenImageEditorDialog = QStringLiteral("openImageEditorDialog");

void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

// The marker for "not applicable" is no fill type number, so it is sorted out before the
// comparison.
bool isGradient(const QVariant& kind)
{
    return applies(kind) && (kind.toLongLong() == fillTypeLinearGradient ||
                             kind.toLongLong() == fillTypeRadialGradient);
}

} // namespace

// ---- Fill ------------------------------------------------------------------------

QVariant CComponent::hasFill() const
{
    // This null test serves the whole fill section: fillingType() asks hasFill(), and the colour,
    // opacity, picture and gradient getters ask fillingType(), so they use m_comp without testing
    // it again.
    if (!m_comp || !m_comp->canFill())
        return notApplicable();
    return flag(m_comp->IsFilled());
}

void CComponent::setHasFill(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("hasFill", value);
    // The step carries two functions: the first changes this component, the second the defaults in
    // the document model. Both capture locals by reference, so they have to run before this method
    // returns.
    applyStep(
        {"hasFill", "Set Fill"}, flag(*on),
        [&] {
            // The two calls must enclose the change, so that whoever watches the window key is
            // told once before it and once after.
            windowKeyWillChange(kOpenImageEditorDialog);
            m_comp->SetFilled(*on);
            windowKeyDidChange(kOpenImageEditorDialog);
        },
        [&](CQVCoreDoc& model) {
            // The default style never ends with neither fill nor outline.
            CQVDefComponentBox& box = model.getDefBox();
            // Switching the fill on fills the default box too. Switching it off empties the box
            // only if it has an outline; with IsStroked() false the result is SetFilled(true), and
            // the box keeps a fill.
            box.SetFilled(*on ? true : !box.IsStroked());
        });
}

QVariant CComponent::fillingType() const
{
    const QVariant filled = hasFill();
    // A component whose fill is off has no filling type, so the fill details that ask here stop
    // applying with it.
    if (!applies(filled) || !filled.toBool())
        return notApplicable();
    return integer(m_comp->GetFillingType());
}

void CComponent::setFillingType(const QVariant& value)
{
    const std::optional<qint64> kind = whole(value);
    if (!kind)
        return refused("fillingType", value);
    const QVariant current = fillingType();
    // An absent fill or an unchanged type ends here without a step or a log entry; only a value
    // that is no whole number was logged above.
    if (!applies(current) || current.toLongLong() == *kind)
        return;
    // The number is still unchecked up to this line. One outside the component's own list is
    // dropped silently and does not reach SetFillingType().
    if (!m_comp->supportedFillingType().contains(fillType(*kind)))
        return;
    applyStep(
        {"fillingType", "Set Filling Style"}, integer(*kind),
        [&] {
            windowKeyWillChange(kOpenImageEditorDialog);
            m_comp->SetFillingType(fillType(*kind));
            windowKeyDidChange(kOpenImageEditorDialog);
        },
        [&](CQVCoreDoc& model) {
            // A picture fill is the object's own; the next shape is not
            // filled with the same picture.
            if (*kind != fillTypeImage)
                model.getDefBox().SetFillingType(fillType(*kind));
        });
}

QVariant CComponent::supportedFillingTypes() const
{
    if (!m_comp)
        return notApplicable();
    QVariantList kinds;
    for (const fillType kind : m_comp->supportedFillingType())
        kinds.append(qint64(kind));
    return kinds;
}

QVariant CComponent::fillColorColor() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeColor)
        return notApplicable();
    return color(m_comp->GetFillColor());
}

void CComponent::setFillColorColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("fillColorColor", value);
    // The model setters get the address of this local, so the address is good for the length of
    // this call alone.
    const CDDColor model(*c);
    Step step{"fillColorColor", "Set Color"};
    // Tells when this key can be set: while the fill is a plain colour. It is a function, so it
    // sees the state at the moment it is asked.
    step.appliesWhen = [this] {
        const QVariant kind = fillingType();
        return applies(kind) && kind.toLongLong() == fillTypeColor;
    };
    applyStep(
        step, QVariant(*c), [&] { m_comp->SetFillColor(&model); },
        [&](CQVCoreDoc& doc) {
            // The colour becomes the default for text as well as for boxes, unlike the opacity
            // below, which goes to the box alone.
            doc.getDefText().SetFillColor(&model);
            doc.getDefBox().SetFillColor(&model);
        });
}

QVariant CComponent::fillColorOpacity() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeColor)
        return notApplicable();
    return single(m_comp->GetOpacity());
}

void CComponent::setFillColorOpacity(const QVariant& value)
{
    const std::optional<double> opacity = finite(value);
    if (!opacity)
        return refused("fillColorOpacity", value);
    // The opacity is narrowed to float for both the component and the default box: 0.1 is handed
    // over as about 0.1000000015.
    applyStep(
        {"fillColorOpacity", "Set Opacity"}, real(*opacity),
        [&] { m_comp->SetOpacity(float(*opacity)); },
        [&](CQVCoreDoc& doc) { doc.getDefBox().SetOpacity(float(*opacity)); });
}

QVariant CComponent::fillImageImage() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeImage)
        return notApplicable();
    const QVariant picture = m_comp->GetFillingPicture();
    // The model hands back a variant that need not hold an image. An empty image then stands in,
    // so the key still applies to a picture fill without a picture.
    if (picture.metaType() == QMetaType::fromType<platform::Image>())
        return picture;
    return image(platform::Image());
}

void CComponent::setFillImageImage(const QVariant& value)
{
    const std::optional<platform::Image> picture = imageArgument(value);
    if (!picture || !picture->isValid())
        return refused("fillImageImage", value);
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeImage)
        return;
    const QVariant current = fillImageImage();
    // Has to come before the inverse and the import: setting the same picture again then costs
    // neither of them.
    if (same(current, value))
        return;
    // This setter runs its steps itself instead of through applyStep. The old picture is
    // registered while it is still in place; the import comes next because its dataRef goes into
    // the model with the new picture.
    registerInverse(QStringLiteral("fillImageImage"), current);
    nameAction("Set Image", false);
    const PictureFileImport::Result imported =
        PictureFileImport::import(*picture, PictureFileImport::Use::FillOrMask);
    willChangeValueForKey(QStringLiteral("fillImageImage"));
    m_comp->SetFillingPicture(image(*picture), CDDString(imported.dataRef));
    didChangeValueForKey(QStringLiteral("fillImageImage"));
    invalidate();
    selectionChanged();
}

QVariant CComponent::fillImageStyle() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeImage)
        return notApplicable();
    // With tiles there is no single style to show, so the marker for multiple values is given
    // instead of the stored style.
    if (m_comp->GetDataPlacing() == placingTiles)
        return platform::kvc::BindingMarker::multipleValues();
    return integer(m_comp->GetFillingStyle());
}

void CComponent::setFillImageStyle(const QVariant& value)
{
    const std::optional<qint64> style = whole(value);
    // A refused style returns before the tiling is touched, so a bad value leaves the tiles as
    // they are.
    if (!style || *style < 0)
        return refused("fillImageStyle", value);
    // A style means one picture, not tiles: tiling goes off first (its own
    // step "Set Tile").
    setImageTiled(flag(false));
    applyStep({"fillImageStyle", "Set Scale Style"}, integer(*style),
              [&] { m_comp->SetFillingStyle(fillingMode(*style)); });
}

QVariant CComponent::fillGradientFirstColor() const
{
    if (!isGradient(fillingType()))
        return notApplicable();
    return color(m_comp->GetFirstGradientFillColor());
}

void CComponent::setFillGradientFirstColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("fillGradientFirstColor", value);
    const CDDColor model(*c);
    Step step{"fillGradientFirstColor", "Change Gradient Color"};
    step.appliesWhen = [this] { return isGradient(fillingType()); };
    applyStep(
        step, QVariant(*c), [&] { m_comp->SetFirstGradientFillColor(&model); },
        [&](CQVCoreDoc& doc) { doc.getDefBox().SetFirstGradientFillColor(&model); });
}

QVariant CComponent::fillGradientSecondColor() const
{
    if (!isGradient(fillingType()))
        return notApplicable();
    return color(m_comp->GetSecondGradientFillColor());
}

void CComponent::setFillGradientSecondColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("fillGradientSecondColor", value);
    const CDDColor model(*c);
    Step step{"fillGradientSecondColor", "Change Gradient Color"};
    step.appliesWhen = [this] { return isGradient(fillingType()); };
    applyStep(
        step, QVariant(*c), [&] { m_comp->SetSecondGradientFillColor(&model); },
        [&](CQVCoreDoc& doc) { doc.getDefBox().SetSecondGradientFillColor(&model); });
}

QVariant CComponent::fillGradientSwapColors() const
{
    // The key works as a button: it reads as true whenever there is a gradient to swap, and the
    // setter ignores the value written.
    return isGradient(fillingType()) ? flag(true) : notApplicable();
}

void CComponent::setFillGradientSwapColors(const QVariant&)
{
    if (!isGradient(fillingType()))
        return;
    // Both colours are read before either is set. Read one at a time, red and blue would end as
    // blue and blue. The swap is made by the two ordinary setters, so it goes through two steps.
    const QVariant first = fillGradientFirstColor();
    const QVariant second = fillGradientSecondColor();
    if (applies(second))
        setFillGradientFirstColor(second);
    if (applies(first))
        setFillGradientSecondColor(first);
}

QVariant CComponent::fillGradientOffset() const
{
    const QVariant kind = fillingType();
    if (!isGradient(kind))
        return notApplicable();
    // Linear and radial gradients keep separate offsets, so after a change of type the key shows
    // the other one. The setter makes the same choice.
    return real(kind.toLongLong() == fillTypeLinearGradient ? m_comp->GetGradientOffset()
                                                            : m_comp->GetGradientRadialOffset());
}

void CComponent::setFillGradientOffset(const QVariant& value)
{
    const std::optional<double> offset = finite(value);
    if (!offset)
        return refused("fillGradientOffset", value);
    const bool linear = fillingType().toLongLong() == fillTypeLinearGradient;
    applyStep({"fillGradientOffset", "Change Gradient Offset"}, real(*offset), [&] {
        if (linear)
            m_comp->SetGradientOffset(*offset);
        else
            m_comp->SetGradientRadialOffset(*offset);
    });
}

// The linear angle is kept as a fraction of a turn the other way round; the
// radial one as a fraction of a turn from the top.
QVariant CComponent::fillGradientAngle() const
{
    const QVariant kind = fillingType();
    if (!isGradient(kind))
        return notApplicable();
    // A linear 0.25 in the model gives -2π × 0.25 = -π/2 before normalising.
    if (kind.toLongLong() == fillTypeLinearGradient)
        return real(QVNormalizeMathAngle(-kTwoPi * m_comp->GetGradientAngle()));
    // A radial 0 gives π/2, which is the top, and a radial 0.25 gives π/2 - π/2 = 0.
    return real(QVNormalizeMathAngle(std::numbers::pi / 2.0 - kTwoPi *
                                                                  m_comp->GetGradientRadialAngle()));
}

void CComponent::setFillGradientAngle(const QVariant& value)
{
    const std::optional<double> angle = finite(value);
    if (!angle)
        return refused("fillGradientAngle", value);
    // The angle is normalised before the step, so the value given to applyStep has the form that
    // the getter returns.
    const double normal = QVNormalizeMathAngle(*angle);
    const bool linear = fillingType().toLongLong() == fillTypeLinearGradient;
    applyStep({"fillGradientAngle", "Change Gradient Angle"}, real(normal), [&] {
        // Each branch undoes the getter's formula. For a linear π/2 the fraction is -1/4 before
        // normalising, and -2π × -1/4 gives π/2 back. For a radial π/2 the fraction is 0, which
        // reads as π/2 again.
        if (linear)
            m_comp->SetGradientAngle(QVNormalizeMathAngle(-normal) / kTwoPi);
        else
            m_comp->SetGradientRadialAngle(
                QVNormalizeMathAngle(std::numbers::pi / 2.0 - normal) / kTwoPi);
    });
}

QVariant CComponent::fillGradientRadialRadius() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeRadialGradient)
        return notApplicable();
    return real(m_comp->GetGradientRadius());
}

void CComponent::setFillGradientRadialRadius(const QVariant& value)
{
    const std::optional<double> radius = finite(value);
    if (!radius)
        return refused("fillGradientRadialRadius", value);
    applyStep({"fillGradientRadialRadius", "Change Gradient Radius"}, real(*radius),
              [&] { m_comp->SetGradientRadius(*radius); });
}

QVariant CComponent::fillGradientLinerWidth() const
{
    const QVariant kind = fillingType();
    if (!applies(kind) || kind.toLongLong() != fillTypeLinearGradient)
        return notApplicable();
    // The model's number is a hundred times the key's: 50 there is 0.5 here, and the setter
    // multiplies by 100 to match.
    return real(m_comp->GetGradientWidth() / 100.0);
}

void CComponent::setFillGradientLinerWidth(const QVariant& value)
{
    const std::optional<double> width = finite(value);
    if (!width)
        return refused("fillGradientLinerWidth", value);
    applyStep({"fillGradientLinerWidth", "Change Gradient Color"}, real(*width),
              [&] { m_comp->SetGradientWidth(*width * 100.0); });
}

// ---- Outline -----------------------------------------------------------------------

QVariant CComponent::hasStroke() const
{
    // Null test for the outline section: its other getters go through strokeIsOn(), which asks
    // here first.
    if (!m_comp || !m_comp->canStrok())
        return notApplicable();
    return flag(m_comp->IsStroked());
}

void CComponent::setHasStroke(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("hasStroke", value);
    applyStep(
        {"hasStroke", "Set Stroke"}, flag(*on), [&] { m_comp->SetStroked(*on); },
        [&](CQVCoreDoc& model) {
            CQVDefComponentBox& box = model.getDefBox();
            // Mirror of the rule in setHasFill(): if the default box is not filled, switching the
            // outline off leaves the box outlined.
            box.SetStroked(*on ? true : !box.IsFilled());
        });
}

// An outline that is off counts the same as one that the component cannot have: width, style and
// colour do not apply in either case.
static bool strokeIsOn(const CComponent& wrapper)
{
    const QVariant stroked = wrapper.hasStroke();
    return applies(stroked) && stroked.toBool();
}

QVariant CComponent::strokeWidth() const
{
    if (!strokeIsOn(*this))
        return notApplicable();
    return single(m_comp->GetStrokeWidth());
}

void CComponent::setStrokeWidth(const QVariant& value)
{
    const std::optional<double> width = finite(value);
    if (!width || *width < 0.0)
        return refused("strokeWidth", value);
    applyStep(
        {"strokeWidth", "Set Line Width"}, real(*width), [&] { m_comp->SetLineWidth(*width); },
        [&](CQVCoreDoc& doc) { doc.getDefBox().SetLineWidth(*width); });
}

QVariant CComponent::strokeStyle() const
{
    if (!strokeIsOn(*this))
        return notApplicable();
    return integer(m_comp->GetLineStyle());
}

void CComponent::setStrokeStyle(const QVariant& value)
{
    const std::optional<qint64> style = whole(value);
    if (!style || *style < 0)
        return refused("strokeStyle", value);
    applyStep(
        {"strokeStyle", "Change Line Style"}, integer(*style),
        [&] { m_comp->SetLineStyle(lineStyle(*style)); },
        [&](CQVCoreDoc& doc) { doc.getDefBox().SetLineStyle(lineStyle(*style)); });
}

QVariant CComponent::strokeColor() const
{
    if (!strokeIsOn(*this))
        return notApplicable();
    return color(m_comp->GetStrokeColor());
}

void CComponent::setStrokeColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("strokeColor", value);
    const CDDColor model(*c);
    Step step{"strokeColor", "Set Color"};
    step.appliesWhen = [this] { return strokeIsOn(*this); };
    applyStep(
        step, QVariant(*c), [&] { m_comp->SetStrokeColor(&model); },
        [&](CQVCoreDoc& doc) {
            doc.getDefText().SetStrokeColor(&model);
            doc.getDefBox().SetStrokeColor(&model);
        });
}

// ---- Shadow --------------------------------------------------------------------------

QVariant CComponent::hasShadow() const
{
    if (!m_comp || !m_comp->CanHaveShadow())
        return notApplicable();
    return flag(m_comp->HasShadow());
}

void CComponent::setHasShadow(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("hasShadow", value);
    // Like the other shadow setters this passes no second function: the step changes the component
    // and hands over nothing for the document's default styles.
    applyStep({"hasShadow", "Set Shadow"}, flag(*on), [&] { m_comp->SetHasShadow(*on); });
}

static bool shadowIsOn(const CComponent& wrapper)
{
    const QVariant shadow = wrapper.hasShadow();
    return applies(shadow) && shadow.toBool();
}

// The model turns its shadow angle the other way round.
QVariant CComponent::shadowAngle() const
{
    if (!shadowIsOn(*this))
        return notApplicable();
    // A model angle of 0.5 reads as -0.5 before normalising; negating it again in the setter
    // brings 0.5 back.
    return real(QVNormalizeMathAngle(-m_comp->GetShadowOffsetAngle()));
}

void CComponent::setShadowAngle(const QVariant& value)
{
    const std::optional<double> angle = finite(value);
    if (!angle)
        return refused("shadowAngle", value);
    const double normal = QVNormalizeMathAngle(*angle);
    applyStep({"shadowAngle", "Change Shadow"}, real(normal),
              [&] { m_comp->SetShadowOffsetAngle(QVNormalizeMathAngle(-normal)); });
}

QVariant CComponent::shadowDistance() const
{
    if (!shadowIsOn(*this))
        return notApplicable();
    return real(m_comp->GetShadowOffsetDistance());
}

void CComponent::setShadowDistance(const QVariant& value)
{
    const std::optional<double> distance = finite(value);
    if (!distance)
        return refused("shadowDistance", value);
    applyStep({"shadowDistance", "Change Shadow"}, real(*distance),
              [&] { m_comp->SetShadowOffsetDistance(*distance); });
}

QVariant CComponent::shadowBlur() const
{
    if (!shadowIsOn(*this))
        return notApplicable();
    return real(m_comp->GetShadowBlurRadius());
}

void CComponent::setShadowBlur(const QVariant& value)
{
    const std::optional<double> blur = finite(value);
    if (!blur)
        return refused("shadowBlur", value);
    applyStep({"shadowBlur", "Change Shadow"}, real(*blur),
              [&] { m_comp->SetShadowBlurRadius(*blur); });
}

QVariant CComponent::shadowColor() const
{
    if (!shadowIsOn(*this))
        return notApplicable();
    return color(m_comp->GetShadowColor());
}

void CComponent::setShadowColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("shadowColor", value);
    const CDDColor model(*c);
    Step step{"shadowColor", "Shadow Color"};
    step.appliesWhen = [this] { return shadowIsOn(*this); };
    applyStep(step, QVariant(*c), [&] { m_comp->SetShadowColor(&model); });
}

void CComponent::setDefaultShadow()
{
    if (!applies(hasShadow()))
        return;
    // A freshly built CDDShadow supplies the default angle, distance, colour and blur. It is a
    // source of values and is not itself given to the component.
    const CDDShadow shadow;
    // Goes first, since the four details set after it apply only while the shadow is on.
    setHasShadow(flag(true));
    // The new shadow's angle is in the model's own sense; the setter turns it.
    setShadowAngle(real(shadow.getAngle()));
    setShadowDistance(real(shadow.getDistance()));
    const CDDColor* shadowColour = shadow.getShadowColor();
    // The default shadow may come without a colour; gray then takes its place.
    setShadowColor(QVariant(shadowColour ? shadowColour->getData() : QColor(Qt::gray)));
    setShadowBlur(real(shadow.getShadowBlurRadius()));
    // Comes last, after five setters that bring their own action names.
    nameAction("Set Shadow", false);
}

// ---- The colour panel -----------------------------------------------------------------

namespace {

// Names the property for which the one default colour stands, depending on the component.
enum class DefaultColorRole
{
    Text,
    Stroke,
    StrokeSetOnly, // reads as the rows below, sets the outline
    Tint,
    Fill,
};

// The order of the tests matters: text classes and type numbers win over an image, and the fill is
// what is left. The component must not be null; both callers test m_comp first.
DefaultColorRole defaultColorRole(const CQVComponent* component, bool forSetting)
{
    if (dynamic_cast<const CQVText*>(component) || dynamic_cast<const CQVTextExt*>(component))
        return DefaultColorRole::Text;
    const int type = component->getType();
    if (type == 5 || type == 3)
        return DefaultColorRole::Text;
    if (type == 38 || type == 39)
        return DefaultColorRole::Stroke;
    // This type is read through the rows below, as tint or fill, but a colour set on it goes to
    // the outline.
    if (type == 2 && forSetting)
        return DefaultColorRole::Stroke;
    if (component->hasImage())
        return DefaultColorRole::Tint;
    return DefaultColorRole::Fill;
}

} // namespace

QVariant CComponent::fillDefaultColor() const
{
    if (!m_comp)
        return notApplicable();
    switch (defaultColorRole(m_comp, false)) {
    case DefaultColorRole::Text:
        return valueForKey(QStringLiteral("textColor"));
    case DefaultColorRole::Stroke:
    case DefaultColorRole::StrokeSetOnly:
        return strokeColor();
    case DefaultColorRole::Tint:
        return imageTintColor();
    case DefaultColorRole::Fill:
        break;
    }
    // Applies only with a plain colour fill; for a gradient, a picture or no fill the marker comes
    // back.
    return fillColorColor();
}

void CComponent::setFillDefaultColor(const QVariant& value)
{
    if (!m_comp)
        return;
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("fillDefaultColor", value);
    if (same(fillDefaultColor(), value))
        return;
    switch (defaultColorRole(m_comp, true)) {
    case DefaultColorRole::Text:
        setValueForKey(value, QStringLiteral("textColor"));
        break;
    case DefaultColorRole::Stroke:
    case DefaultColorRole::StrokeSetOnly:
        // The outline is switched on first, because its colour does not apply while there is none.
        setHasStroke(flag(true));
        setStrokeColor(value);
        break;
    case DefaultColorRole::Tint:
        setImageTinted(flag(true));
        setImageTintColor(value);
        break;
    case DefaultColorRole::Fill:
        // The order matters: without a fill setFillingType() returns at once, and without the
        // colour type setFillColorColor() does not apply. Starting with the fill off, each call
        // makes the next one possible.
        setHasFill(flag(true));
        setFillingType(integer(fillTypeColor));
        setFillColorColor(value);
        break;
    }
    nameAction("Change Default Color", true);
}
