// The template categories from their two resources: which templates each
// category lists, the nodes the program adds, damaged resources, the order
// of names, and the design kinds the assistant chooses layouts by.

#include "layouts/TemplateCategories.h"
#include "layouts/TemplateDesignKind.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Exercises the category tree on a small set of resources, then the name order and the rules that
// tell folded and disc designs from ordinary cards. The fixture writes this category list and the
// template lines below into a temporary folder, next to empty template packages, and a test loads
// a tree from them. Tests that need damage change those files first and load a new tree
// afterwards. The entries are chosen by rule: parents with and without lines of their own, a
// parent that does not exist, two nodes naming each other and one naming itself.
const char* const kCategories = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Categories</key><array>
<dict><key>Category ID</key><string>Horizontal</string><key>Category Name</key><string>Horizontal</string></dict>
<dict><key>Category ID</key><string>Elegant</string><key>Category Name</key><string>Elegant</string></dict>
<dict><key>Category ID</key><string>Parent</string><key>Category Name</key><string>Parent</string></dict>
<dict><key>Category ID</key><string>SubA</string><key>Category Parent ID</key><string>Parent</string></dict>
<dict><key>Category ID</key><string>SubB</string><key>Category Parent ID</key><string>Parent</string></dict>
<dict><key>Category ID</key><string>Listed</string></dict>
<dict><key>Category ID</key><string>Hidden</string><key>Category Parent ID</key><string>Listed</string></dict>
<dict><key>Category ID</key><string>Orphan</string><key>Category Parent ID</key><string>Nowhere</string></dict>
<dict><key>Category ID</key><string>LoopA</string><key>Category Parent ID</key><string>LoopB</string></dict>
<dict><key>Category ID</key><string>LoopB</string><key>Category Parent ID</key><string>LoopA</string></dict>
<dict><key>Category ID</key><string>Self</string><key>Category Parent ID</key><string>Self</string></dict>
</array></dict></plist>
)";

// "Caf\x8e" is "Café" in Mac OS Roman.
const char kTemplates[] = "Classic;Horizontal,Elegant\n"
                          "banana;SubA\n"
                          "apple;SubA,SubB\n"
                          "Cherry;SubB;ignored\n"
                          "Own;Listed\n"
                          "Secret;Hidden\n"
                          "a line without fields\n"
                          "Missing;Horizontal\n"
                          "Caf\x8e;Elegant\n";

// Gives each test its own copy of the resources and packages, which the test may damage freely
// before calling load().
class TemplateCategoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = plenwick::test::tempPath(QStringLiteral("categories"));
        // Clears what an earlier test left, such as the user folder made by a load or the plain
        // file put in its place.
        QDir(root).removeRecursively();
        folder = root + QStringLiteral("/templates");
        user = root + QStringLiteral("/data/My Templates");
        // A package is a folder, and an empty one is enough for listing. "Missing" has a template
        // line but gets no folder here, and the user folder is not made either, since loading is
        // expected to create it.
        for (const char* name :
             {"Classic", "banana", "apple", "Cherry", "Own", "Secret", "Caf\u00e9"})
            QDir().mkpath(folder + u'/' + QString::fromUtf8(name) + QStringLiteral(".bcard"));
        write(root + QStringLiteral("/TemplateCategories.xml"), kCategories);
        write(root + QStringLiteral("/Templates.txt"), QByteArray(kTemplates));
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file is closed when it goes out of scope at the end of the function, so its bytes
        // are on disk before a tree reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void load(TemplateCategories& tree) const
    {
        tree.load(root + QStringLiteral("/TemplateCategories.xml"),
                  root + QStringLiteral("/Templates.txt"), folder, user);
    }
    static QStringList ids(const std::vector<TemplateCategories::Node*>& nodes)
    {
        QStringList out;
        for (const TemplateCategories::Node* node : nodes)
            out << node->categoryID;
        return out;
    }
    static QStringList names(const QStringList& paths)
    {
        // Only the last suffix is removed, so "apple.bcard" becomes "apple" and the expected lists
        // can be written as plain names.
        QStringList out;
        for (const QString& path : paths)
            out << QFileInfo(path).completeBaseName();
        return out;
    }

    QString root;
    QString folder;
    QString user;
};

