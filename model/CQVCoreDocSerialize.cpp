// The top level of the document file and the copies of sides, both made
// through the keyed archive.

#include "drawing/CDDArchive.h"
#include "foundation/MeasurementUnits.h"
#include "foundation/SheetGrid.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVLayoutGuideline.h"
#include "model/CQVReadReport.h"
#include "model/IDocumentMember.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

QString ccString(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(key));
}

// The first version that keeps the turn of every page in the page itself;
// older files turn all pages by one "Horizontal" at the root.
constexpr int kVersionWithPageHorizontal = 439;

// Whether kept records are made again beside the kept ones and compared
// (the test runs): a record that differs from the one made anew means an
// object changed without taking a new number, and its edit would be lost.
bool verifyKeptRecords()
{
    static const bool verify = qEnvironmentVariableIsSet("PLENWICK_VERIFY_KEPT_RECORDS");
    return verify;
}

// Only records whose package files are files on disk are kept: bytes made
// for a record are the picture's data encoded once for that save.
bool refersToFilesOnly(const QVariantList& packageContent)
{
    return std::all_of(packageContent.begin(), packageContent.end(), [](const QVariant& entry) {
        return !entry.toMap().contains(QStringLiteral("data"));
    });
}

void writeGuidelines(const CDDArchive& sideArchive, const CQVCoreDoc::GuidelineList& guidelines)
{
    sideArchive.BeginArrayData();
    for (CQVLayoutGuideline* guideline : guidelines) {
        const CDDArchive child(&sideArchive, nullptr, nullptr);
        guideline->Serialize(child, nullptr);
        sideArchive.SetData(nullptr, child);
    }
    sideArchive.EndArrayData("Layout Guidelines");
}

void readGuidelines(const CDDArchive& holder, CQVCoreDoc::GuidelineList& guidelines)
{
    const int count = holder.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&holder, i);
        CQVLayoutGuideline::SerializeFromArchive(element, &guidelines);
    }
}

QString sideName(int index, bool master)
{
    return (master ? QStringLiteral("master page %1") : QStringLiteral("page %1")).arg(index + 1);
}

// What the report took in since `from`, put down to a place of the file.
void attribute(const CQVReadReport& report, qsizetype from, const QString& where,
               QStringList& failures)
{
    const QStringList& problems = report.problems();
    for (qsizetype p = from; p < problems.size(); ++p)
        failures.append(QStringLiteral("%1: %2").arg(where, problems[p]));
}

// A card no printer and no PDF page can hold. Sizes outside are brought in
// and reported, so that a damaged file does not open as a card of 0 by 0 or
// one no output can take.
constexpr double kMinCardSize = 1.0;
constexpr double kMaxCardSize = 14400.0;

void clampCardSize(const char* key, double* size)
{
    if (*size > 0.0 && *size <= kMaxCardSize)
        return;
    const double clamped = std::clamp(*size, kMinCardSize, kMaxCardSize);
    CQVReadReport::note(QStringLiteral("The card size \"%1\" of %2 points is out of range; "
                                       "it becomes %3 points")
                            .arg(QString::fromLatin1(key))
                            .arg(*size)
                            .arg(clamped));
    *size = clamped;
}

} // namespace

// ---- The document ----------------------------------------------------------------

void CQVCoreDoc::setRecordReuseContext(std::optional<std::uint64_t> context)
{
    mRecordReuseContext = context;
}

void CQVCoreDoc::writeObject(const CDDArchive& parent, const char* key,
                             CQVComponent* object) const
{
    const std::optional<std::uint64_t> generation =
        mKeepingRecords ? object->recordGeneration() : std::nullopt;
    if (generation) {
        const auto kept = mKeptRecords.find(object);
        if (kept != mKeptRecords.end() && kept->second.generation == *generation) {
            KeptRecord& record = kept->second;
            if (verifyKeptRecords()) {
                const CDDArchive fresh(&parent, object, nullptr);
                if (fresh.dictionary() != record.dictionary ||
                    fresh.packageContent() != record.packageContent)
                    qFatal("The kept record of an object of class %d no longer matches the "
                           "object: it changed without taking a new number.",
                           object->getClassID());
            }
            parent.SetData(key, record.dictionary, record.packageContent);
            record.save = mKeptRecordsSave;
            return;
        }
    }
    const CDDArchive child(&parent, object, nullptr);
    // A record made while the object changed is not kept.
    if (generation && object->recordGeneration() == generation &&
        refersToFilesOnly(child.packageContent()))
        mKeptRecords.insert_or_assign(object, KeptRecord{*generation, mKeptRecordsSave,
                                                         child.dictionary(),
                                                         child.packageContent()});
    parent.SetData(key, child);
}

