// Picture properties of the component wrapper: tint, mask, opacity, tiling,
// original size, replacing the picture of a picture object, and merged
// pictures.

#include "inspector/CComponent.h"

#include "drawing/CDDPicture.h"
#include "foundation/PictureHelpers.h"
#include "inspector/ComponentValues.h"
#include "inspector/IComponentWindow.h"
#include "inspector/PictureFileImport.h"
#include "model/CQVComponent.h"
#include "objects/CQVPicture.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <QStringList>
#include <cmath>

using namespace componentvalues;

namespace {

// The stored tile scale and the tile size shown are related through this
// constant: tile = (kTileConstant / scale)^(1/3).
constexpr double kTileConstant = 487764.0;

// Setters call this in their return statement, which compiles because both functions return void.
// The bad value is logged with its key, and since the check comes before any change, the model
// stays as it was and no undo step is registered.
void refused(const char* key, const QVariant& value)
{
    qWarning().noquote() << "CComponent: refused value for" << key << ":" << value;
}

// A value that is not applicable counts as off. The getters below build chains on this: the tint
// colour asks for the tint, the tint asks for an image, and the image asks for a component. A
// passed check therefore also proves that m_comp is not null.
bool isOn(const QVariant& value)
{
    return applies(value) && value.toBool();
}

platform::Image imageOf(const QVariant& value)
{
    // The type must match exactly. A variant that holds something else, or nothing, gives an empty
    // image and is not converted.
    if (value.metaType() == QMetaType::fromType<platform::Image>())
        return value.value<platform::Image>();
    return platform::Image();
}

} // namespace

// A scale of 487.764 gives 487764 / 487.764 = 1000, whose cube root is a tile of 10. Zero,
// negative and NaN scales fail the comparison and give 1.0, so there is no division by zero.
double CComponent::tileFromScale(double scale)
{
    return scale > 0.0 ? std::cbrt(kTileConstant / scale) : 1.0;
}

// The inverse of tileFromScale: a tile of 20 gives 487764 / 8000 = 60.9705. The tile must not be
// zero, which setImageTile ensures by refusing anything that is not above zero.
double CComponent::scaleFromTile(double tile)
{
    return kTileConstant / (tile * tile * tile);
}

QVariant CComponent::hasImage() const
{
    return m_comp ? flag(m_comp->hasImage()) : notApplicable();
}

QVariant CComponent::imageTinted() const
{
    if (!isOn(hasImage()))
        return notApplicable();
    return flag(m_comp->isTintedImage());
}

void CComponent::setImageTinted(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("imageTinted", value);
    // The callback captures the parsed value by reference, here and in the other setters, so
    // applyStep has to run it before the setter returns. Keeping it for later would leave it with
    // a dangling reference.
    applyStep({"imageTinted", "Set Tint"}, flag(*on), [&] { m_comp->setTintedImage(*on); });
}

QVariant CComponent::imageTintColor() const
{
    if (!isOn(imageTinted()))
        return notApplicable();
    return color(m_comp->GetTintImageColor());
}

void CComponent::setImageTintColor(const QVariant& value)
{
    const std::optional<QColor> c = colorArgument(value);
    if (!c)
        return refused("imageTintColor", value);
    const CDDColor model(*c);
    Step step{"imageTintColor", "Change Tint Color"};
    // The step is tied to the same condition under which the getter has a colour to show: the
    // component has an image and its tint is on.
    step.appliesWhen = [this] { return isOn(imageTinted()); };
    applyStep(step, QVariant(*c), [&] { m_comp->SetTintImageColor(&model); });
}

QVariant CComponent::imageMasked() const
{
    if (!isOn(hasImage()))
        return notApplicable();
    return flag(m_comp->IsMasked());
}

void CComponent::setImageMasked(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("imageMasked", value);
    applyStep({"imageMasked", "Set Mask"}, flag(*on), [&] { m_comp->SetMasked(*on); });
}

QVariant CComponent::imageMask() const
{
    if (!isOn(imageMasked()))
        return notApplicable();
    const CDDPicture* mask = m_comp->getMask();
    // A masked component may have no mask picture; the answer is then an empty image, which still
    // differs from not applicable.
    return image(mask ? mask->getData() : platform::Image());
}

