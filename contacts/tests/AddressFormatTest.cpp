/*
 * Exercises the tree that describes how address fields are laid out: building it, walking it row
 * by row, looking up and replacing nodes, cloning, and writing it to an archive and back. A CKnot
 * holds sub-formats sorted by row and column, a CLeaf stands for one field, and both are driven
 * through CAddressFormat. The walk keeps its position inside the tree, so initEnumeration has to
 * come before nextObjectInRow and nextRow. Many tests start from one sample tree whose country
 * block numbers its rows from 0 again.
 */
#include "contacts/CAddressFormat.h"
#include "contacts/CAddressFormatWrapper.h"
#include "contacts/CKnot.h"
#include "contacts/CLeaf.h"
#include "drawing/CDDArchive.h"
#include "platform/plist/PropertyList.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <vector>

namespace {

// Casts a plain number, so that keys, and -1 for a link that is not set, can be written as
// integers.
textCategory tc(int value)
{
    return textCategory(value);
}

// The order differs from addKey: here the delimiter comes before the text, there the text comes
// first. Swapping them would still compile, as both are strings.
CAddressFormat* addLeaf(CAddressFormat& knot, int key, int row, int column,
                        const QString& label = QString(), const QString& delimiter = QString(),
                        int mode = 2, const QString& text = QString(), int phonetic = -1)
{
    return knot.addKey(tc(key), row, column, label, text, delimiter, CDDString(), mode,
                       tc(phonetic), tc(-1));
}

// The keys of every row of an enumeration, one string per row ("5 6").
std::vector<QString> enumerate(CAddressFormat& format)
{
    std::vector<QString> rows;
    // A knot without sub-formats answers false here, which gives no rows at all rather than one
    // empty row.
    if (!format.initEnumeration())
        return rows;
    // initEnumeration already stands on the first row, so nextRow is called only after that row
    // has been read. The size test ends the loop after 100 rows should nextRow go on answering
    // true.
    do {
        QStringList keys;
        while (CAddressFormat* field = format.nextObjectInRow())
            keys << QString::number(field->getTextCategory());
        rows.push_back(keys.join(QLatin1Char(' ')));
    } while (format.nextRow() && rows.size() < 100);
    return rows;
}

// A US-like tree: name row, a country block of its own rows, a note row.
std::unique_ptr<CAddressFormat> sampleTree()
{
    auto root = CAddressFormat::createRoot(tc(200), QStringLiteral("card"));
    addLeaf(*root, 17, 0, 0, QStringLiteral("First"), QStringLiteral(" "));
    addLeaf(*root, 18, 0, 1, QStringLiteral("Last"));
    // The block takes one row of the root, row 1, but its own rows 0 and 1 count from the block. A
    // walk therefore passes four rows although the root's rows only run from 0 to 2.
    CAddressFormat* country =
        root->addSubFormat(CAddressFormat::kCountryKey, QStringLiteral("us"), 1, 0);
    addLeaf(*country, 5, 0, 0, QStringLiteral("Street"));
    addLeaf(*country, 13, 1, 0, QStringLiteral("City"), QStringLiteral(", "));
    addLeaf(*country, 14, 1, 1, QStringLiteral("State"));
    addLeaf(*root, 127, 2, 0, QStringLiteral("Note"));
    return root;
}

} // namespace

TEST(AddressFormatTree, EnumeratesRowByRowIntoSubKnotsAndStopsAtARowGap)
{
    auto tree = sampleTree();
    // Root row 0 gives "17 18", root row 1 opens into the block's rows "5" and "13 14", and root
    // row 2 gives "127".
    EXPECT_EQ(enumerate(*tree), (std::vector<QString>{"17 18", "5", "13 14", "127"}));
    // Enumerating again starts over.
    EXPECT_EQ(enumerate(*tree).size(), 4u);

    // Row 1 is absent, so the walk ends after row 0 and key 18 in row 2 is never reached. Rows
    // must be contiguous for all fields to be seen.
    auto gap = CAddressFormat::createRoot(tc(200), QStringLiteral("gap"));
    addLeaf(*gap, 17, 0, 0);
    addLeaf(*gap, 18, 2, 0);
    EXPECT_EQ(enumerate(*gap), (std::vector<QString>{"17"}));
    // Once the walk has ended, further calls keep answering false and null.
    EXPECT_FALSE(gap->nextRow());
    EXPECT_EQ(gap->nextObjectInRow(), nullptr);
}

