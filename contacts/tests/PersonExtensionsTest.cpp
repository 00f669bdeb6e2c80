/*
 * Checks how a Person is turned into a stored map and back, and how persons are copied, compared
 * and searched for. Each test starts from sample(), which registers the extra types before it sets
 * a value. The stored map has the vCard bytes under personData and the custom values as a list
 * under additionalPersonData, where the position in the list decides the property. The picture is
 * left out of that map, while copyPerson keeps it.
 */
#include "contacts/PersonExtensions.h"
#include "platform/contacts/VCard.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace platform;
using namespace contacts;

namespace {

// Tests call this several times in one process, so registerOurTypes() has to tolerate repeated
// calls. It comes first because a Person refuses values for property names it does not know.
Person sample()
{
    registerOurTypes();
    Person p;
    p.setValue(kFirstNameProperty, QStringLiteral("Ada"));
    p.setValue(kLastNameProperty, QStringLiteral("Lovelace"));
    p.setValue(kOrganizationProperty, QStringLiteral("Engines Ltd"));
    p.setValue(kDepartmentProperty, QStringLiteral("Analysis"));
    MultiValue phones;
    // add() returns the identifier of the new entry, which then becomes the primary one.
    phones.setPrimaryIdentifier(phones.add(QStringLiteral("+44 20 1"), kWorkLabel));
    p.setValue(kPhoneProperty, QVariant::fromValue(phones));
    return p;
}

// The round-trip test compares the output of two separate calls, so the image must encode to the
// same bytes each time.
QByteArray png()
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A QBuffer has no file name to take the format from, so it is named here.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(PersonExtensions, StoredFormRoundTrip)
{
    Person p = sample();
    p.setValue(QStringLiteral("Custom1"), QStringLiteral("one"));
    p.setValue(QStringLiteral("Custom3"), QStringLiteral("three"));
    p.setImageData(png());
    const QVariantMap stored = convertToStoringData(p);
    // The picture stays with the person, not in the stored card.
    EXPECT_EQ(p.imageData(), png());
    EXPECT_FALSE(stored.value(QStringLiteral("personData")).toByteArray().contains("PHOTO"));
    // The gap at Custom2 is filled with an empty string so that "three" stays at index 2 and
    // returns as Custom3. The list ends at the last value in use.
    EXPECT_EQ(stored.value(QStringLiteral("additionalPersonData")).toList(),
              (QVariantList{QStringLiteral("one"), QString(), QStringLiteral("three")}));

    const std::optional<Person> back = initWithStoredData(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uid(), p.uid());
    EXPECT_EQ(back->stringValue(QStringLiteral("Custom1")), u"one");
    // The placeholder must come back as no value, not as an empty text.
    EXPECT_FALSE(back->value(QStringLiteral("Custom2")));
    EXPECT_EQ(back->stringValue(QStringLiteral("Custom3")), u"three");
    EXPECT_EQ(back->stringValue(kDepartmentProperty), u"Analysis");
    EXPECT_EQ(back->multiValue(kPhoneProperty), p.multiValue(kPhoneProperty));
    EXPECT_TRUE(back->imageData().isEmpty());
    // Equal even though the picture did not survive, because isEqualToPerson does not look at it.
    EXPECT_TRUE(isEqualToPerson(*back, &p));
}

TEST(PersonExtensions, CustomValueGapsAndOldForms)
{
    // Only Custom2: it comes back in Custom2.
    Person p = sample();
    p.setValue(QStringLiteral("Custom2"), QStringLiteral("two"));
    QVariantMap stored = convertToStoringData(p);
    std::optional<Person> back = initWithStoredData(stored);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->value(QStringLiteral("Custom1")));
    EXPECT_EQ(back->stringValue(QStringLiteral("Custom2")), u"two");

    // No custom values: an empty array.
    EXPECT_TRUE(convertToStoringData(sample()).value(QStringLiteral("additionalPersonData")).toList().isEmpty());

