// The base record of every page object and the class factory that turns a
// record back into an object of the right kind.

#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVGroup.h"
#include "model/CQVReadReport.h"

#include <QtGlobal>
#include <algorithm>

namespace {

// Text categories of old "Text" records that no kind reads any more.
bool isRetiredTextCategory(int category)
{
    switch (category) {
    case 25:
    case 26:
    case 40:
    case 104:
    case 105:
    case 106:
        return true;
    default:
        return category >= 129 && category <= 135;
    }
}

// The kinds the factory makes from a registered maker, by their own class
// identifier.
bool isRegisteredKind(int id)
{
    switch (id) {
    case CQVComponentFactory::classBoxField:
    case CQVComponentFactory::classCircleText:
    case CQVComponentFactory::classNamedText:
    case CQVComponentFactory::classPicture:
    case CQVComponentFactory::classAddressText:
    case CQVComponentFactory::classCounterField:
    case CQVComponentFactory::classFileField:
    case CQVComponentFactory::classTextExt:
    case CQVComponentFactory::classSmartField:
    case CQVComponentFactory::classFilledBasicShape:
    case CQVComponentFactory::classTable:
    case CQVComponentFactory::classBarCode:
    case CQVComponentFactory::classIPhotoTitle:
    case CQVComponentFactory::classApertureTitle:
    case CQVComponentFactory::classPhotosTitle:
        return true;
    default:
        return false;
    }
}

// Pictures, linked text frames and barcodes are made with fixed arguments of
// their own and take no style object.
bool takesNoStyle(int id)
{
    return id == CQVComponentFactory::classPicture || id == CQVComponentFactory::classTextExt ||
           id == CQVComponentFactory::classBarCode;
}

std::unique_ptr<CQVComponent> makeRegistered(int id, CQVComponent* style)
{
    std::unique_ptr<CQVComponent> object =
        CQVComponentFactory::make(id, takesNoStyle(id) ? nullptr : style);
    if (!object)
        CQVReadReport::note(
            QStringLiteral("No page object kind is registered for nClassID (=%1)").arg(id));
    return object;
}

} // namespace

bool CQVComponent::Serialize(const CDDArchive& archive, ComponentList* list)
{
    if (archive.IsStoring()) {
        archive.SetClassID(getClassID());
        archive.SetRectData("Bounds", mdOriginX, mdOriginY, mdSizeX, mdSizeY);
        archive.SetData("Angle", mdAngle);
        archive.SetData("FlipX", _flipX);
        archive.SetData("FlipY", _flipY);
        if (HasShadow()) {
            archive.SetData("Shadow Horizontal Offset", mShadow.getShadowOffsetX());
            archive.SetData("Shadow Vertical Offset", mShadow.getShadowOffsetY());
            archive.SetData("Shadow Blur Radius", mShadow.getShadowBlurRadius());
            archive.SetData("Shadow Color", *mShadow.getShadowColor());
        }
        archive.SetData("Stroke", mbHasOutline);
        if (IsStroked()) {
            archive.SetData("Outline Color", mOutlineColor);
            archive.SetData("Pen Width", mOutlinePen);
        }
        archive.SetData("Fill Background", m_bIsFilled);
        if (IsFilled()) {
            archive.SetData("Fill Type", int(m_fillType));
            const fillType type = GetFillingType();
            if (type == fillTypeColor) {
                archive.SetData("Color", mColor);
            } else if (type == fillTypeLinearGradient || type == fillTypeRadialGradient) {
                archive.SetData("Gradient First Color", m_firstGradientColor);
                archive.SetData("Gradient Second Color", m_secondGradientColor);
                archive.SetData("Gradient Angle", m_gradientAngle);
                archive.SetData("Gradient Offset", m_gradientOffset);
                archive.SetData("Gradient Radial Angle", m_gradientRadialAngle);
                archive.SetData("Gradient Radial Offset", m_gradientRadialOffset);
                archive.SetData("Gradient Radius", m_gradientRadius);
                archive.SetData("Gradient Width", m_gradientWidth);
            }
        }
        archive.SetData("Text wrapping", int(mTextWrapType));
        archive.SetData("Text Wrapping Inset", mdInset);
        return true;
    }

    // Reading stores straight into the fields: no setter runs, so nothing is
    // announced, and the colours are kept as they were written. What the
    // object draws changes here for every kind (a write changes nothing).
    appearanceChanged();
    mdSizeX = 0.0;
    mdSizeY = 0.0;
    archive.GetRectData("Bounds", &mdOriginX, &mdOriginY, &mdSizeX, &mdSizeY);
    mdAngle = 0.0;
    archive.GetData("Angle", &mdAngle);
    archive.GetData("FlipX", &_flipX);
    archive.GetData("FlipY", &_flipY);

    double offsetX = 0.0;
    mbHasShadow = archive.GetData("Shadow Horizontal Offset", &offsetX);
    if (mbHasShadow) {
        // A record missing one of the other parts takes that part from the
        // default shadow.
        const CDDShadow defaults;
        double offsetY = defaults.getShadowOffsetY();
        double blur = defaults.getShadowBlurRadius();
        CDDColor color;
        archive.GetData("Shadow Vertical Offset", &offsetY);
        archive.GetData("Shadow Blur Radius", &blur);
        archive.GetData("Shadow Color", color);
        mShadow = CDDShadow(offsetX, offsetY, blur, &color);
    }

    archive.GetData("Fill Background", &m_bIsFilled);
    if (IsFilled()) {
        int type = int(m_fillType);
        if (archive.GetData("Fill Type", &type))
            m_fillType = fillType(type);
        const fillType filling = GetFillingType();
        if (filling == fillTypeColor) {
            archive.GetData("Color", mColor);
        } else if (filling == fillTypeLinearGradient || filling == fillTypeRadialGradient) {
            archive.GetData("Gradient First Color", m_firstGradientColor);
            archive.GetData("Gradient Second Color", m_secondGradientColor);
            archive.GetData("Gradient Angle", &m_gradientAngle);
            archive.GetData("Gradient Offset", &m_gradientOffset);
            archive.GetData("Gradient Radial Offset", &m_gradientRadialOffset);
            archive.GetData("Gradient Radial Angle", &m_gradientRadialAngle);
            archive.GetData("Gradient Radius", &m_gradientRadius);
            archive.GetData("Gradient Width", &m_gradientWidth);
        }
    }

    archive.GetData("Stroke", &mbHasOutline);
    if (IsStroked()) {
        archive.GetData("Outline Color", mOutlineColor);
        archive.GetData("Pen Width", mOutlinePen);
    }

    mTextWrapType = GetWrapType();
    int wrap = int(mTextWrapType);
    if (archive.GetData("Text wrapping", &wrap))
        mTextWrapType = textWrap(wrap);
    archive.GetData("Text Wrapping Inset", &mdInset);
    return true;
}

