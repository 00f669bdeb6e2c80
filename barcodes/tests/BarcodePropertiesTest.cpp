// The barcode properties sheet against key-value fakes of the barcode
// wrappers (real barcode page objects behind the same keys) and of the main
// window controller with its selection controller.

#include "environment/CAEnvironment.h"
#include "barcodes/Barcode.h"
#include "barcodes/BarcodeText.h"
#include "barcodes/CQVBarCode.h"
#include "barcodes/ui/BarcodeDataTextView.h"
#include "barcodes/ui/CBarcodeProperties.h"
#include "barcodes/ui/IBarcodePropertiesDocument.h"
#include "foundation/IArrayController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/PropertyHost.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"
#include "platform/undo/UndoRegistrationGuard.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

// What the wrappers ask of their document: the card's person information in
// the format the setting names, and the undo history.
struct FakeCard
{
    // The flag is a plain field, so changing it tells no observer. A test that clears it has to
    // make the sheet read the keys again, for instance by selecting another barcode.
    bool hasPersonInformation = true;
    QString plainText = QStringLiteral("Phone: 555 0100\nAnn Berg\n");
    QString vCard = QStringLiteral("BEGIN:VCARD\nVERSION:2.1\nN:Berg;Ann\nEND:VCARD");
    // One history serves every wrapper built on this card, and FakeDocument hands the same one to
    // the sheet. Edits on several barcodes and the sheet's Undo therefore meet in one place.
    platform::UndoManager undoManager;

    QString personInformation() const
    {
        // The format is looked up at the time of the call. The setting has to be stored before
        // "includePersonalInfo" is written, or the barcode is filled in the previous format.
        return CAEnvironment::isUseVCardFormat() ? vCard : plainText;
    }
};

// A barcode wrapper: the keys of the sheet over a real barcode page object,
// converting text and bytes and recording undo as the product's wrapper
// does. Without a type it stands for a page object that is no barcode and
// answers nothing.
class FakeBarcodeWrapper : public PropertyHost
{
    Q_OBJECT

public:
    // The card is borrowed and has to outlive the wrapper. With no type, m_object stays null: the
    // value getters answer an invalid QVariant, while canIncludePersonalInfo answers a plain
    // false.
    FakeBarcodeWrapper(FakeCard* card, std::optional<int> type) : m_card(card)
    {
        if (type)
            m_object = std::make_unique<CQVBarCode>(static_cast<barcodeTypes>(*type), 0.0, 0.0);
    }

    // Null for a wrapper built without a type, so tests call through it just where they passed
    // one.
    CQVBarCode* object() const { return m_object.get(); }
    // A barcode whose setter keeps its value whatever it is given.
    bool keepsData = false;

    QVariant barcodeType() const
    {
        return m_object ? QVariant(int(m_object->typeOfBarcode())) : QVariant();
    }
    void setBarcodeType(const QVariant& value)
    {
        // An invalid value or the type already set ends here, before any undo step is registered.
        if (!m_object || !value.isValid() || value.toInt() == m_object->typeOfBarcode())
            return;
        const int old = m_object->typeOfBarcode();
        // The text has to be read before the switch, because barcodeData() decodes the stored
        // bytes by the current type. Read afterwards, the same bytes would be decoded by the rules
        // of the new type.
        const QString data = barcodeData().toString();
        const bool text = m_object->barcode()->haveHumanReadableText();
        // The step holds just the old type. Undoing it runs this setter again, which converts the
        // data back in the same way and registers the opposite step for redo.
        registerUndo(QStringLiteral("barcodeType"), old);
        m_object->setTypeOfBarcode(value.toInt());
        // The new symbology takes over what it accepts, without undo steps.
        platform::UndoRegistrationGuard guard(&m_card->undoManager);
        // The result is ignored on purpose of the flow: if the new type refuses the text, the
        // switch still stands and the object keeps whatever value it then has.
        storeData(data);
        // The flag read before the switch is put back last, so that the user's choice is offered
        // to the new symbology as well.
        m_object->getBarcode()->setHaveHumanReadableText(text);
    }