void CQVCoreDoc::writeLayer(const CDDArchive& sideArchive, const char* key,
                            const ComponentList& layer) const
{
    sideArchive.BeginArrayData();
    for (CQVComponent* component : layer)
        writeObject(sideArchive, nullptr, component);
    sideArchive.EndArrayData(key);
}

bool CQVCoreDoc::Serialize(const CDDArchive& archive)
{
    if (archive.IsStoring()) {
        // Other writes (copies, exports, explicit saves) leave the kept
        // records alone.
        mKeepingRecords =
            mRecordReuseContext && archive.GetPackageType() == packageTypePackage;
        if (mKeepingRecords) {
            if (mKeptRecordsContext != mRecordReuseContext)
                mKeptRecords.clear();
            mKeptRecordsContext = mRecordReuseContext;
            ++mKeptRecordsSave;
        }
        archive.SetDocumentType(mDocumentType);
        archive.SetData("Card Width", mdLabelSizeX);
        archive.SetData("Card Height", mdLabelSizeY);
        archive.SetData("Paper Color", mPaperColor);
        archive.SetData("Units", mUnits);

        const CDDArchive layout(&archive, nullptr, nullptr);
        layout.SetData("Manufacturer", mManufacturer);
        layout.SetData("ID", mID);
        layout.SetData("Description", mDescription);
        layout.SetData("Category", mCategory);
        layout.SetData("PageSize", mPageSize);
        layout.SetData("Background File", mBackgroundFile);
        layout.SetData("Columns", mColumns);
        layout.SetData("Rows", mRows);
        // Sizes a layout does not have are left out rather than written as 0.
        const std::pair<const char*, double> sizes[] = {{"Page Width", mdPageWidth},
                                                        {"Page Height", mdPageHeight},
                                                        {"CornerRadius", mdCornerRadius},
                                                        {"TopMargin", mdTopMargin},
                                                        {"LeftMargin", mdLeftMargin},
                                                        {"HSpace", mdHSpace},
                                                        {"VSpace", mdVSpace},
                                                        {"InnerDiameterLarge", mdInnerDiameter},
                                                        {"OuterDiameter", mdOuterDiameter}};
        for (const auto& [key, value] : sizes) {
            if (value > 0.0)
                layout.SetData(key, value);
        }
        layout.SetData("Is Ellipse", mbIsEllipse);

        CDDArchive folds(&archive, nullptr, nullptr);
        if (!mFoldLines.empty()) {
            folds.BeginArrayData();
            for (const _foldLine& line : mFoldLines) {
                const CDDArchive element(&folds, nullptr, nullptr);
                element.SetData("PredefFoldX1", line.x1);
                element.SetData("PredefFoldY1", line.y1);
                element.SetData("PredefFoldX2", line.x2);
                element.SetData("PredefFoldY2", line.y2);
                folds.SetData(nullptr, element);
            }
            folds.EndArrayData("FoldLineLeft");
        }
        archive.SetData("key_FoldLinesArray", folds);

        if (mbAutoLayout)
            layout.SetData("AutoLayout", true);
        // Documents made from a custom layout are stored the same way.
        archive.SetData("Predefined Layout", layout);

        writeObject(archive, "Default Settings", &mDefBox);
        writeObject(archive, "Default Settings Text", &mDefText);

        archive.BeginArrayData();
        for (int i = 0; i < int(mMasterPages.size()); ++i)
            writeSide(archive, i, true);
        archive.EndArrayData("Document Master Pages");
        archive.BeginArrayData();
        for (int i = 0; i < int(mPages.size()); ++i)
            writeSide(archive, i, false);
        archive.EndArrayData("Document Contents");
        // The records of objects this save did not write go: the objects
        // were removed, or changed into kinds that keep none.
        if (mKeepingRecords)
            std::erase_if(mKeptRecords, [this](const auto& kept) {
                return kept.second.save != mKeptRecordsSave;
            });
        mKeepingRecords = false;
        return true;
    }

    mReadFailures.clear();
    // The factory tells this report what it cannot read; the document adds
    // where each record was and hands the lines on to the caller's report.
    const bool complete = readDocument(archive);
    for (const QString& failure : std::as_const(mReadFailures))
        CQVReadReport::note(failure);
    return complete;
}