CQVComponent* CQVComponent::SerializeFromArchive(const CDDArchive& archive, ComponentList* list,
                                                 CQVComponent* style)
{
    if (archive.IsStoring())
        return nullptr;
    int id = 0;
    if (!archive.GetClassID(&id)) {
        CQVReadReport::note(
            QStringLiteral("A page object record without a known \"Class ID\" is not read"));
        return nullptr;
    }

    std::unique_ptr<CQVComponent> object;
    if (id == CQVComponentFactory::classText) {
        int category = textCategoryPlainText;
        archive.GetData("Text Category", &category);
        if (isRetiredTextCategory(category))
            return nullptr;
        object = makeRegistered(category == textCategoryIPhotoTitle
                                    ? CQVComponentFactory::classIPhotoTitle
                                    : CQVComponentFactory::classNamedText,
                                style);
    } else if (id == CQVComponentFactory::classSeparator) {
        // The old separator class is a line shape now: its colour becomes
        // the outline colour, and it lies straight.
        object = makeRegistered(CQVComponentFactory::classBoxField, style);
        if (object) {
            object->setType(compTypeLegacySeparator);
            CDDColor color;
            archive.GetData("Color", color);
            archive.SetData("Outline Color", color);
            archive.SetData("Angle", 0);
        }
    } else if (id == CQVComponentFactory::classGroup) {
        object = std::make_unique<CQVGroup>(ComponentList{});
    } else if (isRegisteredKind(id)) {
        object = makeRegistered(id, style);
    } else {
        CQVReadReport::note(QStringLiteral("Unknown nClassID (=%1)").arg(id));
        return nullptr;
    }
    if (!object)
        return nullptr;

    if (!object->Serialize(archive, list)) {
        // A kind may have put itself into the list before it failed.
        if (list)
            list->erase(std::remove(list->begin(), list->end(), object.get()), list->end());
        CQVReadReport::note(
            QStringLiteral("A page object record of nClassID (=%1) could not be read").arg(id));
        return nullptr;
    }
    if (list && std::find(list->begin(), list->end(), object.get()) == list->end())
        list->push_back(object.get());
    return object.release();
}
