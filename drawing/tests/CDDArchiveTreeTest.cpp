// Archives of object trees: children, arrays, package content, versions and
// paths, with two small archived classes standing in for page objects.

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDArchiveSerializable.h"
#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "drawing/tests/DrawingTestHelpers.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <plist/plist.h>
#include <thread>

namespace {

constexpr int kShapeClass = 1;  // "Square Field"
constexpr int kGroupClass = 25; // "Group"

class TestObject : public CDDArchiveSerializable
{
public:
    QString name;
    // What the object saw of the archive it was read from or written into.
    int versionSeen = -1;
    packageType typeSeen = packageTypeFlat;
    QString pathSeen;

protected:
    void note(const CDDArchive& archive)
    {
        versionSeen = archive.GetBundleVersion();
        typeSeen = archive.GetPackageType();
        pathSeen = archive.GetArchivePath().getData();
    }
};

std::unique_ptr<TestObject> readObject(const CDDArchive& element);

class TestShape : public TestObject
{
public:
    double width = 1.0;
    QRectF bounds;
    CDDColor color;
    CDDPen pen;
    QByteArray file; // stands for a picture's bytes
    QString dataRef;

    bool Serialize(const CDDArchive& a, std::vector<CQVComponent*>*) override
    {
        note(a);
        if (a.IsStoring()) {
            a.SetClassID(kShapeClass);
            a.SetData("Name", name);
            a.SetData("Width", width);
            a.SetRectData("Bounds", bounds.x(), bounds.y(), bounds.width(), bounds.height());
            a.SetData("Color", color);
            a.SetData("Pen", pen);
            if (!file.isEmpty() && a.GetPackageType() == packageTypePackage) {
                a.AppendPackageContent(file, dataRef);
                a.SetData("Data Ref", dataRef);
            } else if (!file.isEmpty()) {
                a.SetArchivedObject("Picture", file);
            }
            return true;
        }
        a.GetData("Name", &name);
        a.GetData("Width", &width);
        double x = 0, y = 0, w = 0, h = 0;
        if (a.GetRectData("Bounds", &x, &y, &w, &h))
            bounds = QRectF(x, y, w, h);
        a.GetData("Color", color);
        a.GetData("Pen", pen);
        a.GetData("Data Ref", &dataRef);
        a.GetArchivedObject("Picture", &file);
        return true;
    }
};

class TestGroup : public TestObject
{
public:
    std::vector<std::unique_ptr<TestObject>> members;