void CComponent::setImageMask(const QVariant& value)
{
    const std::optional<platform::Image> picture = imageArgument(value);
    if (!picture || !picture->isValid())
        return refused("imageMask", value);
    if (!isOn(imageMasked()))
        return;
    const QVariant current = imageMask();
    if (same(current, value))
        return;
    // The old mask is registered before anything is changed, and after the check for an equal
    // value, so setting the same mask again leaves no undo step.
    registerInverse(QStringLiteral("imageMask"), current);
    // The conversion works on a copy. The import below needs the picture as it was passed in,
    // because the reference to its source belongs to that picture and not to the converted mask.
    platform::Image mask = *picture;
    convertMaskImage(mask);
    CDDPicture maskPicture(mask);
    const PictureFileImport::Result imported =
        PictureFileImport::import(*picture, PictureFileImport::Use::FillOrMask);
    if (imported.hasSource)
        maskPicture.setDataRef(CDDString(imported.dataRef));
    willChangeValueForKey(QStringLiteral("imageMask"));
    m_comp->setMask(maskPicture);
    didChangeValueForKey(QStringLiteral("imageMask"));
    invalidate();
    selectionChanged();
    nameAction("Set Mask", false);
}

QVariant CComponent::imageOpacity() const
{
    if (!isOn(hasImage()))
        return notApplicable();
    return single(m_comp->GetImageOpacity());
}

void CComponent::setImageOpacity(const QVariant& value)
{
    const std::optional<double> opacity = finite(value);
    if (!opacity)
        return refused("imageOpacity", value);
    // Any finite number is accepted here; no range is enforced before the value is narrowed to
    // float for the model.
    applyStep({"imageOpacity", "Set Filling Image Opacity"}, real(*opacity),
              [&] { m_comp->SetImageOpacity(float(*opacity)); });
}

QVariant CComponent::imageTiled() const
{
    if (!isOn(hasImage()))
        return notApplicable();
    return flag(m_comp->GetDataPlacing() == placingTiles);
}

void CComponent::setImageTiled(const QVariant& value)
{
    const std::optional<bool> on = truth(value);
    if (!on)
        return refused("imageTiled", value);
    // The fill picture's style reads as several values while tiled.
    applyStep({"imageTiled", "Set Tile"}, flag(*on), [&] {
        willChangeValueForKey(QStringLiteral("fillImageStyle"));
        // Switching tiling off writes mode 0. It does not bring back the placing that was in use
        // before tiling.
        m_comp->SetDataPlacing(placingMode(*on ? placingTiles : 0));
        didChangeValueForKey(QStringLiteral("fillImageStyle"));
    });
}

QVariant CComponent::imageTile() const
{
    if (!isOn(imageTiled()))
        return notApplicable();
    // The stored scale is narrowed to float before the conversion, the same precision in which
    // setImageTile writes it.
    return real(tileFromScale(float(m_comp->GetTileScale())));
}

void CComponent::setImageTile(const QVariant& value)
{
    const std::optional<double> tile = finite(value);
    if (!tile || *tile <= 0.0)
        return refused("imageTile", value);
    applyStep({"imageTile", "Set Tile Scale"}, real(*tile),
              [&] { m_comp->SetTileScale(float(scaleFromTile(*tile))); });
}

QVariant CComponent::imageOriginalSize() const
{
    if (!m_comp || !m_comp->hasImageOriginalSize() || !dynamic_cast<CQVPicture*>(m_comp))
        return notApplicable();
    // The 1 only says that the command is available for this picture object; the size itself is
    // not reported here.
    return integer(1);
}

// Works as a command, so the argument is ignored. The object takes the width and height of its
// picture data, and if it already has them nothing is done and no undo step appears.
void CComponent::setImageOriginalSize(const QVariant&)
{
    auto* picture = dynamic_cast<CQVPicture*>(m_comp);
    if (!picture || !picture->hasImageOriginalSize())
        return;
    const double width = picture->getData()->getImageSizeX();
    const double height = picture->getData()->getImageSizeY();
    if (width == picture->GetSizeX() && height == picture->GetSizeY())
        return;
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // sizes.
    if (!(width > 0.0) || !(height > 0.0))
        return;
    documentGeometry(std::nullopt, std::nullopt, width, height, false, true);
    nameAction("Set Original Size", false);
}

