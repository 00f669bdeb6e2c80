// Drops on the canvas delivered as Qt drag events: the operation proposed
// for each kind of data, the maker each case calls with its point and
// target, colours by object kind, where dropped objects go, contacts,
// hostile payloads, the drop-target highlight, and the data of an
// Option-drag of the selection read back with the real readers.

#include "canvas/tests/DropTestSupport.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "foundation/PictureHelpers.h"
#include "model/CQVComponentFactory.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/IPageObjectHost.h"
#include "objects/PageObjectKinds.h"
#include "platform/image/Image.h"
#include "platform/plist/PropertyList.h"

#include <QBuffer>
#include <QDrag>
#include <QImageWriter>
#include <poppler-qt6.h>

using namespace canvasdnd;
using namespace droptest;

namespace {

// Builds drag payloads, delivers them to a canvas in a test window and checks what the window's
// fake recorded: maker calls, property writes, inserted objects, people and error reports. Drags
// go in through enter and drop, while some tests call the rule functions or concludeDragOperation
// directly, the latter to get past a drag that would be refused. The last tests go the other way:
// a selection is turned into drag data, decoded by real readers and dropped on a second window.
// The fake's lists keep growing, so a test clears them before counting a new step.
QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The buffer writes straight into the byte array, so the encoded image is complete once save
// returns.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns a raw pointer that needs an owner: tests either wrap it in a unique_ptr or hand it to
// w.add. The drawn size is independent of the 8 by 8 bitmap.
CQVPicture* pictureAt(double x, double y, double w, double h)
{
    auto* picture = new CQVPicture(CDDPicture(platform::Image::fromBitmap(solid(8, 8, Qt::red))));
    picture->SetOrigin(x, y);
    picture->SetSize(w, h);
    return picture;
}

// The type decides how a dropped colour is applied: type 1 takes it as a fill, type 2 as a stroke.
CQVBoxField* shapeAt(double x, double y, double w, double h, int type = 1)
{
    auto* shape = new CQVBoxField(x, y, w, h, nullptr);
    shape->setType(compType(type));
    return shape;
}

// A kind that reports a shape type, for the type-driven colour rules.
class TypedKind : public docviewtest::BoxKind
{
public:
    explicit TypedKind(int type) : BoxKind(0, 0, 10, 10), mType(type) {}
    // The colour rules tell these objects apart by this number, so a plain box can stand for kinds
    // that would take more work to build.
    compType getType() const override { return compType(mType); }

private:
    int mType;
};

enum class Payload
{
    Colour,
    Files,
    PngImage,
    Text,
    Objects,
    DataRef,
    VCard,
    Unknown,
    WebURL,
};

// Makes new data on each call and gives it to the caller. DraggingInfo holds just a raw pointer to
// it, so the result must outlive the drag calls that use it.
std::unique_ptr<QMimeData> payload(Payload kind)
{
    auto data = std::make_unique<QMimeData>();
    switch (kind) {
    case Payload::Colour:
        data->setColorData(QColor(Qt::green));
        break;
    case Payload::Files:
        // The remote address sits between the two local files, so a filter that stopped at the
        // first unsuitable entry would lose the second file.
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
                       QUrl(QStringLiteral("ftp://example.org/b.png")),
                       QUrl::fromLocalFile(QStringLiteral("/tmp/c.jpg"))});
        break;
    case Payload::PngImage:
        data->setData(QStringLiteral("image/png"), png(solid(4, 4, Qt::blue)));
        break;
    case Payload::Text:
        data->setText(QStringLiteral("Hello"));
        break;
    case Payload::Objects:
        // Not a readable archive. The proposed operation depends on the offered type, and this
        // payload is used for nothing else.
        data->setData(kProductDocumentType, QByteArray("<plist/>"));
        break;
    case Payload::DataRef:
        data->setData(DataRefPasteBoardType, QByteArray("PREFIX_FILE/tmp/x.png"));
        break;
    case Payload::VCard:
        data->setData(kVCardType,
                      QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n"));
        break;
    case Payload::Unknown:
        data->setData(QStringLiteral("application/x-something"), QByteArray("x"));
        break;
    case Payload::WebURL:
        // The refused scheme comes first, so the reader has to pass over it to find the web
        // address.
        data->setUrls({QUrl(QStringLiteral("javascript:alert(1)")),
                       QUrl(QStringLiteral("https://example.org/p.png"))});
        break;
    }
    return data;
}

// The archive of the objects, as another canvas writes it.
QByteArray archiveOf(std::vector<CQVComponent*> objects)
{
    // The objects remain the caller's; tests pass pointers that a unique_ptr still owns.
    return CanvasPasteboardData::documentDataForComponents(objects);
}

