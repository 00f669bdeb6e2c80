/*
 * Checks that contact cards keep their content when they are read into Person records, written out
 * again and loaded from a folder. Reader tests pass fixture files or inline bytes to VCardReader
 * and compare persons, groups, messages and the lines kept as unknown. Writer tests turn persons
 * into bytes with VCardWriter and have them read back, once by the same reader and once by
 * Python's vobject, so that a mistake shared by reader and writer can still show. Contacts tests
 * put card files in a temporary folder and wait for the changed signal before they look at the
 * store.
 */
#include "platform/contacts/Contacts.h"
#include "platform/contacts/VCard.h"
#include "tests/support/Waits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QString fixture(const QString& name)
{
    // PLENWICK_TEST_DATA has to be a string literal set by the build: it is joined to the next
    // literal at compile time, so a variable would not work here.
    return QStringLiteral(PLENWICK_TEST_DATA "/contacts/") + name;
}

VCardReader::Result readFixture(const QString& name)
{
    return VCardReader::readFile(fixture(name));
}

// A property the person lacks gives an empty MultiValue, so a comparison fails with an empty list
// instead of reading an optional that holds nothing.
MultiValue multi(const Person& person, const QString& property)
{
    return person.multiValue(property).value_or(MultiValue());
}

// "label=value" of every entry, "*" marking the primary one.
QStringList entries(const Person& person, const QString& property, const QString& key = QString())
{
    QStringList out;
    const MultiValue mv = multi(person, property);
    for (const MultiValue::Entry& e : mv.entries()) {
        // Without a key the value itself is the text. With a key the value is taken as a map, as
        // for addresses, and one field is picked; a field that is not there gives empty text, so
        // the entry still shows up as "label=".
        const QString value = key.isEmpty() ? e.value.toString() : e.value.toMap().value(key).toString();
        // Label, value and primary mark end up in one string, so one list comparison also checks
        // the order. A primary entry without a label becomes "*=value"; a second one labelled Boat
        // becomes "Boat=+1 555 0105".
        out << (e.identifier == mv.primaryIdentifier() ? QStringLiteral("*") : QString()) + e.label + u'=' + value;
    }
    return out;
}

