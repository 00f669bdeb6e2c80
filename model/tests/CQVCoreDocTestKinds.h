#pragma once

// Page-object kinds, a document observer and file helpers for the tests of
// the document. The real kinds live above the model; DocKind stands in for
// all of them: it stores the base record plus a name and its settings, can be
// a per-card field, a smart field, a picture showing the merged person or the
// owner of a linked frame's container, and logs what the document asks of it.

#include "drawing/CDDArchive.h"
#include "drawing/CDDVariant.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "model/IDocumentMember.h"
#include "model/IDocumentObserver.h"
#include "model/IPictureSource.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "text/CDDTextArchiveCoder.h"
#include "text/ITextExtOwner.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace doctest {

// What the kinds were asked to do, in order ("name:Clear", "name:draw", ...).
inline QStringList& callLog()
{
    static QStringList log;
    return log;
}

class DocKind : public CQVComponent,
                public ITextExtOwner,
                public IPictureSource,
                public IDocumentMember
{
public:
    explicit DocKind(int classID = 1, QString name = QString(), double x = 0, double y = 0,
                     double w = 10, double h = 10)
        : CQVComponent(x, y, w, h), mClassID(classID), mName(std::move(name))
    {}

    int getClassID() const override { return mClassID; }
    bool Serialize(const CDDArchive& archive, ComponentList* list) override
    {
        if (archive.IsStoring()) {
            CQVComponent::Serialize(archive, list);
            archive.SetData("Test Name", mName);
            archive.SetData("Test Per Card", perCard);
            archive.SetData("Test Category", int(category));
            return true;
        }
        CQVComponent::Serialize(archive, list);
        archive.GetData("Test Name", &mName);
        archive.GetData("Test Per Card", &perCard);
        int stored = int(category);
        if (archive.GetData("Test Category", &stored))
            category = textCategory(stored);
        // A kind that cannot read its record says so.
        return mName != QLatin1String("unreadable");
    }

    void Draw(const CDDDrawer*, bool, bool, bool) override { callLog() << mName + ":draw"; }
    bool haveIterator() const override { return perCard; }
    void Clear() override { callLog() << mName + ":Clear"; }
    void Reset() override { callLog() << mName + ":Reset"; }
    void SetValue(int value) override
    {
        callLog() << mName + ":SetValue " + QString::number(value);
    }
    textCategory GetTextCategory() const override { return category; }
    void SetValue2(const CDDVariant& value) override
    {
        lastValue = value;
        ++values;
        callLog() << mName + ":SetValue2";
    }
    void SetObjectData(const QVariant& data) override { objectData = data; }
    void setDataRef(const CDDString& dataRef) override { mDataRef = dataRef; }
    CDDString getDataRef() const override { return mDataRef; }

    QRectF textExtFrame() const override { return GetNSBoundRect(); }
    const ITextWrapDocument* textWrapDocument() const override { return document; }
    bool getPictureSourceState() const override { return pictureSourceState; }
    int getPictureSource() const override { return pictureSource; }

    const QString& name() const { return mName; }
    void setContainingDocument(const CQVCoreDoc* doc) override { containingDocument = doc; }

    int mClassID;
    bool perCard = false;
    textCategory category = textCategoryNone;
    CDDVariant lastValue;
    int values = 0;
    QVariant objectData;
    const ITextWrapDocument* document = nullptr;
    // What the document last told the object about belonging to it.
    const CQVCoreDoc* containingDocument = nullptr;
    bool pictureSourceState = false;
    int pictureSource = 0;

private:
    QString mName;
    CDDString mDataRef;
};

// Registers DocKind makers for the kinds the factory makes by their own
// identifier while the object lives.
class RegisteredDocKinds
{
public:
    RegisteredDocKinds()
    {
        for (const int id : kIDs) {
            CQVComponentFactory::registerMaker(
                id, [id](CQVComponent*) { return std::make_unique<DocKind>(id); });
        }
    }
    ~RegisteredDocKinds()
    {
        for (const int id : kIDs)
            CQVComponentFactory::registerMaker(id, {});
    }
    RegisteredDocKinds(const RegisteredDocKinds&) = delete;
    RegisteredDocKinds& operator=(const RegisteredDocKinds&) = delete;

private:
    static constexpr int kIDs[] = {1, 5, 6, 9, 13, 14, 15, 18, 19, 26, 27, 28, 29};
};

// Records the notices and answers a window for the bounds notification.
class RecordingDocObserver : public IDocumentObserver
{
public:
    void willChangeValueForKey(const CQVCoreDoc*, const QString& key) override
    {
        events << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const CQVCoreDoc*, const QString& key) override
    {
        events << QStringLiteral("did ") + key;
    }
    QVariant notificationObject(const CQVCoreDoc*) override { return window; }

    QStringList events;
    QVariant window;
};

// Every document test starts with an empty log, the text coder installed and
// the test kinds registered.
class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDDTextArchiveCoder::install();
        callLog().clear();
    }

    RegisteredDocKinds kinds;
};

// A kind placed on a layer of a document, which then owns it.
inline DocKind* place(CQVCoreDoc& doc, QString name, int page, bool background, bool master = false,
                      int classID = 1)
{
    auto* kind = new DocKind(classID, std::move(name));
    doc.AddObject(kind, page, background, master, 0, nullptr);
    return kind;
}

// The root dictionary the document writes, as the document writer takes it.
inline QVariantMap writtenRoot(CQVCoreDoc& doc)
{
    CDDArchive archive(true, packageTypePackage, CDDString());
    doc.Serialize(archive);
    return archive.Dettach();
}

// Reads a root dictionary into the document, as opening a file does.
inline bool readRoot(CQVCoreDoc& doc, const QVariantMap& root)
{
    CDDArchive archive(false, packageTypePackage, CDDString());
    archive.Attach(root);
    return doc.Serialize(archive);
}

// A hand-written "doc.thread" of the test data.
inline QVariantMap fixture(const QString& name)
{
    QFile file(plenwick::test::dataPath(QStringLiteral("document/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const platform::plist::ReadResult result = platform::plist::read(file.readAll());
    EXPECT_TRUE(result.ok()) << name.toStdString() << ": " << result.error.toStdString();
    return result.value.toMap();
}

// The names of a layer's kinds, bottom to top.
inline QStringList namesOf(const CQVCoreDoc::ComponentList& layer)
{
    QStringList names;
    for (const CQVComponent* component : layer) {
        const auto* kind = dynamic_cast<const DocKind*>(component);
        names << (kind ? kind->name() : QStringLiteral("?"));
    }
    return names;
}

} // namespace doctest