// ---- A new image for a picture object ---------------------------------------------

void CComponent::replaceImage(const platform::Image& picture, bool saveRatio)
{
    if (!picture.isValid()) {
        // A picture that could not be decoded leaves the object as it was.
        qWarning().noquote() << "CComponent: no picture to replace the image with";
        return;
    }
    // Merging has to be switched off first. On a merged object that step itself installs the image
    // that suits the unmerged state, so in the opposite order it would overwrite the new picture.
    setImageMerged(QVariant());
    setForCQVPictureImage(picture, saveRatio);
}

// The common path for every change of the object's picture: replacing it, switching merging,
// changing the source and changing the list of files. It registers its own inverse, so callers
// that also register a key produce two undo entries.
void CComponent::setForCQVPictureImage(const platform::Image& picture, bool saveRatio)
{
    auto* object = dynamic_cast<CQVPicture*>(m_comp);
    if (!object)
        return;
    // The old image must be read before SetObjectData, since the inverse carries it. Undo calls
    // this same method with the old image, and that call registers the way back for redo.
    const platform::Image old = imageOf(object->GetObjectData());
    registerInvocation(
        [old, saveRatio](CComponent& wrapper) { wrapper.setForCQVPictureImage(old, saveRatio); });

    const double x0 = object->GetOriginX();
    const double y0 = object->GetOriginY();
    const double w0 = object->GetSizeX();
    const double h0 = object->GetSizeY();
    const double area = w0 * h0;

    willChangeValueForKey(QStringLiteral("fillImageImage"));
    object->SetObjectData(image(picture));
    didChangeValueForKey(QStringLiteral("fillImageImage"));

    const QSizeF imageSize = picture.size();
    if (saveRatio && object->GetDataPlacing() != placingTiles && imageSize.width() > 0.0 &&
        imageSize.height() > 0.0 && area > 0.0) {
        // The frame keeps its area and its centre and takes the image's
        // proportions.
        const double ratio = imageSize.height() / imageSize.width();
        // From width * height = area and height = ratio * width follows width = sqrt(area /
        // ratio). A 400 by 100 frame at origin (0, 0) that gets an image four times as tall as
        // wide has area 40000 and ratio 4, so it becomes 100 by 400.
        const double width = std::sqrt(area / ratio);
        const double height = ratio * width;
        object->SetSize(width, height);
        // The size is read back so that the origin follows the size the object really took. In the
        // example above the origin moves to (150, -150), which keeps the centre at (200, 50).
        const double w1 = object->GetSizeX();
        const double h1 = object->GetSizeY();
        object->SetOrigin(x0 - (w1 - w0) / 2.0, y0 - (h1 - h0) / 2.0);
    }

    const PictureFileImport::Result imported =
        PictureFileImport::import(picture, PictureFileImport::Use::Picture);
    object->setDataRef(CDDString(imported.dataRef));
    invalidate();
    selectionChanged();
}

// ---- Merged pictures --------------------------------------------------------------

QVariant CComponent::isImageMerged() const
{
    const auto* object = dynamic_cast<const CQVPicture*>(m_comp);
    return object ? flag(object->getPictureSourceState()) : notApplicable();
}

void CComponent::setImageMerged(const QVariant& value)
{
    // No value counts as off.
    std::optional<bool> on = value.isValid() ? truth(value) : std::optional<bool>(false);
    if (!on)
        return refused("imageMerged", value);
    const QVariant current = isImageMerged();
    // An object that is not a CQVPicture answers not applicable and leaves here, as does a request
    // for the state it already has.
    if (!applies(current) || current.toBool() == *on)
        return;
    registerInverse(QStringLiteral("imageMerged"), current);
    nameAction("Set Merged Image", true);
    if (auto* object = dynamic_cast<CQVPicture*>(m_comp)) {
        // The window keys for the image editor and crop mode are announced around the change as
        // well. The did-change calls run in the reverse order, so the pairs stay nested.
        windowKeyWillChange(QStringLiteral("openImageEditorDialog"));
        windowKeyWillChange(QStringLiteral("cropMode"));
        willChangeValueForKey(QStringLiteral("imageMerged"));
        object->setPictureSourceState(*on);
        // The image is asked for after the state has been switched, because the object answers
        // with the picture that suits its current state. Passing false for the ratio leaves the
        // frame's size and origin alone.
        setForCQVPictureImage(imageOf(object->imageSuitableToState()), false);
        didChangeValueForKey(QStringLiteral("imageMerged"));
        windowKeyDidChange(QStringLiteral("cropMode"));
        windowKeyDidChange(QStringLiteral("openImageEditorDialog"));
    }
    invalidate();
    selectionChanged();
}

