// The product's wrappers: its choice lists, the field type of text fields,
// the preferred address, and the merge person's data in 2D barcodes.

#include "document/CDocument.h"
#include "document/tests/TablePerson.h"
#include "environment/CAEnvironment.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "barcodes/tests/BarcodeTestSupport.h"
#include "inspector/AComponent.h"
#include "inspector/ComponentValues.h"
#include "inspector/ComponentWrapperHooks.h"
#include "model/CQVDocument.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVNamedText.h"
#include "platform/undo/UndoManager.h"
#include "text/CDDText.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using barcodetest::decode;
using barcodetest::render;

// A named text keeps its characters in an inner text object, so that one is read instead; a null
// object or one without text gives an empty string.
QString textOf(CQVComponent* object)
{
    if (auto* named = dynamic_cast<CQVNamedText*>(object))
        object = named->GetNamedTextData();
    return object && object->GetText() ? object->GetText()->getString().getData() : QString();
}

// One document and one person with the product's wrappers installed. The settings are static and
// outlast a test, so the destructor has to take them back.
class ProductWrappers : public ::testing::Test
{
protected:
    ProductWrappers()
    {
        ComponentWrapperHooks::install();
        AComponent::install();
        CComponent::setDocumentLister([this] { return std::vector<CCDocument*>{&doc}; });
        // Without grouping by event, the group that set() opens and closes is the whole undo step,
        // so one undo() takes back one set().
        doc.undoManager()->setGroupsByEvent(false);
        person = std::make_shared<TablePerson>();
        // Each key pairs an address type with a text category: category 7 has one value for
        // address type 1 and another for 2, while -1 marks values that do not depend on the
        // address.
        person->values = {{{1, 7}, "555 1"}, {{2, 7}, "555 2"}, {{-1, 17}, "Ada"}, {{-1, 4}, "Engineer"}};
    }
    ~ProductWrappers() override
    {
        // Runs before doc is destroyed, so the wrappers go while the document still exists; the
        // lister must go too, since it captures this fixture.
        CComponent::removeAllCachedComponents();
        CComponent::setDocumentLister({});
        CComponent::setPersonInformationSource({});
        CComponent::setFactory({});
        CComponent::setCompClass(nullptr);
        ComponentWrapperHooks::uninstall();
    }
    template <class T> T* place(T* object)
    {
        doc.qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
        return object;
    }
    void set(CComponent* wrapper, const char* key, const QVariant& value)
    {
        doc.undoManager()->beginUndoGrouping();
        wrapper->setValueForKey(value, QString::fromLatin1(key));
        doc.undoManager()->endUndoGrouping();
    }
    CDocument doc;
    std::shared_ptr<TablePerson> person;
};

// QList compares in order, so these checks fix the sequence of the entries as well as the ids.
TEST_F(ProductWrappers, ChoiceListsOfTheProduct)
{
    QList<int> barcodes;
    for (const QVariant& entry : CComponent::compClass().barcodeTypes())
        barcodes << entry.toMap().value(QStringLiteral("id")).toInt();
    EXPECT_EQ(barcodes, (QList<int>{0, 9, 11}));

    QList<int> addresses;
    for (const QVariant& entry : AComponentClass::preferredAddresses())
        addresses << entry.toMap().value(QStringLiteral("id")).toInt();
    EXPECT_EQ(addresses, (QList<int>{1, 2, 3}));

    for (const bool withPhotos : {true, false}) {
        QList<int> ids;
        for (const QVariant& entry :
             AComponentClass::buildTextFieldTypes(CAEnvironment::buildTextCategoryTypes(withPhotos)))
            ids << (entry.isNull() ? 0 : entry.toMap().value(QStringLiteral("id")).toInt());
        // The two zeros are the null entries of the list. Without photos only 41 is missing, so
        // the first zero is then followed by 27.
        QList<int> expected{1, 17, 18, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 103, 10, 11, 0, 41, 27, 40, 25, 26, 0, 12};
        if (!withPhotos)
            expected.removeOne(41);
        EXPECT_EQ(ids, expected) << withPhotos;
    }
}

