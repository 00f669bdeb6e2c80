// Text, barcode and per-card field properties of the wrappers, on page
// objects of an open document with its undo history.

#include "FakePageObject.h"

#include "document/CCDocument.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "barcodes/tests/BarcodeTestSupport.h"
#include "foundation/QVOpenFileDataOptions.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentTitleTableModel.h"
#include "inspector/ComponentWrapperHooks.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/undo/UndoManager.h"
#include "text/CDDText.h"
#include "text/SharedFieldEditor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using inspectortest::CountingWindow;
using inspectortest::FakePageObject;
using platform::kvc::BindingMarker;

namespace {

// Drives text, barcode and per-card field properties by key through CComponent wrappers, on
// objects placed in a document. A typical test places an object, writes keys as separate undo
// steps, compares the object with what the wrapper reads back, and then undoes. The fixture
// connects the wrappers to its document and window through static hooks, which it removes before
// those members are destroyed. A fake editor and a counting window show where a write went when it
// was not meant for the object.
QString key(const char* k)
{
    return QString::fromLatin1(k);
}

// A text-like object whose alignment value is stored as it is given.
class AlignedObject : public FakePageObject
{
public:
    // Lets the object take part in text style changes although it is no text object.
    bool canChangeTextStyle() const override { return true; }
    textAlignment GetAlignment() const override { return alignment; }
    void SetAlignment(textAlignment a) override { alignment = a; }
    textAlignment alignment = 0;
};

// The in-place editor as the text layer sees it, without a view.
class FakeEditor : public SharedFieldEditor
{
public:
    // The text is empty and nothing is selected, so the typing attributes are the one place from
    // which this editor can supply a font.
    platform::text::TextRange selectedRange() const override { return {0, 0}; }
    int textLength() const override { return 0; }
    platform::text::TextAttributes typingAttributes() const override { return typing; }
    void setTypingAttributes(const platform::text::TextAttributes& a) override { typing = a; }
    void replaceAllText(const platform::text::TextStorage&) override {}
    void setTextContainerSize(const QSizeF&) override {}
    void openEdit(CDDText&, const QRectF&, QInputEvent*, bool, bool, bool, bool) override {}
    // Closing hands back the attributes as last set, so nothing is lost between opening and
    // closing.
    platform::text::TextAttributes closeEdit(CDDText&) override { return typing; }
    void setEditorFrame(const QRectF&) override {}
    void selectAllText() override {}
    void watchTextStorage(platform::text::TextStorage&) override {}

    platform::text::TextAttributes typing;
};

// One open document with a window and an undo history, shared by the helpers below. Undo groups
// are opened by hand, so one call of set is one step for undo.
class CardProperties : public ::testing::Test
{
protected:
    CardProperties()
    {
        ComponentWrapperHooks::install();
        // The core document must be in place before place() can add objects to it.
        doc.setqvDocument(std::make_unique<CQVCoreDoc>());
        // The lister and the locator capture this and are kept statically, so the destructor has
        // to clear them or they would point to a destroyed fixture.
        CComponent::setDocumentLister([this] { return std::vector<CCDocument*>{&doc}; });
        CComponent::setWindowLocator([this](const CCDocument*) { return &window; });
        // The tests run without returning to an event loop. Grouping by event could merge several
        // edits into one step, so step() sets the borders itself.
        doc.undoManager()->setGroupsByEvent(false);
    }
    ~CardProperties() override
    {
        // The destructor body runs before the members go, so the wrappers are released while the
        // document and its objects still exist.
        CComponent::removeAllCachedComponents();
        CComponent::setDocumentLister({});
        CComponent::setWindowLocator({});
        // Set by a single test, but cleared here so that it is removed even if that test stops at
        // a failed assertion.
        CComponent::setPersonInformationSource({});
        ComponentWrapperHooks::uninstall();
    }

    // Adds the object to the document and returns the same pointer with its own type, for use in
    // the test. The tests never delete it themselves.
    template <class T> T* place(T* object)
    {
        doc.qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
        return object;
    }