// Writes one object into a dictionary, so that two objects can be compared by their stored values
// instead of by address.
QVariantMap reserialised(CQVComponent* object)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    std::vector<CQVComponent*> one{object};
    CQVCoreDoc::SerializeComponents(archive, &one);
    return archive.dictionary();
}

class CanvasDrop : public ::testing::Test
{
protected:
    // Archive records name their kind by class ID, so the kinds have to be registered before a
    // test reads one back.
    void SetUp() override
    {
        registerPageObjectKinds();
        CDDPictureArchiveCoder::install();
    }
};

} // namespace

// ---- The proposed operation ------------------------------------------------------------------

TEST_F(CanvasDrop, OperationFollowsTheOfferedTypesAndTheObjectUnderThePointer)
{
    std::unique_ptr<CQVPicture> picture(pictureAt(0, 0, 10, 10));
    std::unique_ptr<CQVBoxField> box(shapeAt(0, 0, 10, 10));
    struct Row
    {
        Payload payload;
        CQVComponent* hit;
        // The product and base rules are checked side by side. They differ for the vCard, which
        // the product accepts as Generic and the base rule refuses.
        DragOperation product;
        DragOperation base;
        CQVComponent* picked;
    };
    // A picture over a picture is a Move and picks it as the target; anywhere else it is a Copy
    // with no target. A colour needs an object under the pointer. A web address is refused here,
    // although concludeDragOperation handles one.
    const Row rows[] = {
        {Payload::Colour, box.get(), DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::Colour, nullptr, DragOperation::None, DragOperation::None, nullptr},
        {Payload::Files, nullptr, DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::PngImage, picture.get(), DragOperation::Move, DragOperation::Move, picture.get()},
        // A shape that cannot hold a picture is no target.
        {Payload::PngImage, box.get(), DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::PngImage, nullptr, DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::Text, picture.get(), DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::Objects, nullptr, DragOperation::Copy, DragOperation::Copy, nullptr},
        {Payload::DataRef, nullptr, DragOperation::Generic, DragOperation::Generic, nullptr},
        {Payload::VCard, nullptr, DragOperation::Generic, DragOperation::None, nullptr},
        {Payload::Unknown, picture.get(), DragOperation::None, DragOperation::None, nullptr},
        {Payload::WebURL, nullptr, DragOperation::None, DragOperation::None, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.payload));
        const auto data = payload(row.payload);
        CQVComponent* picked = nullptr;
        EXPECT_EQ(productDragOperationFor(data.get(), row.hit, &picked), row.product);
        // Checked before the base call, which is given the same variable.
        EXPECT_EQ(picked, row.picked);
        EXPECT_EQ(dragOperationFor(data.get(), row.hit, &picked), row.base);
    }
    // Null data is refused, and the out pointer may be null as well.
    EXPECT_EQ(dragOperationFor(nullptr, nullptr, nullptr), DragOperation::None);
}