    bool Serialize(const CDDArchive& a, std::vector<CQVComponent*>* list) override
    {
        note(a);
        if (a.IsStoring()) {
            a.SetClassID(kGroupClass);
            a.SetData("Name", name);
            a.BeginArrayData();
            for (const auto& member : members) {
                const CDDArchive child(&a, member.get(), list);
                a.SetData("Member", child); // the key is ignored inside the array
            }
            a.EndArrayData("Components");
            return true;
        }
        a.GetData("Name", &name);
        CDDArchive holder(&a, nullptr, nullptr);
        if (!a.GetData("Components", holder))
            return true;
        bool ok = true;
        for (int i = 0; i < holder.countObjectsInArray(); ++i) {
            const CDDArchive element(&holder, i);
            std::unique_ptr<TestObject> member = readObject(element);
            ok = ok && member;
            if (member)
                members.push_back(std::move(member));
        }
        return ok;
    }
};

std::unique_ptr<TestObject> readObject(const CDDArchive& element)
{
    int id = -1;
    if (!element.GetClassID(&id))
        return nullptr;
    std::unique_ptr<TestObject> object;
    if (id == kShapeClass)
        object = std::make_unique<TestShape>();
    else if (id == kGroupClass)
        object = std::make_unique<TestGroup>();
    else
        return nullptr;
    object->Serialize(element, nullptr);
    return object;
}

std::unique_ptr<TestShape> shape(const QString& name, const QByteArray& file = {})
{
    auto s = std::make_unique<TestShape>();
    s->name = name;
    s->width = 2.5;
    s->bounds = QRectF(10, 20, 100.5, 50);
    s->color = CDDColor(1, 0.5f, 0, 1);
    s->pen = CDDPen{2, 5};
    s->file = file;
    s->dataRef = file.isEmpty() ? QString() : name + QStringLiteral(".tif");
    return s;
}

// A document-like list: A, a group of B, C and D, then E; A, B, D and E hold
// picture bytes.
std::vector<std::unique_ptr<TestObject>> sampleObjects()
{
    std::vector<std::unique_ptr<TestObject>> objects;
    objects.push_back(shape(QStringLiteral("A"), "bytes of A"));
    auto group = std::make_unique<TestGroup>();
    group->name = QStringLiteral("G");
    group->members.push_back(shape(QStringLiteral("B"), "bytes of B"));
    group->members.push_back(shape(QStringLiteral("C")));
    group->members.push_back(shape(QStringLiteral("D"), "bytes of D"));
    objects.push_back(std::move(group));
    objects.push_back(shape(QStringLiteral("E"), "bytes of E"));
    return objects;
}

void writeList(const CDDArchive& root, const std::vector<std::unique_ptr<TestObject>>& objects)
{
    root.BeginArrayData();
    for (const auto& object : objects)
        root.SetData(nullptr, CDDArchive(&root, object.get(), nullptr));
    root.EndArrayData("Components");
}

std::vector<std::unique_ptr<TestObject>> readList(const CDDArchive& root)
{
    std::vector<std::unique_ptr<TestObject>> objects;
    CDDArchive holder(&root, nullptr, nullptr);
    if (!root.GetData("Components", holder))
        return objects;
    for (int i = 0; i < holder.countObjectsInArray(); ++i)
        objects.push_back(readObject(CDDArchive(&holder, i)));
    return objects;
}

// Every object of the tree, depth first.
void flatten(const std::vector<std::unique_ptr<TestObject>>& objects,
             std::vector<const TestObject*>* out)
{
    for (const auto& object : objects) {
        out->push_back(object.get());
        if (const auto* group = dynamic_cast<const TestGroup*>(object.get()))
            flatten(group->members, out);
    }
}

QString names(const std::vector<std::unique_ptr<TestObject>>& objects)
{
    std::vector<const TestObject*> all;
    flatten(objects, &all);
    QString result;
    for (const TestObject* object : all)
        result += object ? object->name : QStringLiteral("?");
    return result;
}

int runningVersion()
{
    return CCEnvironment::bundleVersion().toInt();
}

// A libplist tree as QVariants, for comparing with what we wrote.
QVariant fromLibplist(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), fromLibplist(value));
            std::free(key);
        }
        std::free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.append(fromLibplist(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        const QString s = QString::fromUtf8(text);
        std::free(text);
        return s;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray data(bytes, qsizetype(length));
        std::free(bytes);
        return data;
    }
    default:
        return QStringLiteral("<unexpected node>");
    }
}

// Turns the override of the global path off again when a test ends.
struct GlobalPathReset
{
    ~GlobalPathReset()
    {
        CDDArchive::SetOverrideGlobalArchivePath(false);
        CDDArchive::SetGlobalArchivePath(CDDString());
    }
};

} // namespace

TEST(CDDArchiveTreeTest, ChildInAnOpenArrayIgnoresItsKey)
{
    const auto s = shape(QStringLiteral("A"));
    CDDArchive root(true, packageTypeFlat, CDDString());
    const CDDArchive child(&root, s.get(), nullptr);

    root.BeginArrayData();
    EXPECT_EQ(root.countObjectsInArray(), 0);
    EXPECT_TRUE(root.SetData("Ignored", child));
    EXPECT_EQ(root.countObjectsInArray(), 1);
    EXPECT_TRUE(root.EndArrayData("Components"));
    EXPECT_EQ(root.array(), nullptr);
    EXPECT_TRUE(root.SetData("Child", child));

    EXPECT_FALSE(root.dictionary().contains(QStringLiteral("Ignored")));
    EXPECT_EQ(root.dictionary().value(QStringLiteral("Components")),
              QVariant(QVariantList{child.dictionary()}));
    EXPECT_EQ(root.dictionary().value(QStringLiteral("Child")), QVariant(child.dictionary()));
    EXPECT_EQ(child.dictionary().value(QStringLiteral("Class ID")),
              QVariant(QStringLiteral("Square Field")));

    // Closing an array that is not open stores nothing.
    drawingtest::MessageCapture capture;
    EXPECT_FALSE(root.EndArrayData("Other"));
    EXPECT_FALSE(root.dictionary().contains(QStringLiteral("Other")));
}

