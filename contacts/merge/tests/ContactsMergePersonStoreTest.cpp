/*
 * Runs the contacts-backed merge person store against a small vCard file written afresh for every
 * test, then follows a stored person into and out of a CDocument. The fixture opens
 * platform::Contacts on a temporary directory and puts ContactsMergePersonStore on top of it; the
 * tests ask that store for persons by setting, by name and by stored data. Two pieces of
 * process-wide state are involved, the user defaults and the store registered with CDocument, and
 * TearDown resets what the tests set in them.
 */
#include "document/CDocument.h"
#include "contacts/merge/ContactsMergePersonStore.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace contacts;

namespace {

class MergeStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("people.vcf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two cards share the last name Smith, so a last name alone cannot tell them apart. Jones
        // has no first name and Cher no last name, which exercises the match on one present name.
        // Only John has an address, and it is a work address.
        file.write("BEGIN:VCARD\nVERSION:3.0\nN:Smith;John;;;\nFN:John Smith\nUID:john\n"
                   "ADR;TYPE=WORK:;;1 Main St;Springfield;IL;62701;USA\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nN:Jones;;;;\nFN:Jones\nUID:jones\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nN:;Cher;;;\nFN:Cher\nUID:cher\nEND:VCARD\n"
                   "BEGIN:VCARD\nVERSION:3.0\nN:Smith;Jane;;;\nFN:Jane Smith\nUID:jane\nEND:VCARD\n");
        // Closing flushes the buffered text, so the cards are on disk before the contacts are
        // opened on the directory.
        file.close();
        store = std::make_unique<platform::Contacts>(dir.path());
        merge = std::make_unique<ContactsMergePersonStore>(*store);
    }
    void TearDown() override
    {
        // The defaults are one shared object, so a UID left here would give the next test an own
        // card from the start.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("QVMyCardUID"));
        // CDocument was given a bare pointer to a store that dies with the fixture, so it has to
        // be dropped here.
        CDocument::setMergePersonStore(nullptr);
    }

    // Members are destroyed in reverse order: merge goes first because it refers to *store, and
    // the directory goes last.
    QTemporaryDir dir;
    std::unique_ptr<platform::Contacts> store;
    std::unique_ptr<ContactsMergePersonStore> merge;
};

} // namespace

TEST_F(MergeStore, OwnCardFromTheSetting)
{
    EXPECT_EQ(merge->me(), nullptr);
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("jane"), QStringLiteral("QVMyCardUID"));
    const MergePersonPtr me = merge->me();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->firstName(), u"Jane");
    // The setting is read again on each call: the same store answers null, then Jane, then null
    // for a UID that no card has.
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("nobody"), QStringLiteral("QVMyCardUID"));
    EXPECT_EQ(merge->me(), nullptr);
}

TEST_F(MergeStore, LookupByName)
{
    // A null expectedFirst means that no person may be found, while "" means a person is found
    // whose card lacks that name.
    struct Case { QString first, last; const char* expectedFirst; const char* expectedLast; };
    const Case cases[] = {
        {QStringLiteral("John"), QStringLiteral("Smith"), "John", "Smith"},
        {QStringLiteral("Jane"), QStringLiteral("Smith"), "Jane", "Smith"},
        {QStringLiteral("Anyone"), QStringLiteral("Jones"), "", "Jones"}, // only the last name
        {QStringLiteral("Cher"), QStringLiteral("Whatever"), "Cher", ""},
        {QStringLiteral("john"), QStringLiteral("Smith"), nullptr, nullptr}, // exact comparison
        {QString(), QStringLiteral("Smith"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString() + " " + c.last.toStdString());
        const MergePersonPtr person = merge->personByFirstName(c.first, c.last);
        if (!c.expectedFirst) {
            EXPECT_EQ(person, nullptr);
            continue;
        }
        ASSERT_NE(person, nullptr);
        EXPECT_EQ(person->firstName(), QString::fromLatin1(c.expectedFirst));
        EXPECT_EQ(person->lastName(), QString::fromLatin1(c.expectedLast));
    }
    // No card has this name, so the person is built from the two names given.
    const MergePersonPtr fresh = merge->newPerson(QStringLiteral("New"), QStringLiteral("Body"));
    EXPECT_EQ(fresh->lastName(), u"Body");
}

TEST_F(MergeStore, StoredPersonAndValues)
{
    const MergePersonPtr john = merge->personByFirstName(QStringLiteral("John"), QStringLiteral("Smith"));
    ASSERT_NE(john, nullptr);
    EXPECT_EQ(john->valueForAddressType(1, 13).toString(), u"Springfield");
    EXPECT_EQ(john->valueForAddressType(1, 1).toString(), u"John Smith");
    // The card has nothing for this category, and the answer is an invalid QVariant rather than an
    // empty string.
    EXPECT_FALSE(john->valueForAddressType(1, 25).isValid());
    const MergePersonPtr back = merge->personWithStoredData(john->convertToStoringData());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->valueForAddressType(2, 5).toString(), u"1 Main St"); // the work address stands in
    EXPECT_EQ(merge->personWithStoredData({}), nullptr);
}

TEST_F(MergeStore, DocumentKeepsAnOversizedPersonTo)
{
    // Ownership stays with the fixture; the document side only gets the pointer.
    CDocument::setMergePersonStore(merge.get());
    CDocument document;
    const QVariantMap personTo = {
        {QStringLiteral("personData"),
         QByteArray("BEGIN:VCARD\nFN:x\nNOTE:" + QByteArray(2 * 1024 * 1024, 'a') + "\nEND:VCARD\n")},
        {QStringLiteral("additionalPersonData"), QVariantList{}}};
    document.afterOpenDocumentDictionary({{QStringLiteral("Person To"), personTo},
                                          {QStringLiteral("Bundle Version"), 900}});
    // Refused: the document does not take it as its merge person.
    EXPECT_EQ(document.mergePerson(), nullptr);

    // A stored person that reads becomes the merge person and is written back.
    const MergePersonPtr john = merge->personByFirstName(QStringLiteral("John"), QStringLiteral("Smith"));
    CDocument second;
    second.afterOpenDocumentDictionary({{QStringLiteral("Person To"), john->convertToStoringData()},
                                        {QStringLiteral("Bundle Version"), 900}});
    ASSERT_NE(second.mergePerson(), nullptr);
    EXPECT_EQ(second.mergePerson()->lastName(), u"Smith");
    QVariantMap saved;
    second.beforeSaveDocumentDictionary(saved);
    // Looking for the city shows that the address is written back too, not just the names.
    EXPECT_TRUE(saved.value(QStringLiteral("Person To")).toMap().value(QStringLiteral("personData"))
                    .toByteArray().contains("Springfield"));
}
