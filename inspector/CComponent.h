#pragma once

// The key-value face of one page object. Every property that the inspector,
// the menus, the toolbar or the canvas change on a page object is read and
// written through its wrapper under one key ("hasFill", "strokeWidth",
// "originX" ...): getters answer the value or, where the property does not
// apply, the not-applicable marker (which disables a bound control); setters
// register their inverse with the document's undo manager, change the model,
// redraw the object, refresh the selection and name the undo action.
//
// One wrapper per page object: the process-wide cache owns the wrappers and
// componentWithQVComponent() is the one way to get one. A wrapper is dropped
// when its document closes or is reverted (removeCashedComonentsRelatedTo)
// and when its page object is destroyed (removeCachedComponent), so an
// address that is reused later never meets a stale wrapper.
//
// Values: flags are bool, kinds and counts qint64, lengths and angles
// double (points; radians in [0, 2π)), colours QColor, pictures
// platform::Image. Numeric keys have validators that refuse what is no
// finite number and clamp to the key's bounds; setters refuse values of the
// wrong kind as well (the model stays unchanged, nothing is registered).
//
// Main thread only.

#include "foundation/ISubcomponentsEditing.h"
#include "inspector/ChoiceList.h"
#include "platform/kvc/PropertyHost.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCDocument;
class CQVComponent;
class CQVCoreDoc;
class ComponentClass;
class IComponentWindow;

namespace platform {
class Image;
class UndoManager;
} // namespace platform

class CComponent : public platform::kvc::PropertyHost, public ISubcomponentsEditing
{
    Q_OBJECT

public:
    // ---- Factory and cache ------------------------------------------------------
    // The wrapper of the page object, made on the first request (through the
    // registered factory) and cached; null for a null page object. While it
    // has no document, each request looks for the document that holds the
    // page object (groups and named texts are searched at every depth).
    static CComponent* componentWithQVComponent(CQVComponent* component);
    // The cached wrapper, or null; never makes one.
    static CComponent* existingComponent(const CQVComponent* component);
    // Drops every wrapper of the document (closing, reverting).
    static void removeCashedComonentsRelatedTo(const CCDocument* document);
    // Drops the wrapper of a page object that is being destroyed.
    static void removeCachedComponent(const CQVComponent* component);
    // Drops every wrapper (tests, the end of the process).
    static void removeAllCachedComponents();
    // The window of the document that holds the page object, found without
    // making a wrapper; null when no open document holds it.
    static IComponentWindow* windowOfComponent(const CQVComponent* component);
    // The open document that holds the page object (at any depth), or null.
    static CCDocument* documentHolding(const CQVComponent* component);
    static std::size_t cachedComponentCount();

    // The class that makes wrappers; the product registers its own at
    // start-up. Without one the factory makes a CComponent.
    using Factory = std::function<std::unique_ptr<CComponent>(CQVComponent*)>;
    static void setFactory(Factory factory);
    // The wrapper class whose choice lists the pop-ups show.
    static const ComponentClass& compClass();
    static void setCompClass(const ComponentClass* componentClass);

    // ---- Links the shell registers at start-up ----------------------------------
    // The open documents, searched in order for the document of a page object.
    using DocumentLister = std::function<std::vector<CCDocument*>()>;
    static void setDocumentLister(DocumentLister lister);
    // The window that shows a document, or null. Without a locator it is
    // the document's window controller when that implements
    // IComponentWindow.
    using WindowLocator = std::function<IComponentWindow*(const CCDocument*)>;
    static void setWindowLocator(WindowLocator locator);
    // The application's aspect-ratio setting for geometry edits; without one,
    // that of the shared environment.
    using AspectRatioSetting = std::function<bool()>;
    static void setAspectRatioSetting(AspectRatioSetting setting);

    explicit CComponent(CQVComponent* component);
    ~CComponent() override;

    // ---- Accessors --------------------------------------------------------------
    CCDocument* document() const;
    void setDocument(CCDocument* document);
    CQVComponent* qvComponent() const { return m_comp; }
    IComponentWindow* windowController() const;
    platform::UndoManager* undoManager() const;
    // The model document of the wrapper's document, or null.
    CQVCoreDoc* modelDocument() const;