// The result points into the caller's list, so the list must outlive it and stay unchanged;
// passing a temporary list would leave the pointer dangling. The first match wins, and no match
// gives null.
const Person* byUid(const QList<Person>& persons, const QString& uid)
{
    for (const Person& p : persons)
        if (p.uid() == uid)
            return &p;
    return nullptr;
}

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(VCardReader, ReadsTheRfcExamples)
{
    const VCardReader::Result r2426 = readFixture(QStringLiteral("rfc2426.vcf"));
    // ASSERT stops the test here, because the at() calls below must not index past the end of a
    // shorter list. The same pattern guards the other lists that are indexed.
    ASSERT_EQ(r2426.persons.size(), 2);
    const Person& frank = r2426.persons.at(0);
    EXPECT_EQ(frank.formattedName(), u"Frank Dawson");
    EXPECT_EQ(frank.stringValue(kOrganizationProperty), u"Lotus Development Corporation");
    // The folded address line joins without the fold.
    EXPECT_EQ(entries(frank, kAddressProperty, kAddressStreetKey),
              QStringList{QStringLiteral("*_$!<Work>!$_=6544 Battleford Drive")});
    EXPECT_EQ(multi(frank, kAddressProperty).valueAt(0).toMap().value(kAddressCityKey).toString(), u"Raleigh");
    EXPECT_EQ(entries(frank, kPhoneProperty),
              (QStringList{QStringLiteral("*_$!<Work>!$_=+1-919-676-9515"),
                           QStringLiteral("_$!<WorkFAX>!$_=+1-919-676-9564")}));
    // Neither address has a label, so nothing stands before the equals sign except the star of the
    // primary one.
    EXPECT_EQ(entries(frank, kEmailProperty),
              (QStringList{QStringLiteral("*=Frank_Dawson@Lotus.com"), QStringLiteral("=fdawson@earthlink.net")}));
    EXPECT_EQ(entries(frank, kURLsProperty), QStringList{QStringLiteral("*=http://home.earthlink.net/~fdawson")});
    const QVariantMap tim = multi(r2426.persons.at(1), kAddressProperty).valueAt(0).toMap();
    EXPECT_EQ(tim.value(kAddressStateKey).toString(), u"CA");
    EXPECT_EQ(tim.value(kAddressZIPKey).toString(), u"94043");

    const VCardReader::Result r6350 = readFixture(QStringLiteral("rfc6350.vcf"));
    ASSERT_EQ(r6350.persons.size(), 3);
    const Person& simon = r6350.persons.at(0);
    EXPECT_EQ(simon.stringValue(kLastNameProperty), u"Perreault");
    // Several suffixes stay in one string with the comma between them; they are not split into a
    // list.
    EXPECT_EQ(simon.stringValue(kSuffixProperty), u"ing. jr,M.Sc.");
    // A missing birthday becomes an invalid QDate through the empty QVariant, so the check fails
    // cleanly instead of dereferencing an empty optional.
    EXPECT_EQ(simon.value(kBirthdayProperty).value_or(QVariant()).toDate(), QDate(1604, 2, 3));
    EXPECT_EQ(multi(simon, kDatesProperty).valueAt(0).toDate(), QDate(2009, 8, 8));
    EXPECT_EQ(multi(simon, kDatesProperty).labelAt(0), kAnniversaryLabel);
    // TYPE="work,voice" with PREF=1 and a tel: URI.
    EXPECT_EQ(entries(simon, kPhoneProperty),
              (QStringList{QStringLiteral("*_$!<Work>!$_=+1-418-656-9254;ext=102"),
                           QStringLiteral("_$!<Mobile>!$_=+1-418-262-6501")}));
    const QVariantMap adr = multi(simon, kAddressProperty).valueAt(0).toMap();
    EXPECT_EQ(adr.value(kAddressStreetKey).toString(), u"2875 Laurier");
    EXPECT_EQ(adr.value(kAddressCityKey).toString(), u"Quebec");
    EXPECT_EQ(adr.value(kAddressExtendedKey).toString(), u"Suite D2-630");
    EXPECT_EQ(entries(simon, kURLsProperty), QStringList{QStringLiteral("*_$!<Home>!$_=http://nomis80.org")});
    // GENDER, LANG, GEO, KEY and TZ are kept as they came.
    EXPECT_EQ(simon.unknownLines().size(), 6);
    EXPECT_TRUE(simon.unknownLines().contains(
        QStringLiteral("KEY;TYPE=work;VALUE=uri:http://www.viagenie.ca/simon.perreault/simon.asc")));

    // The group is reported apart from the persons and is not one of the three counted above.
    ASSERT_EQ(r6350.groups.size(), 1);
    EXPECT_EQ(r6350.groups.at(0).name, u"The Doe family");
    EXPECT_EQ(r6350.groups.at(0).members,
              (QStringList{QStringLiteral("03a0e51f-d1aa-4385-8a53-e29025acd8af"),
                           QStringLiteral("b8767877-b4a1-4c70-9acc-505d3819e519")}));
    // Group members are held in the same bare form that uid() returns, so a member can be looked
    // up among the persons without any conversion.
    EXPECT_NE(byUid(r6350.persons, QStringLiteral("03a0e51f-d1aa-4385-8a53-e29025acd8af")), nullptr);
}