TEST(AddressFormatTree, EmptyKnotAndBaseAnswersAreTheNothingAnswers)
{
    CKnot empty;
    EXPECT_EQ(empty.getMinRow(), -1);
    EXPECT_EQ(empty.getMaxRow(), -1);
    EXPECT_FALSE(empty.initEnumeration());
    EXPECT_EQ(empty.labelForKey(tc(17)), nullptr);

    CLeaf leaf;
    EXPECT_EQ(leaf.getMode(), -1);
    EXPECT_EQ(leaf.getPhoneticLink(), -1);
    EXPECT_EQ(leaf.getCascadeLink(), -1);
    EXPECT_EQ(leaf.name(), nullptr);
    // A leaf cannot hold sub-formats, and the base createFormat makes no node; both report this
    // with null, which callers have to check.
    EXPECT_EQ(leaf.addSubFormat(tc(1), QStringLiteral("x"), 0, 0), nullptr);
    EXPECT_EQ(CAddressFormat::createFormat(QStringLiteral("x"), tc(1)), nullptr);
}

TEST(AddressFormatTree, LooksUpDepthFirstAndNamesTheNodeFound)
{
    auto tree = sampleTree();
    // Key 14 lies in the country block, one level below the root, so the lookup has to descend
    // into sub-knots.
    ASSERT_NE(tree->getFormatWithKey(tc(14)), nullptr);
    EXPECT_EQ(tree->getFormatWithKey(tc(14))->getLabel()->getData(), "State");
    EXPECT_TRUE(tree->containKey(tc(5)));
    EXPECT_FALSE(tree->containKey(tc(99)));
    // The search includes the node it starts from: the root is found under its own key.
    EXPECT_EQ(tree->getFormatWithKey(tc(200)), tree.get());

    EXPECT_EQ(tree->name(CAddressFormat::kCountryKey)->getData(), "us");
    EXPECT_EQ(tree->name(tc(200))->getData(), "card");
    EXPECT_EQ(tree->name(tc(14)), nullptr); // a leaf has no name
    // The country code is the name of the node with kCountryKey, so renaming that block below
    // changes the code from "us" to "ca".
    EXPECT_EQ(CAddressFormat::countryCode(tree.get()), "us");

    EXPECT_TRUE(tree->setName(QStringLiteral("ca"), CAddressFormat::kCountryKey));
    EXPECT_EQ(CAddressFormat::countryCode(tree.get()), "ca");
    EXPECT_FALSE(tree->setName(QStringLiteral("x"), tc(99)));
    // A null format and a format without a country block both give an empty code.
    EXPECT_EQ(CAddressFormat::countryCode(nullptr), "");
    EXPECT_EQ(CAddressFormat::countryCode(tree->getFormatWithKey(tc(17))), "");
}

TEST(AddressFormatTree, LabelForKeyAnswersTheFirstLeafsLabelWhateverTheKey)
{
    auto tree = sampleTree();
    // The key plays no part in the answer: key 14 has the label "State", yet "First" comes back,
    // and so it does for the absent key 99. For the label of a given key, go through
    // getFormatWithKey and getLabel.
    EXPECT_EQ(tree->labelForKey(tc(14))->getData(), "First");
    EXPECT_EQ(tree->labelForKey(tc(99))->getData(), "First");
}

TEST(AddressFormatTree, BuildersKeepRowAndColumnOrder)
{
    auto root = CAddressFormat::createRoot(tc(200), QString());
    // Added in the order 3, 2, 1 at (1, 0), (0, 1) and (0, 0), the leaves end up as 1, 2, 3, since
    // each insertion keeps the list sorted by row and then by column.
    addLeaf(*root, 3, 1, 0);
    addLeaf(*root, 2, 0, 1);
    addLeaf(*root, 1, 0, 0);
    // The cast holds because createRoot makes a CKnot.
    auto& knot = static_cast<CKnot&>(*root);
    ASSERT_EQ(knot.subFormats().size(), 3u);
    EXPECT_EQ(knot.subFormats()[0]->getTextCategory(), 1);
    EXPECT_EQ(knot.subFormats()[1]->getTextCategory(), 2);
    EXPECT_EQ(knot.subFormats()[2]->getTextCategory(), 3);
    EXPECT_EQ(root->getMinRow(), 0);
    EXPECT_EQ(root->getMaxRow(), 1);

    const CAddressFormat* a = knot.subFormats()[0].get();
    const CAddressFormat* b = knot.subFormats()[1].get();
    EXPECT_TRUE(CAddressFormat::compare(a, b));
    EXPECT_FALSE(CAddressFormat::compare(b, a));
    EXPECT_TRUE(*a < *b);
    EXPECT_FALSE(*a == *b);
    // Equality looks at the place only: key 9 at row 0, column 1 equals key 2 at the same place.
    CLeaf same(tc(9), 0, 1, QString(), 1, QString(), QString(), tc(-1));
    EXPECT_TRUE(same == *b);

    // This takes out the node that b points at, so b must not be used after this line.
    root->eraseFormatWithKey(tc(2));
    ASSERT_EQ(knot.subFormats().size(), 2u);
    EXPECT_EQ(knot.subFormats()[1]->getTextCategory(), 3);
}

