// The product document: two sides, the merged person's names in the file and
// the person's photo in the pictures that show it.

#include "model/CQVDocument.h"

#include "model/CQVGroup.h"
#include "model/tests/CQVCoreDocTestKinds.h"

#include <gtest/gtest.h>

using namespace doctest;

namespace {

DocKind* picture(CQVDocument& doc, QString name, int page, bool background, bool on, int source)
{
    DocKind* kind = place(doc, std::move(name), page, background, false, 6);
    kind->pictureSourceState = on;
    kind->pictureSource = source;
    return kind;
}

} // namespace

class CQVDocumentTest : public DocumentTest
{
};

TEST_F(CQVDocumentTest, NewDocumentHasAFrontAndABack)
{
    const CQVDocument doc;
    EXPECT_EQ(doc.getSidesCount(false), 2);
    EXPECT_EQ(doc.getSidesCount(true), 0);
    EXPECT_FALSE(doc.doesPageHasMasterPage(0));
    EXPECT_FALSE(doc.doesPageHasMasterPage(1));
    EXPECT_TRUE(doc.getFirstName().isEmpty());
}

TEST_F(CQVDocumentTest, PersonNamesAreWrittenEvenWhenEmptyAndKeptWhenMissing)
{
    CQVDocument doc;
    QVariantMap root = writtenRoot(doc);
    EXPECT_EQ(root.value(QStringLiteral("First Name")), QVariant(QStringLiteral("")));
    EXPECT_EQ(root.value(QStringLiteral("Last Name")), QVariant(QStringLiteral("")));
    EXPECT_EQ(root.value(QStringLiteral("Document Contents")).toList().size(), 2);

    doc.SetPersonName(CDDString(QStringLiteral("Ada")), CDDString(QStringLiteral("Byron")));
    root = writtenRoot(doc);
    CQVDocument back;
    ASSERT_TRUE(readRoot(back, root));
    EXPECT_EQ(back.getFirstName().getData(), QStringLiteral("Ada"));
    EXPECT_EQ(back.getLastName().getData(), QStringLiteral("Byron"));

    root.remove(QStringLiteral("First Name"));
    root.remove(QStringLiteral("Last Name"));
    CQVDocument without;
    without.SetPersonName(CDDString(QStringLiteral("Kept")), CDDString());
    ASSERT_TRUE(readRoot(without, root));
    EXPECT_EQ(without.getFirstName().getData(), QStringLiteral("Kept"));
}

TEST_F(CQVDocumentTest, ThePhotoGoesToThePicturesOfFrontAndBackThatShowThePerson)
{
    CQVDocument doc;
    doc.addPage(2, 0, -1);
    DocKind* shown = picture(doc, QStringLiteral("shown"), 1, true, true, 0);
    DocKind* front = picture(doc, QStringLiteral("front"), 0, false, true, 0);
    DocKind* merged = picture(doc, QStringLiteral("merged"), 1, false, true, 2);
    DocKind* fixed = picture(doc, QStringLiteral("fixed"), 0, true, false, 0);
    DocKind* third = picture(doc, QStringLiteral("third"), 2, false, true, 0);
    DocKind* shape = place(doc, QStringLiteral("shape"), 0, false);
    auto* member = new DocKind(6, QStringLiteral("member"));
    member->pictureSourceState = true;
    doc.AddObject(new CQVGroup({member}), 1, false, false, 0, nullptr);

    doc.UpdateImagesByPerson(QVariant(QStringLiteral("photo")), QStringLiteral("ref"));
    for (DocKind* updated : {shown, front}) {
        EXPECT_EQ(updated->objectData, QVariant(QStringLiteral("photo")))
            << updated->name().toStdString();
        EXPECT_EQ(updated->getDataRef().getData(), QStringLiteral("ref"));
    }
    for (DocKind* untouched : {merged, fixed, third, shape, member})
        EXPECT_FALSE(untouched->objectData.isValid()) << untouched->name().toStdString();
}