TEST(VCardReader, ReadsExporterShapes)
{
    const VCardReader::Result grouped = readFixture(QStringLiteral("grouped.vcf"));
    ASSERT_EQ(grouped.persons.size(), 1);
    const Person& j = grouped.persons.at(0);
    EXPECT_EQ(j.uid(), u"11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(j.stringValue(kDepartmentProperty), u"Sales");
    EXPECT_EQ(entries(j, kEmailProperty),
              (QStringList{QStringLiteral("*other=johnny@example.com"), QStringLiteral("_$!<Work>!$_=j.work@example.com")}));
    // Labels are compared exactly as stored. Coded ones such as "_$!<Main>!$_" and plain ones such
    // as "other" or "Boat" stand side by side, and "other" here is a different string from the
    // "_$!<Other>!$_" expected among the URLs.
    EXPECT_EQ(entries(j, kPhoneProperty),
              (QStringList{QStringLiteral("*_$!<Work>!$_=+1 555 0100"), QStringLiteral("_$!<Main>!$_=+1 555 0199"),
                           QStringLiteral("_$!<Mobile>!$_=+1 555 0101"), QStringLiteral("other=+1 555 0102"),
                           QStringLiteral("_$!<HomeFAX>!$_=+1 555 0103"), QStringLiteral("_$!<Pager>!$_=+1 555 0104"),
                           QStringLiteral("Boat=+1 555 0105")}));
    // A street of several lines remains one value with a line break inside, not two entries.
    EXPECT_EQ(entries(j, kAddressProperty, kAddressStreetKey),
              (QStringList{QStringLiteral("*_$!<Home>!$_=1 Home Lane\nFlat 2"), QStringLiteral("other=9 Other Road"),
                           QStringLiteral("_$!<Work>!$_=5 Work Street")}));
    // The star is on the second entry: the primary one is known by its identifier, not by being
    // first.
    EXPECT_EQ(entries(j, kURLsProperty),
              (QStringList{QStringLiteral("_$!<Other>!$_=http://other.example.com"),
                           QStringLiteral("*_$!<HomePage>!$_=http://home.example.com")}));
    EXPECT_EQ(multi(j, kDatesProperty).labelAt(0), kAnniversaryLabel);
    EXPECT_EQ(entries(j, kRelatedNamesProperty), QStringList{QStringLiteral("*_$!<Spouse>!$_=Jane Appleseed")});
    EXPECT_EQ(entries(j, kAIMInstantProperty), QStringList{QStringLiteral("*_$!<Home>!$_=johnnyaim")});
    // The card's escapes are undone by now: the expected text holds a real line break, a bare
    // comma and semicolon, and a single backslash at the end, which C++ needs written twice.
    EXPECT_EQ(j.stringValue(kNoteProperty), u"Line one\nLine two, with comma; and semicolon\\");
    EXPECT_EQ(j.value(kBirthdayProperty).value_or(QVariant()).toDate(), QDate(1970, 1, 31));
    EXPECT_TRUE(j.unknownLines().contains(QStringLiteral("X-SOMETHING;PARAM=1:kept as is")));
    EXPECT_EQ(j.categories(), (QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}));
    ASSERT_EQ(grouped.groups.size(), 2);
    // Groups are also made from the categories of the cards, one for each name, with the uid built
    // as "categories:" plus that name. Two categories on the one card therefore give two groups,
    // each able to list this person.
    EXPECT_EQ(grouped.groups.at(0).uid, u"categories:Friends");
    EXPECT_EQ(grouped.groups.at(0).members, QStringList{j.uid()});

    const VCardReader::Result google = readFixture(QStringLiteral("google.vcf"));
    ASSERT_EQ(google.persons.size(), 1);
    const Person& g = google.persons.at(0);
    EXPECT_EQ(entries(g, kEmailProperty),
              (QStringList{QStringLiteral("*_$!<Home>!$_=grace@home.example"),
                           QStringLiteral("_$!<Work>!$_=grace@navy.example")}));
    EXPECT_EQ(entries(g, kURLsProperty), QStringList{QStringLiteral("*_$!<HomePage>!$_=http://grace.example")});

    const VCardReader::Result qp = readFixture(QStringLiteral("qp21.vcf"));
    ASSERT_EQ(qp.persons.size(), 1);
    const Person& m = qp.persons.at(0);
    EXPECT_EQ(m.stringValue(kLastNameProperty), u"M\u00fcller");
    EXPECT_EQ(m.formattedName(), u"J\u00fcrgen M\u00fcller");
    // A soft line break joins; the encoded CRLF is a line break of the street.
    EXPECT_EQ(entries(m, kAddressProperty, kAddressStreetKey),
              QStringList{QStringLiteral("*_$!<Work>!$_=Stra\u00dfe 1\nHinterhaus")});
    EXPECT_EQ(multi(m, kAddressProperty).valueAt(0).toMap().value(kAddressCityKey).toString(), u"M\u00fcnchen");
    EXPECT_EQ(entries(m, kPhoneProperty), QStringList{QStringLiteral("*_$!<Mobile>!$_=+49 170 000000")});
    EXPECT_EQ(m.stringValue(kNoteProperty), u"Gr\u00fc\u00dfe");
}