    QVariant barcodeData() const
    {
        if (!m_object)
            return QVariant();
        // Bytes are decoded by the current type, so equal bytes may read differently under another
        // symbology. Comparisons in this class are therefore made on the decoded text.
        return barcodetext::textOfBytesForType(m_object->barcode()->dataValue(),
                                               m_object->typeOfBarcode());
    }
    void setBarcodeData(const QVariant& value)
    {
        // With keepsData set, the value is dropped without an error or an undo step, so a caller
        // can notice the refusal just by reading the key again.
        if (!m_object || keepsData)
            return;
        // The old text is captured before storing, but the step is registered only once storeData
        // reports a real change. Refused or identical text thus leaves no empty step in the
        // history.
        const QString old = barcodeData().toString();
        if (storeData(value.toString()))
            registerUndo(QStringLiteral("barcodeData"), old);
    }

    QVariant haveHumanReadableText() const
    {
        return m_object ? QVariant(m_object->barcode()->haveHumanReadableText()) : QVariant();
    }
    void setHaveHumanReadableText(const QVariant& value)
    {
        // The comparison keeps a write of the present state out of the history. An invalid value
        // counts as false here, unlike in setBarcodeType, where it is ignored.
        if (!m_object || value.toBool() == m_object->barcode()->haveHumanReadableText())
            return;
        registerUndo(QStringLiteral("barcodeHaveHumanReadableText"),
                     m_object->barcode()->haveHumanReadableText());
        m_object->getBarcode()->setHaveHumanReadableText(value.toBool());
    }

    QVariant canChangeHaveHumanReadableText() const
    {
        return m_object ? QVariant(m_object->barcode()->canChangeHaveHumanReadableText())
                        : QVariant();
    }
    // Setter for the keys that are there to be read; a value written to them is dropped.
    void setNothing(const QVariant&) {}
    QVariant outputProblem() const { return m_object ? QVariant(m_object->outputProblem()) : QVariant(); }

    QVariant canIncludePersonalInfo() const
    {
        // The type is tested before the card: Code 128 answers false even if the card has person
        // information. For the other types the card's flag decides.
        return m_object && m_object->typeOfBarcode() != barcodeTypeCode128 &&
               m_card->hasPersonInformation;
    }
    // Writing this key is a command and the value is not looked at. The text goes through the
    // "barcodeData" key, so it meets the same encoding check and undo registration as a typed
    // edit.
    void setIncludePersonalInfo(const QVariant&)
    {
        if (m_object)
            setValueForKey(m_card->personInformation(), QStringLiteral("barcodeData"));
    }

protected:
    const PropertyTable& propertyTable() const override
    {
        // The table is built on the first call and shared by all wrappers. It may hold member
        // functions but no state of a single instance.
        static const PropertyTable table = [] {
            PropertyTable t;
            using W = FakeBarcodeWrapper;
            t.add<W>(QStringLiteral("barcodeType"), &W::barcodeType, &W::setBarcodeType);
            t.add<W>(QStringLiteral("barcodeData"), &W::barcodeData, &W::setBarcodeData);
            t.add<W>(QStringLiteral("barcodeHaveHumanReadableText"), &W::haveHumanReadableText,
                     &W::setHaveHumanReadableText);
            t.add<W>(QStringLiteral("barcodeCanChangeHaveHumanReadableText"),
                     &W::canChangeHaveHumanReadableText, &W::setNothing);
            t.add<W>(QStringLiteral("canIncludePersonalInfo"), &W::canIncludePersonalInfo,
                     &W::setNothing);
            // Reading this key gives the same answer as "canIncludePersonalInfo"; writing it fills
            // in the card's details.
            t.add<W>(QStringLiteral("includePersonalInfo"), &W::canIncludePersonalInfo,
                     &W::setIncludePersonalInfo);
            t.add<W>(QStringLiteral("barcodeOutputProblem"), &W::outputProblem, &W::setNothing);
            const QStringList byType{QStringLiteral("barcodeType")};
            // The problem depends on both keys: a longer text can cause it, and so can a type with
            // less room for the same text.
            t.dependsOn(QStringLiteral("barcodeOutputProblem"),
                        {QStringLiteral("barcodeType"), QStringLiteral("barcodeData")});
            // setBarcodeType alters the data and the text flag directly on the object, past their
            // own keys. These dependencies are what makes observers of those keys read again after
            // a type switch.
            t.dependsOn(QStringLiteral("barcodeData"), byType);
            t.dependsOn(QStringLiteral("barcodeHaveHumanReadableText"), byType);
            t.dependsOn(QStringLiteral("barcodeCanChangeHaveHumanReadableText"), byType);
            t.dependsOn(QStringLiteral("canIncludePersonalInfo"), byType);
            t.dependsOn(QStringLiteral("includePersonalInfo"), byType);
            return t;
        }();
        return table;
    }

private:
    // The symbology keeps its value when it refuses the bytes.
    bool storeData(const QString& text)
    {
        // No value means that the text has no form in the encoding of this type. The object is
        // then left untouched.
        const std::optional<std::string> bytes =
            barcodetext::encodeTextForType(text, m_object->typeOfBarcode());
        const QString old = barcodeData().toString();
        if (!bytes || old == text)
            return false;
        // The symbology may still refuse bytes that were encoded without trouble, for instance
        // because there are too many of them.
        m_object->getBarcode()->setDataValue(*bytes);
        // Reading the text back shows whether the bytes were taken. Setting "Ann!" over "Ann"
        // gives true if "Ann!" comes back, and false if it is still "Ann".
        return barcodeData().toString() != old;
    }

