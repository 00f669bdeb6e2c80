#pragma once

// What the tests of the page-object kinds share: the kinds registered with
// the factory, the text coder of the archive, a recording model observer, a
// stand-in for the in-place editor, and archive round trips.

#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/IModelObserver.h"
#include "objects/PageObjectKinds.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "text/CDDText.h"
#include "text/CDDTextArchiveCoder.h"
#include "text/SharedFieldEditor.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <plist/plist.h>

namespace objectstest {

class RecordingObserver : public IModelObserver
{
public:
    RecordingObserver() { IModelObserver::setShared(this); }
    ~RecordingObserver() override { IModelObserver::setShared(nullptr); }
    RecordingObserver(const RecordingObserver&) = delete;
    RecordingObserver& operator=(const RecordingObserver&) = delete;

    void willChangeValueForKey(const CQVComponent*, const QString& key) override
    {
        events << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const CQVComponent*, const QString& key) override
    {
        events << QStringLiteral("did ") + key;
    }
    void willChangeValueForKey(const CQVLayoutGuideline*, const QString&) override {}
    void didChangeValueForKey(const CQVLayoutGuideline*, const QString&) override {}
    QVariant textWrappingNotificationObject(const CQVComponent* c) override
    {
        asked = c;
        return window;
    }

    QStringList events;
    QVariant window;
    const CQVComponent* asked = nullptr;
};

// Records what the text asks of the one in-place editor.
class FakeFieldEditor : public SharedFieldEditor
{
public:
    FakeFieldEditor() { CDDText::setSharedEditor(this); }
    ~FakeFieldEditor() override { CDDText::setSharedEditor(nullptr); }
    FakeFieldEditor(const FakeFieldEditor&) = delete;
    FakeFieldEditor& operator=(const FakeFieldEditor&) = delete;

    platform::text::TextRange selectedRange() const override { return {}; }
    int textLength() const override { return edited ? edited->contents().length() : 0; }
    platform::text::TextAttributes typingAttributes() const override { return {}; }
    void setTypingAttributes(const platform::text::TextAttributes&) override {}
    void replaceAllText(const platform::text::TextStorage& text) override
    {
        if (edited)
            edited->contents().setAttributedString(text);
    }
    void setTextContainerSize(const QSizeF&) override {}
    void openEdit(CDDText& text, const QRectF& f, QInputEvent*, bool, bool, bool, bool) override
    {
        edited = &text;
        frame = f;
        ++opens;
    }
    platform::text::TextAttributes closeEdit(CDDText&) override
    {
        edited = nullptr;
        ++closes;
        return {};
    }
    void setEditorFrame(const QRectF&) override {}
    void selectAllText() override { ++selectAlls; }
    void watchTextStorage(platform::text::TextStorage&) override {}

    CDDText* edited = nullptr;
    QRectF frame;
    int opens = 0;
    int closes = 0;
    int selectAlls = 0;
};

class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDDTextArchiveCoder::install();
        registerPageObjectKinds();
    }
};

// The record an object writes of itself, at the running version.
inline QVariantMap recordOf(CQVComponent& object)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    object.Serialize(archive, nullptr);
    return archive.dictionary();
}

// A reading archive over a record, as a file of that bundle version gives it.
inline CDDArchive readingArchive(const QVariantMap& record, int bundleVersion = -1)
{
    CDDArchive archive(false, packageTypeFlat, CDDString());
    if (bundleVersion >= 0)
        archive.init(false, packageTypeFlat, CDDString(), bundleVersion);
    archive.setDictionary(record);
    return archive;
}

// The object the factory reads back from the record after it went through
// the XML property list; libplist must parse that XML too.
inline std::unique_ptr<CQVComponent> throughXml(CQVComponent& object)
{
    const QVariantMap record = recordOf(object);
    const QByteArray xml = platform::plist::write(record, platform::plist::Format::Xml);
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    EXPECT_NE(parsed, nullptr);
    if (parsed) {
        EXPECT_EQ(plist_get_node_type(parsed), PLIST_DICT);
        EXPECT_NE(plist_dict_get_item(parsed, "Class ID"), nullptr);
        plist_free(parsed);
    }
    const platform::plist::ReadResult reread = platform::plist::read(xml);
    EXPECT_TRUE(reread.ok());
    const CDDArchive archive = readingArchive(reread.value.toMap());
    return std::unique_ptr<CQVComponent>(
        CQVComponent::SerializeFromArchive(archive, nullptr, nullptr));
}

} // namespace objectstest