TEST_F(CanvasDrop, CarriersAreFilteredToLocalFilesAndWebAddresses)
{
    const auto files = payload(Payload::Files);
    // The ftp address is dropped and the remaining paths keep their order.
    EXPECT_EQ(localFilePaths(files.get()),
              QStringList({QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/c.jpg")}));
    EXPECT_EQ(firstCarrier(files.get()), Carrier::FileNames);
    const auto web = payload(Payload::WebURL);
    EXPECT_EQ(webURL(web.get()), QUrl(QStringLiteral("https://example.org/p.png")));
    EXPECT_EQ(firstCarrier(web.get()), Carrier::URL);
    QMimeData other;
    other.setUrls({QUrl(QStringLiteral("ftp://example.org/x")),
                   QUrl(QStringLiteral("file:///etc/../tmp/x"))});
    // Neither address is http or https. A file address is not a web address either, so the result
    // is an invalid URL.
    EXPECT_FALSE(webURL(&other).isValid());
    QMimeData colourFirst;
    colourFirst.setColorData(QColor(Qt::red));
    colourFirst.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});
    // When one drag offers both a colour and files, the colour is the carrier used.
    EXPECT_EQ(firstCarrier(&colourFirst), Carrier::Color);
}

// ---- Each case and its maker ------------------------------------------------------------------

TEST_F(CanvasDrop, EachCaseCallsItsMakerAtTheDropPointWithItsTarget)
{
    DropWindow w;
    // Covers x 20 to 60 and y 20 to 50, and the shape below x 120 to 160. Of the drop points in
    // the table, (30, 30) and (130, 30) hit them, while (100, 100) and (70, 90) fall on empty
    // page.
    CQVPicture* picture = w.add(pictureAt(20, 20, 40, 30));
    auto* filled = w.add(new CQVFilledBasicShape(120, 20, 40, 30, nullptr));
    filled->SetFilled(true);
    filled->SetFillingType(fillTypeImage);
    filled->SetFillingPicture(
        QVariant::fromValue(platform::Image::fromBitmap(solid(4, 4, Qt::red))), CDDString());
    // The table below takes this pointer as an expected target. If it were null, the row would no
    // longer tell a filled shape from empty page.
    ASSERT_NE(filled->GetQVFillingPicture(), nullptr);

    struct Row
    {
        Payload payload;
        QPointF page;
        Qt::DropAction action;
        QString maker;
        // The object the new image is meant for. Over a shape filled with an image this is the
        // filling picture, and basicShape then names the shape that holds it.
        CQVComponent* forObject;
        CQVComponent* basicShape;
    };
    const Row rows[] = {
        {Payload::PngImage, {30, 30}, Qt::CopyAction, "image", picture, nullptr},
        {Payload::PngImage,
         {130, 30},
         Qt::CopyAction,
         "image",
         filled->GetQVFillingPicture(),
         filled},
        {Payload::PngImage, {100, 100}, Qt::CopyAction, "image", nullptr, nullptr},
        {Payload::DataRef, {30, 30}, Qt::LinkAction, "image", picture, nullptr},
        {Payload::Text, {70, 90}, Qt::CopyAction, "text", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString(row.maker + QString::number(row.page.x())).toStdString());
        // Fake and undo stack are emptied for each row, so the single call and the "Insert" name
        // must come from this row's drop.
        w.fake.makers.clear();
        w.undo.removeAllActions();
        const auto data = payload(row.payload);
        // Qt is told CopyAction even for the rows over a target, where the canvas's own operation
        // is Move. The Generic operation of a data reference reaches Qt as LinkAction.
        EXPECT_EQ(w.enter(*data, w.at(row.page.x(), row.page.y())), row.action);
        ASSERT_TRUE(w.drop(*data, w.at(row.page.x(), row.page.y())));
        ASSERT_EQ(w.fake.makers.size(), 1u);
        const MakerCall& call = w.fake.makers.front();
        EXPECT_EQ(call.name, row.maker);
        // The point has been to window coordinates and back, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(call.point.x(), row.page.x(), 1e-9);
        EXPECT_NEAR(call.point.y(), row.page.y(), 1e-9);
        EXPECT_EQ(call.forObject, row.forObject);
        EXPECT_EQ(call.basicShape, row.basicShape);
        EXPECT_EQ(call.isBasicShape, row.basicShape != nullptr);
        EXPECT_EQ(w.undo.undoActionName(), "Insert");
        // The drop target is gone after the drop.
        EXPECT_EQ(w.canvas->pickedComponent(), nullptr);
    }
}

TEST_F(CanvasDrop, FilesAddressesAndUnhandledTypes)
{
    DropWindow w;
    // Two local files: two pictures at one point in list order, one step;
    // the ftp address among them is left out.
    const auto files = payload(Payload::Files);
    ASSERT_TRUE(w.drop(*files, w.at(50, 60)));
    ASSERT_EQ(w.fake.makers.size(), 2u);
    EXPECT_EQ(w.fake.makers[0].argument, "/tmp/a.png");
    EXPECT_EQ(w.fake.makers[1].argument, "/tmp/c.jpg");
    EXPECT_EQ(w.fake.makers[0].point, w.fake.makers[1].point);
    EXPECT_EQ(w.fake.makers[0].name, "file");
    EXPECT_EQ(w.undo.undoActionName(), "Insert");

    // An address reaches the address maker; other schemes are ignored.
    w.fake.makers.clear();
    const auto web = payload(Payload::WebURL);
    // Called directly because the drag itself proposes no operation for a web address, so an
    // ordinary drop would not get this far.
    DraggingInfo info;
    info.data = web.get();
    info.location = w.at(40, 40);
    w.canvas->concludeDragOperation(info);
    ASSERT_EQ(w.fake.makers.size(), 1u);
    EXPECT_EQ(w.fake.makers[0].name, "url");
    EXPECT_EQ(w.fake.makers[0].argument, "https://example.org/p.png");
    QMimeData javascript;
    javascript.setUrls({QUrl(QStringLiteral("javascript:alert(1)"))});
    info.data = &javascript;
    w.fake.makers.clear();
    w.canvas->concludeDragOperation(info);
    EXPECT_TRUE(w.fake.makers.empty());

    // A type no case handles is refused by the drag and, dropped anyway,
    // only focuses the canvas.
    const auto unknown = payload(Payload::Unknown);
    // The refusal shows twice, as an ignored enter and as a drop that returns false. The direct
    // call below then checks that forcing it makes no object and sets no value.
    EXPECT_EQ(w.enter(*unknown, w.at(40, 40)), Qt::IgnoreAction);
    EXPECT_FALSE(w.drop(*unknown, w.at(40, 40)));
    info.data = unknown.get();
    w.canvas->concludeDragOperation(info);
    EXPECT_TRUE(w.fake.makers.empty());
    EXPECT_TRUE(w.fake.valueSets.empty());
}

// ---- Colours
// ---------------------------------------------------------------------------------------

TEST_F(CanvasDrop, ColourGoesToThePropertyOfTheObjectsKind)
{
    const QColor c(10, 20, 30);
    const QVariant colour = QVariant::fromValue(c);
    std::unique_ptr<CQVText> text(new CQVText(0, 0, 50, 20, nullptr, false));
    std::unique_ptr<CQVPicture> picture(pictureAt(0, 0, 10, 10));
    std::unique_ptr<CQVBoxField> rectangle(shapeAt(0, 0, 10, 10, 1));
    std::unique_ptr<CQVBoxField> line(shapeAt(0, 0, 10, 10, 2));
    TypedKind named(3), address(5), leftDiagonal(38), rightDiagonal(39);
    using Steps = std::vector<std::pair<QString, QVariant>>;
    const Steps textColour{{"textColor", colour}};
    // The steps are compared in order: the stroke is switched on before its colour is set. Fill
    // and tint follow the same pattern.
    const Steps stroke{{"hasStroke", true}, {"strokeColor", colour}};
    struct Row
    {
        const CQVComponent* object;
        Steps steps;
    };
    // Text and types 3 and 5 take the text colour, while types 2, 38 and 39 take a stroke. The
    // rectangle is also set to filling type 0 before its colour is written, and a picture is
    // tinted.
    const Row rows[] = {
        {text.get(), textColour},
        {&named, textColour},
        {&address, textColour},
        {line.get(), stroke},
        {&leftDiagonal, stroke},
        {&rightDiagonal, stroke},
        {rectangle.get(), {{"hasFill", true}, {"fillingType", 0}, {"fillColorColor", colour}}},
        {picture.get(), {{"imageTinted", true}, {"imageTintColor", colour}}},
    };
    for (const Row& row : rows) {
        Steps got;
        // Copied into pairs, which compare and print without any support from PropertyStep.
        for (const PropertyStep& step : colorStepsFor(row.object, c))
            got.emplace_back(step.key, step.value);
        EXPECT_EQ(got, row.steps) << row.steps.back().first.toStdString();
    }

    // Through a drop: the object under the pointer; empty canvas ignores it.
    DropWindow w;
    CQVPicture* target = w.add(pictureAt(20, 20, 40, 30));
    QMimeData data;
    data.setColorData(c);
    ASSERT_TRUE(w.drop(data, w.at(30, 30)));
    // One drop gives two writes, imageTinted and then imageTintColor.
    ASSERT_EQ(w.fake.valueSets.size(), 2u);
    EXPECT_EQ(w.fake.valueSets[0].object, target);
    EXPECT_EQ(w.fake.valueSets[1].key, "imageTintColor");
    EXPECT_TRUE(w.fake.makers.empty());
    w.fake.valueSets.clear();
    DraggingInfo info;
    info.data = &data;
    info.location = w.at(150, 100);
    // (150, 100) is empty page. A drag would already be refused there, so the call is made
    // directly to show that the conclusion ignores it too.
    w.canvas->concludeDragOperation(info);
    EXPECT_TRUE(w.fake.valueSets.empty());
}

// ---- Dropped objects ---------------------------------------------------------------------------

TEST_F(CanvasDrop, ObjectsAreMovedByTheStartOrPlacedAtThePointer)
{
    struct Row
    {
        std::optional<QPointF> start;
        bool textExtNow;
        QPointF move;
        QSizeF size;
    };
    const QPointF p(50, 40), corner(45, 30);
    const QSizeF page(200, 120);
    // With a start the move is pointer minus start, (50, 40) - (10, 15) = (40, 25), and the text
    // flag changes nothing. Without one the objects go to the corner, or with the flag to the
    // pointer, sized to the rest of the page: (200, 120) - (50, 40) = (150, 80).
    const Row rows[] = {
        {QPointF(10, 15), false, QPointF(40, 25), QSizeF(0, 0)},
        {QPointF(10, 15), true, QPointF(40, 25), QSizeF(0, 0)},
        {std::nullopt, false, corner, QSizeF(0, 0)},
        {std::nullopt, true, p, QSizeF(150, 80)},
    };
    for (const Row& row : rows) {
        const ObjectsPlacement placed = placeObjects(p, row.start, corner, row.textExtNow, page);
        EXPECT_EQ(placed.move, row.move);
        EXPECT_EQ(placed.size, row.size);
    }
    // Outside the page no size is given.
    EXPECT_EQ(placeObjects(QPointF(-5, 40), std::nullopt, corner, true, page).size, QSizeF(0, 0));
    // An x of exactly 0 already counts as outside. The next case lies below the page, as 130
    // exceeds its height of 120.
    EXPECT_EQ(placeObjects(QPointF(0, 40), std::nullopt, corner, true, page).size, QSizeF(0, 0));
    EXPECT_EQ(placeObjects(QPointF(50, 130), std::nullopt, corner, true, page).size, QSizeF(0, 0));

    struct Truth
    {
        const char* text;
        bool yes;
    };
    // The results fit a reading of the leading integer, where any value but zero is true: " 12"
    // and "-3" count, and "0.5" stops at 0. The words "YES" and "true" count as well.
    for (const Truth& t :
         {Truth{"1", true}, Truth{" 12", true}, Truth{"-3", true}, Truth{"YES", true},
          Truth{"true", true}, Truth{"0", false}, Truth{"00", false}, Truth{"no", false},
          Truth{"", false}, Truth{"0.5", false}})
        EXPECT_EQ(readsAsTrue(t.text), t.yes) << t.text;
}

TEST_F(CanvasDrop, ArchiveDropMovesByTheStartAndIgnoresStartsThatAreNoNumbers)
{
    DropWindow w;
    // Its origin of (10, 10) is the base for the positions expected below.
    std::unique_ptr<CQVBoxField> source(shapeAt(10, 10, 30, 20));
    const QByteArray archive = archiveOf({source.get()});
    ASSERT_FALSE(archive.isEmpty());

    // The start is a window point of the source canvas: here the canvas
    // fills its window, so the window point of page (20, 15).
    const QPointF start = w.at(20, 15);
    QMimeData data;
    data.setData(kProductDocumentType, archive);
    // Sent as text with six decimals, which is why the positions are compared to within 1e-6.
    data.setData(kDragAndDropStartX, QByteArray::number(start.x(), 'f', 6));
    data.setData(kDragAndDropStartY, QByteArray::number(start.y(), 'f', 6));
    ASSERT_TRUE(w.drop(data, w.at(70, 45)));
    ASSERT_EQ(w.fake.inserted.size(), 1u);
    // From (20, 15) to (70, 45) the pointer went (50, 30), which takes the origin from (10, 10) to
    // (60, 40).
    EXPECT_NEAR(w.fake.inserted[0]->GetOriginX(), 60, 1e-6);
    EXPECT_NEAR(w.fake.inserted[0]->GetOriginY(), 40, 1e-6);
    EXPECT_EQ(w.fake.objectsSize, QSizeF(0, 0));
    EXPECT_EQ(w.undo.undoActionName(), "Insert");
    EXPECT_TRUE(w.fake.reported.isEmpty());

    // "nan" is no start: the objects go by the pointer instead.
    for (const char* bad : {"nan", "inf", "1e999", "x"}) {
        SCOPED_TRACE(bad);
        w.fake.makers.clear();
        // Only x is replaced and y stays a good number, so one bad coordinate discards the whole
        // start. Qt's own number parsing accepts "nan" and "inf", so a successful parse is not
        // enough, and 1e999 is beyond the range of a double.
        data.setData(kDragAndDropStartX, bad);
        ASSERT_TRUE(w.drop(data, w.at(70, 45)));
        ASSERT_EQ(w.fake.makers.size(), 1u);
        EXPECT_NEAR(w.fake.makers[0].point.x(), 70, 1e-6);
        EXPECT_NEAR(w.fake.makers[0].point.y(), 45, 1e-6);
    }

    // "DragAndDropTextExtNow": at the pointer, sized to the rest of the page.
    QMimeData ext;
    ext.setData(kProductDocumentType, archive);
    ext.setData(kDragAndDropTextExtNow, "1");
    w.fake.makers.clear();
    ASSERT_TRUE(w.drop(ext, w.at(150, 100)));
    // The 200 by 120 page leaves 50 by 20 beyond (150, 100). The inserted box, 30 wide in the
    // archive, is widened to match.
    EXPECT_EQ(w.fake.objectsSize, QSizeF(50, 20));
    EXPECT_NEAR(w.fake.inserted.back()->GetSizeX(), 50, 1e-6);
}

TEST_F(CanvasDrop, VCardChangesThePersonAndInsertsNothing)
{
    DropWindow w;
    const auto card = payload(Payload::VCard);
    EXPECT_EQ(w.enter(*card, w.at(30, 30)), Qt::LinkAction);
    ASSERT_TRUE(w.drop(*card, w.at(30, 30)));
    ASSERT_EQ(w.fake.people.size(), 1u);
    // The card's bytes are passed on unchanged.
    EXPECT_EQ(w.fake.people[0].toByteArray(), card->data(kVCardType));
    EXPECT_TRUE(w.fake.makers.empty());
    EXPECT_TRUE(w.fake.inserted.empty());

    // Above 1 MiB it is refused.
    QMimeData huge;
    // One byte over the limit, so the boundary itself is tested.
    huge.setData(kVCardType, QByteArray(kMaxVCardBytes + 1, 'A'));
    // The drop still counts as handled. The refusal shows in the report and in the number of
    // people, which stays at one.
    ASSERT_TRUE(w.drop(huge, w.at(30, 30)));
    EXPECT_EQ(w.fake.people.size(), 1u);
    EXPECT_EQ(w.fake.reported.size(), 1);
    EXPECT_TRUE(w.fake.makers.empty());
}

// ---- Hostile payloads ---------------------------------------------------------------------------

TEST_F(CanvasDrop, HostileArchivesInsertOnlyWhatIsValid)
{
    std::unique_ptr<CQVBoxField> a(shapeAt(10, 10, 30, 20));
    std::unique_ptr<CQVPicture> b(pictureAt(50, 10, 30, 20));
    // A valid archive that the damaged variants below are made from.
    const QByteArray good = archiveOf({a.get(), b.get()});

    // A picture named outside the package: it is read without its name.
    platform::plist::ReadResult parsed = platform::plist::read(good);
    ASSERT_TRUE(parsed.ok());
    // toMap and toList return copies, so an edited record has to be put back into the list, and
    // the list into the root, before writing.
    QVariantMap root = parsed.value.toMap();
    QVariantList components = root.value("Components").toList();
    ASSERT_EQ(components.size(), 2);
    QVariantMap pictureRecord = components[1].toMap();
    pictureRecord["Data Ref"] = QStringLiteral("../../x");
    components[1] = pictureRecord;
    // And a record of an unknown kind between them.
    QVariantMap unknown = components[0].toMap();
    unknown["Class ID"] = QStringLiteral("NoSuchClass");
    // Inserting at 1 moves the picture to 2, so the reader must carry on past the unknown record
    // to reach it.
    components.insert(1, unknown);
    root["Components"] = components;
    const QByteArray mixed = platform::plist::write(root, platform::plist::Format::Xml);

    QByteArray nested = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Components</key>";
    // Opening and closing tags match, so the XML is well formed and the depth alone is what must
    // be refused.
    for (int i = 0; i < 2000; ++i)
        nested += "<array>";
    for (int i = 0; i < 2000; ++i)
        nested += "</array>";
    nested += "</dict></plist>";

    QByteArray oversize(CanvasPasteboardData::kMaxArchiveBytes + 1, ' ');

    struct Row
    {
        const char* name;
        QByteArray data;
        size_t inserted;
        bool reported;
    };
    // Damage to the whole archive inserts nothing, but a bad record costs only itself: "mixed"
    // still yields the box and the picture, and reports the problem as well.
    const Row rows[] = {
        {"good", good, 2, false},
        {"truncated", good.left(good.size() / 2), 0, true},
        {"nested", nested, 0, true},
        {"mixed", mixed, 2, true},
        {"oversize", oversize, 0, true},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist><array/></plist>", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row keeps the inserted objects and reports apart.
        DropWindow w;
        QMimeData data;
        data.setData(kProductDocumentType, row.data);
        // True even for the rows that insert nothing; failure is told through the report.
        ASSERT_TRUE(w.drop(data, w.at(0, 0)));
        EXPECT_EQ(w.fake.inserted.size(), row.inserted);
        EXPECT_EQ(!w.fake.reported.isEmpty(), row.reported);
        for (CQVComponent* o : w.fake.inserted) {
            if (auto* picture = dynamic_cast<CQVPicture*>(o)) {
                // Whatever name the picture ends up with, no parent directory step from the
                // archive may survive in it.
                EXPECT_FALSE(picture->getDataRef().getData().contains(QStringLiteral("..")));
            }
        }
    }
    // The oversize payload never reaches the window's reader.
    DropWindow w;
    QMimeData data;
    data.setData(kProductDocumentType, oversize);
    w.drop(data, w.at(0, 0));
    // The size is checked before any maker is called, so the fake sees nothing.
    EXPECT_TRUE(w.fake.makers.empty());
}

// ---- The drop target
// ------------------------------------------------------------------------------

namespace {

// The page objects' host as the shell registers it, for the drop box.
class DropTargetHost : public IPageObjectHost
{
public:
    platform::UndoManager* undoManagerFor(const CQVComponent*) override { return nullptr; }
    void runCircleTextSheet(const CQVComponent*, const QString&,
                            std::function<void(std::optional<QString>)>) override
    {}
    // The one override with an answer of its own: it passes on the canvas's current target, so
    // drawing code that asks the host can show the highlight. The others are empty or return
    // neutral values.
    bool isDropTarget(const CQVComponent* object) const override
    {
        return CCDocView::isDropTarget(object);
    }
    std::optional<Place> placeOf(const CQVComponent*) const override { return std::nullopt; }
    void showAndSelectOnly(CQVComponent*, const Place&) override {}
    bool isShowLayoutElements(const CQVComponent*) const override { return false; }
    void contentOfPageChangesNotify(const CQVComponent*) override {}
    void invalidateObject(const CQVComponent*) override {}
    void insertTextContainer(const CQVComponent*, platform::text::TextContainer*,
                             platform::text::TextStorage*, int) override
    {}
    void removeTextContainerAtIndex(const CQVComponent*, int, platform::text::TextStorage*) override {}
    std::optional<platform::text::TextRange> firstMisspelling(const QString&, int) const override
    {
        return std::nullopt;
    }
};

} // namespace

TEST_F(CanvasDrop, FilledShapeIsHighlightedWhileAPictureHoversAndClearedOnLeave)
{
    DropTargetHost host;
    // The shared pointer refers to a local object. The host is declared before the window, so it
    // is still there while the window is being destroyed.
    IPageObjectHost::setShared(&host);
    DropWindow w;
    // Covers x 40 to 120 and y 30 to 80, so (80, 55) is its centre.
    auto* shape = w.add(new CQVFilledBasicShape(40, 30, 80, 50, nullptr));
    shape->SetFilled(true);
    shape->SetFillingType(fillTypeColor);
    shape->SetStroked(false);
    w.window.show();
    // Paints the canvas into an image of its own size on white, so two states can be compared
    // pixel for pixel.
    const auto render = [&] {
        QImage image(w.canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        w.canvas->render(&image);
        return image;
    };
    const QImage before = render();

    const auto picture = payload(Payload::PngImage);
    EXPECT_EQ(w.enter(*picture, w.at(80, 55)), Qt::CopyAction);
    EXPECT_EQ(w.canvas->pickedComponent(), shape);
    EXPECT_TRUE(CCDocView::isDropTarget(shape));
    const QImage during = render();
    EXPECT_NE(during, before);
    // Off the shape the target goes.
    DraggingInfo info;
    info.data = picture.get();
    info.location = w.at(150, 110);
    // (150, 110) is off the shape, so the picture would be inserted as a new object. Back over the
    // shape the operation is Move again.
    EXPECT_EQ(w.canvas->draggingUpdated(info), DragOperation::Copy);
    EXPECT_EQ(w.canvas->pickedComponent(), nullptr);
    info.location = w.at(80, 55);
    EXPECT_EQ(w.canvas->draggingUpdated(info), DragOperation::Move);

    w.leave();
    EXPECT_EQ(w.canvas->pickedComponent(), nullptr);
    EXPECT_FALSE(CCDocView::isDropTarget(shape));
    // Leaving must restore the exact pixels, so no trace of the highlight may remain.
    EXPECT_EQ(render(), before);
    // Must be reached before the host goes out of scope, or later tests would use a dangling
    // pointer. The test uses EXPECT throughout because a failed ASSERT would return before this
    // line.
    IPageObjectHost::setShared(nullptr);
}

// ---- Drag out
// -----------------------------------------------------------------------------------------

TEST_F(CanvasDrop, DragOutCarriesArchivePdfTiffAndTheStart)
{
    DropWindow w;
    CQVBoxField* a = w.add(shapeAt(20, 30, 60, 40));
    CQVPicture* b = w.add(pictureAt(90, 40, 30, 30));
    w.view->selectOnly(a);
    w.view->select(b);
    // Has to be set before dragOutData, which writes it into the start entries as text with six
    // decimals.
    w.canvas->setMouseDragLoc(QPointF(12.5, 7.25));
    // Document order, not the order of selection. The comparison by index below depends on it.
    const std::vector<CQVComponent*> objects = w.view->getSelComponentsWithDocZOrder();
    ASSERT_EQ(objects.size(), 2u);
    const std::unique_ptr<QMimeData> data = w.canvas->dragOutData(objects);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data(kDragAndDropStartX), "12.500000");
    EXPECT_EQ(data->data(kDragAndDropStartY), "7.250000");

    // The archive reads back into equal objects.
    std::vector<CQVComponent*> read;
    // The objects read back belong to the caller and are deleted in the loop.
    ASSERT_TRUE(CanvasPasteboardData::listObjectsWithData(data->data(kProductDocumentType), &read));
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->getClassID(), objects[i]->getClassID());
        // Both sides are written out again, so any stored value lost on the way would show as a
        // difference.
        EXPECT_EQ(reserialised(read[i]), reserialised(objects[i]));
        delete read[i];
    }

    // The selection's bounds.
    const QRectF bounds = CanvasPasteboardData::boundsForComponents(objects);
    // The objects span x 20 to 120 and y 30 to 70, hence 100 by 40, with up to 2 points of leeway.
    EXPECT_NEAR(bounds.width(), 100, 2);
    EXPECT_NEAR(bounds.height(), 40, 2);

    // One PDF page of the selection's size.
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::loadFromData(data->data(kPdfType)));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    const QSizeF pageSize = pdf->page(0)->pageSizeF();
    // The tolerance leaves room for a side rounded to whole points.
    EXPECT_NEAR(pageSize.width(), bounds.width(), 1.01);
    EXPECT_NEAR(pageSize.height(), bounds.height(), 1.01);

    // The TIFF at 600/72 pixels per point.
    const QImage tiff = QImage::fromData(data->data(kTiffType), "TIFF");
    ASSERT_FALSE(tiff.isNull());
    // Rounded down: a width of exactly 100 points would give 100 * 600 / 72 = 833.3, so 833
    // pixels.
    EXPECT_EQ(tiff.width(), int(std::floor(bounds.width() * 600 / 72)));
    EXPECT_EQ(tiff.height(), int(std::floor(bounds.height() * 600 / 72)));

    // The drag image lies over the objects with the pointer as hot spot.
    std::unique_ptr<QDrag> drag(w.canvas->makeDragOut(w.at(50, 50)));
    ASSERT_TRUE(drag);
    const QRectF rect = w.canvas->dragOutRect(objects);
    // Rounded up, so that the pixmap covers a fractional edge of the rectangle.
    EXPECT_EQ(drag->pixmap().size(),
              QSize(int(std::ceil(rect.width())), int(std::ceil(rect.height()))));
    // The hot spot is measured from the image's top left corner, so the image starts out exactly
    // over the objects.
    EXPECT_EQ(drag->hotSpot(), (w.at(50, 50) - rect.topLeft()).toPoint());
    const QImage image = drag->pixmap().toImage();
    // The right end of the selection is the picture, so this pixel, 5 in from the edge at half
    // height, falls on its solid red. Its alpha is therefore that of the drag image itself.
    const QColor pixel = image.pixelColor(int(rect.width()) - 5, int(rect.height() / 2));
    EXPECT_NEAR(pixel.alphaF(), 0.8, 0.02);
    EXPECT_TRUE(drag->mimeData()->hasFormat(kProductDocumentType));

    // Nothing selected, no drag.
    w.view->deselectAll();
    EXPECT_EQ(w.canvas->makeDragOut(w.at(50, 50)), nullptr);
}

TEST_F(CanvasDrop, DraggedOutObjectsArriveMovedByThePointersWay)
{
    DropWindow from, to;
    CQVBoxField* a = from.add(shapeAt(20, 30, 60, 40));
    from.view->selectOnly(a);
    // The press at page (30, 40) of the source, in its window.
    from.canvas->setMouseDragLoc(from.at(30, 40));
    // The press point recorded above is stored in the data as the start, which the other window
    // turns back into a page point.
    const std::unique_ptr<QMimeData> data =
        from.canvas->dragOutData(from.view->getSelComponentsWithDocZOrder());
    ASSERT_TRUE(data);
    ASSERT_TRUE(to.drop(*data, to.at(80, 70)));
    ASSERT_EQ(to.fake.inserted.size(), 1u);
    // From (30, 40) to (80, 70) the pointer went (50, 30), so the box moves from (20, 30) to (70,
    // 60) and keeps its place relative to the pointer.
    EXPECT_NEAR(to.fake.inserted[0]->GetOriginX(), 70, 1e-6);
    EXPECT_NEAR(to.fake.inserted[0]->GetOriginY(), 60, 1e-6);
}