TEST(AddressFormatTree, ConvertToLinearPutsEverySubFormatOnTheFirstRow)
{
    auto root = CAddressFormat::createRoot(tc(200), QString());
    addLeaf(*root, 1, 2, 1);
    CAddressFormat* block = root->addSubFormat(tc(104), QStringLiteral("us"), 3, 0);
    addLeaf(*block, 5, 0, 0);
    addLeaf(*block, 6, 1, 0);
    addLeaf(*root, 3, 4, 7);
    // The first sub-format sets the row and the starting column. Leaf 1 is at (2, 1), so the block
    // moves from (3, 0) to (2, 2) and leaf 3 from (4, 7) to (2, 3); the old column 7 is dropped,
    // not added on.
    root->convertToLinear();
    const auto& subs = static_cast<CKnot&>(*root).subFormats();
    EXPECT_EQ(subs[1]->getRow(), 2);
    EXPECT_EQ(subs[1]->getColumn(), 2);
    EXPECT_EQ(subs[2]->getRow(), 2);
    EXPECT_EQ(subs[2]->getColumn(), 3);
    EXPECT_TRUE(root->isLinearFormat());
    // A sub-knot moves as a whole and keeps its own rows.
    EXPECT_FALSE(block->isLinearFormat());
    EXPECT_EQ(block->getMaxRow(), 1);
}

TEST(AddressFormatTree, SetFormatHandsBackTheReplacedNode)
{
    auto tree = sampleTree();
    // Row 9 and column 9 differ from the old node's place on purpose: the checks for row 1 and
    // column 0 below then show that the new node takes over the place of the one it replaces.
    CLeaf replacement(tc(13), 9, 9, QStringLiteral("Town"), 1, QString(), QString(), tc(-1));

    // The key sits inside the country block.
    std::unique_ptr<CAddressFormat> replaced = tree->setFormat(tc(13), &replacement, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->getLabel()->getData(), "City");
    const CAddressFormat* now = tree->getFormatWithKey(tc(13));
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, &replacement); // a copy took the place
    EXPECT_EQ(now->getLabel()->getData(), "Town");
    EXPECT_EQ(now->getRow(), 1);
    EXPECT_EQ(now->getColumn(), 0);

    // An unknown key or a null replacement gives null, so a null result means that nothing was
    // replaced.
    EXPECT_EQ(tree->setFormat(tc(99), &replacement, false), nullptr);
    EXPECT_EQ(tree->setFormat(tc(13), nullptr, false), nullptr);

    // With a linear country block a new sub-knot is made linear too.
    tree->getFormatWithKey(CAddressFormat::kCountryKey)->convertToLinear();
    // This block has two rows and is not linear itself, so the linear answer below can only come
    // from setFormat adapting its copy to the block it replaces.
    CKnot block(tc(104), QStringLiteral("ca"), 0, 0);
    addLeaf(block, 5, 0, 0);
    addLeaf(block, 6, 1, 0);
    replaced = tree->setFormat(CAddressFormat::kCountryKey, &block, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name()->getData(), "us");
    EXPECT_TRUE(tree->getFormatWithKey(CAddressFormat::kCountryKey)->isLinearFormat());
    EXPECT_EQ(tree->getFormatWithKey(CAddressFormat::kCountryKey)->getRow(), 1);
    EXPECT_EQ(CAddressFormat::countryCode(tree.get()), "ca");
}

TEST(AddressFormatTree, ClonesAreDeepAndTheWrapperKeepsOne)
{
    auto tree = sampleTree();
    std::unique_ptr<CAddressFormat> copy = tree->clone();
    // Both changes are made to the original after cloning; the copy still has its country name and
    // key 17, so no node is shared.
    tree->setName(QStringLiteral("xx"), CAddressFormat::kCountryKey);
    tree->eraseFormatWithKey(tc(17));
    EXPECT_EQ(CAddressFormat::countryCode(copy.get()), "us");
    EXPECT_TRUE(copy->containKey(tc(17)));
    EXPECT_EQ(enumerate(*copy).size(), 4u);
    const CAddressFormat* leaf = copy->getFormatWithKey(tc(17));
    EXPECT_EQ(leaf->getMode(), 2);
    EXPECT_EQ(leaf->getDelimiter()->getData(), " ");

    auto wrapper = CAddressFormatWrapper::addressFormatWithAddressFormat(copy.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper->addressFormat(), copy.get());
    // The wrapper holds its own clone, so it outlives the format it was made from.
    copy.reset();
    EXPECT_EQ(CAddressFormat::countryCode(wrapper->addressFormat()), "us");
    EXPECT_EQ(CAddressFormatWrapper::addressFormatWithAddressFormat(nullptr), nullptr);
}

