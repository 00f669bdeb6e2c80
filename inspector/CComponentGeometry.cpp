// Geometry and shape properties of the component wrapper. Position and size
// go through the document's geometry edit, which applies the aspect-ratio
// setting, keeps related objects consistent and registers the undo.

#include "inspector/CComponent.h"

#include "foundation/CoreHelpers.h"
#include "inspector/ComponentValues.h"
#include "model/CQVComponent.h"

#include <QDebug>

using namespace componentvalues;

namespace {

// Logs the key and the rejected value. The setters write "return refused(...)", which is legal
// because both functions return void, so a bad value is reported and the setter ends before
// anything reaches the model.
void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

} // namespace

QVariant CComponent::originX() const
{
    return m_comp ? real(m_comp->GetOriginX()) : notApplicable();
}

void CComponent::setOriginX(const QVariant& value)
{
    const std::optional<double> x = finite(value);
    if (!x)
        return refused("originX", value);
    // The four optional slots are x, y, width and height, in that order. Each geometry setter
    // fills its own slot and passes nullopt in the others.
    documentGeometry(*x, std::nullopt, std::nullopt, std::nullopt, fixAspectRatioSetting(), true);
}

QVariant CComponent::originY() const
{
    return m_comp ? real(m_comp->GetOriginY()) : notApplicable();
}

void CComponent::setOriginY(const QVariant& value)
{
    const std::optional<double> y = finite(value);
    if (!y)
        return refused("originY", value);
    documentGeometry(std::nullopt, *y, std::nullopt, std::nullopt, fixAspectRatioSetting(), true);
}

QVariant CComponent::sizeX() const
{
    return m_comp ? real(m_comp->GetSizeX()) : notApplicable();
}

void CComponent::setSizeX(const QVariant& value)
{
    const std::optional<double> width = finite(value);
    // Zero is accepted and a negative width is refused. The object's own minimum is not tested
    // here; the validator in the key table does that.
    if (!width || *width < 0.0)
        return refused("sizeX", value);
    documentGeometry(std::nullopt, std::nullopt, *width, std::nullopt, fixAspectRatioSetting(),
                     true);
}

QVariant CComponent::sizeY() const
{
    return m_comp ? real(m_comp->GetSizeY()) : notApplicable();
}

void CComponent::setSizeY(const QVariant& value)
{
    const std::optional<double> height = finite(value);
    if (!height || *height < 0.0)
        return refused("sizeY", value);
    documentGeometry(std::nullopt, std::nullopt, std::nullopt, *height, fixAspectRatioSetting(),
                     true);
}

QVariant CComponent::sizeDependsOnContents() const
{
    return m_comp ? flag(m_comp->sizeDependsOnContents()) : notApplicable();
}

// This is the inverse of the editing state, which is why the key table makes this key depend on
// "editing".
QVariant CComponent::canChnageGeometry() const
{
    return m_comp ? flag(!m_comp->isEditing()) : notApplicable();
}

QVariant CComponent::rotateAngle() const
{
    // The null test has to come first, since the second test calls through the pointer.
    if (!m_comp || !m_comp->canRotate())
        return notApplicable();
    return real(QVNormalizeMathAngle(m_comp->GetAngle()));
}

void CComponent::setRotateAngle(const QVariant& value)
{
    const std::optional<double> angle = finite(value);
    if (!angle)
        return refused("rotateAngle", value);
    // Normalised before the step is built, so the value given to applyStep and the one written to
    // the model are the same. The getter normalises too, so both use one form.
    const double normal = QVNormalizeMathAngle(*angle);
    Step step{"rotateAngle", "Rotate"};
    step.redrawAround = true;
    // The lambda refers to locals of this function, so it must not be kept after the function
    // returns.
    applyStep(step, real(normal), [&] { m_comp->SetAngle(normal); });
}

QVariant CComponent::flipX() const
{
    if (!m_comp || !m_comp->canFlipX())
        return notApplicable();
    return flag(m_comp->IsFlipX());
}