bool CQVCoreDoc::readDocument(const CDDArchive& archive)
{
    // Not const: the factory adds to it while it is in effect.
    CQVReadReport report;
    archive.GetDocumentType(&mDocumentType);
    archive.GetData("Card Width", &mdLabelSizeX);
    archive.GetData("Card Height", &mdLabelSizeY);
    clampCardSize("Card Width", &mdLabelSizeX);
    clampCardSize("Card Height", &mdLabelSizeY);
    CDDColor paper = mPaperColor;
    if (archive.GetData("Paper Color", paper))
        setColor(paper);
    archive.GetData("Units", &mUnits);
    // A number that names no unit would index the conversion tables.
    if (mUnits < 0 || mUnits >= kCardUnitsCount)
        mUnits = cardUnitsInches;

    CDDArchive predefined(&archive, nullptr, nullptr);
    mbPredefinedLayout = archive.GetData("Predefined Layout", predefined);
    CDDArchive custom(&archive, nullptr, nullptr);
    mbCustomLayout = archive.GetData("Custom Layout", custom);
    bool foldLine = false;
    // A layout whose grid no sheet holds is dropped there, and the document
    // reads on as one without a layout.
    if (mbPredefinedLayout || mbCustomLayout)
        readLayout(mbCustomLayout ? custom : predefined, &foldLine);
    if (!mbPredefinedLayout && !mbCustomLayout) {
        // Files of older versions carry no layout: the document keeps its
        // card and is placed on the sheet automatically.
        mID = CDDString(ccString("No Name"));
        mDescription = CDDString(ccString("Created by older version"));
        mManufacturer = CDDString(ccString("Custom Layout"));
        mbAutoLayout = true;
    }

    CDDArchive box(&archive, nullptr, nullptr);
    if (archive.GetData("Default Settings", box))
        mDefBox.Serialize(box, nullptr);
    CDDArchive text(&archive, nullptr, nullptr);
    if (archive.GetData("Default Settings Text", text))
        mDefText.Serialize(text, nullptr);
    attribute(report, 0, QStringLiteral("document"), mReadFailures);

    CDDArchive masters(&archive, nullptr, nullptr);
    if (archive.GetData("Document Master Pages", masters)) {
        // The pages are replaced below; until then none may point at a
        // master page that is gone.
        for (qvSide* page : mPages)
            page->mMasterPage = nullptr;
        destroySides(mMasterPages);
        const int count = masters.countObjectsInArray();
        for (int i = 0; i < count; ++i) {
            mMasterPages.push_back(new qvSide(nullptr));
            const CDDArchive element(&masters, i);
            readSide(element, i, true, false, false, report);
        }
    }

    const bool legacyHorizontal = archive.GetBundleVersion() < kVersionWithPageHorizontal;
    bool rootHorizontal = false;
    if (legacyHorizontal)
        archive.GetData("Horizontal", &rootHorizontal);

    std::vector<CDDArchive> pageArchives;
    CDDArchive contents(&archive, nullptr, nullptr);
    if (archive.GetData("Document Contents", contents)) {
        const int count = contents.countObjectsInArray();
        pageArchives.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            pageArchives.emplace_back(&contents, i);
    } else {
        // Older files: a front and a back side. A back side without a front
        // side is still the back: the front is an empty page before it.
        CDDArchive front(&archive, nullptr, nullptr);
        CDDArchive back(&archive, nullptr, nullptr);
        const bool hasFront = archive.GetData("Front Side", front);
        const bool hasBack = archive.GetData("Back Side", back);
        if (hasFront || hasBack)
            pageArchives.push_back(front);
        if (hasBack)
            pageArchives.push_back(back);
    }
    destroySides(mPages);
    for (int i = 0; i < int(pageArchives.size()); ++i) {
        mPages.push_back(new qvSide(nullptr));
        readSide(pageArchives[size_t(i)], i, false, legacyHorizontal, rootHorizontal, report);
    }
    // Every caller works on page 0: a file without pages opens with the
    // pages a new document of this kind has.
    if (mPages.empty()) {
        for (int i = 0; i < newDocumentPageCount(); ++i)
            mPages.push_back(new qvSide(nullptr));
    }

    const qsizetype beforeFolds = report.problems().size();
    readFoldLines(archive, foldLine);
    attribute(report, beforeFolds, QStringLiteral("fold lines"), mReadFailures);
    return mReadFailures.isEmpty();
}