    void registerUndo(const QString& key, const QVariant& old)
    {
        // The history belongs to the card and can outlive a wrapper. The guarded pointer turns a
        // step of a destroyed wrapper into one that does nothing.
        QPointer<FakeBarcodeWrapper> self(this);
        m_card->undoManager.registerUndo([self, key, old] {
            // Going through the key instead of the object notifies the sheet and lets the setter
            // register the opposite step, which is what makes redo work.
            if (self)
                self->setValueForKey(old, key);
        });
    }

    FakeCard* m_card;
    std::unique_ptr<CQVBarCode> m_object;
};

// The main window controller: publishes its selection controller.
class FakeWindowController : public PropertyHost
{
    Q_OBJECT

public:
    // Held by value, so the pointer published under "selectedComponentsController" stays the same
    // for the controller's whole life; just its content changes.
    IArrayController selected;

    void select(const QList<FakeBarcodeWrapper*>& wrappers)
    {
        QVariantList list;
        // The wrappers are stored as plain QObject pointers, the same type under which the
        // selection controller itself is published.
        for (FakeBarcodeWrapper* w : wrappers)
            list.append(QVariant::fromValue(static_cast<QObject*>(w)));
        // The key returns the same pointer before and after, so its value alone shows no change.
        // The notification pair encloses all three updates, so that observers of the key look
        // again once the lists agree.
        willChangeValueForKey(QStringLiteral("selectedComponentsController"));
        selected.setContent(list);
        selected.setSelectedObjects(list);
        selected.setSuperComps(list);
        didChangeValueForKey(QStringLiteral("selectedComponentsController"));
    }

protected:
    const PropertyTable& propertyTable() const override
    {
        static const PropertyTable table = [] {
            PropertyTable t;
            t.add(QStringLiteral("selectedComponentsController"), [](const PropertyHost& h) {
                // The getter receives a const host, but the sheet needs a selection controller it
                // can write through. The cast is valid because the tests create the window
                // controller as a non-const object.
                auto& w =
                    const_cast<FakeWindowController&>(static_cast<const FakeWindowController&>(h));
                return QVariant::fromValue(static_cast<QObject*>(&w.selected));
            });
            return t;
        }();
        return table;
    }
};

// Holds everything the sheet asks for by value, and gives out pointers into itself. It has to
// outlive both the sheet and the wrappers that point to its card.
class FakeDocument : public IBarcodePropertiesDocument
{
public:
    FakeCard card;
    FakeWindowController controller;
    // Becomes the parent of the sheet's dialog, so the sheet has to be gone before this window is
    // destroyed.
    QWidget window;

    QObject* windowController() const override
    {
        // The interface is const but returns pointers meant for changing. The fixture's document
        // is not const, which makes this cast and the two below it valid.
        return const_cast<FakeWindowController*>(&controller);
    }
    platform::UndoManager* undoManager() const override
    {
        return const_cast<platform::UndoManager*>(&card.undoManager);
    }
    QWidget* documentWindow() const override { return const_cast<QWidget*>(&window); }
};