    // ---- Edits of several objects -------------------------------------------------
    void willSetForSubcomponents() override;
    void didSetForSubcomponents() override;

    // ---- Editing flag (key "editing") --------------------------------------------
    QVariant isEditing() const;
    void setEditing(const QVariant& editing);

    // ---- Fill, stroke and shadow ----------------------------------------------------
    QVariant hasFill() const;
    void setHasFill(const QVariant& value);
    QVariant fillingType() const;
    void setFillingType(const QVariant& value);
    // A list of qint64 kinds, ascending.
    QVariant supportedFillingTypes() const;
    QVariant fillColorColor() const;
    void setFillColorColor(const QVariant& value);
    QVariant fillColorOpacity() const;
    void setFillColorOpacity(const QVariant& value);
    QVariant fillImageImage() const;
    void setFillImageImage(const QVariant& value);
    QVariant fillImageStyle() const;
    void setFillImageStyle(const QVariant& value);
    QVariant fillGradientFirstColor() const;
    void setFillGradientFirstColor(const QVariant& value);
    QVariant fillGradientSecondColor() const;
    void setFillGradientSecondColor(const QVariant& value);
    QVariant fillGradientSwapColors() const;
    void setFillGradientSwapColors(const QVariant& ignored);
    QVariant fillGradientOffset() const;
    void setFillGradientOffset(const QVariant& value);
    QVariant fillGradientAngle() const;
    void setFillGradientAngle(const QVariant& value);
    QVariant fillGradientRadialRadius() const;
    void setFillGradientRadialRadius(const QVariant& value);
    QVariant fillGradientLinerWidth() const;
    void setFillGradientLinerWidth(const QVariant& value);
    QVariant hasStroke() const;
    void setHasStroke(const QVariant& value);
    QVariant strokeWidth() const;
    void setStrokeWidth(const QVariant& value);
    QVariant strokeStyle() const;
    void setStrokeStyle(const QVariant& value);
    QVariant strokeColor() const;
    void setStrokeColor(const QVariant& value);
    QVariant hasShadow() const;
    void setHasShadow(const QVariant& value);
    QVariant shadowAngle() const;
    void setShadowAngle(const QVariant& value);
    QVariant shadowDistance() const;
    void setShadowDistance(const QVariant& value);
    QVariant shadowBlur() const;
    void setShadowBlur(const QVariant& value);
    QVariant shadowColor() const;
    void setShadowColor(const QVariant& value);

    // Gives the object the default drop shadow as one undo step "Set Shadow".
    void setDefaultShadow();
    // The colour the colour panel stands for with this object, and applying
    // a colour chosen there.
    QVariant fillDefaultColor() const;
    void setFillDefaultColor(const QVariant& color);

    // ---- Geometry and shape ---------------------------------------------------------
    QVariant originX() const;
    void setOriginX(const QVariant& value);
    QVariant originY() const;
    void setOriginY(const QVariant& value);
    QVariant sizeX() const;
    void setSizeX(const QVariant& value);
    QVariant sizeY() const;
    void setSizeY(const QVariant& value);
    QVariant sizeDependsOnContents() const;
    QVariant canChnageGeometry() const;
    QVariant rotateAngle() const;
    void setRotateAngle(const QVariant& value);
    QVariant flipX() const;
    void setFlipX(const QVariant& value);
    QVariant flipY() const;
    void setFlipY(const QVariant& value);
    QVariant toggleFlipX() const;
    void setToggleFlipX(const QVariant& ignored);
    QVariant toggleFlipY() const;
    void setToggleFlipY(const QVariant& ignored);
    QVariant smartShapeType() const;
    void setSmartShapeType(const QVariant& value);
    QVariant smartShapeSideCount() const;
    void setSmartShapeSideCount(const QVariant& value);
    QVariant smartShapeCurveRadius() const;
    void setSmartShapeCurveRadius(const QVariant& value);
    // Two document geometry edits in the current undo group.
    void moveByDx(double dx, double dy);