void CQVCoreDoc::readLayout(const CDDArchive& layout, bool* foldLine)
{
    const std::pair<const char*, CDDString*> strings[] = {
        {"Manufacturer", &mManufacturer}, {"ID", &mID},
        {"Description", &mDescription},   {"Category", &mCategory},
        {"PageSize", &mPageSize},         {"Background File", &mBackgroundFile}};
    for (const auto& [key, field] : strings) {
        *field = CDDString();
        layout.GetData(key, *field);
    }
    layout.GetData("Columns", &mColumns);
    layout.GetData("Rows", &mRows);
    const std::pair<const char*, double*> sizes[] = {{"Page Width", &mdPageWidth},
                                                     {"Page Height", &mdPageHeight},
                                                     {"Printable Card Size X", &mdPrintableSizeX},
                                                     {"Printable Card Size Y", &mdPrintableSizeY},
                                                     {"CornerRadius", &mdCornerRadius},
                                                     {"TopMargin", &mdTopMargin},
                                                     {"LeftMargin", &mdLeftMargin},
                                                     {"HSpace", &mdHSpace},
                                                     {"VSpace", &mdVSpace},
                                                     {"InnerDiameterLarge", &mdInnerDiameter},
                                                     {"OuterDiameter", &mdOuterDiameter}};
    for (const auto& [key, field] : sizes) {
        *field = 0.0;
        layout.GetData(key, field);
    }
    *foldLine = false;
    layout.GetData("FoldLine", foldLine);
    mbIsEllipse = false;
    layout.GetData("Is Ellipse", &mbIsEllipse);
    mbAutoLayout = false;
    layout.GetData("AutoLayout", &mbAutoLayout);

    // The paper of a named size is known to the layouts, not here; they
    // check the grid against it again before they keep the layout.
    const bool ownPaper = mPageSize.getData() == QLatin1String("Other");
    SheetGrid grid;
    grid.pageWidth = ownPaper ? mdPageWidth : 0.0;
    grid.pageHeight = ownPaper ? mdPageHeight : 0.0;
    grid.leftMargin = mdLeftMargin;
    grid.topMargin = mdTopMargin;
    grid.cardWidth = mdLabelSizeX;
    grid.cardHeight = mdLabelSizeY;
    grid.hSpace = mdHSpace;
    grid.vSpace = mdVSpace;
    grid.columns = mColumns;
    grid.rows = mRows;
    const QString problem = sheetGridProblem(grid);
    for (const double length : {mdPrintableSizeX, mdPrintableSizeY, mdCornerRadius,
                                mdInnerDiameter, mdOuterDiameter}) {
        if (problem.isEmpty() && !(std::isfinite(length) && std::abs(length) <= kMaxSheetLength)) {
            mdPrintableSizeX = mdPrintableSizeY = mdCornerRadius = mdInnerDiameter =
                mdOuterDiameter = 0.0;
            break;
        }
    }
    if (problem.isEmpty())
        return;
    CQVReadReport::note(QStringLiteral("The sheet layout \"%1\" is not used: %2; the card is "
                                       "placed on the sheet automatically")
                            .arg(mID.getData(), problem));
    // As a file of an older version without a layout, on the paper named.
    mColumns = 2;
    mRows = 4;
    for (double* length : {&mdPageWidth, &mdPageHeight, &mdPrintableSizeX, &mdPrintableSizeY,
                           &mdCornerRadius, &mdTopMargin, &mdLeftMargin, &mdHSpace, &mdVSpace,
                           &mdInnerDiameter, &mdOuterDiameter})
        *length = 0.0;
    if (ownPaper)
        mPageSize = CDDString();
    mbPredefinedLayout = mbCustomLayout = false;
    *foldLine = false;
}

