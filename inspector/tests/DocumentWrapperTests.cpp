// Wrappers of page objects that belong to an open document: the cache and
// its purge, undo registration of the setter forms, grouped edits, the
// default styles and the model's notices.

#include "FakePageObject.h"

#include "document/CCDocument.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentModelObserver.h"
#include "inspector/ComponentWrapperHooks.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "objects/CQVPicture.h"
#include "platform/undo/UndoManager.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <numbers>

using inspectortest::CountingWindow;
using inspectortest::FakePageObject;

namespace {

// A group that notes whether its members had their values back when it was
// refreshed.
class JournalGroup : public CQVGroup
{
public:
    using CQVGroup::CQVGroup;
    // The base class does its refresh first; the note is taken after it and reads the first
    // member, so the group must have at least one.
    void didSetForSubcomponents() override
    {
        CQVGroup::didSetForSubcomponents();
        refreshes.push_back(getComponents().front()->IsFilled());
    }
    std::vector<bool> refreshes; // the first member's fill at each refresh
};

// A wrapper with one key of the frame-keeping form, as the barcode keys
// have: its model change re-fits the object.
class FittingComponent : public CComponent
{
public:
    using CComponent::CComponent;

    QVariant scale() const { return qvComponent()->GetCurveRadius(); }
    void setScale(const QVariant& value)
    {
        Step step{"scale", "Set Scale"};
        // Setting the old radius again cannot restore the size: for 0 it gives 0 by 10, not the
        // former 100 by 50. keepsFrame has undo put the frame back as well.
        step.keepsFrame = true;
        applyStep(step, value, [&] {
            qvComponent()->SetCurveRadius(value.toDouble());
            qvComponent()->SetSize(100 * value.toDouble(), 10);
        });
    }

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        // Built once, on first use, and shared by all wrappers of this class. addBaseKeys() keeps
        // the ordinary keys working beside the added one.
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            addBaseKeys(t);
            t.add<FittingComponent>(QStringLiteral("scale"), &FittingComponent::scale,
                                    &FittingComponent::setScale);
            return t;
        }();
        return table;
    }
};

// Two open documents, each with its own window, so that a test can tell whether an edit or a purge
// reached the wrong one.
class OpenDocuments : public ::testing::Test
{
protected:
    OpenDocuments()
    {
        ComponentWrapperHooks::install();
        first.setqvDocument(std::make_unique<CQVCoreDoc>());
        second.setqvDocument(std::make_unique<CQVCoreDoc>());
        // Reads fixAspect at each call, so a test can switch it between two edits.
        CComponent::setAspectRatioSetting([this] { return fixAspect; });
        CComponent::setDocumentLister([this] { return std::vector<CCDocument*>{&first, &second}; });
        // Any document other than first is given the second window, including one a test makes for
        // itself.
        CComponent::setWindowLocator([this](const CCDocument* doc) -> IComponentWindow* {
            return doc == &first ? &firstWindow : &secondWindow;
        });
        // Grouping is left to step(), which makes each call one undo step.
        first.undoManager()->setGroupsByEvent(false);
        second.undoManager()->setGroupsByEvent(false);
    }
    ~OpenDocuments() override
    {
        // The body runs while the documents still live, so the wrappers are dropped before the
        // page objects in them. The callbacks are static settings that capture this fixture; left
        // in place, they would later be called on a destroyed object.
        CComponent::removeAllCachedComponents();
        CComponent::setDocumentLister({});
        CComponent::setWindowLocator({});
        CComponent::setAspectRatioSetting({});
        ComponentWrapperHooks::uninstall();
    }

    template <class T> T* place(CCDocument& doc, T* object)
    {
        doc.qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
        return object;
    }

    // One explicit undo group, as one event of the application makes.
    template <class F> void step(CCDocument& doc, F&& edit)
    {
        doc.undoManager()->beginUndoGrouping();
        edit();
        doc.undoManager()->endUndoGrouping();
    }

    bool fixAspect = false;
    CCDocument first;
    CCDocument second;
    CountingWindow firstWindow;
    CountingWindow secondWindow;
};