// Sends the text as typed characters, one key press each.
void typeText(QWidget* widget, const QString& text)
{
    // Each UTF-16 unit becomes a key press of its own, and so an edit of its own: " Жук" is judged
    // four times. A character outside the basic plane would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers at once, so the caller can check view and model right after typing
        // without running the event loop.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void commitInputMethodText(QWidget* widget, const QString& text)
{
    // Composed text first appears as preedit, which is not yet part of the document. The second
    // event has an empty preedit and carries the text to be inserted.
    QInputMethodEvent preedit(text, {});
    QApplication::sendEvent(widget, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

void moveCaretToEnd(QPlainTextEdit* view)
{
    // textCursor() returns a copy; the caret does not move until that copy is set back on the
    // view.
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
}

// Lets the undo manager close the step of the event that just ended.
void endOfEvent()
{
    QCoreApplication::processEvents();
}

// Finds the entry by its tag, not its title, so it works with any string table. The result is null
// for an unknown tag, and callers use it without a check, so they pass tags the menu has.
QAction* cardDetailsItem(CBarcodeProperties& sheet, int tag)
{
    for (QAction* item : sheet.insertCardDetailsPopup()->menu()->actions()) {
        if (item->data().toInt() == tag)
            return item;
    }
    return nullptr;
}

// Gives each test a fresh document and sheet, and isolates the state that is shared by the whole
// process: user defaults, the string folder and the barcode types provider.
class BarcodePropertiesSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the defaults to a temporary file first, so that settings written by the sheet do
        // not reach the user's own.
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        m_savedFolder = platform::StringTable::folder();
        // Set before the sheet is created, so that the titles it looks up come from the source
        // tree. The tests compare these titles literally.
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        sheet = std::make_unique<CBarcodeProperties>(&doc);
    }

    void TearDown() override
    {
        // The sheet goes first, while the document, the provider and the string folder it works
        // with are still in place.
        sheet.reset();
        // The provider is static and may refer to a local of the finished test, so it must not
        // reach the next one.
        CBarcodeProperties::setBarcodeTypesProvider({});
        platform::StringTable::setFolder(m_savedFolder);
        defaults().setFilePath(QString());
        // The defaults object lives on between tests; a remaining card format would change what
        // the next test starts with. keys() is a copy, so removing entries inside the loop does
        // not disturb it.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
    }

    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    FakeBarcodeWrapper* barcode(std::optional<int> type, const QString& data = QString())
    {
        auto wrapper = std::make_unique<FakeBarcodeWrapper>(&doc.card, type);
        // A null string means that the barcode keeps the value it was created with.
        if (!data.isNull()) {
            // Preparing the data is kept out of the history, so the first undo() in a test reverts
            // the test's own edit.
            platform::UndoRegistrationGuard guard(&doc.card.undoManager);
            wrapper->setValueForKey(data, QStringLiteral("barcodeData"));
        }
        // The fixture owns the wrappers. The returned pointers stay valid when the vector grows,
        // since just the owning pointers move.
        wrappers.push_back(std::move(wrapper));
        return wrappers.back().get();
    }

    // A selection of one barcode, with the sheet shown and its data view in
    // focus, the caret at the end.
    FakeBarcodeWrapper* showWith(int type, const QString& data)
    {
        // Data and selection are in place before the sheet opens. The caret is moved last, because
        // filling the view may move it; typing "!" after "Ann" then gives "Ann!".
        FakeBarcodeWrapper* wrapper = barcode(type, data);
        doc.controller.select({wrapper});
        sheet->startBarcodeProperties();
        BarcodeDataTextView* view = sheet->barcodeDataTextView();
        view->setFocus();
        moveCaretToEnd(view);
        return wrapper;
    }

    // Reads through the key, so a test compares the decoded text that the sheet sees, not the
    // stored bytes.
    static QString dataOf(FakeBarcodeWrapper* wrapper)
    {
        return wrapper->valueForKey(QStringLiteral("barcodeData")).toString();
    }

    // Declared before the wrappers and the sheet because members are destroyed in reverse order,
    // and both of those hold pointers into the document.
    FakeDocument doc;
    std::vector<std::unique_ptr<FakeBarcodeWrapper>> wrappers;
    std::unique_ptr<CBarcodeProperties> sheet;

private:
    QString m_savedFolder;
};

TEST_F(BarcodePropertiesSheet, OpensWindowModalOnTheDocumentWindowAndCloses)
{
    doc.window.show();
    sheet->startBarcodeProperties();
    QDialog* window = sheet->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &doc.window);
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->windowWillReturnUndoManager(), &doc.card.undoManager);
    EXPECT_TRUE(sheet->validateMenuItem(QStringLiteral("startBarcodeProperties")));

    EXPECT_EQ(sheet->buttonClose()->text(), QStringLiteral("Close"));
    EXPECT_EQ(sheet->barcodeTypeTitle()->text(), QStringLiteral("Barcode Type:"));
    EXPECT_EQ(sheet->barcodeDataTitle()->text(), QStringLiteral("Barcode Data:"));
    EXPECT_EQ(sheet->barcodeHaveHumanReadableText()->text(),
              QStringLiteral("Show human-readable text"));
    EXPECT_EQ(sheet->insertCardDetailsPopup()->text(), QStringLiteral("Insert Card Details As:"));
    QStringList items;
    for (QAction* item : sheet->insertCardDetailsPopup()->menu()->actions())
        items << item->text() + QLatin1Char('=') + item->data().toString();
    // The numbers are the tags by which the sheet tells the two formats apart; their titles play
    // no part in the choice.
    EXPECT_EQ(items, QStringList({QStringLiteral("Plain Text=1"), QStringLiteral("vCard=2")}));

    QTest::mouseClick(sheet->buttonClose(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BarcodePropertiesSheet, ShowsNothingWithoutDocument)
{
    // This local sheet hides the fixture's one, which does have a document.
    CBarcodeProperties sheet(nullptr);
    sheet.startBarcodeProperties();
    EXPECT_FALSE(sheet.window()->isVisible());
    EXPECT_EQ(sheet.windowWillReturnUndoManager(), nullptr);
    // Opening needs a document, while closing must stay possible without one.
    EXPECT_FALSE(sheet.validateMenuItem(QStringLiteral("startBarcodeProperties")));
    EXPECT_TRUE(sheet.validateMenuItem(QStringLiteral("dialogClose")));
    // Every edit is allowed when there is no selection to judge it by.
    EXPECT_TRUE(sheet.shouldChangeText(QStringLiteral("Жук")));
}

TEST_F(BarcodePropertiesSheet, TypePopUpShowsTheSelectionsTypeAndSwitchesIt)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("Hello"));
    QComboBox* types = sheet->barcodeTypePopUpButton();
    // With no provider registered, the built-in list is used. Its positions are not the type
    // numbers: entry 1, chosen below, is type 9.
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemText(0), QStringLiteral("Code 128"));
    EXPECT_EQ(types->itemText(1), QStringLiteral("Data Matrix ASCII"));
    EXPECT_EQ(types->itemText(2), QStringLiteral("QR Code"));
    EXPECT_EQ(types->currentText(), QStringLiteral("QR Code"));
    EXPECT_TRUE(types->isEnabled());

    types->setCurrentIndex(1);
    // Changing the index in code does not emit activated(), which Qt keeps for a choice by the
    // user. The signal is therefore sent by hand.
    emit types->activated(1);
    EXPECT_EQ(qr->object()->typeOfBarcode(), barcodeTypeDataMatrix);
    EXPECT_EQ(qr->valueForKey(QStringLiteral("barcodeType")).toInt(), 9);
    EXPECT_EQ(types->currentText(), QStringLiteral("Data Matrix ASCII"));
    EXPECT_EQ(sheet->barcodeDataTextView()->toPlainText(), QStringLiteral("Hello"));

    // The type change is one step of the document's history.
    doc.card.undoManager.undo();
    EXPECT_EQ(qr->object()->typeOfBarcode(), barcodeTypeQRCode);
    EXPECT_EQ(types->currentText(), QStringLiteral("QR Code"));
}