TEST(VCardReader, ReadsUtf16AndPhotosAndManyCards)
{
    const QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:\u00c5str\u00f6m;Anna;;;\r\nFN:Anna\r\n"
                                        "END:VCARD\r\n");
    for (QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // With a byte-order mark, and without one as some exporters write it.
        for (bool mark : {true, false}) {
            QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            // The QByteArray type is spelled out because encode() returns a lazy object that does
            // its work on conversion; with auto, the encoding would not have happened yet.
            const QByteArray bytes = encoder.encode(text);
            // The card names no charset, so without a mark only the bytes can tell the order: the
            // B of BEGIN is 42 00 in little-endian and 00 42 in big-endian.
            const VCardReader::Result result = VCardReader::read(bytes);
            ASSERT_EQ(result.persons.size(), 1) << mark;
            EXPECT_EQ(result.persons.at(0).stringValue(kLastNameProperty), u"\u00c5str\u00f6m");
            // Working out the encoding is normal business and must not leave a message, even when
            // the mark is absent.
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        }
    }

    const QByteArray png = pngBytes(4, 3);
    // Three ways to give a photo: a data URI, base64 announced by ENCODING=b, and a link. The
    // third card also has no VERSION line and must be read all the same.
    const QByteArray cards = "BEGIN:VCARD\nVERSION:4.0\nFN:A\nPHOTO:data:image/png;base64," + png.toBase64() +
                             "\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:B\nPHOTO;ENCODING=b;TYPE=PNG:" +
                             png.toBase64() + "\nEND:VCARD\nBEGIN:VCARD\nFN:C\nPHOTO:http://example.com/c.jpg\nEND:VCARD\n";
    const VCardReader::Result result = VCardReader::read(cards);
    ASSERT_EQ(result.persons.size(), 3);
    // The bytes must equal the original PNG, so the reader may check the image but must not encode
    // it again.
    EXPECT_EQ(result.persons.at(0).imageData(), png);
    EXPECT_EQ(result.persons.at(1).imageData(), png);
    // A photo elsewhere is not fetched; the line is kept.
    EXPECT_TRUE(result.persons.at(2).imageData().isEmpty());
    EXPECT_EQ(result.persons.at(2).unknownLines(), QStringList{QStringLiteral("PHOTO:http://example.com/c.jpg")});
}

