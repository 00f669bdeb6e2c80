// The named text: how its label and data members are laid out, picked,
// moved, merged, drawn, copied and stored, and how old plain texts come back
// as named texts.

#include "objects/CQVNamedText.h"

#include "environment/CAEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "objects/tests/ObjectsTestSupport.h"

#include <QImage>
#include <cmath>
#include <numbers>

using namespace objectstest;
using platform::text::TextAttributes;

namespace {

constexpr int kShift = 0x20000;

class NamedText : public ObjectsTest
{
};

CDDString str(const char* s)
{
    return CDDString(QString::fromUtf8(s));
}

// A work phone field at (50, 40) with the label "Tel:" shown and a number.
std::unique_ptr<CQVNamedText> phoneWithLabel()
{
    auto named = std::make_unique<CQVNamedText>(50, 40, textCategory(7), nullptr);
    named->SetAddressType(addressTypeWork);
    named->SetString(str("555-0100"));
    named->setNamedLabelString(str("Tel:"), true);
    return named;
}

QPointF centreOf(const CQVComponent& c)
{
    return {c.GetOriginX() + c.GetSizeX() / 2, c.GetOriginY() + c.GetSizeY() / 2};
}

// Where a member's centre lies on the page: turned with its container.
QPointF pageCentreOf(const CQVNamedText& member, const CQVNamedText& container)
{
    QPointF c = centreOf(member);
    const QPointF o = centreOf(container);
    double x = c.x();
    double y = c.y();
    rotatePoint(&x, &y, container.GetAngle(), o.x(), o.y());
    return {x, y};
}

int inkedPixels(CQVComponent& object, bool output)
{
    QImage image(300, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        object.Draw(&drawer, false, false, output);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    return inked;
}

// The merge of a contact as the document runs it for one object.
void mergeContact(CQVComponent& object, const std::function<QString(int, int)>& valueOf)
{
    const bool toFrom = object.GetToFrom();
    const addressType type = object.GetAddressType();
    textCategory categories[32] = {};
    const int count = object.GetContainTextCategories(categories, 32);
    for (int i = 0; i < count; ++i) {
        const int c = categories[i];
        if (c == 12 || c == 128)
            continue;
        if (c == 106) {
            for (int part : {15, 16, 5})
                object.SetString2(toFrom, textCategory(part), type,
                                  CDDString(valueOf(part, type)), textCategory(106), false);
            continue;
        }
        object.SetString2(toFrom, textCategory(c), type, CDDString(valueOf(c, type)),
                          textCategoryNone, false);
    }
}

} // namespace

TEST_F(NamedText, ANewNamedTextHasTwoMembersAndItsLabelHidden)
{
    CQVNamedText named(10, 20, textCategory(7), nullptr);
    EXPECT_EQ(named.getClassID(), 5);
    ASSERT_NE(named.GetNamedTextLabel(), nullptr);
    ASSERT_NE(named.GetNamedTextData(), nullptr);
    EXPECT_FALSE(named.isShowNamedLabel());
    EXPECT_EQ(named.GetNamedTextStorage(), &named);
    CQVNamedText* label = named.GetNamedTextLabel();
    CQVNamedText* data = named.GetNamedTextData();
    EXPECT_EQ(label->GetNamedTextStorage(), &named);
    EXPECT_EQ(data->GetNamedTextLabel(), label);
    EXPECT_EQ(int(named.GetTextCategory()), 7);
    EXPECT_EQ(int(label->GetTextCategory()), 7);
    EXPECT_EQ(data->getLabel().getData(), CAEnvironment::getLabelFromTextCategory(7));
    EXPECT_EQ(label->getLabel().getData(), CAEnvironment::getLabelFromTextCategory(7) + ":");
    // Hidden label: the container is the data member.
    EXPECT_DOUBLE_EQ(named.GetOriginX(), data->GetOriginX());
    EXPECT_DOUBLE_EQ(named.GetSizeX(), data->GetSizeX());
    EXPECT_DOUBLE_EQ(named.GetOriginX(), 10);

    EXPECT_EQ(named.GetRespondingComponents(qvSituationItself), CQVComponent::ComponentList{&named});
    EXPECT_EQ(named.GetRespondingComponents(qvSituationMembers),
              (CQVComponent::ComponentList{data, label}));
    EXPECT_TRUE(label->GetRespondingComponents(qvSituationItself).empty());
    EXPECT_TRUE(data->GetRespondingComponents(qvSituationMembers).empty());
}

TEST_F(NamedText, AMemberWithoutOwnerAnswersTheRoutedQueriesWithNothing)
{
    CQVNamedText label(CQVNamedText::memberKindLabel, nullptr);
    EXPECT_EQ(label.GetTextCategory(), textCategoryNone);
    EXPECT_EQ(label.GetAddressType(), addressTypeNone);
    EXPECT_EQ(label.GetNamedTextData(), nullptr);
    EXPECT_EQ(label.GetNamedTextStorage(), nullptr);
    EXPECT_FALSE(label.isShowNamedLabel());
    CQVNamedText data(CQVNamedText::memberKindData, nullptr);
    data.SetString(str("x"));
    EXPECT_EQ(data.GetTextData(), QStringLiteral("x"));
    data.SetOrigin(5, 6); // moves itself only
    EXPECT_DOUBLE_EQ(data.GetOriginX(), 5);
    EXPECT_DOUBLE_EQ(data.GetOriginY(), 6);
}

TEST_F(NamedText, TheLabelSitsLeftOfTheDataOnTheSameBaseline)
{
    auto named = phoneWithLabel();
    // A larger data text, so that the baselines differ from the tops.
    TextAttributes big;
    QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
    f.setPointSizeF(24);
    big.setFont(f);
    named->GetNamedTextData()->SetFontAttr(&big, false);
    named->AlignNamedPosition();
    CQVNamedText* label = named->GetNamedTextLabel();
    CQVNamedText* data = named->GetNamedTextData();
    ASSERT_TRUE(named->isShowNamedLabel());
    EXPECT_EQ(named->namedLabelString().getData(), QStringLiteral("Tel:"));
    EXPECT_NEAR(label->GetOriginX() + label->GetSizeX(), data->GetOriginX(), 1e-9);
    EXPECT_NEAR(label->GetBaseLineOffset(), data->GetBaseLineOffset(), 1e-6);
    EXPECT_GT(data->GetSizeY(), label->GetSizeY());
    // The container takes in both.
    EXPECT_NEAR(named->GetOriginX(), label->GetOriginX(), 1e-9);
    EXPECT_NEAR(named->GetSizeX(), label->GetSizeX() + data->GetSizeX(), 1e-9);
    EXPECT_NEAR(named->GetSizeY(), data->GetSizeY(), 1e-9);
    // An empty label string hides the label again.
    named->setNamedLabelString(str(""), true);
    EXPECT_FALSE(named->isShowNamedLabel());
    EXPECT_NEAR(named->GetOriginX(), data->GetOriginX(), 1e-9);
}

TEST_F(NamedText, MovingMovesBothMembersOnce)
{
    auto named = phoneWithLabel();
    CQVNamedText* label = named->GetNamedTextLabel();
    CQVNamedText* data = named->GetNamedTextData();
    const QPointF label0(label->GetOriginX(), label->GetOriginY());
    const QPointF data0(data->GetOriginX(), data->GetOriginY());
    const QPointF box0(named->GetOriginX(), named->GetOriginY());

    named->Move(7, -3, nullptr);
    EXPECT_NEAR(label->GetOriginX(), label0.x() + 7, 1e-9);
    EXPECT_NEAR(label->GetOriginY(), label0.y() - 3, 1e-9);
    EXPECT_NEAR(data->GetOriginX(), data0.x() + 7, 1e-9);
    EXPECT_NEAR(data->GetOriginY(), data0.y() - 3, 1e-9);

    // A member moved on its own moves the whole named text by its offset,
    // and only once (the owner moves it back with the base setter).
    data->SetOrigin(data->GetOriginX() + 10, data->GetOriginY() + 5);
    EXPECT_NEAR(named->GetOriginX(), box0.x() + 17, 1e-9);
    EXPECT_NEAR(named->GetOriginY(), box0.y() + 2, 1e-9);
    EXPECT_NEAR(label->GetOriginX(), label0.x() + 17, 1e-9);
    EXPECT_NEAR(data->GetOriginX(), data0.x() + 17, 1e-9);
    label->SetOrigin(label->GetOriginX() - 17, label->GetOriginY() - 2);
    EXPECT_NEAR(named->GetOriginX(), box0.x(), 1e-9);
    EXPECT_NEAR(named->GetOriginY(), box0.y(), 1e-9);
}

TEST_F(NamedText, HidingTheLabelOfATurnedNamedTextKeepsTheDataInPlace)
{
    auto named = phoneWithLabel();
    named->SetAngle(0.6);
    CQVNamedText* data = named->GetNamedTextData();
    EXPECT_DOUBLE_EQ(data->GetAngle(), 0.6);
    const QPointF before = pageCentreOf(*data, *named);
    named->setShowNamedLabel(false);
    const QPointF after = pageCentreOf(*data, *named);
    EXPECT_NEAR(after.x(), before.x(), 1e-6);
    EXPECT_NEAR(after.y(), before.y(), 1e-6);
    named->setShowNamedLabel(true);
    const QPointF again = pageCentreOf(*data, *named);
    EXPECT_NEAR(again.x(), before.x(), 1e-6);
    EXPECT_NEAR(again.y(), before.y(), 1e-6);
}

TEST_F(NamedText, SelectionOfTheParts)
{
    using S = CQVNamedText::membersSelection;
    const struct
    {
        S prior;
        bool wasSelected;
        bool onLabel;
        bool shift;
        S after;
        bool hit;
    } cases[] = {
        {S::membersSelectionNone, false, true, false, S::membersSelectionLabel, true},
        {S::membersSelectionBoth, true, false, false, S::membersSelectionData, true},
        {S::membersSelectionLabel, true, false, true, S::membersSelectionBoth, true},
        {S::membersSelectionData, true, true, true, S::membersSelectionBoth, true},
        {S::membersSelectionNone, false, false, true, S::membersSelectionBoth, true},
        {S::membersSelectionBoth, true, true, true, S::membersSelectionData, true},
        {S::membersSelectionBoth, true, false, true, S::membersSelectionLabel, true},
        {S::membersSelectionLabel, true, true, true, S::membersSelectionNone, false},
        {S::membersSelectionData, true, false, true, S::membersSelectionNone, false},
    };
    for (const auto& c : cases) {
        auto named = phoneWithLabel();
        named->setSelection(c.prior);
        const CQVComponent* part =
            c.onLabel ? named->GetNamedTextLabel() : named->GetNamedTextData();
        const QPointF at = centreOf(*part);
        bool selected = c.wasSelected;
        actionType action = actionTypeNone;
        CQVComponent* result =
            named->PickMe(at.x(), at.y(), selected, 1, action, c.shift ? kShift : 0);
        EXPECT_EQ(result, c.hit ? named.get() : nullptr)
            << c.prior << c.wasSelected << c.onLabel << c.shift;
        EXPECT_EQ(named->selection(), c.after) << c.prior << c.wasSelected << c.onLabel << c.shift;
    }

    // Shift-clicking the data part of a label-only selection selects both;
    // Shift-clicking the label then leaves the data part.
    auto named = phoneWithLabel();
    bool selected = true;
    actionType action = actionTypeNone;
    const QPointF label = centreOf(*named->GetNamedTextLabel());
    const QPointF data = centreOf(*named->GetNamedTextData());
    named->PickMe(label.x(), label.y(), selected, 1, action, 0);
    named->PickMe(data.x(), data.y(), selected, 1, action, kShift);
    EXPECT_EQ(named->selection(), CQVNamedText::membersSelectionBoth);
    named->PickMe(label.x(), label.y(), selected, 1, action, kShift);
    EXPECT_EQ(named->selection(), CQVNamedText::membersSelectionData);
    EXPECT_EQ(named->GetRespondingComponents(qvSituationMembers),
              CQVComponent::ComponentList{named->GetNamedTextData()});

    // A hidden label is never hit; outside the box nothing is.
    named->setShowNamedLabel(false);
    named->PickMe(label.x(), label.y(), selected, 1, action, 0);
    EXPECT_EQ(named->PickMe(label.x(), label.y(), selected, 1, action, 0), nullptr);
    EXPECT_EQ(named->PickMe(-100, -100, selected, 1, action, 0), nullptr);
}

TEST_F(NamedText, PrintedWithEmptyDataNothingIsDrawn)
{
    CQVNamedText named(20, 20, textCategory(7), nullptr);
    named.setNamedLabelString(str("Tel:"), true);
    EXPECT_GT(inkedPixels(named, false), 0); // the placeholders on screen
    EXPECT_EQ(inkedPixels(named, true), 0);
    named.SetString(str("555-0100"));
    EXPECT_GT(inkedPixels(named, true), 0);
}

TEST_F(NamedText, TheMergeFillsTheDataMemberOnly)
{
    auto named = std::make_unique<CQVNamedText>(10, 10, textCategory(7), nullptr);
    named->SetAddressType(addressTypeWork);
    named->setNamedLabelString(str("Tel:"), true);
    textCategory list[32] = {};
    EXPECT_EQ(named->GetContainTextCategories(list, 32), 1);
    EXPECT_EQ(int(list[0]), 7);
    mergeContact(*named, [](int category, int type) {
        if (category == 7 && type == 1)
            return QStringLiteral("555-0100");
        return QStringLiteral("wrong");
    });
    EXPECT_EQ(named->GetNamedTextData()->GetTextData(), QStringLiteral("555-0100"));
    EXPECT_EQ(named->namedLabelString().getData(), QStringLiteral("Tel:"));

    // A home field of the same category takes nothing of the work entry, and
    // a custom field is not merged at all.
    CQVNamedText custom(10, 10, textCategory(12), nullptr);
    custom.SetString(str("typed"));
    mergeContact(custom, [](int, int) { return QStringLiteral("wrong"); });
    EXPECT_EQ(custom.GetNamedTextData()->GetTextData(), QStringLiteral("typed"));
    named->SetAddressType(addressTypeHome);
    named->SetString2(true, textCategory(7), addressTypeWork, str("other"), textCategoryNone,
                      false);
    EXPECT_EQ(named->GetNamedTextData()->GetTextData(), QStringLiteral("555-0100"));
}

TEST_F(NamedText, CopyTakesTheLookNotTheText)
{
    auto source = phoneWithLabel();
    TextAttributes big;
    QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
    f.setPointSizeF(20);
    big.setFont(f);
    source->GetNamedTextLabel()->SetFontAttr(&big, false);
    source->GetNamedTextData()->SetFontAttr(&big, false);

    CQVNamedText copy(0, 0, textCategory(7), nullptr);
    copy.setNamedLabelString(str("Ph:"), false);
    copy.SetString(str("own"));
    copy.Copy(source.get());
    EXPECT_TRUE(copy.isShowNamedLabel());
    EXPECT_DOUBLE_EQ(copy.GetNamedTextLabel()->GetFont(nullptr).pointSizeF(), 20);
    EXPECT_DOUBLE_EQ(copy.GetNamedTextData()->GetFont(nullptr).pointSizeF(), 20);
    EXPECT_EQ(copy.namedLabelString().getData(), QStringLiteral("Ph:"));
    EXPECT_EQ(copy.GetNamedTextData()->GetTextData(), QStringLiteral("own"));
    // Each keeps its own members; the source is unchanged.
    EXPECT_NE(copy.GetNamedTextLabel(), source->GetNamedTextLabel());
    EXPECT_EQ(source->namedLabelString().getData(), QStringLiteral("Tel:"));
    EXPECT_EQ(source->GetNamedTextData()->GetTextData(), QStringLiteral("555-0100"));
}

TEST_F(NamedText, RoundTripKeepsBothMembers)
{
    auto source = phoneWithLabel();
    source->SetAddressType(addressTypeHome);
    source->SetToFrom(false);
    const std::unique_ptr<CQVComponent> read = throughXml(*source);
    auto* named = dynamic_cast<CQVNamedText*>(read.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->kind(), CQVNamedText::memberKindContainer);
    EXPECT_EQ(int(named->GetTextCategory()), 7);
    EXPECT_EQ(named->GetAddressType(), addressTypeHome);
    EXPECT_FALSE(named->GetToFrom());
    EXPECT_TRUE(named->isShowNamedLabel());
    EXPECT_EQ(named->namedLabelString().getData(), QStringLiteral("Tel:"));
    EXPECT_EQ(named->GetNamedTextData()->GetTextData(), QStringLiteral("555-0100"));
    EXPECT_EQ(named->GetNamedTextLabel()->owner(), named);
    EXPECT_EQ(named->GetNamedTextData()->owner(), named);
    EXPECT_NEAR(named->GetOriginX(), source->GetOriginX(), 1e-3);
    EXPECT_NEAR(named->GetSizeX(), source->GetSizeX(), 1e-3);

    // Without the child records the constructor's members stay.
    QVariantMap record = recordOf(*source);
    record.remove(QStringLiteral("Linked Data"));
    record.remove(QStringLiteral("Linked Text"));
    CQVNamedText bare(nullptr);
    ASSERT_TRUE(bare.Serialize(readingArchive(record), nullptr));
    ASSERT_NE(bare.GetNamedTextData(), nullptr);
    ASSERT_NE(bare.GetNamedTextLabel(), nullptr);
    EXPECT_TRUE(bare.GetNamedTextData()->GetTextData().isEmpty());
}

TEST_F(NamedText, AnOldPlainTextComesBackAsANamedText)
{
    CQVText old(30, 40, nullptr, false);
    old.SetString(str("Hello"));
    const std::unique_ptr<CQVComponent> read = throughXml(old);
    auto* named = dynamic_cast<CQVNamedText*>(read.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getClassID(), 5);
    EXPECT_EQ(named->GetNamedTextData()->GetTextData(), QStringLiteral("Hello"));
    EXPECT_TRUE(named->GetTextData().isEmpty()); // the container's own text
    EXPECT_FALSE(named->isShowNamedLabel());
    EXPECT_EQ(int(named->GetTextCategory()), 128);
    EXPECT_NEAR(named->GetNamedTextData()->GetOriginX(), 30, 1e-3);
    EXPECT_NEAR(named->GetOriginX(), 30, 1e-3);
}

TEST_F(NamedText, OldFormsTakeTheDefaultFontAndFixOddCategories)
{
    // An empty old text: its default text storage gives the font.
    CQVText old(0, 0, nullptr, false);
    QVariantMap record;
    {
        CDDArchive archive(true, packageTypeFlat, CDDString());
        old.Serialize(archive, nullptr);
        CDDText defaults(false);
        TextAttributes big;
        QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
        f.setPointSizeF(30);
        big.setFont(f);
        defaults.setString(str("x"), &big);
        archive.SetData("Def Text Storage", defaults);
        archive.SetData("Text Category", 140);
        record = archive.dictionary();
    }
    const CDDArchive archive = readingArchive(record);
    std::unique_ptr<CQVComponent> read(CQVComponent::SerializeFromArchive(archive, nullptr, nullptr));
    auto* named = dynamic_cast<CQVNamedText*>(read.get());
    ASSERT_NE(named, nullptr);
    EXPECT_DOUBLE_EQ(named->GetNamedTextData()->GetFont(nullptr).pointSizeF(), 30);
    // A category outside 1 to 133 becomes custom text.
    EXPECT_EQ(int(named->GetTextCategory()), 12);
    EXPECT_EQ(named->GetNamedTextLabel()->getLabel().getData(),
              CAEnvironment::getLabelFromTextCategory(12) + ":");

    // A named text of a file older than bundle version 435 is read in the
    // old form too; its label comes from the child record.
    auto source = phoneWithLabel();
    QVariantMap named435 = recordOf(*source);
    CQVText plain(0, 0, nullptr, false);
    plain.SetString(str("555-0199"));
    QVariantMap flat = recordOf(plain);
    flat.insert(QStringLiteral("Class ID"), named435.value(QStringLiteral("Class ID")));
    QVariantMap labelRecord = named435.value(QStringLiteral("Linked Text")).toMap();
    labelRecord.insert(QStringLiteral("Show Shortening"), QStringLiteral("YES"));
    flat.insert(QStringLiteral("Linked Text"), labelRecord);
    const CDDArchive oldArchive = readingArchive(flat, 430);
    std::unique_ptr<CQVComponent> oldRead(
        CQVComponent::SerializeFromArchive(oldArchive, nullptr, nullptr));
    auto* oldNamed = dynamic_cast<CQVNamedText*>(oldRead.get());
    ASSERT_NE(oldNamed, nullptr);
    EXPECT_EQ(oldNamed->GetNamedTextData()->GetTextData(), QStringLiteral("555-0199"));
    EXPECT_EQ(oldNamed->namedLabelString().getData(), QStringLiteral("Tel:"));
    EXPECT_TRUE(oldNamed->isShowNamedLabel());
}

TEST_F(NamedText, EditingOpensTheSelectedMember)
{
    FakeFieldEditor editor;
    auto named = phoneWithLabel();
    CQVNamedText* label = named->GetNamedTextLabel();
    CQVNamedText* data = named->GetNamedTextData();

    // Starting from a member selects it and opens it through the container.
    label->startEditText(nullptr);
    EXPECT_EQ(named->selection(), CQVNamedText::membersSelectionLabel);
    EXPECT_EQ(editor.edited, label->GetText());
    EXPECT_TRUE(label->isEditing());
    EXPECT_TRUE(named->isEditing());
    EXPECT_FALSE(data->isEditing());
    EXPECT_EQ(label->endEditText(), named.get());
    EXPECT_FALSE(named->isEditing());
    EXPECT_EQ(data->endEditText(), nullptr); // not being edited

    named->setSelection(CQVNamedText::membersSelectionBoth);
    named->startEditText(nullptr);
    EXPECT_EQ(editor.edited, data->GetText());
    EXPECT_EQ(named->endEditText(), named.get());
    EXPECT_FALSE(data->isEditing());
    EXPECT_EQ(editor.closes, 2);

    // Hiding the label ends its edit first.
    label->startEditText(nullptr);
    named->setShowNamedLabel(false);
    EXPECT_FALSE(label->isEditing());
    EXPECT_FALSE(named->isEditing());
}

TEST_F(NamedText, DraggingTheRightHandleWidensTheDataMember)
{
    auto named = phoneWithLabel();
    CQVNamedText* label = named->GetNamedTextLabel();
    CQVNamedText* data = named->GetNamedTextData();
    const double labelX = label->GetOriginX();
    const double dataWidth = data->GetSizeX();
    const double width = named->GetSizeX();
    named->StartOperation(operModeResizing, nullptr, 0, 14);
    int handle = 14;
    named->MoveDot(handle, 20, 0, nullptr);
    EXPECT_NEAR(data->GetSizeX(), dataWidth + 20, 1e-9);
    EXPECT_NEAR(named->GetSizeX(), width + 20, 1e-9);
    EXPECT_NEAR(label->GetOriginX(), labelX, 1e-9);
    EXPECT_TRUE(data->dontAutoResize());
    EXPECT_DOUBLE_EQ(named->TextMoveDotY(14, 5), 0.0);
}