TEST_F(BarcodePropertiesSheet, TypePopUpTakesTheRegisteredList)
{
    platform::kvc::ArrayController registered(QVariantList{
        QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("lname"), QStringLiteral("C128")}},
        QVariantMap{{QStringLiteral("id"), 10},
                    {QStringLiteral("lname"), QStringLiteral("QR Kanji")}}});
    // The fixture has already created its sheet, so the pop-up has to take up a list that is
    // registered between creation and opening.
    CBarcodeProperties::setBarcodeTypesProvider([&registered] { return &registered; });
    EXPECT_EQ(CBarcodeProperties::barcodeTypes(), &registered);
    // Type 10 is the second entry here, so its "lname" is expected as the current text.
    showWith(barcodeTypeQRCodeKanji, QStringLiteral("x"));
    EXPECT_EQ(sheet->barcodeTypePopUpButton()->count(), 2);
    EXPECT_EQ(sheet->barcodeTypePopUpButton()->currentText(), QStringLiteral("QR Kanji"));

    // A provider without a list leaves the built-in one.
    CBarcodeProperties::setBarcodeTypesProvider([] { return nullptr; });
    EXPECT_EQ(CBarcodeProperties::barcodeTypes()->content().size(), 3);
}

TEST_F(BarcodePropertiesSheet, TypingAnAcceptedCharacterChangesTheData)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("Ann"));
    BarcodeDataTextView* view = sheet->barcodeDataTextView();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));

    typeText(view, QStringLiteral(" Жук"));
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann Жук"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann Жук"));
    // Line breaks stay in the data.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann Жук\n"));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann Жук"));
}

