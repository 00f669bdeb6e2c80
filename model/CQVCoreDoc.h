#pragma once

// The model-layer document: the card's size and paper, the layout it was
// made for, and its sides. A side (qvSide) is either a page (one face of the
// printed card) or a master page (a background that pages share). Every side
// holds two layers of page objects, drawn background first, and its layout
// guidelines.
//
// The document owns its sides and, through them, every page object and
// guideline. Objects that leave a side are not destroyed: they are parked in
// the document's keep-alive lists, so that undo can put them back, and are
// destroyed with the document. An object is in one layer of one side or in
// the keep-alive list, never in two places.
//
// Indices are zero-based. Many operations take a side index and a master
// flag, "the side (index, master)": the master page `index` when the flag is
// set and the index lies within the master pages; otherwise the page `index`
// when it lies within the pages; otherwise none. (A master index past the
// last master page therefore falls back to the page of that index.) The
// layer operations address a side strictly instead (getPage).
//
// Changes that the window shows are announced to the document's own
// observer (IDocumentObserver); without one the document only changes
// itself.

#include "drawing/CDDColor.h"
#include "drawing/CDDString.h"
#include "drawing/DocumentType.h"
#include "drawing/DrawingEnums.h"
#include "model/CQVDefComponentBox.h"
#include "model/CQVDefComponentText.h"
#include "text/ITextWrapDocument.h"

#include <QRectF>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDDArchive;
class CDDDrawer;
class CDDWrappingPath;
class CQVComponent;
class CQVLayoutGuideline;
class CQVReadReport;
class IDocumentObserver;

namespace platform::text {
class TextContainer;
}

// The side margins of a new side.
inline constexpr double MARGIN_TOP = 25.0;
inline constexpr double MARGIN_BOTTOM = 25.0;
inline constexpr double MARGIN_LEFT = 15.0;
inline constexpr double MARGIN_RIGHT = 15.0;

class CQVCoreDoc : public ITextWrapDocument
{
public:
    using ComponentList = std::vector<CQVComponent*>;
    using GuidelineList = std::vector<CQVLayoutGuideline*>;
    // The page-index type of the layer operations.
    using side = int;

    // One fold line of a folded card, in card coordinates (points).
    struct _foldLine
    {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        bool operator==(const _foldLine&) const = default;
    };

    // A page or a master page. It does not own what its lists hold: the
    // document parks the objects of a side it removes (clean) before it
    // destroys the side.
    class qvSide
    {
    public:
        // Empty lists, orientation 0, empty note and comment, the given
        // master page, margins 25/25/15/15.
        explicit qvSide(qvSide* master);
        ~qvSide();
        qvSide(const qvSide&) = delete;
        qvSide& operator=(const qvSide&) = delete;

        int getPageOrientation() const { return mOrientation; }
        void setPageOrientation(int orientation) { mOrientation = orientation; }
        const CDDString& getNote() const { return mNote; }
        void setNote(const CDDString& note) { mNote = note; }
        const CDDString& getComment() const { return mComment; }
        void setComment(const CDDString& comment) { mComment = comment; }

        // The margin shown at that edge when the side is shown with the
        // orientation (0 to 3): the stored margins are taken in the cycle
        // top, left, bottom, right, and edge p shows the one at p + o.
        double getMarginTop(int orientation) const;
        double getMarginBottom(int orientation) const;
        double getMarginLeft(int orientation) const;
        double getMarginRight(int orientation) const;

        // Parks every page object and guideline of the side in the
        // document's keep-alive lists; the side's lists stay as they are.
        void clean(CQVCoreDoc* doc) const;
        // A new side with copies of the objects and guidelines (made from
        // their stored form, so with new identities and without what a kind
        // does not store), the orientation, note, comment and master page;
        // the margins are the side defaults. The caller owns the side and
        // the objects on it.
        qvSide* clone() const;

        ComponentList mBackComponents;
        ComponentList mForeComponents;
        GuidelineList mGuidelines;
        // Quarter turns against the layout's card; only the parity sets the
        // size: an even value means the side is turned (width and height of
        // the card exchanged).
        int mOrientation = 0;
        // A master page's name; a page's note.
        CDDString mNote;
        CDDString mComment;
        // Not owned; always null on master pages.
        qvSide* mMasterPage = nullptr;
        double mdMarginTop = MARGIN_TOP;
        double mdMarginBottom = MARGIN_BOTTOM;
        double mdMarginLeft = MARGIN_LEFT;
        double mdMarginRight = MARGIN_RIGHT;