TEST(VCardReader, BadInputIsContained)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        QStringList names; // formatted names read
        const char* message; // part of a message, or empty
    };
    // The note alone is ten bytes over the card limit, whatever the other lines add. The small
    // card behind it shows that the reader finds its way to the next BEGIN after skipping.
    QByteArray huge = "BEGIN:VCARD\nFN:Huge\nNOTE:" + QByteArray(VCardReader::kMaxCardBytes + 10, 'x') +
                      "\nEND:VCARD\nBEGIN:VCARD\nFN:After\nEND:VCARD\n";
    // Twenty rounds of embedded cards without a single END. The outer card does have a name, yet
    // no person is expected, unlike a plain card whose END is missing.
    QByteArray nested = "BEGIN:VCARD\nFN:Outer\n";
    for (int i = 0; i < 20; ++i)
        nested += "AGENT:BEGIN:VCARD\nBEGIN:VCARD\n";
    // Two literals need care. The junk has an explicit length of 20, its last byte being the
    // literal's own terminator, because a length taken from the text would end at the first NUL.
    // In the Latin-1 name the letter e is written \x65, since a plain e is a hex digit and would
    // be swallowed by the \xdf before it. In the last quoted-printable case, an escape cut short
    // after "=4" stays in the text as it is.
    const Case cases[] = {
        {"missing END with a name", "BEGIN:VCARD\nFN:Kept\nTEL:1", {QStringLiteral("Kept")}, "no END:VCARD"},
        {"missing END in the middle: the next BEGIN starts over",
         "BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nTEL:1\nBEGIN:VCARD\nFN:C\nEND:VCARD\n"
         "BEGIN:VCARD\nFN:D\nEND:VCARD\n",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
         "test.vcf:4: the card has no END:VCARD; it is read up to line 7"},
        {"an AGENT card on its own lines is embedded, not a new card",
         "BEGIN:VCARD\nFN:Boss\nAGENT:\nBEGIN:VCARD\nFN:Helper\nEND:VCARD\nTEL:1\nEND:VCARD\n",
         {QStringLiteral("Boss")}, ""},
        {"binary junk", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01", 20), {}, "test.vcf:1: no card found"},
        {"missing END without a name", "BEGIN:VCARD\nTEL:1\n", {}, "no name"},
        {"line without colon", "BEGIN:VCARD\nFN:A\ngarbage line\nEND:VCARD\n", {QStringLiteral("A")}, ":3:"},
        {"bad UTF-8 falls back to Latin-1", "BEGIN:VCARD\nFN:Gr\xfc\xdf\x65\nEND:VCARD\n",
         {QStringLiteral("Gr\u00fc\u00dfe")}, "Latin-1"},
        {"unknown charset", "BEGIN:VCARD\nFN;CHARSET=X-NOPE:abc\nEND:VCARD\n", {QStringLiteral("abc")}, "X-NOPE"},
        {"oversized card skipped, next read", huge, {QStringLiteral("After")}, "larger than"},
        {"deep nesting stops", nested, {}, "nested too deeply"},
        {"broken photo", "BEGIN:VCARD\nFN:P\nPHOTO;ENCODING=b:AAAAAAAA\nEND:VCARD\n", {QStringLiteral("P")}, "photo"},
        {"QP at the end", "BEGIN:VCARD\nFN;ENCODING=QUOTED-PRINTABLE:a=4\nEND:VCARD\n", {QStringLiteral("a=4")}, ""},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VCardReader::Result result = VCardReader::read(c.data, QStringLiteral("test.vcf"));
        QStringList names;
        for (const Person& p : result.persons)
            names << p.formattedName();
        EXPECT_EQ(names, c.names);
        // An empty message only skips this check; it does not demand that the reader stayed
        // silent.
        if (*c.message) {
            EXPECT_TRUE(result.messages.join(u'\n').contains(QString::fromLatin1(c.message)))
                << result.messages.join(u'\n').toStdString();
        }
    }
    // Above the file limit nothing is read, from bytes or from a file (a
    // sparse one, so the test writes nothing much).
    const VCardReader::Result big = VCardReader::read(QByteArray(VCardReader::kMaxFileBytes + 1, ' '));
    EXPECT_TRUE(big.persons.isEmpty());
    // Exactly one message: the refusal must not be followed by others about the content, such as
    // that no card was found.
    EXPECT_EQ(big.messages.size(), 1);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Small\r\nEND:VCARD\r\n");
    // The file stays open while readFile opens it by name, so the card has to leave QFile's own
    // buffer first; otherwise the reader would find an empty file.
    file.flush();
    const QString fileName = file.fileName();
    // Reading the same file while it is small proves that its content is good, so the refusal
    // after the resize can only come from the size.
    const VCardReader::Result small = VCardReader::readFile(fileName);
    ASSERT_EQ(small.persons.size(), 1);
    EXPECT_EQ(small.persons.first().formattedName(), QStringLiteral("Small"));
    ASSERT_TRUE(file.resize(VCardReader::kMaxFileBytes + 1));
    file.close();
    const VCardReader::Result bigFile = VCardReader::readFile(fileName);
    EXPECT_TRUE(bigFile.persons.isEmpty());
    ASSERT_EQ(bigFile.messages.size(), 1);
    EXPECT_TRUE(bigFile.messages.first().contains(QStringLiteral("larger than")));
}