    // Old documents hold the values packed; they read by position, at most nine.
    QVariantList packed;
    // Eleven entries, two more than there are custom properties, so the reader has to cope with
    // the surplus. They replace the list that convertToStoringData made, and the card beside it
    // stays valid.
    for (int i = 1; i <= 11; ++i)
        packed << QStringLiteral("v%1").arg(i);
    stored.insert(QStringLiteral("additionalPersonData"), packed);
    back = initWithStoredData(stored);
    ASSERT_TRUE(back);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(back->stringValue(QStringLiteral("Custom%1").arg(i)), QStringLiteral("v%1").arg(i));

    // The UTF-16 card with a byte-order mark of existing documents, and no array.
    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;;;\r\nFN:Ada Lovelace\r\n"
                                        "ORG:Engines Ltd;Analysis\r\nEND:VCARD\r\n");
    // The card is encoded with its byte-order mark, which is what lets the reader tell UTF-16 from
    // an 8-bit card.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    back = initWithStoredData({{QStringLiteral("personData"), QByteArray(encoder.encode(card))}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stringValue(kFirstNameProperty), u"Ada");
    EXPECT_EQ(back->stringValue(kDepartmentProperty), u"Analysis");

    // Nothing readable, or too large.
    EXPECT_FALSE(initWithStoredData({}));
    EXPECT_FALSE(initWithStoredData({{QStringLiteral("personData"), QByteArray("garbage")}}));
    // This card is well formed, so its note of 2 MiB is what gets it refused.
    EXPECT_FALSE(initWithStoredData(
        {{QStringLiteral("personData"), QByteArray("BEGIN:VCARD\nFN:x\nNOTE:" + QByteArray(2 * 1024 * 1024, 'a') + "\nEND:VCARD\n")}}));
}

TEST(PersonExtensions, CopyEqualityAndGuardedAccess)
{
    Person p = sample();
    p.setImageData(png());
    p.setValue(QStringLiteral("Custom9"), QStringLiteral("nine"));
    const std::optional<Person> copy = copyPerson(p);
    ASSERT_TRUE(copy);
    // operator== is the strict comparison: the copy must match in the picture, Custom9 and the
    // phone as well.
    EXPECT_EQ(*copy, p);

    Person other = sample();
    MultiValue phones;
    phones.add(QStringLiteral("+1 999"), kHomeLabel);
    other.setValue(kPhoneProperty, QVariant::fromValue(phones));
    // The two differ in phone, picture and Custom9 and still count as the same person. Taking away
    // the department is enough to end that, and the searches below follow the same rule: the
    // changed person is passed over and the copy is found.
    EXPECT_TRUE(isEqualToPerson(p, &other));
    EXPECT_TRUE(isEqualToPerson(p, &p));
    EXPECT_FALSE(isEqualToPerson(p, nullptr));
    other.removeValue(kDepartmentProperty);
    EXPECT_FALSE(isEqualToPerson(p, &other));

    EXPECT_FALSE(searchPerson({other}, p));
    EXPECT_EQ(searchPerson({other, *copy}, p), *copy);

    // Unknown names answer nothing and refuse values; types are checked.
    EXPECT_FALSE(p.value(QStringLiteral("NoSuchProperty")));
    EXPECT_FALSE(p.setValue(QStringLiteral("NoSuchProperty"), QStringLiteral("x")));
    // The first name takes text, so a date is refused, and the check below makes sure that the
    // refused call left "Ada" in place.
    EXPECT_FALSE(p.setValue(kFirstNameProperty, QDate(2000, 1, 1)));
    EXPECT_EQ(p.stringValue(kFirstNameProperty), u"Ada");

    // Custom names count as unknown here, although a Person stores values under them. A true
    // result therefore does not mean that setValue would refuse the name.
    EXPECT_TRUE(propertyIsUnknown(QStringLiteral("Custom4")));
    EXPECT_TRUE(propertyIsUnknown(QStringLiteral("com.apple.uuid")));
    EXPECT_FALSE(propertyIsUnknown(kFirstNameProperty));
}