void CComponent::setFlipX(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("flipX", value);
    Step step{"flipX", "Flip"};
    step.redrawAround = true;
    applyStep(step, flag(*on), [&] { m_comp->setFlipX(*on); });
}

QVariant CComponent::flipY() const
{
    if (!m_comp || !m_comp->canFlipY())
        return notApplicable();
    return flag(m_comp->IsFlipY());
}

void CComponent::setFlipY(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("flipY", value);
    Step step{"flipY", "Flip"};
    step.redrawAround = true;
    applyStep(step, flag(*on), [&] { m_comp->setFlipY(*on); });
}

// True here means that flipping is possible, not that the object is flipped: a flipped and an
// unflipped object both read true.
QVariant CComponent::toggleFlipX() const
{
    return applies(flipX()) ? flag(true) : notApplicable();
}

// The argument is ignored; any write inverts the current state through setFlipX, so two writes
// restore the start.
void CComponent::setToggleFlipX(const QVariant&)
{
    const QVariant current = flipX();
    // Without this test, an object that cannot be flipped would still have its not-applicable
    // value negated and passed to the setter.
    if (applies(current))
        setFlipX(flag(!current.toBool()));
}

QVariant CComponent::toggleFlipY() const
{
    return applies(flipY()) ? flag(true) : notApplicable();
}

void CComponent::setToggleFlipY(const QVariant&)
{
    const QVariant current = flipY();
    if (applies(current))
        setFlipY(flag(!current.toBool()));
}

QVariant CComponent::smartShapeType() const
{
    return m_comp ? integer(m_comp->getType()) : notApplicable();
}

void CComponent::setSmartShapeType(const QVariant& value)
{
    const std::optional<qint64> type = whole(value);
    if (!type || *type < 0)
        return refused("smartShapeType", value);
    Step step{"smartShapeType", "Set Smart Shape Type"};
    step.redrawAround = true;
    // applyStep gets the number in the same integer form the getter returns; the conversion to the
    // model's type happens only at the write.
    applyStep(step, integer(*type), [&] { m_comp->setType(compType(*type)); });
}

QVariant CComponent::smartShapeSideCount() const
{
    if (!m_comp || !m_comp->canChangeSideCount())
        return notApplicable();
    return real(m_comp->GetSideCount());
}

void CComponent::setSmartShapeSideCount(const QVariant& value)
{
    // The model counts whole sides.
    const std::optional<qint64> count = whole(value);
    // Only negatives are barred here. The tighter range of 3 to 32 belongs to the key's validator.
    if (!count || *count < 0)
        return refused("smartShapeSideCount", value);
    Step step{"smartShapeSideCount", "Set Side Count"};
    step.redrawAround = true;
    applyStep(step, real(double(*count)), [&] { m_comp->SetSideCount(double(*count)); });
}

QVariant CComponent::smartShapeCurveRadius() const
{
    if (!m_comp || !m_comp->canCurved())
        return notApplicable();
    return real(m_comp->GetCurveRadius());
}

void CComponent::setSmartShapeCurveRadius(const QVariant& value)
{
    const std::optional<double> radius = finite(value);
    if (!radius)
        return refused("smartShapeCurveRadius", value);
    Step step{"smartShapeCurveRadius", "Set Curve Radius"};
    step.redrawAround = true;
    applyStep(step, real(*radius), [&] { m_comp->SetCurveRadius(*radius); });
}

// Runs two separate geometry edits, x first. From (10, 20), a move by (5, -3) sets x to 15 and
// then y to 17.
void CComponent::moveByDx(double dx, double dy)
{
    if (!m_comp)
        return;
    setOriginX(real(m_comp->GetOriginX() + dx));
    // The y origin is read after the x edit, so the offset is added to whatever that edit left.
    setOriginY(real(m_comp->GetOriginY() + dy));
}