    // Runs the edit inside exactly one undo group. An edit that registers nothing must leave
    // nothing to undo, which the tests for an unchanged font size and for the open editor rely on.
    template <class F> void step(F&& edit)
    {
        doc.undoManager()->beginUndoGrouping();
        edit();
        doc.undoManager()->endUndoGrouping();
    }

    // The usual way to write a key here; setting a value outside a group would leave the undo step
    // without borders.
    void set(CComponent* wrapper, const char* k, const QVariant& value)
    {
        step([&] { wrapper->setValueForKey(value, key(k)); });
    }

    void undo() { doc.undoManager()->undo(); }

    CQVBarCode* barcode(barcodeTypes type)
    {
        return place(new CQVBarCode(type, 40, 60));
    }

    CCDocument doc;
    CountingWindow window;
};

// ---- Text ----------------------------------------------------------------------------------

TEST_F(CardProperties, AlignmentPacksBothFieldsAndReplacesTheWholeValue)
{
    auto* object = place(new AlignedObject);
    CComponent* w = CComponent::componentWithQVComponent(object);
    object->alignment = 0x21; // centred, growing from the bottom
    set(w, "textAlignment", qint64(2));
    // The horizontal value is the low hex digit: writing 2 turns 0x21 into 0x22 and keeps the
    // vertical digit.
    EXPECT_EQ(object->alignment, 0x22u);
    set(w, "vAlignment", qint64(1));
    // The vertical value is the high hex digit: writing 1 turns 0x22 into 0x12, and the horizontal
    // key still reads 2.
    EXPECT_EQ(object->alignment, 0x12u);
    EXPECT_EQ(w->valueForKey(key("textAlignment")), QVariant(qint64(2)));
    undo();
    // Undo puts back the whole packed value from before the last write.
    EXPECT_EQ(object->alignment, 0x22u);

    // The value 255 is not treated as two digits to be kept: writing 1 gives 1, not 0xF1.
    object->alignment = 255;
    set(w, "textAlignment", qint64(1));
    EXPECT_EQ(object->alignment, 1u);
}

TEST_F(CardProperties, FontSizeStepsUndoOneByOne)
{
    auto* text = place(new CQVText(0, 0, 200, 40, nullptr, false));
    CComponent* w = CComponent::componentWithQVComponent(text);
    // The later checks are relative to this starting size, so the test does not depend on the
    // default font.
    const double size = w->valueForKey(key("textFontSize")).toDouble();
    ASSERT_GT(size, 0.0);

    set(w, "textFontSize", size);
    // Writing the size the text already has must not add an undo step.
    EXPECT_FALSE(doc.undoManager()->canUndo());

    set(w, "textIncreseFontSize", true);
    set(w, "textIncreseFontSize", true);
    // Each step adds one point. The two steps stay separate in the history, so the first undo
    // gives size + 1 and the second the starting size.
    EXPECT_DOUBLE_EQ(w->valueForKey(key("textFontSize")).toDouble(), size + 2);
    undo();
    EXPECT_DOUBLE_EQ(w->valueForKey(key("textFontSize")).toDouble(), size + 1);
    undo();
    EXPECT_DOUBLE_EQ(w->valueForKey(key("textFontSize")).toDouble(), size);
}

TEST_F(CardProperties, WrapSwitchStoresItsKindsAndHidesTheType)
{
    auto* object = place(new FakePageObject);
    CComponent* w = CComponent::componentWithQVComponent(object);
    set(w, "textHasWrap", true);
    // Switching on stores kind 4 and switching off stores kind 3, so "off" is a stored kind of its
    // own and not zero.
    EXPECT_EQ(int(object->GetWrapType()), 4);
    EXPECT_EQ(w->valueForKey(key("textWrapType")), QVariant(qint64(4)));
    set(w, "textHasWrap", false);
    EXPECT_EQ(int(object->GetWrapType()), 3);
    // With the switch off the object still holds 3, but the type key answers with the marker
    // instead of showing that number.
    EXPECT_TRUE(BindingMarker::isNotApplicable(w->valueForKey(key("textWrapType"))));
    // The dependency tells views bound to the type to read it again when the switch changes;
    // without it they would keep the old kind.
    EXPECT_TRUE(w->keysAffectedBy(key("textHasWrap")).contains(key("textWrapType")));
}

TEST_F(CardProperties, CapitalisationUndoBringsTheTickBack)
{
    auto* text = place(new CQVText(0, 0, 200, 40, nullptr, false));
    CComponent* w = CComponent::componentWithQVComponent(text);
    QStringList announced;
    // Records the keys the wrapper announces, to show that views hear about an undo as well as a
    // direct write.
    QObject::connect(w, &CComponent::changed, [&](const QString& k) { announced << k; });

    set(w, "textUppercase", qint64(1));
    EXPECT_EQ(int(text->textCapitalization()), 1);
    set(w, "textUppercase", qint64(0));
    EXPECT_EQ(int(text->textCapitalization()), 0);
    // Cleared so that announcements from the two writes cannot satisfy the check after the undo.
    announced.clear();
    undo();
    EXPECT_EQ(int(text->textCapitalization()), 1);
    // The key is written as a number but read as a boolean, which is what a tick needs.
    EXPECT_EQ(w->valueForKey(key("textUppercase")), QVariant(true));
    EXPECT_TRUE(announced.contains(key("textUppercase")));
}

TEST_F(CardProperties, KeysDeferToTheOpenEditor)
{
    FakeEditor editor;
    // The shared editor is static and points to a local object, so it is taken out again before
    // the test ends.
    CDDText::setSharedEditor(&editor);
    auto* text = place(new CQVText(0, 0, 200, 40, nullptr, false));
    CComponent* w = CComponent::componentWithQVComponent(text);
    QFont typed(QStringLiteral("DejaVu Sans"));
    // The text object was never given 31 points, so reading 31 later shows that the value came
    // from the editor.
    typed.setPointSizeF(31);
    editor.typing.setFont(typed);

    text->GetText()->startEditing(0, 0, 200, 40, 0, nullptr, false, 0, false, false, false);
    ASSERT_TRUE(w->textIsBeingEdited());
    // While editing, the font size is read from the editor's typing attributes instead of the
    // stored text.
    EXPECT_DOUBLE_EQ(w->valueForKey(key("textFontSize")).toDouble(), 31.0);

    const textAlignment before = text->GetAlignment();
    set(w, "textAlignment", qint64(1));
    set(w, "textFontSize", 12.0);
    // The alignment write becomes an action for the window, and this is the whole list: the font
    // size write sends none. The object's alignment and the document's undo history stay as they
    // were.
    EXPECT_EQ(window.actions, QStringList{key("alignCenter:")});
    EXPECT_EQ(text->GetAlignment(), before);
    EXPECT_FALSE(doc.undoManager()->canUndo());

    // Editing ends while the fake editor is still installed, since the text layer works through it
    // until then.
    text->GetText()->endEditing();
    CDDText::setSharedEditor(nullptr);
}

TEST_F(CardProperties, LinkingFramesUndoesToBothChains)
{
    auto* first = place(new CQVTextExt(0, 0, 100, 40));
    auto* second = place(new CQVTextExt(0, 100, 100, 40));
    // Both frames get text of their own, so that undo has a second text to bring back and not just
    // a link to break.
    first->SetString(CDDString(QStringLiteral("First chain")));
    second->SetString(CDDString(QStringLiteral("Second")));
    CComponent* w = CComponent::componentWithQVComponent(first);

    // Puts the second frame's container at index 1 of the first frame's storage, behind the
    // container already there.
    step([&] { w->insertTextContainer(second->textBlock().textContainer(), first->textStorage(), 1); });
    // Linked frames share one storage, so comparing the pointers is the test for a link.
    EXPECT_EQ(second->textStorage(), first->textStorage());
    EXPECT_EQ(first->textExtCount(), 2);
    EXPECT_EQ(doc.undoManager()->undoActionName(), key("CONNECT_TEXT_EXT"));

    undo();
    // Undo must give the second frame a separate storage with its old text, and each chain must
    // count one frame again.
    EXPECT_NE(second->textStorage(), first->textStorage());
    EXPECT_EQ(first->textExtCount(), 1);
    EXPECT_EQ(second->textExtCount(), 1);
    EXPECT_EQ(first->textStorage()->string(), key("First chain"));
    ASSERT_TRUE(second->textStorage());
    EXPECT_EQ(second->textStorage()->string(), key("Second"));

    // Redo followed by a second undo shows that the second text survives a full round and is not
    // used up by the first undo.
    doc.undoManager()->redo();
    EXPECT_EQ(second->textStorage(), first->textStorage());
    undo();
    EXPECT_EQ(second->textStorage()->string(), key("Second"));
}

TEST_F(CardProperties, HyphenationOffUndoesBackOn)
{
    auto* frame = place(new CQVTextExt(0, 0, 100, 40));
    frame->SetString(CDDString(QStringLiteral("Hyphenation of long words")));
    CComponent* w = CComponent::componentWithQVComponent(frame);
    set(w, "textHyphenation", true);
    set(w, "textHyphenation", false);
    EXPECT_FALSE(frame->IsHyphenation());
    // The step on top of the history is the switch to off, so one undo goes back to on and not to
    // the state before both writes.
    EXPECT_EQ(doc.undoManager()->undoActionName(), key("Hyphenation"));
    undo();
    EXPECT_TRUE(frame->IsHyphenation());
    // The text is compared too, because undoing a style must not touch the characters.
    EXPECT_EQ(frame->textStorage()->string(), key("Hyphenation of long words"));
}

// ---- Barcodes -------------------------------------------------------------------------------

TEST_F(CardProperties, SymbologyChangeKeepsSettingsAndUndoesWithTheFrame)
{
    // The type changes in place: the same object pointer is used before the change, after it and
    // after the undo.
    CQVBarCode* code = barcode(barcodeTypeCode39);
    CComponent* w = CComponent::componentWithQVComponent(code);
    set(w, "barcodeData", QStringLiteral("ABC-123"));
    set(w, "barcodeCounterStart", qint64(7));
    set(w, "barcodeInputType", qint64(2));
    // Taken after the three settings are written, because this is the state that undoing the type
    // change must restore.
    const QRectF frame(code->GetOriginX(), code->GetOriginY(), code->GetSizeX(), code->GetSizeY());

    set(w, "barcodeType", qint64(0));
    EXPECT_EQ(code->typeOfBarcode(), barcodeTypeCode128);
    // Data, input type and counter start must all be carried over to the new symbology.
    EXPECT_EQ(w->valueForKey(key("barcodeData")), QVariant(QStringLiteral("ABC-123")));
    EXPECT_EQ(w->valueForKey(key("barcodeInputType")), QVariant(qint64(2)));
    EXPECT_EQ(w->valueForKey(key("barcodeCounterStart")), QVariant(qint64(7)));

    undo();
    EXPECT_EQ(code->typeOfBarcode(), barcodeTypeCode39);
    // One undo takes back the type change alone; the data written in an earlier step remains.
    EXPECT_EQ(w->valueForKey(key("barcodeData")), QVariant(QStringLiteral("ABC-123")));
    // Position and size are compared as well as the type, since a different symbology can need a
    // different frame for the same data.
    EXPECT_NEAR(code->GetOriginX(), frame.x(), 1e-6);
    EXPECT_NEAR(code->GetOriginY(), frame.y(), 1e-6);
    EXPECT_NEAR(code->GetSizeX(), frame.width(), 1e-6);
    EXPECT_NEAR(code->GetSizeY(), frame.height(), 1e-6);
}

TEST_F(CardProperties, ValueIsStoredInTheSymbologysEncodingOrRefused)
{
    const QString japanese = QStringLiteral("日本語テキスト");
    CQVBarCode* kanji = barcode(barcodeTypeQRCodeKanji);
    CQVBarCode* qr = barcode(barcodeTypeQRCode);
    CQVBarCode* code128 = barcode(barcodeTypeCode128);

    set(CComponent::componentWithQVComponent(kanji), "barcodeData", japanese);
    // The Kanji type stores converted bytes, which the next check shows to differ from UTF-8; the
    // plain QR code below keeps the UTF-8 bytes.
    EXPECT_EQ(kanji->barcode()->dataValue(), barcodetext::bytesOfTextForType(japanese, 10));
    EXPECT_NE(kanji->barcode()->dataValue(), japanese.toStdString());
    set(CComponent::componentWithQVComponent(qr), "barcodeData", japanese);
    EXPECT_EQ(qr->barcode()->dataValue(), japanese.toStdString());

    CComponent* w = CComponent::componentWithQVComponent(code128);
    // Read before the first write, as the undo at the end must come back to this value.
    const QVariant initial = w->valueForKey(key("barcodeData"));
    set(w, "barcodeData", QStringLiteral("AB12"));
    QString refusal;
    // Code 128 cannot hold this text. The call returns false, fills in a message and leaves the
    // stored value alone.
    EXPECT_FALSE(w->changeBarcodeData(japanese, &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    // Validation gets a copy, so the Japanese constant stays as it is.
    QVariant typed = japanese;
    EXPECT_FALSE(w->validateValueForKey(typed, key("barcodeData")));
    EXPECT_EQ(w->valueForKey(key("barcodeData")), QVariant(QStringLiteral("AB12")));
    undo(); // the refusal added no step of its own: the last is the value before
    EXPECT_EQ(w->valueForKey(key("barcodeData")), initial);
}

TEST_F(CardProperties, ScaleDoublesTheModuleAndUndoRestoresTheFrame)
{
    CQVBarCode* code = barcode(barcodeTypeCode128);
    CComponent* w = CComponent::componentWithQVComponent(code);
    set(w, "barcodeData", QStringLiteral("SCALE"));
    set(w, "barcodeScale", 1.0);
    // Measured at scale 1 with the data in place, so that the later comparison shows the effect of
    // the scale alone.
    const double width = code->barcode()->moduleWidth();
    const QSizeF size(code->GetSizeX(), code->GetSizeY());

    set(w, "barcodeScale", 2.0);
    // The scale multiplies the nominal module width, not the current one, so setting 2 twice would
    // not give four times the width.
    EXPECT_NEAR(code->barcode()->moduleWidth(), 2 * code->barcode()->moduleWidthNominal(), 1e-9);
    // The frame has to grow with the modules; the test asks for more than 1.5 times the width and
    // not for an exact doubling.
    EXPECT_GT(code->GetSizeX(), size.width() * 1.5);
    undo();
    EXPECT_NEAR(code->barcode()->moduleWidth(), width, 1e-9);
    EXPECT_NEAR(code->GetSizeX(), size.width(), 1e-6);
    EXPECT_NEAR(code->GetSizeY(), size.height(), 1e-6);
}

TEST_F(CardProperties, EditedQRCodeDecodesToItsValue)
{
    CQVBarCode* code = barcode(barcodeTypeQRCode);
    CComponent* w = CComponent::componentWithQVComponent(code);
    // The ë lies outside ASCII, so a wrong text encoding would show up in the decoded value.
    const QString value = QStringLiteral("https://example.org/Zoë?card=42");
    set(w, "barcodeData", value);
    code->GetOriginX(); // brings the symbol up to date
    // The rendered symbol is read by ZXing, so the check covers the drawn modules and not just the
    // stored string.
    const std::string read =
        barcodetest::decode(barcodetest::render(*code->barcode()), ZXing::BarcodeFormat::QRCode);
    EXPECT_EQ(read, value.toStdString());
}

TEST_F(CardProperties, LargeCountersAndAccentedDataListsSurvive)
{
    CQVBarCode* code = barcode(barcodeTypeQRCode);
    CComponent* w = CComponent::componentWithQVComponent(code);
    set(w, "barcodeCounterStart", qint64(5'000'000'000));
    EXPECT_EQ(w->valueForKey(key("barcodeCounterStart")), QVariant(qint64(5'000'000'000)));
    auto* counter = place(new CQVCounterField(nullptr));
    CComponent* c = CComponent::componentWithQVComponent(counter);
    set(c, "counterStart", qint64(5'000'000'000));
    EXPECT_EQ(counter->GetStart(), 5'000'000'000);
    set(c, "counterIncrement", qint64(-5));
    // A negative increment is kept, so a counter can run downwards.
    EXPECT_EQ(c->valueForKey(key("counterIncrement")), QVariant(qint64(-5)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("Café crème\nÑandú\nZoë\n").toUtf8());
    // Closed before reading, so that the buffered text is in the file when readDataList opens it.
    file.close();
    const QVOpenFileDataOptions options(path, QString(), 0, QVOpenFileDataOptions::kDefaultEncoding,
                                        false);
    QString message;
    const std::optional<QStringList> list = CComponent::readDataList(options, &message);
    // An empty optional means the file could not be read; a fatal check is needed because the list
    // is dereferenced below.
    ASSERT_TRUE(list);
    set(w, "barcodeInputType", qint64(1));
    set(w, "barcodeDataArrayOptions", QVariant::fromValue(options));
    // An invalid variant is the answer for "no errors", so callers test isValid and not for an
    // empty list.
    EXPECT_FALSE(w->validateBarcodeDataArray(*list).isValid());
    set(w, "barcodeDataArray", *list);
    EXPECT_EQ(w->valueForKey(key("barcodeDataArray")).toStringList(), *list);
    // The file ends with a line break, yet there are three entries: the break does not add an
    // empty fourth one.
    EXPECT_EQ(w->valueForKey(key("barcodeDataArrayQty")), QVariant(qint64(3)));
    // The list itself carries no path; the file name comes from the options set before it.
    EXPECT_EQ(w->valueForKey(key("barcodeDataArrayFileName")), QVariant(path));
    // The barcode holds the entries as UTF-8 bytes, so the accents must survive the way from file
    // to string list to barcode.
    EXPECT_EQ(code->barcode()->dataArray().front(), std::string("Café crème"));

    const QVOpenFileDataOptions missing(dir.filePath(QStringLiteral("gone.txt")), QString(), 0,
                                        QVOpenFileDataOptions::kDefaultEncoding, false);
    // Reading a file that does not exist gives no list but a message for the user.
    EXPECT_FALSE(CComponent::readDataList(missing, &message));
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(CardProperties, DataListValidationReportsRows)
{
    CQVBarCode* code = barcode(barcodeTypeEAN13);
    CComponent* w = CComponent::componentWithQVComponent(code);
    // Each entry has twelve digits, which leaves the thirteenth place of an EAN-13 for its check
    // digit.
    const QStringList good{QStringLiteral("400638133393"), QStringLiteral("501234567890"),
                           QStringLiteral("978020137962")};
    EXPECT_FALSE(w->validateBarcodeDataArray(good).isValid()); // not from a file
    set(w, "barcodeInputType", qint64(1));
    EXPECT_FALSE(w->validateBarcodeDataArray(good).isValid());
    QStringList bad = good;
    // Letters and a length of four make this entry unfit for EAN-13, while its neighbours stay
    // valid.
    bad[1] = QStringLiteral("12AB");
    const QVariantList errors = w->validateBarcodeDataArray(bad).toList();
    ASSERT_EQ(errors.size(), 1);
    // Rows are counted from one in the report: the bad entry at index 1 appears as row 2.
    EXPECT_EQ(errors[0].toMap().value(QStringLiteral("strN")), QVariant(qint64(2)));
}

TEST_F(CardProperties, PropertiesSheetKeys)
{
    auto* object = place(new FakePageObject);
    CQVBarCode* qr = barcode(barcodeTypeQRCode);
    CComponent* text = CComponent::componentWithQVComponent(object);
    CComponent* w = CComponent::componentWithQVComponent(qr);
    // A barcode key on an object that is no barcode gives the marker, so a sheet can ask any
    // object without checking its type first.
    EXPECT_TRUE(BindingMarker::isNotApplicable(text->valueForKey(key("barcodeType"))));
    EXPECT_EQ(w->valueForKey(key("barcodeType")), QVariant(qint64(11)));
    // A change of type has to announce the keys whose answers depend on it, or the sheet would go
    // on showing those of the old symbology.
    const QStringList announced = w->keysAffectedBy(key("barcodeType"));
    for (const char* k : {"barcodeData", "barcodeCanChangeHaveHumanReadableText",
                          "canIncludePersonalInfo"})
        EXPECT_TRUE(announced.contains(key(k))) << k;

    EXPECT_EQ(w->valueForKey(key("canIncludePersonalInfo")), QVariant(false));
    // Until now there was no source and the answer was false. The existing wrapper picks up the
    // new source, so it is not fixed when the wrapper is made.
    CComponent::setPersonInformationSource(
        [](const CCDocument*) { return std::optional<QString>(QStringLiteral("Ann Lee")); });
    EXPECT_EQ(w->valueForKey(key("includePersonalInfo")), QVariant(true));
    set(w, "includePersonalInfo", true);
    // Switching the option on writes the person's text into the barcode data.
    EXPECT_EQ(w->valueForKey(key("barcodeData")), QVariant(QStringLiteral("Ann Lee")));
    EXPECT_EQ(text->valueForKey(key("canIncludePersonalInfo")), QVariant(false));
    set(w, "barcodeType", qint64(0));
    // The source is still installed, so the answer turns false because of the change to Code 128
    // alone.
    EXPECT_EQ(w->valueForKey(key("canIncludePersonalInfo")), QVariant(false));
}

// ---- Per-card fields ---------------------------------------------------------------------------

TEST_F(CardProperties, TitleListsUndoAndShowInTheTable)
{
    // Photo titles and file fields keep their lists under different keys, yet both feed the same
    // table model.
    auto* photos = place(new CQVPhotosTitleField(nullptr));
    auto* data = place(new CQVFileField(nullptr));
    CComponent* w = CComponent::componentWithQVComponent(photos);
    set(w, "photosTitleDataArray", QStringList{QStringLiteral("Beach")});
    set(w, "photosTitleDataArray", QStringList{QStringLiteral("Hill"), QStringLiteral("Lake")});

    ComponentTitleTableModel table;
    // Set after both writes, so the table starts with the second list of two titles.
    table.setComponent(w);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.data(table.index(1, 0)), QVariant(QStringLiteral("Lake")));
    undo();
    // The table is not given its component again; it follows the undo through the wrapper and
    // falls back to the single first title.
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.data(table.index(0, 0)), QVariant(QStringLiteral("Beach")));

    table.setComponent(CComponent::componentWithQVComponent(data));
    // The new component has no list yet, so rows of the previous one must not remain.
    EXPECT_EQ(table.rowCount(), 0);
    CComponent* d = CComponent::componentWithQVComponent(data);
    // Earlier edits may already have been counted, so the check compares with this number: one
    // list write posts the bounds exactly once.
    const int posts = window.boundsPosts;
    set(d, "fileFieldDataArray", QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(d->valueForKey(key("fileFieldDataArrayQty")), QVariant(qint64(2)));
    EXPECT_EQ(window.boundsPosts, posts + 1);
}

} // namespace