TEST(AddressFormatTree, ArchiveRoundTripKeepsLabelDelimiterAndLinkButNotTextAndMode)
{
    auto tree = sampleTree();
    tree->getFormatWithKey(CAddressFormat::kCountryKey)->convertToLinear();
    // Carries a text, mode 2 and a link to key 17. After the round trip only the link is expected
    // back.
    addLeaf(*tree, 108, 3, 0, QStringLiteral("Middle"), QStringLiteral("-"), 2,
            QStringLiteral("some text"), 17);

    CDDArchive writing(true, packageTypeFlat, CDDString());
    ASSERT_TRUE(tree->Serialize(writing));
    const QVariantMap root = writing.Dettach();

    // The archive is a property list as libplist reads it.
    const QByteArray xml = platform::plist::write(root, platform::plist::Format::Xml);
    // Null beforehand, so that a failed parse shows up in the assertion.
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    char* value = nullptr;
    // libplist allocates the string and the caller frees it. The pointer is set to null again
    // before its next use, so a failed read cannot leave the freed address in it.
    plist_get_string_val(plist_dict_get_item(parsed, "Class ID"), &value);
    EXPECT_STREQ(value, "CKnot");
    free(value);
    plist_t array = plist_dict_get_item(parsed, "array");
    // The five elements are the leaves 17 and 18, the country block, and the leaves 127 and 108;
    // the block's own leaves are nested inside it and do not count here.
    ASSERT_EQ(plist_array_get_size(array), 5u);
    value = nullptr;
    plist_get_string_val(plist_dict_get_item(plist_array_get_item(array, 0), "Class ID"), &value);
    EXPECT_STREQ(value, "CLeaf");
    free(value);
    plist_free(parsed);

    // One element of another class is left out when read back.
    QVariantMap stored = platform::plist::read(xml).value.toMap();
    QVariantList elements = stored.value(QStringLiteral("array")).toList();
    // Placed in the middle, at index 1, so the test also shows that the elements after the foreign
    // one are still read.
    elements.insert(1, QVariantMap{{QStringLiteral("Class ID"), QStringLiteral("CPosition")},
                                   {QStringLiteral("tc"), QStringLiteral("77")}});
    stored.insert(QStringLiteral("array"), elements);

    CDDArchive reading(false, packageTypeFlat, CDDString());
    reading.Attach(stored);
    std::unique_ptr<CAddressFormat> back = CAddressFormat::SerializeFromArchive(reading);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getClassID(), 11);
    EXPECT_FALSE(back->containKey(tc(77)));
    // The country block was made linear before writing, so both walks give "17 18", "5 13 14",
    // "127" and "108".
    EXPECT_EQ(enumerate(*back), enumerate(*tree));
    EXPECT_EQ(CAddressFormat::countryCode(back.get()), "us");
    EXPECT_TRUE(back->getFormatWithKey(CAddressFormat::kCountryKey)->isLinearFormat());
    EXPECT_FALSE(back->isLinearFormat());

    const CAddressFormat* leaf = back->getFormatWithKey(tc(108));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->getClassID(), 12);
    EXPECT_EQ(leaf->getLabel()->getData(), "Middle");
    EXPECT_EQ(leaf->getDelimiter()->getData(), "-");
    EXPECT_EQ(leaf->getPhoneticLink(), 17);
    EXPECT_EQ(leaf->getRow(), 3);
    // Mode was 2 when written. Mode and text come back with the values of a fresh leaf, so whoever
    // needs them has to set them again after reading.
    EXPECT_EQ(leaf->getMode(), -1);
    EXPECT_TRUE(leaf->getText()->isEmpty());

    // A writing archive and a class other than knot or leaf read nothing.
    EXPECT_EQ(CAddressFormat::SerializeFromArchive(writing), nullptr);
    CDDArchive position(false, packageTypeFlat, CDDString());
    position.Attach({{QStringLiteral("Class ID"), QStringLiteral("CPosition")}});
    EXPECT_EQ(CAddressFormat::SerializeFromArchive(position), nullptr);
}