    // ---- Pictures ---------------------------------------------------------------------
    QVariant hasImage() const;
    QVariant imageTinted() const;
    void setImageTinted(const QVariant& value);
    QVariant imageTintColor() const;
    void setImageTintColor(const QVariant& value);
    QVariant imageMasked() const;
    void setImageMasked(const QVariant& value);
    QVariant imageMask() const;
    void setImageMask(const QVariant& value);
    QVariant imageOpacity() const;
    void setImageOpacity(const QVariant& value);
    QVariant imageTiled() const;
    void setImageTiled(const QVariant& value);
    QVariant imageTile() const;
    void setImageTile(const QVariant& value);
    QVariant imageOriginalSize() const;
    void setImageOriginalSize(const QVariant& ignored);
    QVariant isImageMerged() const;
    void setImageMerged(const QVariant& value);
    QVariant imageMergedSourceType() const;
    void setImageMergedSourceType(const QVariant& value);
    QVariant imageMergedDataArray() const;
    void setImageMergedDataArray(const QVariant& value);

    // Leaves merged mode and gives the picture object the image.
    void replaceImage(const platform::Image& image, bool saveRatio);
    // Gives a picture object a new image; with saveRatio (and not tiled) the
    // frame keeps its area and centre and takes the image's proportions. The
    // inverse is registered; the calling command names the step.
    void setForCQVPictureImage(const platform::Image& image, bool saveRatio);

    // Tile size shown for a stored tile scale, and back.
    static double tileFromScale(double scale);
    static double scaleFromTile(double tile);

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;
    static void addBaseKeys(platform::kvc::PropertyTable& table);

    // ---- The undoable setter and its forms ----------------------------------------------
    struct Step
    {
        const char* key;           // the key whose getter gives the current value
        const char* actionName;    // "cc" key; null: the step names nothing
        bool actionOnlyIfEmpty = false;
        bool redrawAround = false; // invalidate also before the model call
        // The frame-keeping form: undo also restores the frame the change is
        // about to alter (the model re-fits the object), and the window
        // hears that the bounds may have changed.
        bool keepsFrame = false;
        // When set, decides whether the property applies, and a current value
        // of none (a colour the object does not have yet) does not stop the
        // setter.
        std::function<bool()> appliesWhen = {};
    };
    // Steps 1 and 3 to 7 of the generic setter; `defaults` (step 2) runs only
    // when the document has a model document. Answers whether the model was
    // changed.
    bool applyStep(const Step& step, const QVariant& newValue,
                   const std::function<void()>& modelCall,
                   const std::function<void(CQVCoreDoc&)>& defaults = {});
    // Registers a call of the key's setter with the value as the inverse.
    void registerInverse(const QString& key, const QVariant& oldValue);
    // Registers any closure (the invocation form); it runs only while the
    // wrapper lives.
    void registerInvocation(std::function<void(CComponent&)> inverse);
    void nameAction(const char* actionName, bool onlyIfEmpty);
    void invalidate() const;
    void selectionChanged() const;
    void windowKeyWillChange(const QString& key) const;
    void windowKeyDidChange(const QString& key) const;
    // The document's geometry edit for this wrapper alone.
    void documentGeometry(std::optional<double> x, std::optional<double> y,
                          std::optional<double> width, std::optional<double> height,
                          bool fixAspectRatio, bool withUndo);
    static bool fixAspectRatioSetting();

private:
    // Looks for the document of the page object among the open documents.
    void findDocument();

    // The wrapper outlived the document it belonged to: its page object has
    // gone with the document.
    bool isStale() const;

    QPointer<CCDocument> m_doc;
    bool m_hadDocument = false;
    CQVComponent* m_comp = nullptr;
};

// The wrappers of the page objects, in list order; objects without a wrapper
// are left out.
std::vector<CComponent*> cComponentsFromQVComps(const std::vector<CQVComponent*>& components);
// The page objects of the wrappers, in order; null for a null entry.
std::vector<CQVComponent*> qvCompsFromCComponents(const std::vector<CComponent*>& wrappers);