TEST_F(BarcodePropertiesSheet, SaysWhyAValueThatIsTakenDrawsNoSymbol)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("Ann"));
    QLabel* problem = sheet->outputProblemLabel();
    EXPECT_TRUE(problem->text().isEmpty());
    // 2400 bytes: within what the symbology takes, beyond what its error
    // correction level holds.
    qr->setValueForKey(QString(1200, QChar(u'\u00e9')), QStringLiteral("barcodeData"));
    // "é" takes two bytes in UTF-8, so 1200 of them make 2400. The check makes sure that the value
    // was taken; otherwise the label would be tested against the old text.
    ASSERT_EQ(qr->object()->barcode()->dataValue().size(), 2400u);
    EXPECT_TRUE(problem->text().contains(QStringLiteral("too long"))) << problem->text().toStdString();
    EXPECT_TRUE(problem->text().contains(QStringLiteral("2331")));
    qr->setValueForKey(QStringLiteral("Ann"), QStringLiteral("barcodeData"));
    EXPECT_TRUE(problem->text().isEmpty());
}

TEST_F(BarcodePropertiesSheet, RefusedChangesLeaveViewAndModelAlone)
{
    FakeBarcodeWrapper* matrix = showWith(barcodeTypeDataMatrix, QStringLiteral("Ann"));
    BarcodeDataTextView* view = sheet->barcodeDataTextView();

    typeText(view, QStringLiteral("Ж"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));
    EXPECT_EQ(dataOf(matrix), QStringLiteral("Ann"));
    // Putting the old text back could leave the caret at the start; it has to return to 3, the end
    // of "Ann".
    EXPECT_EQ(view->textCursor().position(), 3);

    // Input methods reach the view by another event than key presses, so the refusal is checked on
    // that way too.
    commitInputMethodText(view, QStringLiteral("Ж"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));

    // A selection replaced by a refused character comes back selected.
    QTextCursor cursor = view->textCursor();
    // Anchor 1 and position 3 select the "nn" of "Ann".
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    typeText(view, QStringLiteral("Ж"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("nn"));

    // What Mac OS Roman holds is taken, by typing or by an input method.
    moveCaretToEnd(view);
    commitInputMethodText(view, QStringLiteral("é"));
    EXPECT_EQ(dataOf(matrix), QStringLiteral("Anné"));
    doc.card.undoManager.undo();
    EXPECT_EQ(dataOf(matrix), QStringLiteral("Ann"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));
}

TEST_F(BarcodePropertiesSheet, PasteInPiecesStopsAtTheSymbologysCapacity)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral(""));
    ASSERT_TRUE(dataOf(qr).isEmpty());
    BarcodeDataTextView* view = sheet->barcodeDataTextView();
    QClipboard* clipboard = QApplication::clipboard();

    clipboard->setText(QString(2000, QLatin1Char('a')));
    view->paste();
    EXPECT_EQ(dataOf(qr).size(), 2000);
    // The second piece is as harmless as the first one by itself; the text
    // it would leave is not.
    clipboard->setText(QString(1000, QLatin1Char('b')));
    // 2000 + 1000 = 3000 characters exceed the 2953 that fit, so the paste is dropped as a whole
    // and not cut to the remaining 953.
    view->paste();
    EXPECT_EQ(dataOf(qr), QString(2000, QLatin1Char('a')));
    EXPECT_EQ(view->toPlainText(), dataOf(qr));

    // 3000 characters at once are refused as well; 2953 fit.
    view->selectAll();
    clipboard->setText(QString(3000, QLatin1Char('c')));
    view->paste();
    EXPECT_EQ(view->toPlainText(), dataOf(qr));
    EXPECT_EQ(dataOf(qr), QString(2000, QLatin1Char('a')));
    view->selectAll();
    clipboard->setText(QString(2953, QLatin1Char('c')));
    view->paste();
    EXPECT_EQ(dataOf(qr), QString(2953, QLatin1Char('c')));
}