TEST(VCardWriter, RoundTripsThroughOurReader)
{
    for (const char* name : {"grouped.vcf", "rfc6350.vcf", "qp21.vcf", "google.vcf", "rfc2426.vcf"}) {
        SCOPED_TRACE(name);
        const VCardReader::Result first = readFixture(QString::fromLatin1(name));
        // Only the persons are written. The groups of the first reading are not passed on, so they
        // are not compared below.
        const QByteArray written = VCardWriter::write(first.persons);
        for (const QByteArray& line : written.split('\n'))
            EXPECT_LE(line.size(), 76) << line.constData(); // 75 octets and the CR
        const VCardReader::Result second = VCardReader::read(written);
        ASSERT_EQ(second.persons.size(), first.persons.size());
        for (int i = 0; i < first.persons.size(); ++i) {
            const Person& a = first.persons.at(i);
            const Person& b = second.persons.at(i);
            EXPECT_EQ(b.uid(), a.uid());
            // Going through Person::properties() means a property added to that list later is
            // covered here without a change to the test.
            for (const QString& property : Person::properties())
                EXPECT_EQ(b.value(property), a.value(property)) << property.toStdString();
            EXPECT_EQ(b.categories(), a.categories());
            // Lines the reader did not understand have to come out of the writer unchanged, or a
            // card would lose data by passing through here.
            EXPECT_EQ(b.unknownLines(), a.unknownLines());
        }
    }
    // A long value of multi-byte characters folds between characters.
    Person person;
    // Each of these characters takes two bytes in UTF-8, so the value has 200 bytes and needs at
    // least two folds at 75 octets a line.
    person.setValue(kNoteProperty, QString(100, QChar(0x00e9)));
    person.setImageData(pngBytes(2, 2));
    const QByteArray written = VCardWriter::write(person);
    const VCardReader::Result back = VCardReader::read(written);
    ASSERT_EQ(back.persons.size(), 1);
    EXPECT_EQ(back.persons.at(0).stringValue(kNoteProperty), QString(100, QChar(0x00e9)));
    EXPECT_EQ(back.persons.at(0).imageData(), person.imageData());
    // The second argument set to false leaves the photo out; the call above without it includes
    // the photo.
    EXPECT_FALSE(VCardWriter::write(person, false).contains("PHOTO"));
}

