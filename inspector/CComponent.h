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

#include "foundation/IDataArrayWrapper.h"
#include "foundation/IPictureWrapper.h"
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
class CCTextExtContainer;
class CQVApertureTitleField;
class CQVBarCode;
class CQVComponent;
class CQVCounterField;
class CQVFileField;
class CQVPhotosTitleField;
class CQViPhotoTitleField;
class QVOpenFileDataOptions;
class CQVCoreDoc;
class ComponentClass;
class IComponentWindow;

namespace platform {
class Image;
class UndoManager;
namespace text {
class TextAttributes;
class TextStorage;
class TextRange;
} // namespace text
} // namespace platform

class CComponent : public platform::kvc::PropertyHost,
                   public ISubcomponentsEditing,
                   public IPictureWrapper,
                   public IDataArrayWrapper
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
    void replaceImage(const platform::Image& image, bool saveRatio) override;
    // Gives a picture object a new image; with saveRatio (and not tiled) the
    // frame keeps its area and centre and takes the image's proportions. The
    // inverse is registered; the calling command names the step.
    void setForCQVPictureImage(const platform::Image& image, bool saveRatio) override;


    // ---- Text ---------------------------------------------------------------------------
    // While the object's text is being typed in (its in-place editor is open),
    // the alignment, colour and size keys answer the editor's typing
    // attributes and their setters send the commands to the editor through
    // the window, so the text system changes only the selection and keeps
    // its own undo.
    bool textIsBeingEdited() const;
    QVariant canChangeTextStyle() const;
    QVariant textAlignment() const;
    void setTextAlignment(const QVariant& value);
    QVariant vAlignment() const;
    void setVAlignment(const QVariant& value);
    QVariant textColor() const;
    void setTextColor(const QVariant& value);
    QVariant textFont() const;
    void setTextFont(const QVariant& value);
    QVariant textFontSize() const;
    void setTextFontSize(const QVariant& value);
    QVariant textIncreseFontSize() const;
    void setTextIncreseFontSize(const QVariant& ignored);
    QVariant textDecreseFontSize() const;
    void setTextDecreseFontSize(const QVariant& ignored);
    QVariant textBetweenCharecter() const;
    void setTextBetweenCharecter(const QVariant& value);
    QVariant textBetweenLine() const;
    void setTextBetweenLine(const QVariant& value);
    QVariant textBeforeParagraph() const;
    void setTextBeforeParagraph(const QVariant& value);
    QVariant textAfterParagraph() const;
    void setTextAfterParagraph(const QVariant& value);
    QVariant textInsetMargin() const;
    void setTextInsetMargin(const QVariant& value);
    QVariant textListType() const;
    void setTextListType(const QVariant& value);
    QVariant textStyleAction() const; // textBold, textItalic, textOutline, textUnderline
    void setTextBold(const QVariant& ignored);
    void setTextItalic(const QVariant& ignored);
    void setTextOutline(const QVariant& ignored);
    void setTextUnderline(const QVariant& ignored);
    void setTextTightenKerning(const QVariant& ignored);
    void setTextLoosenKerning(const QVariant& ignored);
    void setTextBaseline(const QVariant& value);
    void setTextChangeBaseline(const QVariant& step);
    QVariant textHyphenation() const;
    void setTextHyphenation(const QVariant& value);
    QVariant textHasWrap() const;
    void setTextHasWrap(const QVariant& value);
    QVariant textWrapType() const;
    void setTextWrapType(const QVariant& value);
    QVariant textWrapInset() const;
    void setTextWrapInset(const QVariant& value);
    QVariant canSetTextCapitalization() const;
    QVariant textCapitalization() const;
    void setTextCapitalization(const QVariant& value);
    QVariant compCapitalization() const;
    void setCompCapitalization(const QVariant& value);
    QVariant textUppercase() const;
    void setTextUppercase(const QVariant& value);
    QVariant textLowercase() const;
    void setTextLowercase(const QVariant& value);
    QVariant textCapitalize() const;
    void setTextCapitalize(const QVariant& value);

    // Changes the size of all text by the step, as one undo step.
    void changeFontSize(double step);
    // Makes a text change the caller has already made undoable.
    void setTextAttributedString(const platform::text::TextStorage& newText,
                                 const platform::text::TextStorage& oldText);
    // Edits of the chain storage of a linked text frame; other objects
    // ignore them.
    void insertAttributedString(const platform::text::TextStorage& text, int index);
    void deleteCharactersInRange(const platform::text::TextRange& range);
    // Unlinks the frame at the index from the chain of the storage, and
    // links a frame into a chain; each registers the other as its inverse.
    void removeTextContainerAtIndex(int index, platform::text::TextStorage* storage);
    void insertTextContainer(CCTextExtContainer* container, platform::text::TextStorage* storage,
                             int index);

    // ---- Barcodes -----------------------------------------------------------------------
    CQVBarCode* isBarcode() const;
    QVariant barcodeType() const;
    void setBarcodeType(const QVariant& value);
    QVariant barcodeInputType() const;
    void setBarcodeInputType(const QVariant& value);
    QVariant isBarcodeFromFile() const;
    QVariant isBarcodeFromFileSavedInOldVersion() const;
    QVariant barcodeDataArrayOptions() const;
    void setBarcodeDataArrayOptions(const QVariant& value);
    QVariant barcodeDataArrayFileName() const;
    QVariant barcodeDataArrayFileColumn() const;
    QVariant barcodeData() const;
    void setBarcodeData(const QVariant& value);
    // Sets the value and answers whether it was taken; a value the
    // symbology or its text encoding refuses leaves the barcode as it was
    // and gives the reason.
    bool changeBarcodeData(const QVariant& value, QString* refusal);
    // Why the barcode could not hold the text (empty when it can): cheap
    // enough for every keystroke.
    QString barcodeDataRefusal(const QVariant& value) const;
    QVariant barcodeDataArray() const;
    void setBarcodeDataArray(const QVariant& value);
    QVariant barcodeDataArrayQty() const;
    // Null unless the barcode reads from a file; else one map per value the
    // symbology cannot take ("strN" its 1-based row, "error" the reason), or
    // null when all are fine.
    QVariant validateBarcodeDataArray(const QStringList& values) const override;
    QVariant barcodeHaveChecksum() const;
    void setBarcodeHaveChecksum(const QVariant& value);
    QVariant barcodeCanChangeHaveChecksum() const;
    QVariant barcodeHaveBearerBar() const;
    void setBarcodeHaveBearerBar(const QVariant& value);
    QVariant barcodeCanChangeHaveBearerBar() const;
    QVariant barcodeHaveHumanReadableText() const;
    void setBarcodeHaveHumanReadableText(const QVariant& value);
    QVariant barcodeCanChangeHaveHumanReadableText() const;
    // Why the barcode's current value draws no symbol (so prints and exports
    // blank); an empty string when it draws.
    QVariant barcodeOutputProblem() const;
    QVariant barcodeConstrainStandard() const;
    void setBarcodeConstrainStandard(const QVariant& value);
    QVariant barcodeScale() const;
    void setBarcodeScale(const QVariant& value);
    QVariant barcodeCounterStart() const;
    void setBarcodeCounterStart(const QVariant& value);
    QVariant barcodeCounterIncrement() const;
    void setBarcodeCounterIncrement(const QVariant& value);
    QVariant barcodeCounterQtyDigits() const;
    void setBarcodeCounterQtyDigits(const QVariant& value);
    QVariant barcodeCanChangeQtyDigits() const;
    // The merge person's contact information for a barcode: a barcode that
    // is not Code 128 can take it when the document has some.
    QVariant canIncludePersonalInfo() const;
    QVariant includePersonalInfo() const;
    void setIncludePersonalInfo(const QVariant& ignored);
    // The contact information of the document's merge person as text, none
    // when it has none; the product document registers it at start-up.
    using PersonInformationSource = std::function<std::optional<QString>(const CCDocument*)>;
    static void setPersonInformationSource(PersonInformationSource source);

    // ---- Per-card fields ----------------------------------------------------------------
    CQVCounterField* isCounter() const;
    CQVFileField* fileField() const;
    bool isFileField() const override;
    CQVPhotosTitleField* isPhotosTitle() const;
    CQViPhotoTitleField* isiPhotoTitle() const;
    CQVApertureTitleField* isApertureTitle() const;
    QVariant counterStart() const;
    void setCounterStart(const QVariant& value);
    QVariant counterIncrement() const;
    void setCounterIncrement(const QVariant& value);
    QVariant counterQtyDigits() const;
    void setCounterQtyDigits(const QVariant& value);
    QVariant fileFieldOptions() const;
    void setFileFieldOptions(const QVariant& value);
    QVariant fileFieldFilename() const;
    QVariant fileFieldColumn() const;
    QVariant fileFieldDataArray() const;
    void setFileFieldDataArray(const QVariant& value);
    QVariant fileFieldDataArrayQty() const;
    QVariant photosTitleDataArray() const;
    void setPhotosTitleDataArray(const QVariant& value);
    QVariant iPhotoTitleDataArray() const;
    void setIPhotoTitleDataArray(const QVariant& value);
    QVariant apertureTitleDataArray() const;
    void setApertureTitleDataArray(const QVariant& value);
    // The title table of the inspector: the first title list that applies
    // (Photos, iPhoto, Aperture); no rows for other objects.
    int numberOfTitleRows() const;
    QVariant titleAtRow(int row) const;
    // The records of a data file for a per-card list. None, with the reason,
    // when the file cannot be read, decoded or cut (so that no empty list
    // replaces a good one); an empty file gives an empty list. The message
    // also tells of records that lack the column (they stay in the list).
    static std::optional<QStringList> readDataList(const QVOpenFileDataOptions& options,
                                                   QString* message);

    // Tile size shown for a stored tile scale, and back.
    static double tileFromScale(double scale);
    static double scaleFromTile(double tile);

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;
    static void addBaseKeys(platform::kvc::PropertyTable& table);
    static void addTextKeys(platform::kvc::PropertyTable& table);
    static void addBarcodeKeys(platform::kvc::PropertyTable& table);
    static void addFieldKeys(platform::kvc::PropertyTable& table);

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
    std::optional<platform::text::TextAttributes> editorTypingAttributes() const;
    void styleToggle(const char* actionName, const std::function<void()>& toggle);
    void kerning(bool tighten);
    void barcodeFlag(const char* key, const char* actionName, const QVariant& value,
                     const std::function<void(bool)>& modelCall);
    void titleList(const char* key, const char* actionName, const QVariant& value);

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