// Changing the type from 25 to 4 swaps the page object: the counter field gives way to a
// CQVNamedText at the same index, filled with the person's value for category 4. Undo has to bring
// back the very same counter object, as the pointer comparison at the end requires.
TEST_F(ProductWrappers, FieldTypeChangesTheCategoryThroughTheDocument)
{
    auto* counter = place(new CQVCounterField(nullptr));
    auto* plain = place(new CQVNamedText(5, 5, textCategory(129), nullptr));
    doc.changePerson(person);
    CComponent* wrapper = CComponent::componentWithQVComponent(counter);
    ASSERT_NE(dynamic_cast<AComponent*>(wrapper), nullptr) << "the factory makes product wrappers";
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("textFieldType")).toInt(), 25);
    EXPECT_FALSE(componentvalues::applies(CComponent::componentWithQVComponent(plain)
                                            ->valueForKey(QStringLiteral("textFieldType"))))
        << "a date-and-time field has no field type";

    set(wrapper, "textFieldType", 4);
    const auto& layer = doc.qvDocument()->GetComponents(0, false, false, 0);
    auto* title = dynamic_cast<CQVNamedText*>(layer[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textOf(title), QStringLiteral("Engineer"));
    doc.undoManager()->undo();
    EXPECT_EQ(layer[0], counter);
}

TEST_F(ProductWrappers, PreferredAddressRefillsTheFieldInOneStep)
{
    auto* phone = place(new CQVNamedText(5, 5, textCategory(7), nullptr));
    // Set before the person is applied, so the first fill already takes the value for address type
    // 1.
    phone->SetAddressType(addressType(1));
    doc.changePerson(person);
    ASSERT_EQ(textOf(phone), QStringLiteral("555 1"));
    CComponent* wrapper = CComponent::componentWithQVComponent(phone);
    EXPECT_EQ(wrapper->valueForKey(QStringLiteral("preferredAddress")).toInt(), 1);

    set(wrapper, "preferredAddress", 2);
    EXPECT_EQ(textOf(phone), QStringLiteral("555 2"));
    EXPECT_EQ(doc.undoManager()->undoActionName(), QStringLiteral("CHANGE_PREFERRED"));
    doc.undoManager()->undo();
    EXPECT_EQ(int(phone->GetAddressType()), 1);
    EXPECT_EQ(textOf(phone), QStringLiteral("555 1"));
    // One undo() restored both the address type and the text, and neither placing the field nor
    // changing the person had left a step of its own.
    EXPECT_FALSE(doc.undoManager()->canUndo());
}

TEST_F(ProductWrappers, PersonalInformationGoesIntoAQRCodeAsAVCard)
{
    auto* first = place(new CQVNamedText(5, 5, textCategory(17), nullptr));
    (void)first;
    auto* qr = place(new CQVBarCode(barcodeTypeQRCode, 5, 40));
    auto* code128 = place(new CQVBarCode(barcodeTypeCode128, 5, 80));
    doc.changePerson(person);

    CComponent* linear = CComponent::componentWithQVComponent(code128);
    EXPECT_EQ(linear->valueForKey(QStringLiteral("includePersonalInfo")), QVariant(false));
    CComponent* square = CComponent::componentWithQVComponent(qr);
    // True is read here although the vCard goes in only below, so the key does not tell whether
    // the barcode holds the personal data now.
    ASSERT_EQ(square->valueForKey(QStringLiteral("includePersonalInfo")), QVariant(true));

    set(square, "includePersonalInfo", true);
    const QString expected = QStringLiteral("BEGIN:VCARD\nVERSION:2.1\nN:;Ada\nEND:VCARD");
    EXPECT_EQ(doc.getPersonVCard2Information(), expected);
    // Drawing the barcode and decoding the image checks what a reader would get, not just the text
    // stored in the model.
    EXPECT_EQ(QString::fromStdString(decode(render(*qr->getBarcode()), ZXing::BarcodeFormat::QRCode)),
              expected)
        << "the code reads back as the card's vCard";
    doc.undoManager()->undo();
    EXPECT_NE(QString::fromStdString(decode(render(*qr->getBarcode()), ZXing::BarcodeFormat::QRCode)),
              expected);
}

} // namespace