TEST(CDDArchiveTreeTest, PackageEntriesReachTheRootInWritingOrder)
{
    const auto objects = sampleObjects();
    CDDArchive root(true, packageTypePackage, CDDString(QStringLiteral("/docs/Card.bcard")));
    writeList(root, objects);

    QStringList refs;
    QList<QByteArray> data;
    for (const QVariant& entry : root.packageContent()) {
        refs << entry.toMap().value(QStringLiteral("dataRef")).toString();
        data << entry.toMap().value(QStringLiteral("data")).toByteArray();
    }
    EXPECT_EQ(refs, (QStringList{QStringLiteral("A.tif"), QStringLiteral("B.tif"),
                                 QStringLiteral("D.tif"), QStringLiteral("E.tif")}));
    EXPECT_EQ(data, (QList<QByteArray>{"bytes of A", "bytes of B", "bytes of D", "bytes of E"}));

    // Every child, down to the group's members, wrote with the root's settings.
    std::vector<const TestObject*> all;
    flatten(objects, &all);
    for (const TestObject* object : all) {
        SCOPED_TRACE(object->name.toStdString());
        EXPECT_EQ(object->typeSeen, packageTypePackage);
        EXPECT_EQ(object->pathSeen, QStringLiteral("/docs/Card.bcard"));
        EXPECT_EQ(object->versionSeen, root.GetBundleVersion());
    }

    // A flat archive keeps the bytes inline and has no package content.
    CDDArchive flat(nullptr, nullptr, nullptr);
    writeList(flat, objects);
    EXPECT_TRUE(flat.packageContent().isEmpty());
    CDDArchive flatReader(flat);
    flatReader.SetStoring(false);
    const auto copies = readList(flatReader);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(static_cast<const TestShape*>(copies[0].get())->file, QByteArray("bytes of A"));
}

TEST(CDDArchiveTreeTest, ReadingChildrenInheritTheFilesBundleVersion)
{
    const platform::plist::ReadResult file = platform::plist::readFile(
        plenwick::test::dataPath(QStringLiteral("archive/doc-thread.plist")),
        platform::plist::Root::Dictionary);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();

    CDDArchive root(false, packageTypePackage, CDDString(QStringLiteral("/docs/Old.bcard")));
    EXPECT_EQ(root.GetBundleVersion(), runningVersion());
    EXPECT_TRUE(root.Attach(file.value.toMap()));
    EXPECT_EQ(root.GetBundleVersion(), 412);

    const auto objects = readList(root);
    EXPECT_EQ(names(objects), QStringLiteral("FramePairLeftRight"));
    std::vector<const TestObject*> all;
    flatten(objects, &all);
    for (const TestObject* object : all) {
        SCOPED_TRACE(object->name.toStdString());
        EXPECT_EQ(object->versionSeen, 412);
        EXPECT_EQ(object->pathSeen, QStringLiteral("/docs/Old.bcard"));
    }
    const auto* frame = dynamic_cast<const TestShape*>(objects.at(0).get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 3.5);
    EXPECT_EQ(frame->bounds, QRectF(10, 20, 100.5, 50));
    EXPECT_EQ(frame->color, CDDColor(1, 0.5f, 0, 1));
    EXPECT_EQ(frame->pen.mWidth, 2);
    EXPECT_EQ(frame->pen.mStyle, 5);
    const auto* left = dynamic_cast<const TestShape*>(
        static_cast<TestGroup*>(objects.at(1).get())->members.at(0).get());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->pen.mWidth, 3);
    EXPECT_EQ(left->pen.mStyle, 0);
    EXPECT_EQ(left->width, 1.0); // not in the file: the default stays

    // A file without "Bundle Version" counts as written by the running version.
    QVariantMap unversioned = file.value.toMap();
    unversioned.remove(QStringLiteral("Bundle Version"));
    CDDArchive fresh(false, packageTypePackage, CDDString());
    EXPECT_FALSE(fresh.Attach(unversioned));
    EXPECT_EQ(fresh.GetBundleVersion(), runningVersion());
    std::vector<const TestObject*> freshAll;
    const auto freshObjects = readList(fresh);
    flatten(freshObjects, &freshAll);
    ASSERT_EQ(freshAll.size(), 4u);
    for (const TestObject* object : freshAll)
        EXPECT_EQ(object->versionSeen, runningVersion());

    // A record that carries its own version hands it to the child that reads it.
    CDDArchive outer(false, packageTypeFlat, CDDString());
    outer.Attach({{QStringLiteral("Inner"),
                   QVariantMap{{QStringLiteral("Bundle Version"), QStringLiteral("300")}}}});
    CDDArchive inner(&outer, nullptr, nullptr);
    EXPECT_TRUE(outer.GetData("Inner", inner));
    EXPECT_EQ(inner.GetBundleVersion(), 300);
}