TEST(VCardWriter, IsReadByVobject)
{
    // The system's interpreter, which the Debian package serves.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // An empty path is tested first, so nothing is started without an interpreter. Any result
    // other than 0, including a failure to start, skips the test rather than failing it.
    if (python.isEmpty() || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import vobject")}) != 0)
        GTEST_SKIP() << "python3-vobject is not installed";
    // The order matters: the checks below expect the grouped card at index 0 and the
    // quoted-printable one at index 1.
    QList<Person> persons = readFixture(QStringLiteral("grouped.vcf")).persons +
                            readFixture(QStringLiteral("qp21.vcf")).persons;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.vcf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(VCardWriter::write(persons));
    // Closing writes out what QFile still buffers, which must happen before the other process
    // opens the file.
    file.close();
    // Labels sit on separate X-ABLABEL lines that share a group prefix with the line they
    // describe, so the script first collects them by group and then looks them up; no group or no
    // label gives empty text. An address becomes [street, city, code, label] and a phone [number,
    // label], which is where the indexes in the checks below come from.
    const char* script = R"(
import json, sys, vobject
out = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    labels = {}
    for child in card.getChildren():
        if child.group and child.name == 'X-ABLABEL':
            labels[child.group] = child.value
    def lab(c):
        return labels.get(c.group, '') if c.group else ''
    out.append({
        'family': card.n.value.family, 'given': card.n.value.given,
        'org': card.org.value if hasattr(card, 'org') else [],
        'adr': [[a.value.street, a.value.city, a.value.code, lab(a)] for a in card.contents.get('adr', [])],
        'tel': [[t.value, lab(t)] for t in card.contents.get('tel', [])],
        'categories': card.categories.value if hasattr(card, 'categories') else [],
    })
print(json.dumps(out))
)";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    ASSERT_TRUE(process.waitForFinished(plenwick::test::kEventTimeoutMs))
        << "python3 did not finish reading the cards";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // json.dumps writes non-ASCII characters as escapes by default, so the output does not depend
    // on Python's console encoding. Output that is not JSON gives an empty array, which the size
    // check catches.
    const QJsonArray cards = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    ASSERT_EQ(cards.size(), 2);
    const QJsonObject j = cards.at(0).toObject();
    EXPECT_EQ(j.value(QStringLiteral("family")).toString(), u"Appleseed");
    EXPECT_EQ(j.value(QStringLiteral("given")).toString(), u"Johnny");
    // The organization arrives as a list with the department in second place. An index past the
    // end of a QJsonArray gives an undefined value and so empty text, which fails the check
    // without a crash.
    EXPECT_EQ(j.value(QStringLiteral("org")).toArray().at(1).toString(), u"Sales");
    const QJsonArray adr = j.value(QStringLiteral("adr")).toArray();
    ASSERT_EQ(adr.size(), 3);
    EXPECT_EQ(adr.at(0).toArray().at(0).toString(), u"1 Home Lane\nFlat 2");
    EXPECT_EQ(adr.at(1).toArray().at(3).toString(), kOtherLabel);
    EXPECT_EQ(adr.at(2).toArray().at(1).toString(), u"Worktown");
    const QJsonArray tel = j.value(QStringLiteral("tel")).toArray();
    // The seven phones keep the order they were read in, so index 3 is the one labelled other and
    // index 6 is Boat.
    ASSERT_EQ(tel.size(), 7);
    EXPECT_EQ(tel.at(6).toArray().at(0).toString(), u"+1 555 0105");
    EXPECT_EQ(tel.at(6).toArray().at(1).toString(), u"Boat");
    EXPECT_EQ(tel.at(3).toArray().at(1).toString(), kOtherLabel);
    EXPECT_EQ(j.value(QStringLiteral("categories")).toArray().size(), 2);
    // The script opens the file as UTF-8, so these names also show that the writer's output is
    // valid in that encoding.
    const QJsonObject m = cards.at(1).toObject();
    EXPECT_EQ(m.value(QStringLiteral("family")).toString(), u"M\u00fcller");
    EXPECT_EQ(m.value(QStringLiteral("adr")).toArray().at(0).toArray().at(1).toString(), u"M\u00fcnchen");
}