TEST_F(OpenDocuments, OneWrapperPerObjectAndPurgeByDocument)
{
    auto* a = place(first, new FakePageObject);
    auto* b = place(second, new FakePageObject);
    CComponent* wa = CComponent::componentWithQVComponent(a);
    EXPECT_EQ(CComponent::componentWithQVComponent(a), wa);
    EXPECT_EQ(wa->document(), &first);
    CComponent* wb = CComponent::componentWithQVComponent(b);
    EXPECT_EQ(wb->document(), &second);

    // Only the wrapper of the first document may go: the second keeps the same pointer, not just
    // an equal new wrapper.
    CComponent::removeCashedComonentsRelatedTo(&first);
    EXPECT_EQ(CComponent::existingComponent(a), nullptr);
    EXPECT_EQ(CComponent::existingComponent(b), wb);
}

TEST_F(OpenDocuments, ClosingADocumentDropsItsWrappers)
{
    // This document is not in the list the lister returns, so the wrapper learns of it from
    // attach() alone.
    auto third = std::make_unique<CCDocument>();
    third->setqvDocument(std::make_unique<CQVCoreDoc>());
    auto* object = new FakePageObject;
    third->qvDocument()->AddObject(object, 0, false, false, 0, nullptr);
    // As after reading: the document tells the wrapper its document.
    CCDocument::componentWrapperHooks()->attach(object, third.get());
    // A QPointer turns null when its QObject is destroyed, so the wrapper can still be checked
    // after the document is gone.
    QPointer<CComponent> wrapper(CComponent::existingComponent(object));
    ASSERT_FALSE(wrapper.isNull());
    EXPECT_EQ(wrapper->document(), third.get());
    third.reset();
    EXPECT_TRUE(wrapper.isNull());
}

TEST_F(OpenDocuments, GeometryGoesThroughTheDocument)
{
    auto* object = place(first, new FakePageObject(10, 20, 100, 50));
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    step(first, [&] { wrapper->setValueForKey(200.0, QStringLiteral("sizeX")); });
    EXPECT_EQ(object->GetSizeX(), 200.0);
    EXPECT_EQ(object->GetSizeY(), 50.0);
    first.undoManager()->undo();
    EXPECT_EQ(object->GetSizeX(), 100.0);

    // With the aspect ratio fixed, doubling the width from 100 to 200 takes the height from 50 to
    // 100.
    fixAspect = true;
    step(first, [&] { wrapper->setValueForKey(200.0, QStringLiteral("sizeX")); });
    EXPECT_EQ(object->GetSizeY(), 100.0);

    step(first, [&] { wrapper->moveByDx(10, -5); });
    EXPECT_EQ(object->GetOriginX(), 20.0);
    EXPECT_EQ(object->GetOriginY(), 15.0);
    // Takes back the move alone; the resize before it was a step of its own.
    first.undoManager()->undo();
    EXPECT_EQ(object->GetOriginX(), 10.0);
    EXPECT_EQ(object->GetOriginY(), 20.0);

    // A wrapper without a document changes no geometry.
    FakePageObject loose;
    CComponent::componentWithQVComponent(&loose)->setValueForKey(300.0, QStringLiteral("sizeX"));
    EXPECT_EQ(loose.GetSizeX(), 100.0);
    // The object lives on the stack, so its wrapper has to leave the cache before the scope ends.
    CComponent::removeCachedComponent(&loose);
}

TEST_F(OpenDocuments, FrameKeepingUndoRestoresTheFrame)
{
    CComponent::setFactory([](CQVComponent* object) -> std::unique_ptr<CComponent> {
        return std::make_unique<FittingComponent>(object);
    });
    auto* object = place(first, new FakePageObject(10, 20, 100, 50));
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    // The factory is needed for the one lookup above. The wrapper is cached now and keeps its
    // class.
    CComponent::setFactory({});
    ASSERT_NE(dynamic_cast<FittingComponent*>(wrapper), nullptr);
    step(first, [&] { wrapper->setValueForKey(2.0, QStringLiteral("scale")); });
    EXPECT_EQ(object->GetSizeX(), 200.0);
    EXPECT_EQ(firstWindow.boundsPosts, 1);
    first.undoManager()->undo();
    EXPECT_EQ(object->GetCurveRadius(), 0.0);
    EXPECT_EQ(object->GetSizeX(), 100.0);
    EXPECT_EQ(object->GetSizeY(), 50.0);
    // Undoing registered nothing but the redo.
    EXPECT_FALSE(first.undoManager()->canUndo());
    first.undoManager()->redo();
    EXPECT_EQ(object->GetSizeX(), 200.0);
}