TEST_F(TemplateCategoriesTest, CategoriesListTheirTemplatesByTheTreeRules)
{
    TemplateCategories tree;
    load(tree);
    // "All" first and "My Templates" last; orphans, loops of parents and a
    // node naming itself as parent are dropped.
    EXPECT_EQ(ids(tree.topLevel()),
              QStringList({"All", "Horizontal", "Elegant", "Parent", "Listed", "My Templates"}));
    // A null result has to end the test here, because the next line dereferences the node.
    ASSERT_NE(tree.findNode(QStringLiteral("SubB")), nullptr);
    EXPECT_EQ(tree.findNode(QStringLiteral("SubB"))->parent->categoryID, QStringLiteral("Parent"));
    for (const char* dropped : {"Orphan", "LoopA", "LoopB", "Self"})
        EXPECT_EQ(tree.findNode(QString::fromLatin1(dropped)), nullptr) << dropped;

    // Separates the two answers of the tree: the file names that the template list gives for a
    // category, and the packages found on disk for it.
    struct Case
    {
        const char* category;
        QStringList listed;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        // One line in two categories; a listed template that is not shipped
        // is left out of the grid.
        {"Horizontal", {"Classic.bcard", "Missing.bcard"}, {"Classic"}},
        {"Elegant", {"Caf\u00e9.bcard", "Classic.bcard"}, {"Caf\u00e9", "Classic"}},
        // No lines of its own: the sorted union of its sub-categories.
        {"Parent", {"apple.bcard", "banana.bcard", "Cherry.bcard"}, {"apple", "banana", "Cherry"}},
        {"SubB", {"apple.bcard", "Cherry.bcard"}, {"apple", "Cherry"}},
        // Lines of its own: its sub-categories are not visited.
        {"Listed", {"Own.bcard"}, {"Own"}},
        {"Hidden", {}, {}},
        {"Unknown", {}, {}},
        {"All", {}, {"apple", "banana", "Caf\u00e9", "Cherry", "Classic", "Own", "Secret"}},
        {"My Templates", {}, {}},
    };
    // "Hidden" does have a template line, "Secret", yet stays empty because its parent "Listed"
    // has lines of its own. "All" is the reverse: it lists nothing but shows the seven packages of
    // the folder, "Secret" among them.
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.category);
        EXPECT_EQ(tree.listedTemplates(id), c.listed) << c.category;
        EXPECT_EQ(names(tree.templatesForCategory(id)), c.shown) << c.category;
    }

    // "My Templates" is created when missing and read at every choice.
    EXPECT_TRUE(QFileInfo(user).isDir());
    // The package is added after the tree was loaded, so it can only appear if the folder is read
    // again.
    QDir().mkpath(user + QStringLiteral("/Mine.bcard"));
    write(user + QStringLiteral("/notes.txt"), "not a template");
    // The text file beside the package must not be taken for a template.
    EXPECT_EQ(names(tree.templatesForCategory(QStringLiteral("My Templates"))), QStringList{"Mine"});
    EXPECT_EQ(TemplateCategories::displayName(*tree.topLevel().back()), QStringLiteral("MY TEMPLATES"));
}

TEST_F(TemplateCategoriesTest, DamagedResourcesLeaveAllAndMyTemplates)
{
    {
        // The text breaks off inside a key, so no category can be taken from it.
        write(root + QStringLiteral("/TemplateCategories.xml"), "<plist><dict><key>Cat");
        TemplateCategories tree;
        load(tree);
        EXPECT_EQ(ids(tree.topLevel()), QStringList({"All", "My Templates"}));
        EXPECT_FALSE(tree.problems().isEmpty());
        // "All" is filled from the template folder, so it still finds the seven packages when the
        // categories are unreadable.
        EXPECT_EQ(tree.templatesForCategory(QStringLiteral("All")).size(), 7);
    }
    {
        // Categories without a template list: every category is empty.
        write(root + QStringLiteral("/TemplateCategories.xml"), kCategories);
        QFile::remove(root + QStringLiteral("/Templates.txt"));
        TemplateCategories tree;
        load(tree);
        // Four categories from the XML remain at the top level, and "All" and "My Templates" make
        // six.
        EXPECT_EQ(tree.topLevel().size(), 6u);
        EXPECT_TRUE(tree.templatesForCategory(QStringLiteral("Horizontal")).isEmpty());
        // A missing list is reported as a problem although the tree itself loads.
        EXPECT_FALSE(tree.problems().isEmpty());
    }
    {
        // A file where "My Templates" should be: the node is left out.
        QDir(root + QStringLiteral("/data")).removeRecursively();
        write(user, "in the way");
        TemplateCategories tree;
        load(tree);
        // With "My Templates" left out, the last category from the XML closes the list.
        EXPECT_EQ(ids(tree.topLevel()).last(), QStringLiteral("Listed"));
        EXPECT_FALSE(tree.hasUserFolder());
        EXPECT_TRUE(tree.templatesForCategory(QStringLiteral("My Templates")).isEmpty());
    }
}