    private:
        friend class CQVCoreDoc;
        // Edges numbered top 0, left 1, bottom 2, right 3.
        double marginShown(int edge, int orientation) const;
    };

    // A card of 252 by 144 points on white paper, one page.
    CQVCoreDoc();
    // Destroys every side, then every page object and guideline the
    // document holds, each once.
    ~CQVCoreDoc() override;
    CQVCoreDoc(const CQVCoreDoc&) = delete;
    CQVCoreDoc& operator=(const CQVCoreDoc&) = delete;

    // The observer of the window that shows the document; not owned.
    void setObserver(IDocumentObserver* observer) { mObserver = observer; }
    IDocumentObserver* getObserver() const { return mObserver; }

    // ---- Hooks of card shapes and document kinds -----------------------------
    virtual CDDString GetID() const { return mID; }
    virtual void SetID(const CDDString& id) { mID = id; }
    // Card shapes with indents and skew are not made by this document: the
    // getters answer 0 and the setters ignore the value.
    virtual double GetLeftIndent() const { return 0.0; }
    virtual void SetLeftIndent(double) {}
    virtual double GetLeftHeightIndent() const { return 0.0; }
    virtual void SetLeftHeightIndent(double) {}
    virtual double GetRightIndent() const { return 0.0; }
    virtual void SetRightIndent(double) {}
    virtual double GetRightHeightIndent() const { return 0.0; }
    virtual void SetRightHeightIndent(double) {}
    virtual double GetSkewHeight() const { return 0.0; }
    virtual void SetSkewHeight(double) {}
    virtual double GetSkewLength() const { return 0.0; }
    virtual void SetSkewLength(double) {}

    // ---- Guidelines (lock state) ---------------------------------------------
    virtual void lockLayoutGuidelines();
    virtual void unlockLayoutGuidelines();
    // The lock state of the first guideline, looking at the pages in order
    // and then at the master pages; false when there is none.
    virtual bool isLockLayoutGuidelines() const;
    // The guidelines on all pages, or on all master pages.
    virtual int layoutGuidelinesCount(bool master) const;

    // ---- Storing ---------------------------------------------------------------
    // Writes the whole document into the root of the archive, or reads it
    // back, as the archive's storing flag says. Reading replaces the pages,
    // the master pages when the file has them, and the fold lines; a file
    // without pages gives the pages a new document of this kind has.
    // Answers false only for a read that skipped object records
    // (getReadFailures says which); the rest of the document is read.
    virtual bool Serialize(const CDDArchive& archive);
    // While a context is set, a package save writes the record it made last
    // time, with the same context, of every object that did not change since
    // (see CQVComponent::recordGeneration) again as it was, instead of
    // making it anew. The context stands for all outside the objects that
    // their records depend on; the caller gives another one whenever any of
    // that may have changed. Without a context every record is made anew.
    void setRecordReuseContext(std::optional<std::uint64_t> context);
    virtual double getPrintableSizeX() const { return mdPrintableSizeX; }
    virtual double getPrintableSizeY() const { return mdPrintableSizeY; }

    // Draws the objects in order, as for output.
    virtual void DrawComponents(const ComponentList& list, CDDDrawer* drawer, bool) const;
    // The title and author given to smart fields. The setters are hooks that
    // this document ignores.
    virtual void setDocumentName(const CDDString*) {}
    virtual CDDString getDocumentAuthor() const { return mDocumentAuthor; }
    virtual void setDocumentAuthor(const CDDString*) {}
    virtual CDDString getDocumentName() const { return mDocumentName; }
    // The document's own wrap outlines for an area: none in this document.
    // The wrap query starts from them.
    virtual std::vector<CDDWrappingPath*>
    GetPathsForTextWrap(const CDDDrawer* drawer, const QRectF& area, bool, textWrap mode) const;
    // Drawn before a side; nothing in this document.
    virtual void DrawBackground(CDDDrawer*) const {}
    virtual bool isFIMBarcodeAllow() const { return false; }

    // ---- Properties ------------------------------------------------------------
    documentType getDocumentType() const { return mDocumentType; }
    // Announces "documentType".
    void setDocumentType(documentType type);
    const CDDColor& getPaperColor() const { return mPaperColor; }
    // The paper is always opaque: the colour's alpha becomes 1.
    void setColor(const CDDColor& color);
    int getUnits() const { return mUnits; }
    void setUnits(int units) { mUnits = units; }
    bool isPredefinedLayout() const { return mbPredefinedLayout; }
    bool isCustomLayout() const { return mbCustomLayout; }