TEST_F(OpenDocuments, NestedGroupMemberEditIsUndoableAndRedraws)
{
    auto* member = new FakePageObject;
    auto* inner = new CQVGroup({member, new FakePageObject});
    place(first, new CQVGroup({inner, new FakePageObject}));

    // The member sits two groups deep, and its wrapper still has to find the document; without one
    // the edit would change the model directly and leave nothing to undo.
    CComponent* wrapper = CComponent::componentWithQVComponent(member);
    ASSERT_EQ(wrapper->document(), &first);
    step(first, [&] { wrapper->setValueForKey(true, QStringLiteral("hasFill")); });
    EXPECT_TRUE(member->IsFilled());
    EXPECT_TRUE(first.undoManager()->canUndo());
    EXPECT_EQ(first.undoManager()->undoActionName(), QStringLiteral("Set Fill"));
    EXPECT_GE(firstWindow.invalidations(member), 1);
    EXPECT_GE(firstWindow.selectionChanges, 1);

    first.undoManager()->undo();
    EXPECT_FALSE(member->IsFilled());
    first.undoManager()->redo();
    EXPECT_TRUE(member->IsFilled());
}

// Both edits set the value the object already has. The groups around them stay empty, and an empty
// group must not count as something to undo or cause a redraw.
TEST_F(OpenDocuments, CurrentValueRegistersNothing)
{
    auto* object = place(first, new FakePageObject);
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    step(first, [&] { wrapper->setValueForKey(false, QStringLiteral("hasFill")); });
    step(first, [&] { wrapper->setValueForKey(object->getType(), QStringLiteral("smartShapeType")); });
    EXPECT_FALSE(first.undoManager()->canUndo());
    EXPECT_TRUE(firstWindow.invalidated.empty());
}

TEST_F(OpenDocuments, SelectionWithGroupIsOneStepEndingWithTheGroupRefresh)
{
    auto* m1 = new FakePageObject;
    auto* m2 = new FakePageObject;
    auto* group = place(first, new JournalGroup({m1, m2}));
    auto* loose = place(first, new FakePageObject);

    CComponent* groupWrapper = CComponent::componentWithQVComponent(group);
    // The will and did calls bracket the edits of the members, and one group makes them a single
    // step. The group's refresh must come last in both directions; a plain reversal of the steps
    // would run it first on undo, while the members still have their new fill.
    step(first, [&] {
        groupWrapper->willSetForSubcomponents();
        for (CQVComponent* object : std::vector<CQVComponent*>{m1, m2, loose})
            CComponent::componentWithQVComponent(object)->setValueForKey(true, QStringLiteral("hasFill"));
        groupWrapper->didSetForSubcomponents();
    });
    ASSERT_EQ(group->refreshes, std::vector<bool>{true});

    first.undoManager()->undo();
    EXPECT_FALSE(first.undoManager()->canUndo());
    EXPECT_FALSE(m1->IsFilled());
    EXPECT_FALSE(loose->IsFilled());
    // The group was refreshed after its members had their old values back.
    EXPECT_EQ(group->refreshes, (std::vector<bool>{true, false}));

    first.undoManager()->redo();
    EXPECT_TRUE(m2->IsFilled());
    EXPECT_EQ(group->refreshes, (std::vector<bool>{true, false, true}));
}

TEST_F(OpenDocuments, DefaultBoxNeverEndsWithoutFillAndOutline)
{
    auto* object = place(first, new FakePageObject);
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    CQVDefComponentBox& box = first.qvDocument()->getDefBox();
    // The object itself ends up with neither fill nor outline after the fourth, sixth and eighth
    // edit; the default box must keep one of them even then.
    const std::pair<const char*, bool> edits[] = {
        {"hasFill", true},  {"hasStroke", true}, {"hasFill", false},
        {"hasStroke", false}, {"hasStroke", true}, {"hasStroke", false}, {"hasFill", true},
        {"hasFill", false},
    };
    for (const auto& [key, on] : edits) {
        SCOPED_TRACE(key);
        step(first, [&] { wrapper->setValueForKey(on, QString::fromLatin1(key)); });
        EXPECT_TRUE(box.IsFilled() || box.IsStroked());
    }

    // A picture fill is not passed on to the default box; a gradient is.
    step(first, [&] { wrapper->setValueForKey(true, QStringLiteral("hasFill")); });
    step(first, [&] { wrapper->setValueForKey(qint64(1), QStringLiteral("fillingType")); });
    EXPECT_EQ(object->GetFillingType(), fillTypeImage);
    EXPECT_NE(box.GetFillingType(), fillTypeImage);
    // An announced start of the change needs its matching end; the balance is checked here, not
    // the number.
    EXPECT_EQ(firstWindow.journal.count(QStringLiteral("will:openImageEditorDialog")),
              firstWindow.journal.count(QStringLiteral("did:openImageEditorDialog")));
}