TEST(Contacts, LoadsInTheBackgroundInFileOrder)
{
    QTemporaryDir dir;
    // More files than one helper takes, each with a category, so that the
    // helpers' results must be merged in file order.
    for (int i = 0; i < 70; ++i) {
        // Padding the number to three digits makes the order by name equal the order by number;
        // without it "10.vcf" would sort before "2.vcf".
        QFile file(dir.filePath(QStringLiteral("%1.vcf").arg(i, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first arg() fills both places marked %1, so card 7 gets the name P7 and the UID u7.
        // Card 0 is Even, which is why that group is expected first.
        file.write(QStringLiteral("BEGIN:VCARD\nFN:P%1\nUID:u%1\nCATEGORIES:%2\nEND:VCARD\n")
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("Odd") : QStringLiteral("Even"))
                       .toUtf8());
    }
    Contacts store(dir.path(), Contacts::Loading::InBackground);
    // The wait below counts on the signal arriving after this line. Nothing between the
    // constructor and the spy runs the event loop, and that should stay so.
    QSignalSpy spy(&store, &Contacts::changed);
    // The load may be running or already done at this point, depending on the machine, so either
    // state is accepted.
    ASSERT_TRUE(store.isLoading() || !store.people().isEmpty());
    ASSERT_EVENTUALLY(!spy.isEmpty()) << "the background load did not come in";
    EXPECT_FALSE(store.isLoading());
    ASSERT_EQ(store.people().size(), 70);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(store.people().at(i).uid(), QStringLiteral("u%1").arg(i));
    ASSERT_EQ(store.groups().size(), 2);
    EXPECT_EQ(store.groups().at(0).name, QStringLiteral("Even"));
    // The second group is Odd: the numbers 1, 3, up to 69 make 35 persons.
    EXPECT_EQ(store.peopleInGroup(store.groups().at(1).uid).size(), 35);

    // A caller that needs the cards at once takes a running load in.
    Contacts waiting(dir.path(), Contacts::Loading::InBackground);
    // No signal is awaited here: when the call returns, the cards must already be in the store.
    waiting.waitForLoaded();
    EXPECT_FALSE(waiting.isLoading());
    EXPECT_EQ(waiting.people().size(), 70);
}

TEST(Contacts, LoadsFolderAndReloadsOnChange)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Contacts"));
    Contacts store(folder);
    // The folder did not exist before; creating the store has to make it, since the copy below
    // needs it to be there.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(store.people().isEmpty());

    QSignalSpy spy(&store, &Contacts::changed);
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("rfc6350.vcf")), folder + QStringLiteral("/a.vcf")));
    // The content is a proper card, so only the file name can keep it out. Were it read, the count
    // below would be 4 and not 3.
    QFile ignored(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(ignored.open(QIODevice::WriteOnly));
    ignored.write("BEGIN:VCARD\nFN:Not a card file\nEND:VCARD\n");
    ignored.close();
    // Both files are written before the store's watcher can tell of either:
    // one reload for the two.
    ASSERT_EVENTUALLY(!spy.isEmpty()) << "the new card file was not seen";
    // A second reload that is still pending gets its chance to arrive here; without this, the
    // count of one could pass too early.
    plenwick::test::drainEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.people().size(), 3);
    EXPECT_EQ(store.peopleInGroup(store.groups().at(0).uid).size(), 2);
    ASSERT_TRUE(store.personForUid(QStringLiteral("b8767877-b4a1-4c70-9acc-505d3819e519")));

    // A second file, and a change of a watched file.
    spy.clear();
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("grouped.vcf")), folder + QStringLiteral("/b.vcf")));
    ASSERT_EVENTUALLY(!spy.isEmpty()) << "the second card file was not seen";
    EXPECT_EQ(store.people().size(), 4);
    // The spy must be emptied before the next change. Signals left from the last one would satisfy
    // the wait at once, and the count would be checked before the reload.
    spy.clear();
    QFile b(folder + QStringLiteral("/b.vcf"));
    // Append keeps the card already in the file, so the total goes from 4 to 5. The change is made
    // in place and leaves the folder's list of names as it was, so it tests more than the arrival
    // of a new file.
    ASSERT_TRUE(b.open(QIODevice::Append));
    b.write("BEGIN:VCARD\nFN:Added\nN:Added;;;;\nEND:VCARD\n");
    b.close();
    ASSERT_EVENTUALLY(!spy.isEmpty()) << "the change of a card file was not seen";
    EXPECT_EQ(store.people().size(), 5);
}