TEST_F(BarcodePropertiesSheet, MixedSelectionTakesOnlyWhatEveryBarcodeHolds)
{
    FakeBarcodeWrapper* code128 = barcode(barcodeTypeCode128, QStringLiteral("A1"));
    FakeBarcodeWrapper* qr = barcode(barcodeTypeQRCode, QStringLiteral("B2"));
    // A wrapper that is no barcode stands between the two; it must neither supply the shown value
    // nor block the edit.
    FakeBarcodeWrapper* text = barcode(std::nullopt);
    doc.controller.select({code128, text, qr});
    sheet->startBarcodeProperties();
    BarcodeDataTextView* view = sheet->barcodeDataTextView();
    // The last barcode's value stands for the selection.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("B2"));
    moveCaretToEnd(view);

    // QR Code could take "é" but Code 128 cannot, so neither barcode may change.
    typeText(view, QStringLiteral("é"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("B2"));
    EXPECT_EQ(dataOf(code128), QStringLiteral("A1"));
    EXPECT_EQ(dataOf(qr), QStringLiteral("B2"));

    typeText(view, QStringLiteral("x"));
    // The edit starts from the shown "B2", so the first barcode's "A1" is replaced by "B2x" and
    // not extended to "A1x".
    EXPECT_EQ(dataOf(code128), QStringLiteral("B2x"));
    EXPECT_EQ(dataOf(qr), QStringLiteral("B2x"));
}

TEST_F(BarcodePropertiesSheet, MultipleValuesShowThePlaceholders)
{
    FakeBarcodeWrapper* code128 = barcode(barcodeTypeCode128, QStringLiteral("A1"));
    FakeBarcodeWrapper* qr = barcode(barcodeTypeQRCode, QStringLiteral("B2"));
    doc.controller.select({code128, qr});
    sheet->startBarcodeProperties();

    QComboBox* types = sheet->barcodeTypePopUpButton();
    // Two different types have no common entry, which the pop-up shows as index -1 while it stays
    // usable.
    EXPECT_EQ(types->currentIndex(), -1);
    EXPECT_TRUE(types->isEnabled());
    // Code 128 shows its text, QR Code has none: the box is mixed.
    QCheckBox* text = sheet->barcodeHaveHumanReadableText();
    EXPECT_EQ(text->checkState(), Qt::PartiallyChecked);
    // One of them can switch its text: the box stays enabled.
    EXPECT_TRUE(text->isEnabled());

    // Choosing a type sets it on every selected barcode.
    emit types->activated(2);
    EXPECT_EQ(code128->object()->typeOfBarcode(), barcodeTypeQRCode);
    EXPECT_EQ(types->currentText(), QStringLiteral("QR Code"));

    // Nothing selected: the controls are disabled and show nothing.
    doc.controller.select({});
    EXPECT_FALSE(types->isEnabled());
    EXPECT_EQ(types->currentIndex(), -1);
    EXPECT_FALSE(sheet->barcodeDataTextView()->isEnabled());
    EXPECT_TRUE(sheet->barcodeDataTextView()->toPlainText().isEmpty());
    EXPECT_FALSE(sheet->insertCardDetailsPopup()->isEnabled());
}

TEST_F(BarcodePropertiesSheet, HumanReadableTextFollowsTheSymbology)
{
    FakeBarcodeWrapper* code128 = showWith(barcodeTypeCode128, QStringLiteral("A1"));
    QCheckBox* box = sheet->barcodeHaveHumanReadableText();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(code128->object()->barcode()->haveHumanReadableText());

    // Matrix symbols have no text: "barcodeCanChangeHaveHumanReadableText" NO.
    emit sheet->barcodeTypePopUpButton()->activated(1);
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(BarcodePropertiesSheet, CardDetailsAsPlainTextOrVCard)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("x"));
    QPushButton* pullDown = sheet->insertCardDetailsPopup();
    EXPECT_TRUE(pullDown->isEnabled());

    cardDetailsItem(*sheet, CBarcodeProperties::cardDetailsPlainText)->trigger();
    EXPECT_FALSE(defaults().boolForKey(QStringLiteral("QVUseVCardFormat")));
    // boolForKey is false for a missing key as well. Looking for the key proves that choosing
    // plain text really stored the setting.
    EXPECT_TRUE(defaults().persistentValues().contains(QStringLiteral("QVUseVCardFormat")));
    EXPECT_EQ(dataOf(qr), doc.card.plainText);
    EXPECT_EQ(sheet->barcodeDataTextView()->toPlainText(), doc.card.plainText);

    // Closes the first fill as a step of its own. If both fills shared one step, the undo below
    // would return to "x" instead of the plain text.
    endOfEvent();
    cardDetailsItem(*sheet, CBarcodeProperties::cardDetailsVCard)->trigger();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("QVUseVCardFormat")));
    EXPECT_EQ(dataOf(qr), doc.card.vCard);

    // Another tag keeps the setting and still fills the data.
    endOfEvent();
    // The data already is the vCard text, so storeData sees no change and registers nothing. That
    // is why a single undo below leads back to the plain text.
    sheet->insertCardDetailsAs(7);
    EXPECT_TRUE(CAEnvironment::isUseVCardFormat());

    // One undo step each, through the document.
    doc.card.undoManager.undo();
    EXPECT_EQ(dataOf(qr), doc.card.plainText);
}