    // Margins of new master pages and of pages without a master page.
    double getDefaultMarginTop() const { return mdDefaultMarginTop; }
    double getDefaultMarginBottom() const { return mdDefaultMarginBottom; }
    double getDefaultMarginLeft() const { return mdDefaultMarginLeft; }
    double getDefaultMarginRight() const { return mdDefaultMarginRight; }
    void setDefaultMargins(double top, double bottom, double left, double right);

    CQVDefComponentBox& getDefBox() { return mDefBox; }
    const CQVDefComponentBox& getDefBox() const { return mDefBox; }
    CQVDefComponentText& getDefText() { return mDefText; }
    const CQVDefComponentText& getDefText() const { return mDefText; }

    // The layout the document was made for, as the document classes copy
    // it in from the chosen layout; the model only keeps and stores it.
    const CDDString& getManufacturer() const { return mManufacturer; }
    void setManufacturer(const CDDString& value) { mManufacturer = value; }
    const CDDString& getCategory() const { return mCategory; }
    void setCategory(const CDDString& value) { mCategory = value; }
    const CDDString& getPageSize() const { return mPageSize; }
    void setPageSize(const CDDString& value) { mPageSize = value; }
    const CDDString& getDescription() const { return mDescription; }
    void setDescription(const CDDString& value) { mDescription = value; }
    const CDDString& getBackgroundFile() const { return mBackgroundFile; }
    void setBackgroundFile(const CDDString& value) { mBackgroundFile = value; }
    double getPageWidth() const { return mdPageWidth; }
    void setPageWidth(double value) { mdPageWidth = value; }
    double getPageHeight() const { return mdPageHeight; }
    void setPageHeight(double value) { mdPageHeight = value; }
    int getColumns() const { return mColumns; }
    void setColumns(int value) { mColumns = value; }
    int getRows() const { return mRows; }
    void setRows(int value) { mRows = value; }
    double getCornerRadius() const { return mdCornerRadius; }
    void setCornerRadius(double value) { mdCornerRadius = value; }
    double getInnerDiameter() const { return mdInnerDiameter; }
    void setInnerDiameter(double value) { mdInnerDiameter = value; }
    double getOuterDiameter() const { return mdOuterDiameter; }
    void setOuterDiameter(double value) { mdOuterDiameter = value; }
    double getTopMargin() const { return mdTopMargin; }
    void setTopMargin(double value) { mdTopMargin = value; }
    double getLeftMargin() const { return mdLeftMargin; }
    void setLeftMargin(double value) { mdLeftMargin = value; }
    double getHSpace() const { return mdHSpace; }
    void setHSpace(double value) { mdHSpace = value; }
    double getVSpace() const { return mdVSpace; }
    void setVSpace(double value) { mdVSpace = value; }
    bool isAutoLayout() const { return mbAutoLayout; }
    void setAutoLayout(bool value) { mbAutoLayout = value; }
    bool isEllipse() const { return mbIsEllipse; }
    void setEllipse(bool value) { mbIsEllipse = value; }
    const std::vector<_foldLine>& getFoldLines() const { return mFoldLines; }
    void setFoldLines(const std::vector<_foldLine>& lines) { mFoldLines = lines; }

    // What the last read skipped: one line per object record that could not
    // be read (records of retired kinds, which are dropped on purpose, are
    // not listed). Empty after a complete read; cleared when a read starts.
    // The lines also go to the caller's CQVReadReport, when one is open.
    const QStringList& getReadFailures() const { return mReadFailures; }
    bool isReadPartial() const { return !mReadFailures.isEmpty(); }

    // ---- Sides -----------------------------------------------------------------
    int getSidesCount(bool master) const;
    // The page (or master page) at the index; null when out of range.
    qvSide* getPage(unsigned index, bool master) const;
    qvSide* getMasterPageForPage(unsigned page) const;
    bool doesPageHasMasterPage(int page) const;
    // -1 when the page has none or its master page is not in the list.
    int getMasterPageIndexForPage(unsigned page) const;
    // None for a negative or out-of-range master; nothing for a bad page.
    void setMasterPageForPage(int page, int master);