TEST(CDDArchiveTreeTest, WrittenXmlParsesWithLibplistToTheSameTree)
{
    const auto objects = sampleObjects();
    CDDArchive root(true, packageTypeFlat, CDDString());
    root.SetDocumentType(docTypeBusinessCard);
    root.SetData("Card Width", 252.0);
    root.SetData("Font", platform::archiver::Font{QStringLiteral("Helvetica"), 12, 16});
    writeList(root, objects);
    const QVariantMap tree = root.Dettach();

    // Only the root carries the version.
    EXPECT_EQ(tree.value(QStringLiteral("Bundle Version")),
              QVariant(QString::number(root.GetBundleVersion())));
    for (const QVariant& child : tree.value(QStringLiteral("Components")).toList())
        EXPECT_FALSE(child.toMap().contains(QStringLiteral("Bundle Version")));

    QString error;
    const QByteArray xml = platform::plist::write(tree, platform::plist::Format::Xml, &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(fromLibplist(parsed), QVariant(tree));
    plist_free(parsed);

    // Read back, the objects are the ones written.
    const platform::plist::ReadResult reread = platform::plist::read(xml);
    ASSERT_TRUE(reread.ok());
    CDDArchive reader(false, packageTypeFlat, CDDString());
    reader.Attach(reread.value.toMap());
    const auto copies = readList(reader);
    EXPECT_EQ(names(copies), names(objects));
    const auto* e = dynamic_cast<const TestShape*>(copies.at(2).get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bounds, QRectF(10, 20, 100.5, 50));
    EXPECT_EQ(e->color, CDDColor(1, 0.5f, 0, 1));
    EXPECT_EQ(e->file, QByteArray("bytes of E"));
    platform::archiver::Font font;
    EXPECT_TRUE(reader.GetData("Font", &font));
    EXPECT_EQ(font.name, QStringLiteral("Helvetica"));
}

TEST(CDDArchiveTreeTest, CopiesOwnTheirContentAndShareTheTextFrameRegistry)
{
    CDDArchive source(false, packageTypePackage, CDDString(QStringLiteral("/docs/A.bcard")));
    source.Attach({{QStringLiteral("Bundle Version"), QStringLiteral("420")},
                   {QStringLiteral("Name"), QStringLiteral("one")}});
    source.AppendPackageContent("x", QStringLiteral("x.tif"));
    source.setArray(QVariantList{QVariantMap()});

    CDDArchive copy(source);
    EXPECT_FALSE(copy.IsStoring());
    EXPECT_EQ(copy.GetPackageType(), packageTypePackage);
    EXPECT_EQ(copy.GetArchivePath(), CDDString(QStringLiteral("/docs/A.bcard")));
    EXPECT_EQ(copy.GetBundleVersion(), 420);
    EXPECT_EQ(copy.array(), nullptr);
    EXPECT_EQ(copy.dictionary(), source.dictionary());
    EXPECT_EQ(copy.packageContent().size(), 1);

    copy.SetStoring(true);
    copy.SetData("Name", QStringLiteral("two"));
    copy.AppendPackageContent("y", QStringLiteral("y.tif"));
    EXPECT_EQ(source.dictionary().value(QStringLiteral("Name")), QVariant(QStringLiteral("one")));
    EXPECT_EQ(source.packageContent().size(), 1);

    // One registry for the archive, its copies and every archive built from them.
    const CDDArchive element(&source, 0);
    CDDArchive assigned(true, packageTypeFlat, CDDString());
    assigned = copy;
    copy.forSerializeTextExt().insert(QStringLiteral("7"), QStringLiteral("frame seven"));
    EXPECT_EQ(source.forSerializeTextExt().value(QStringLiteral("7")),
              QVariant(QStringLiteral("frame seven")));
    EXPECT_EQ(element.forSerializeTextExt().size(), 1);
    EXPECT_EQ(assigned.forSerializeTextExt().size(), 1);
    EXPECT_EQ(assigned.dictionary().value(QStringLiteral("Name")), QVariant(QStringLiteral("two")));
    // A new root starts a registry of its own.
    EXPECT_TRUE(CDDArchive(true, packageTypeFlat, CDDString()).forSerializeTextExt().isEmpty());
}

TEST(CDDArchiveTreeTest, GlobalPathOverrideStaysOnItsThread)
{
    GlobalPathReset reset;
    CDDArchive root(false, packageTypePackage, CDDString(QStringLiteral("/docs/A.bcard")));
    CDDArchive::SetGlobalArchivePath(CDDString(QStringLiteral("/docs/Autosave.bcard")));
    EXPECT_EQ(root.GetArchivePath(), CDDString(QStringLiteral("/docs/A.bcard")));
    CDDArchive::SetOverrideGlobalArchivePath(true);
    EXPECT_EQ(root.GetArchivePath(), CDDString(QStringLiteral("/docs/Autosave.bcard")));

    // A child takes the path its parent gives while the override is on.
    const CDDArchive child(&root, nullptr, nullptr);

    QString onWorker;
    std::thread worker([&onWorker] {
        const CDDArchive other(false, packageTypePackage,
                               CDDString(QStringLiteral("/docs/B.bcard")));
        onWorker = other.GetArchivePath().getData();
    });
    worker.join();
    EXPECT_EQ(onWorker, QStringLiteral("/docs/B.bcard"));

    CDDArchive::SetOverrideGlobalArchivePath(false);
    EXPECT_EQ(root.GetArchivePath(), CDDString(QStringLiteral("/docs/A.bcard")));
    EXPECT_EQ(child.GetArchivePath(), CDDString(QStringLiteral("/docs/Autosave.bcard")));
}

TEST(CDDArchiveTreeTest, ElementsAndObjectsOfOddParents)
{
    // Without a parent: a storing flat root with an empty path.
    auto s = shape(QStringLiteral("A"));
    std::vector<CQVComponent*> list;
    const CDDArchive alone(nullptr, s.get(), &list);
    EXPECT_TRUE(alone.IsStoring());
    EXPECT_EQ(alone.GetPackageType(), packageTypeFlat);
    EXPECT_TRUE(alone.GetArchivePath().isEmpty());
    EXPECT_EQ(alone.GetBundleVersion(), runningVersion());
    EXPECT_EQ(alone.dictionary().value(QStringLiteral("Name")), QVariant(QStringLiteral("A")));
    EXPECT_TRUE(CDDArchive(nullptr, 0).IsStoring());

    CDDArchive holder(false, packageTypeFlat, CDDString());
    EXPECT_TRUE(CDDArchive(&holder, 0).dictionary().isEmpty()); // no array: nothing attached
    holder.setArray(QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("first")}},
                                 QStringLiteral("not a record")});
    EXPECT_EQ(CDDArchive(&holder, 0).dictionary().value(QStringLiteral("Name")),
              QVariant(QStringLiteral("first")));
    for (const int index : {1, 2, -1}) {
        SCOPED_TRACE(index);
        drawingtest::MessageCapture capture;
        EXPECT_TRUE(CDDArchive(&holder, index).dictionary().isEmpty());
        EXPECT_EQ(capture.messages().size(), 1);
    }

    // A value that is neither record nor array is not a child.
    CDDArchive reader(false, packageTypeFlat, CDDString());
    reader.Attach({{QStringLiteral("Components"), QStringLiteral("text")}});
    CDDArchive child(&reader, nullptr, nullptr);
    drawingtest::MessageCapture capture;
    EXPECT_FALSE(reader.GetData("Components", child));
    EXPECT_FALSE(reader.GetData("Missing", child));
    EXPECT_EQ(child.array(), nullptr);
}