TEST_F(OpenDocuments, DefaultShadowIsOneNamedStep)
{
    auto* object = place(first, new FakePageObject);
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    // Switching the shadow on and giving it its angle must share one undo step and one name, so a
    // single undo() leaves nothing behind.
    step(first, [&] { wrapper->setDefaultShadow(); });
    EXPECT_EQ(first.undoManager()->undoActionName(), QStringLiteral("Set Shadow"));
    first.undoManager()->undo();
    EXPECT_FALSE(object->HasShadow());
    EXPECT_FALSE(first.undoManager()->canUndo());
}

TEST_F(OpenDocuments, ModelNoticesReachOnlyExistingWrappers)
{
    auto* watched = place(first, new FakePageObject);
    auto* unwatched = place(first, new FakePageObject);
    CComponent* wrapper = CComponent::componentWithQVComponent(watched);
    QSignalSpy spy(wrapper, &platform::kvc::PropertyHost::changed);
    watched->setEditing(true);
    // A notice about an object without a wrapper must not make one: existingComponent() just
    // looks, where componentWithQVComponent() would create it.
    unwatched->setEditing(true);
    EXPECT_EQ(CComponent::existingComponent(unwatched), nullptr);
    QStringList keys;
    for (const QList<QVariant>& call : spy)
        keys << call.at(0).toString();
    // The edit mode decides whether the geometry can change, so the notice has to announce both
    // keys.
    EXPECT_TRUE(keys.contains(QStringLiteral("editing")));
    EXPECT_TRUE(keys.contains(QStringLiteral("canChnageGeometry")));

    IModelObserver* observer = IModelObserver::shared();
    // The observer has to reach the window of the object's document although there is no wrapper
    // to ask.
    EXPECT_EQ(observer->textWrappingNotificationObject(unwatched), firstWindow.notificationObject());
    EXPECT_EQ(CComponent::existingComponent(unwatched), nullptr);
}

TEST_F(OpenDocuments, FreedObjectNeverMeetsItsOldWrapper)
{
    auto* object = new FakePageObject;
    CComponent* wrapper = CComponent::componentWithQVComponent(object);
    QPointer<CComponent> watch(wrapper);
    // Wrappers are found by the object's address, and new may hand out the freed address again.
    // Removing the wrapper before the delete keeps the next object from getting the old one.
    CComponent::removeCachedComponent(object);
    delete object;
    EXPECT_TRUE(watch.isNull());
    auto* next = new FakePageObject;
    CComponent* fresh = CComponent::componentWithQVComponent(next);
    EXPECT_EQ(fresh->qvComponent(), next);
    CComponent::removeCachedComponent(next);
    delete next;
}

TEST_F(OpenDocuments, MergedImageNamesOnlyIfEmpty)
{
    auto* picture = place(first, new CQVPicture);
    CComponent* wrapper = CComponent::componentWithQVComponent(picture);
    step(first, [&] {
        // The name given earlier in the same group must stay: the merge names a step only when it
        // has no name yet.
        first.undoManager()->setActionName(QStringLiteral("Insert Picture"));
        wrapper->setValueForKey(true, QStringLiteral("imageMerged"));
    });
    EXPECT_EQ(first.undoManager()->undoActionName(), QStringLiteral("Insert Picture"));
    step(first, [&] { wrapper->setValueForKey(qint64(1), QStringLiteral("imageMergedSourceType")); });
    EXPECT_EQ(firstWindow.actions, QStringList{QStringLiteral("openIPhotoImagePathesSelect:")});
    first.undoManager()->undo();
    EXPECT_EQ(picture->getPictureSource(), 0);
    // Undoing restores the choice without asking for pictures again.
    EXPECT_EQ(firstWindow.actions.size(), 1);
}

} // namespace