    // Creates a page whose master page is `masterIndex` (-1 none). Mode 1
    // inserts it after page `index` and answers index + 1; mode 2 appends it
    // and answers its index; mode 3 inserts it before page `index` and
    // answers index. -1, and no page, for another mode, a master index that
    // is neither -1 nor a master page, or an insertion point outside the
    // page list.
    int addPage(int mode, int index, int masterIndex);
    // Parks the page's objects and destroys it; 0, or -1 when there is no
    // such page.
    int removePage(int page);
    // The page is taken out and put back at `to` of the shortened list; -1
    // when either index is not a page.
    int movePageToBePage(int from, int to);
    // The page changes places with the one before (after) it; -1 when there
    // is none or the page does not exist.
    int movePageBackward(int page);
    int movePageForward(int page);

    // Inserts a master page at the index (appends it for an index outside
    // the list), with the default margins and named after its position;
    // answers its position.
    int addMasterPageAt(int index);
    // Appends a master page named after its position, with the side
    // margins, and makes it the page's master page when the page exists.
    int addMasterPageForPage(int page);
    // The pages that use it lose their master page; its objects are parked.
    void removeMasterPageAt(int index);

    // Page copies. The copies are made from the stored form of the objects.
    // Answers the index of the copy appended after the last page; -1 for a
    // bad index.
    int duplicatePage(int page);
    // The copy keeps the source's name and margins; -1 for a bad index.
    int duplicateMasterPage(int master);
    // Inserts a copy of a side (of this or another document) at the index;
    // with `detach`, or when the side's master page is not one of this
    // document's, the copy has no master page. -1 for no side or an index
    // outside 0 to the page count.
    int insertPageAtIndex(const qvSide* side, int index, bool detach);
    // A copy of the page, owned by the caller with its objects; null for a
    // bad index.
    qvSide* getCopyPage(unsigned page) const;

    // Writes the objects as the array "Components" (nothing for an empty
    // list), or reads the elements of "Components" through the class factory
    // and appends the objects to the list. False when any element gave no
    // object; the others are still read.
    static bool SerializeComponents(CDDArchive& archive, ComponentList* list);

    // ---- Card size and turn ------------------------------------------------------
    double GetLabelSizeX() const { return mdLabelSizeX; }
    double GetLabelSizeY() const { return mdLabelSizeY; }
    // Announces "currentPageSizeX" ("currentPageSizeY") and posts that the
    // window's bounds may change; nothing for an unchanged value.
    void SetLabelSizeX(const double& width);
    void SetLabelSizeY(const double& height);
    // True when the side has an even orientation (is turned), or when there
    // is no such side.
    bool IsDocumnetRotatedOn90RelativeLabel(int index, bool master) const;
    // Orientation 0 when turned, 1 when not (2 and 3 are lost); announces
    // "currentPageOrientation" and posts that the bounds may change. Nothing
    // when the turn is already so.
    void SetDocumentRotateOn90RelativeLabel(bool rotated, int index, bool master);
    // The side's size: the card's, exchanged when the side is turned.
    double getDocumentSizeX(int index, bool master) const;
    double getDocumentSizeY(int index, bool master) const;
    // Sets the card dimension that the side shows as its width (height); the
    // card size is shared, so every side changes.
    void setDocumentSizeX(double width, int index, bool master);
    void setDocumentSizeY(double height, int index, bool master);
    bool IsHorizontal(int index, bool master) const;
    void SetHorizontal(bool horizontal, int index, bool master);

    // The side's margins as shown: a master page its own, turned by its
    // orientation; a page its master page's (or, without one, the document
    // defaults), turned by the page's orientation; the default margin for a
    // page that does not exist.
    double getMarginTop(int index, bool master) const;
    double getMarginBottom(int index, bool master) const;
    double getMarginLeft(int index, bool master) const;
    double getMarginRight(int index, bool master) const;

    // ---- Keep-alive lists ----------------------------------------------------------
    // Park an object (once); take it off again (nothing when not parked).
    void autorelease(const CQVComponent* component);
    void autorelease(const CQVLayoutGuideline* guideline);
    void autoretain(const CQVComponent* component);
    void autoretain(const CQVLayoutGuideline* guideline);
    const std::vector<const CQVComponent*>& getKeptComponents() const { return mKeptComponents; }
    const std::vector<const CQVLayoutGuideline*>& getKeptGuidelines() const
    {
        return mKeptGuidelines;
    }