void CQVCoreDoc::readFoldLines(const CDDArchive& archive, bool foldLine)
{
    // The file's fold lines replace the document's: reading a file again
    // into the same document (a revert) must not add them a second time.
    mFoldLines.clear();
    CDDArchive folds(&archive, nullptr, nullptr);
    if (archive.GetData("key_FoldLinesArray", folds)) {
        CDDArchive lines(&folds, nullptr, nullptr);
        if (folds.GetData("FoldLineLeft", lines)) {
            const int count = lines.countObjectsInArray();
            for (int i = 0; i < count; ++i) {
                const CDDArchive element(&lines, i);
                _foldLine line;
                element.GetData("PredefFoldX1", &line.x1);
                element.GetData("PredefFoldY1", &line.y1);
                element.GetData("PredefFoldX2", &line.x2);
                element.GetData("PredefFoldY2", &line.y2);
                if (line != _foldLine())
                    mFoldLines.push_back(line);
            }
        }
    }
    if (mFoldLines.empty() && foldLine) {
        const double w = mdLabelSizeX;
        const double h = mdLabelSizeY;
        if (w > h)
            mFoldLines.push_back({w / 2.0, 0.0, w / 2.0, h});
        else
            mFoldLines.push_back({0.0, h / 2.0, w, h / 2.0});
    }
}

// ---- Sides -------------------------------------------------------------------------

void CQVCoreDoc::writeSide(const CDDArchive& archive, int index, bool master) const
{
    const qvSide* side = master ? mMasterPages[size_t(index)] : mPages[size_t(index)];
    const CDDArchive sideArchive(&archive, nullptr, nullptr);
    if (!master) {
        sideArchive.SetData("Index Master Page", getMasterPageIndexForPage(unsigned(index)));
        sideArchive.SetData("Ignore Master Page", false);
    }
    sideArchive.SetData("Page Orientation", side->mOrientation);
    sideArchive.SetData("Horizontal", IsDocumnetRotatedOn90RelativeLabel(index, master));
    if (master) {
        sideArchive.SetData("Top Page Margin", side->mdMarginTop);
        sideArchive.SetData("Bottom Page Margin", side->mdMarginBottom);
        sideArchive.SetData("Left Page Margin", side->mdMarginLeft);
        sideArchive.SetData("Right Page Margin", side->mdMarginRight);
    }
    sideArchive.SetData("Note", side->mNote);
    sideArchive.SetData("Comment", side->mComment);
    writeLayer(sideArchive, "Components", side->mForeComponents);
    writeLayer(sideArchive, "Back Components", side->mBackComponents);
    if (!side->mGuidelines.empty())
        writeGuidelines(sideArchive, side->mGuidelines);
    archive.SetData(nullptr, sideArchive);
}

void CQVCoreDoc::readSide(const CDDArchive& sideArchive, int index, bool master,
                          bool legacyHorizontal, bool rootHorizontal, const CQVReadReport& report)
{
    qvSide* side = master ? mMasterPages[size_t(index)] : mPages[size_t(index)];
    const qsizetype before = report.problems().size();
    int orientation = 0;
    sideArchive.GetData("Page Orientation", &orientation);
    side->mOrientation = orientation;
    // The turn is applied over the stored orientation, so a file whose turn
    // disagrees with the orientation's parity ends with 0 or 1.
    if (!master && legacyHorizontal) {
        SetHorizontal(rootHorizontal, index, false);
    } else {
        bool horizontal = false;
        sideArchive.GetData("Horizontal", &horizontal);
        SetDocumentRotateOn90RelativeLabel(horizontal, index, master);
    }
    if (master) {
        side->mdMarginTop = 0.0;
        side->mdMarginBottom = 0.0;
        side->mdMarginLeft = 0.0;
        side->mdMarginRight = 0.0;
        sideArchive.GetData("Top Page Margin", &side->mdMarginTop);
        sideArchive.GetData("Bottom Page Margin", &side->mdMarginBottom);
        sideArchive.GetData("Left Page Margin", &side->mdMarginLeft);
        sideArchive.GetData("Right Page Margin", &side->mdMarginRight);
    } else {
        int masterIndex = -1;
        sideArchive.GetData("Index Master Page", &masterIndex);
        if (masterIndex >= 0 && masterIndex < int(mMasterPages.size()))
            side->mMasterPage = mMasterPages[size_t(masterIndex)];
        // Written for older versions; it means nothing any more.
        bool ignoreMasterPage = false;
        sideArchive.GetData("Ignore Master Page", &ignoreMasterPage);
    }
    side->mNote = CDDString();
    sideArchive.GetData("Note", side->mNote);
    side->mComment = CDDString();
    sideArchive.GetData("Comment", side->mComment);
    attribute(report, before, sideName(index, master), mReadFailures);
    readLayer(sideArchive, "Components", side->mForeComponents, index, master, report);
    readLayer(sideArchive, "Back Components", side->mBackComponents, index, master, report);
    tellContainingDocument(side->mBackComponents, this);
    tellContainingDocument(side->mForeComponents, this);
    const qsizetype beforeGuidelines = report.problems().size();
    CDDArchive guidelines(&sideArchive, nullptr, nullptr);
    if (sideArchive.GetData("Layout Guidelines", guidelines))
        readGuidelines(guidelines, side->mGuidelines);
    attribute(report, beforeGuidelines, sideName(index, master) + QStringLiteral(", guidelines"),
              mReadFailures);
}