TEST(TemplateNames, SortCaseInsensitivelyWithMissingNamesLast)
{
    // The mixed case matters: by character code "Banana" would come before "apple". The two null
    // names check that missing ones gather at the end.
    QStringList names = {QStringLiteral("cherry"), QString(), QStringLiteral("Banana"),
                         QStringLiteral("apple"), QString()};
    TemplateCategories::sortNames(names);
    EXPECT_EQ(names, QStringList({"apple", "Banana", "cherry", QString(), QString()}));
    // A strict weak order: nothing precedes itself, missing names included.
    for (const QString& name : {QString(), QStringLiteral("a")})
        EXPECT_FALSE(TemplateCategories::sortByFileName(name, name));
    // A missing name gives way to any real one, even "z", and the reverse comparison must be false
    // for the order to hold.
    EXPECT_TRUE(TemplateCategories::sortByFileName(QStringLiteral("z"), QString()));
    EXPECT_FALSE(TemplateCategories::sortByFileName(QString(), QStringLiteral("z")));
}

TEST(TemplateDesignKind, PreviewProportionsChooseFoldedLayouts)
{
    // The tests compare the longer side with the shorter, so 252 × 144 and 144 × 252 both give
    // 1.75. A vertical fold is expected to count as folded too, as 252 × 288 shows.
    struct Case
    {
        QSizeF preview;
        bool folded;
        bool vertical;
    };
    const Case cases[] = {
        {{252, 144}, false, false}, // 1.75: ordinary cards
        {{144, 252}, false, false}, // turned the same
        {{504, 144}, true, false},  // 3.5: folded lengthwise
        {{288, 144}, false, false}, // exactly 2 is not above 2
        {{252, 288}, true, true},   // 1.14: vertical folded
        {{120, 100}, false, false}, // exactly 1.2 is not below 1.2
        {{0, 0}, false, false},     // no preview
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateDesignKind::isFoldedDesign(c.preview), c.folded) << c.preview.width();
        EXPECT_EQ(TemplateDesignKind::isFoldedDesignVertical(c.preview), c.vertical)
            << c.preview.width();
    }
}

TEST(TemplateDesignKind, AnInnerDiameterInTheStoredLayoutMakesADiscDesign)
{
    const QString dir = plenwick::test::tempPath(QStringLiteral("kinds"));
    // Packages from an earlier run are removed, so that the path used for the absent one cannot
    // exist by accident.
    QDir(dir).removeRecursively();
    // Makes a package folder holding only the given bytes as its document file, and returns the
    // folder's path, which is what the check takes.
    auto package = [&](const char* name, const QByteArray& thread) {
        const QString path = dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".bcard");
        QDir().mkpath(path);
        QFile file(path + QStringLiteral("/doc.thread"));
        // An ASSERT would not compile here, because it returns nothing from a lambda that has to
        // return a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(thread);
        return path;
    };
    // The key under which the layout is stored is a parameter, because a disc has to be recognised
    // from a predefined and from a custom layout alike.
    auto plist = [](const char* layoutKey, const QVariantMap& layout) {
        return platform::plist::write(QVariantMap{{QString::fromLatin1(layoutKey), layout}},
                                      platform::plist::Format::Xml);
    };
    // The diameter is stored as text here, and a case below stores it as a number, since both must
    // be understood.
    const QVariantMap disc{{QStringLiteral("InnerDiameterLarge"), QStringLiteral("41.000")}};
    EXPECT_TRUE(TemplateDesignKind::isBCDRDesign(package("disc", plist("Predefined Layout", disc))));
    EXPECT_TRUE(TemplateDesignKind::isBCDRDesign(package("custom", plist("Custom Layout", disc))));
    EXPECT_TRUE(TemplateDesignKind::isBCDRDesign(package(
        "number", plist("Predefined Layout", {{QStringLiteral("InnerDiameterLarge"), 41.0}}))));
    // Having the key is not enough: a diameter of "0.000" means no hole, so the design is not a
    // disc.
    EXPECT_FALSE(TemplateDesignKind::isBCDRDesign(package(
        "zero", plist("Predefined Layout", {{QStringLiteral("InnerDiameterLarge"), QStringLiteral("0.000")}}))));
    EXPECT_FALSE(TemplateDesignKind::isBCDRDesign(package(
        "card", plist("Predefined Layout", {{QStringLiteral("Card Width"), QStringLiteral("252")}}))));
    // Unreadable content and a package that does not exist both give a plain false.
    EXPECT_FALSE(TemplateDesignKind::isBCDRDesign(package("text", "this is no property list")));
    EXPECT_FALSE(TemplateDesignKind::isBCDRDesign(dir + QStringLiteral("/absent.bcard")));
}

} // namespace