TEST_F(BarcodePropertiesSheet, CardDetailsDisabledWithoutPersonalInfo)
{
    FakeBarcodeWrapper* code128 = showWith(barcodeTypeCode128, QStringLiteral("x"));
    (void)code128;
    // Code 128 takes no card details, even when the card has them.
    EXPECT_FALSE(sheet->insertCardDetailsPopup()->isEnabled());
    emit sheet->barcodeTypePopUpButton()->activated(2);
    EXPECT_TRUE(sheet->insertCardDetailsPopup()->isEnabled());

    doc.card.hasPersonInformation = false;
    FakeBarcodeWrapper* qr = barcode(barcodeTypeQRCode, QStringLiteral("y"));
    // Selecting another barcode makes the sheet read "canIncludePersonalInfo" again; the cleared
    // flag alone would go unnoticed.
    doc.controller.select({qr});
    EXPECT_FALSE(sheet->insertCardDetailsPopup()->isEnabled());
}

TEST_F(BarcodePropertiesSheet, UndoOfADataEditGoesThroughTheDocument)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("Ann"));
    BarcodeDataTextView* view = sheet->barcodeDataTextView();
    // The text view keeps no history of its own, so the Undo key cannot change the view without
    // the barcode.
    EXPECT_FALSE(view->document()->isUndoRedoEnabled());

    typeText(view, QStringLiteral("!"));
    ASSERT_EQ(dataOf(qr), QStringLiteral("Ann!"));
    EXPECT_TRUE(doc.card.undoManager.canUndo());

    QTest::keySequence(view, QKeySequence::Undo);
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));
    QTest::keySequence(view, QKeySequence::Redo);
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann!"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann!"));

    // From every other control of the sheet too.
    QAction* undo = nullptr;
    // The action is found by its shortcut, which does not depend on the language of its title.
    for (QAction* action : sheet->window()->actions()) {
        if (action->shortcut() == QKeySequence(QKeySequence::Undo))
            undo = action;
    }
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann"));

    // The context menu's entries lead there as well.
    endOfEvent();
    typeText(view, QStringLiteral("?"));
    // Ends the typing step before the menu's Undo is triggered.
    endOfEvent();
    bool undoOffered = false;
    // The handler has to be ready before the event is sent, because the menu must be answered
    // while it is open. Closing it at the end lets the test go on.
    const auto menu = plenwick::test::whenShown<QMenu>([&](QMenu& popup) {
        for (QAction* action : popup.actions()) {
            // Qt gives the standard edit entries fixed object names, which stay the same in every
            // language.
            if (action->objectName() == QLatin1String("edit-undo")) {
                undoOffered = true;
                EXPECT_TRUE(action->isEnabled());
                action->trigger();
            }
        }
        popup.close();
    });
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5),
                              view->mapToGlobal(QPoint(5, 5)));
    // In a scrolling text view the viewport is the widget under the mouse, so the event goes
    // there.
    QApplication::sendEvent(view->viewport(), &context);
    ASSERT_TRUE(menu->waitForAnswered()) << "the context menu was not shown";
    EXPECT_TRUE(undoOffered) << "the context menu has no Undo";
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann"));
}

TEST_F(BarcodePropertiesSheet, ViewShowsWhatTheBarcodeKeeps)
{
    FakeBarcodeWrapper* qr = showWith(barcodeTypeQRCode, QStringLiteral("Ann"));
    // Set after the sheet is filled, so that "Ann" is stored normally first. The filter accepts
    // "e", the setter then drops it, and the view must fall back from "Anne" to what the barcode
    // holds.
    qr->keepsData = true;
    BarcodeDataTextView* view = sheet->barcodeDataTextView();
    typeText(view, QStringLiteral("e"));
    EXPECT_EQ(dataOf(qr), QStringLiteral("Ann"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Ann"));

    // And follows a change made elsewhere.
    qr->keepsData = false;
    qr->setValueForKey(QStringLiteral("Berg"), QStringLiteral("barcodeData"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Berg"));
}

} // namespace

#include "BarcodePropertiesTest.moc"