void CQVCoreDoc::readLayer(const CDDArchive& sideArchive, const char* key, ComponentList& layer,
                           int index, bool master, const CQVReadReport& report)
{
    CDDArchive holder(&sideArchive, nullptr, nullptr);
    if (!sideArchive.GetData(key, holder))
        return;
    const int count = holder.countObjectsInArray();
    layer.reserve(layer.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&holder, i);
        // Whatever the factory reports while it reads this record (the
        // record itself, or a member of a group it holds) is put down to it.
        const qsizetype before = report.problems().size();
        CQVComponent::SerializeFromArchive(element, &layer, nullptr);
        const QStringList& problems = report.problems();
        for (qsizetype p = before; p < problems.size(); ++p) {
            const bool foreground = qstrcmp(key, "Components") == 0;
            mReadFailures.append(
                QStringLiteral("%1, %2, object %3 (\"%4\"): %5")
                    .arg(sideName(index, master), foreground ? QStringLiteral("foreground layer")
                                                             : QStringLiteral("background layer"))
                    .arg(i + 1)
                    .arg(element.GetValue("Class ID").toString(), problems[p]));
        }
    }
}

bool CQVCoreDoc::SerializeComponents(CDDArchive& archive, ComponentList* list)
{
    if (archive.IsStoring()) {
        if (!list || list->empty())
            return true;
        archive.BeginArrayData();
        for (CQVComponent* component : *list) {
            const CDDArchive child(&archive, component, list);
            archive.SetData(nullptr, child);
        }
        archive.EndArrayData("Components");
        return true;
    }
    // Objects read into no list would belong to nobody.
    if (!list)
        return false;
    CDDArchive holder(false, packageTypeFlat, CDDString());
    if (!archive.GetData("Components", holder))
        return true;
    bool complete = true;
    const int count = holder.countObjectsInArray();
    for (int i = 0; i < count; ++i) {
        const CDDArchive element(&holder, i);
        if (!CQVComponent::SerializeFromArchive(element, list, nullptr))
            complete = false;
    }
    return complete;
}

// ---- Side copies ---------------------------------------------------------------------

CQVCoreDoc::qvSide* CQVCoreDoc::qvSide::clone() const
{
    auto* copy = new qvSide(nullptr);
    CDDArchive back(nullptr, nullptr, nullptr);
    CDDArchive fore(nullptr, nullptr, nullptr);
    CDDArchive guidelines(nullptr, nullptr, nullptr);
    // Writing only reads the lists.
    SerializeComponents(back, const_cast<ComponentList*>(&mBackComponents));
    SerializeComponents(fore, const_cast<ComponentList*>(&mForeComponents));
    if (!mGuidelines.empty())
        writeGuidelines(guidelines, mGuidelines);

    back.SetStoring(false);
    fore.SetStoring(false);
    SerializeComponents(back, &copy->mBackComponents);
    SerializeComponents(fore, &copy->mForeComponents);
    CDDArchive holder(false, packageTypeFlat, CDDString());
    if (guidelines.GetData("Layout Guidelines", holder))
        readGuidelines(holder, copy->mGuidelines);

    copy->mOrientation = mOrientation;
    copy->mNote = mNote;
    copy->mComment = mComment;
    copy->mMasterPage = mMasterPage;
    return copy;
}