    // ---- Layers and stacking order ---------------------------------------------------
    // The layer list of getPage(index, master); a shared empty list when
    // there is no such side (never to be changed).
    const ComponentList& GetComponents(int index, bool background, bool master, int) const;
    ComponentList* GetComponentsPtr(int index, bool background, bool master, int) const;
    const ComponentList& GetMasterPageComponentsForPage(int page, bool background) const;
    ComponentList* GetMasterPageComponentsPtrForPage(int page, bool background) const;
    // Both layers of the page are empty; a page that does not exist is.
    bool isEmpty(side page) const;

    // Puts the object into the layer directly below `before` when that is in
    // the layer, else on top, and takes it off the keep-alive list; an
    // object already in the layer stays where it is. Then the smart values
    // are refreshed. Nothing at all when there is no such side.
    void AddObject(const CQVComponent* object, int index, bool background, bool master, int,
                   const CQVComponent* before);
    // Takes the object out of the layer and parks it; false when there is no
    // such side or the object is not in the layer.
    bool DeleteObject(const CQVComponent* object, int index, bool background, bool master, int);

    // Top, bottom, one step up, one step down; nothing when there is no such
    // side, the object is not in the layer or it is already there.
    void SendToFront(side page, bool background, CQVComponent* object, bool master);
    void SendToBack(side page, bool background, CQVComponent* object, bool master);
    void StepToFront(side page, bool background, CQVComponent* object, bool master);
    void StepToBack(side page, bool background, CQVComponent* object, bool master);
    // The object directly above; null when it is on top or not in the layer.
    CQVComponent* higherCompInZOrder(const CQVComponent* object, int index, bool background,
                                     bool master) const;
    // The highest object of the layer among the objects; null for none.
    CQVComponent* mostTopInZOrder(const ComponentList& objects, int index, bool background,
                                  bool master) const;

    // ---- Guidelines --------------------------------------------------------------------
    // The guidelines of the side (index, master); a shared empty list when
    // there is none.
    const GuidelineList& GetLayoutGuidelines(int index, bool master) const;
    GuidelineList* GetLayoutGuidelinesPtr(int page) const;
    GuidelineList* GetMasterLayoutGuidelinesPtr(int master) const;
    const GuidelineList& GetMasterLayoutGuidelinesByPage(int page) const;
    // Appends the guideline and takes it off the keep-alive list, announcing
    // "lockAllGuidelines"; nothing when there is no side or it is there.
    void AddLayoutGuideline(CQVLayoutGuideline* guideline, int index, bool master, int);
    // Takes the guideline out and parks it; "lockAllGuidelines" is announced
    // even when it was not on the side.
    void DeleteLayoutGuideline(const CQVLayoutGuideline* guideline, int index, bool master, int);

    // ---- Text wrap ---------------------------------------------------------------------
    // The wrap outlines that the text of the linked text frame owning the
    // container (the page object that is the container's ITextExtOwner)
    // must avoid within the line rectangle: the rectangle is moved by
    // (dx, dy) into page coordinates and turned by the angle about (cx, cy);
    // the outlines of the objects above the frame in the frame's own layer
    // whose bounds meet its bounding box (an edge alone does not), topmost
    // first; of type `mode`, or of every type but 3 for mode 5. The outlines
    // belong to their objects. Empty when no side holds the frame.
    std::vector<CDDWrappingPath*>
    GetIntersectPathForRect(const QRectF& rect, double dx, double dy, double cx, double cy,
                            double angle, const platform::text::TextContainer* container,
                            textWrap mode) const override;

    // ---- Merge driver and smart values -------------------------------------------------
    // The per-card fields (haveIterator) of the master pages, then the pages,
    // background layer first, groups dissolved into their members.
    void clearObjects();
    // `n` is the 1-based number of the card being printed.
    void setValueObjects(int n);
    void resetObjects();
    // Draws only the per-card fields of the page, background layer first.
    void DrawCounterComponents(int page, CDDDrawer* drawer);
    // Hands the smart fields of every master page and page their values:
    // the date, or the side's number and the page count; with
    // `placeholders` they show their placeholder tokens instead.
    void validateObjectsValue(bool placeholders) const;
    // Gives the smart fields of the page's master page the page's number;
    // nothing when the page does not exist or has no master page.
    void validateMasterPageObjectsValueForPage(int page) const;

protected:
    // The pages a new document of this kind has, for a file without any.
    virtual int newDocumentPageCount() const { return 1; }

    // The side (index, master) with the fallback from master to page.
    qvSide* sideFor(int index, bool master) const;
    // Edges numbered as qvSide numbers them.
    double sideMargin(int edge, int index, bool master) const;