QVariant CComponent::imageMergedSourceType() const
{
    const auto* object = dynamic_cast<const CQVPicture*>(m_comp);
    if (!object || !isOn(isImageMerged()))
        return notApplicable();
    return integer(object->getPictureSource());
}

void CComponent::setImageMergedSourceType(const QVariant& value)
{
    const std::optional<qint64> source = whole(value);
    // This range also protects the choosers table below, which has exactly five entries and is
    // indexed with the source.
    if (!source || *source < 0 || *source > 4)
        return refused("imageMergedSourceType", value);
    const QVariant current = imageMergedSourceType();
    if (!applies(current) || current.toLongLong() == *source)
        return;
    registerInverse(QStringLiteral("imageMergedSourceType"), current);
    nameAction("Set Merged Image Source", true);
    if (auto* object = dynamic_cast<CQVPicture*>(m_comp)) {
        willChangeValueForKey(QStringLiteral("imageMergedSourceType"));
        object->setPictureSource(int(*source));
        setForCQVPictureImage(imageOf(object->imageSuitableToState()), false);
        didChangeValueForKey(QStringLiteral("imageMergedSourceType"));
        // The user picks the pictures of the new source; undo and redo only
        // restore the choice.
        static const char* const choosers[] = {nullptr, "openIPhotoImagePathesSelect:",
                                                "openListImagePathesSelect:",
                                                "openApertureImagePathesSelect:",
                                                "openPhotosImagePathesSelect:"};
        IComponentWindow* window = windowController();
        platform::UndoManager* undo = undoManager();
        const bool replaying = undo && (undo->isUndoing() || undo->isRedoing());
        // Source 0 has no chooser and sends nothing. The other four open their own chooser, but
        // only for a direct change.
        if (window && choosers[*source] && !replaying)
            window->sendAction(QString::fromLatin1(choosers[*source]));
    }
    invalidate();
    selectionChanged();
}

QVariant CComponent::imageMergedDataArray() const
{
    const auto* object = dynamic_cast<const CQVPicture*>(m_comp);
    if (!object)
        return notApplicable();
    const int source = object->getPictureSource();
    // Source 0 has no list of files. Whether merging is switched on is not asked, so the list can
    // be read while it is off.
    if (source < 1 || source > 4)
        return notApplicable();
    return componentvalues::valueOfStringList(object->dataArray());
}

void CComponent::setImageMergedDataArray(const QVariant& value)
{
    const std::optional<QStringList> files = componentvalues::stringListOf(value);
    if (!files)
        return refused("imageMergedDataArray", value);
    // Only tests that the object is a picture object. Merging may be off, since the question is
    // whether the state applies and not whether it is true.
    if (!applies(isImageMerged()))
        return;
    const QVariant current = imageMergedDataArray();
    if (applies(current) && componentvalues::stringListOf(current) == files)
        return;
    auto* object = dynamic_cast<CQVPicture*>(m_comp);
    // The list is taken from the object and not from the getter, because the getter answers not
    // applicable for source 0 and the inverse would then lose the old files.
    registerInverse(QStringLiteral("imageMergedDataArray"),
                    object ? componentvalues::valueOfStringList(object->dataArray()) : QVariant(QVariantList()));
    nameAction("Set iPhoto Images", true);
    if (object) {
        willChangeValueForKey(QStringLiteral("imageMergedDataArray"));
        object->setDataArray(*files);
        setForCQVPictureImage(imageOf(object->imageSuitableToState()), false);
        didChangeValueForKey(QStringLiteral("imageMergedDataArray"));
    }
    invalidate();
    selectionChanged();
    if (IComponentWindow* window = windowController())
        window->postDocViewBoundsMayBeChanged();
}