    // Destroys every side after parking what it holds.
    void destroySides(std::vector<qvSide*>& sides);

    std::vector<qvSide*> mPages;
    std::vector<qvSide*> mMasterPages;
    std::vector<const CQVComponent*> mKeptComponents;
    std::vector<const CQVLayoutGuideline*> mKeptGuidelines;
    documentType mDocumentType = docTypeLabel;
    double mdLabelSizeX = 252.0;
    double mdLabelSizeY = 144.0;
    double mdPrintableSizeX = 0.0;
    double mdPrintableSizeY = 0.0;
    CDDColor mPaperColor{1.f, 1.f, 1.f, 1.f};
    bool mbPredefinedLayout = false;
    int mUnits = 0;
    CDDString mDocumentName;
    CDDString mDocumentAuthor;
    double mdDefaultMarginTop = MARGIN_TOP;
    double mdDefaultMarginBottom = MARGIN_BOTTOM;
    double mdDefaultMarginLeft = MARGIN_LEFT;
    double mdDefaultMarginRight = MARGIN_RIGHT;
    CQVDefComponentBox mDefBox;
    CQVDefComponentText mDefText;
    bool mbCustomLayout = false;
    CDDString mManufacturer;
    CDDString mCategory;
    CDDString mPageSize;
    CDDString mID;
    CDDString mDescription;
    CDDString mBackgroundFile;
    double mdPageWidth = 0.0;
    double mdPageHeight = 0.0;
    int mColumns = 2;
    int mRows = 4;
    double mdCornerRadius = 0.0;
    double mdInnerDiameter = 0.0;
    double mdOuterDiameter = 0.0;
    double mdTopMargin = 0.0;
    double mdLeftMargin = 0.0;
    double mdHSpace = 0.0;
    double mdVSpace = 0.0;
    bool mbAutoLayout = false;
    bool mbIsEllipse = false;
    std::vector<_foldLine> mFoldLines;

private:
    void willChangeValueForKey(const char* key) const;
    void didChangeValueForKey(const char* key) const;
    // "QVDocViewBoundsMayBeChanged" for the document's window, as soon as
    // possible.
    void postDocViewBoundsMayBeChanged() const;

    bool readDocument(const CDDArchive& archive);
    void writeSide(const CDDArchive& archive, int index, bool master) const;
    // Stores the object's record under the key (or appends it to the open
    // array), kept from the last save while the object is unchanged.
    void writeObject(const CDDArchive& parent, const char* key, CQVComponent* object) const;
    void writeLayer(const CDDArchive& sideArchive, const char* key,
                    const ComponentList& layer) const;
    void readSide(const CDDArchive& sideArchive, int index, bool master, bool legacyHorizontal,
                  bool rootHorizontal, const CQVReadReport& report);
    // Records whose reading the factory reports as failed are listed in
    // mReadFailures with their place.
    void readLayer(const CDDArchive& sideArchive, const char* key, ComponentList& layer, int index,
                   bool master, const CQVReadReport& report);
    void readLayout(const CDDArchive& layout, bool* foldLine);
    void readFoldLines(const CDDArchive& archive, bool foldLine);
    // The lock of every guideline, announced once as "lockAllGuidelines".
    void setLockOfAllGuidelines(bool locked);

    // Calls the operation on every per-card field, masters first.
    template <typename Operation> void forEachPerCardField(Operation operation);
    void giveSmartValues(const qvSide* side, int number, bool placeholders) const;

    IDocumentObserver* mObserver = nullptr;
    // Fast membership tests of the keep-alive lists, which grow for as long
    // as the document is open.
    std::unordered_set<const CQVComponent*> mKeptComponentSet;
    std::unordered_set<const CQVLayoutGuideline*> mKeptGuidelineSet;
    QStringList mReadFailures;

    // The records of the last package save made under the reuse context, by
    // object; a save keeps those of the objects it wrote and no others.
    struct KeptRecord
    {
        std::uint64_t generation = 0;
        std::uint64_t save = 0; // the last save that wrote it
        QVariantMap dictionary;
        QVariantList packageContent;
    };
    std::optional<std::uint64_t> mRecordReuseContext;
    mutable std::optional<std::uint64_t> mKeptRecordsContext;
    mutable std::unordered_map<const CQVComponent*, KeptRecord> mKeptRecords;
    mutable std::uint64_t mKeptRecordsSave = 0;
    mutable bool mKeepingRecords = false;
};
