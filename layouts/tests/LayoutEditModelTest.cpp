/*
 * Drives the edit model directly, with no widgets: a test loads a layout, types text into fields,
 * enters it and then compares the shown text with the layout behind it. Fields show millimetres or
 * inches while the layout holds points, so most checks come in such pairs. Text set on a field
 * reaches the layout when textField() accepts it, and saveChanges() completes the edit. Steps
 * within a test build on one another, because they share one model and its refused or automatic
 * state.
 */
#include "layouts/LayoutEditModel.h"

#include "LayoutChooserFixture.h"

using chooser_test::Fixture;
using E = LayoutEditModel;

namespace {

// Points in a millimetre, about 2.8346, so a card of 85 mm is 240.94 points wide.
constexpr double kMM = 72.0 / 25.4;

// Takes millimetres and stores points. The page size is given by name alone, so a test using
// "Other" must set the page width and height itself.
CTemplateFormat card(double wMM, double hMM, const QString& pageSize = QStringLiteral("A4"))
{
    CTemplateFormat l;
    l.addLabel(CLabelFormat());
    l.setID(QStringLiteral("Mine"));
    l.setCategory(QStringLiteral("Business Cards"));
    l.setPageSize(pageSize);
    l.setWidth(wMM * kMM);
    l.setHeight(hMM * kMM);
    l.setColumns(2);
    l.setRows(3);
    l.setCornerRadius(3 * kMM);
    return l;
}

class LayoutEditor : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        model = std::make_unique<E>();
        // Supplies the default layout that cardType() switches to. The type must be 0 to 2, as it
        // indexes the category table. Type 1 is twice as wide, so a switch shows in the width, and
        // the "Default" names would reveal a switch that overwrote the user's own name.
        model->setDefaultLayoutProvider([](int type) {
            CTemplateFormat l = card(type == 1 ? 170 : 85, 55);
            l.setID(QStringLiteral("Default %1").arg(type));
            const char* cats[] = {"Business Cards", "Folded Business Cards", "CD-R Business Cards"};
            l.setCategory(QString::fromLatin1(cats[type]));
            if (type == 2)
                l.setInnerDiameter(20 * kMM);
            return std::optional<CTemplateFormat>(l);
        });
    }
    // Types and enters a value the model has to accept. The assertion leaves just this helper on
    // failure, so the calling test goes on.
    void enter(int tag, const QString& text)
    {
        model->setFieldText(tag, text);
        ASSERT_TRUE(model->textField(tag)) << tag << " " << qPrintable(text);
    }
    std::unique_ptr<E> model;
};

} // namespace

TEST_F(LayoutEditor, SwitchingUnitsShowsTheSameLengthsWithTheUnitsFormats)
{
    model->setFormat(card(85, 55), true);
    EXPECT_EQ(model->field(E::TagWidth).text, QStringLiteral("85.00"));
    EXPECT_DOUBLE_EQ(model->field(E::TagWidth).minimum, 3.81);
    // Unit 1 is inches, shown with four decimals: 85 / 25.4 = 3.34646 gives 3.3465. The minimum
    // stays the same length, 3.81 / 25.4 = 0.15. Entered back, 3.3465 in is 240.948 points against
    // 240.945, which is why the width check below allows 0.005.
    model->setMeasurementUnits(1);
    EXPECT_EQ(model->field(E::TagWidth).text, QStringLiteral("3.3465"));
    EXPECT_DOUBLE_EQ(model->field(E::TagWidth).minimum, 0.15);
    // Showing the width again enters the shown text, to a ten-thousandth inch.
    EXPECT_NEAR(model->getFormat().getWidth(), 85 * kMM, 0.005);
    EXPECT_EQ(model->getFormat().Units(), 1);
    EXPECT_TRUE(model->contextInfo());
}

TEST_F(LayoutEditor, AutomaticArrangementFillsAndLocksTheGrid)
{
    CTemplateFormat l = card(85, 55, QStringLiteral("Other"));
    l.setPageWidth(595);
    l.setPageHeight(842);
    model->setFormat(l, false);
    ASSERT_TRUE(model->placeAuto(true));
    const CTemplateFormat& f = model->getFormat();
    // Within 595 by 842 points less 40 each way, 555 / 240.94 gives 2 columns and 802 / 155.91
    // gives 5 rows. The rest is split evenly: (595 - 481.89) / 2 = 56.56 points on the left, shown
    // as 19.95 mm, and (842 - 779.53) / 2 = 31.24 at the top.
    EXPECT_EQ(f.getColumns(), 2);
    EXPECT_EQ(f.getRows(), 5);
    EXPECT_NEAR(f.getLeftMargin(), 56.56, 0.02);
    EXPECT_EQ(model->field(E::TagLeftMargin).text, QStringLiteral("19.95"));
    EXPECT_NEAR(f.getTopMargin(), 31.24, 0.02);
    EXPECT_EQ(f.getHSpace(), 0.0);
    // Relies on the grid tags having consecutive numbers; a tag put between them would be expected
    // to lock too.
    for (int tag = E::TagColumns; tag <= E::TagVertSpace; ++tag)
        EXPECT_FALSE(model->field(tag).enabled) << tag;

    // A card wider than the page less 40 points: one column, 20 pt margin.
    enter(E::TagWidth, QStringLiteral("205.00"));
    // The width alone was entered, so the grid is arranged anew without another placeAuto() call.
    // 205 mm is 581.1 points, more than the 555 available. Centring would leave 6.95 points, but
    // the margin stays at 20.
    EXPECT_EQ(model->getFormat().getColumns(), 1);
    EXPECT_NEAR(model->getFormat().getLeftMargin(), 20.0, 0.02); // 7.06 mm shown

    ASSERT_TRUE(model->placeAuto(false));
    EXPECT_TRUE(model->field(E::TagColumns).enabled);
}

TEST_F(LayoutEditor, RefusedValuesStayUnappliedAndBlockOkAndArrangement)
{
    model->setFormat(card(85, 55), false);
    model->setFieldText(E::TagWidth, QStringLiteral("2.00")); // below 3.81 mm
    EXPECT_FALSE(model->textField(E::TagWidth));
    EXPECT_NEAR(model->getFormat().getWidth(), 85 * kMM, 1e-4);
    // One refused field is enough to stop arranging and saving, even though the layout still holds
    // its earlier valid width.
    EXPECT_EQ(model->firstRefusedField(), int(E::TagWidth));
    EXPECT_FALSE(model->placeAuto(true));
    EXPECT_FALSE(model->autoArrange());
    EXPECT_FALSE(model->saveChanges());
    // This text is typed but not entered with textField(), and saving has to refuse it all the
    // same.
    model->setFieldText(E::TagWidth, QStringLiteral("abc"));
    EXPECT_FALSE(model->saveChanges());
    // An accepted value lifts the refusal, so the same save now succeeds.
    enter(E::TagWidth, QStringLiteral("50"));
    EXPECT_TRUE(model->saveChanges());

    // Empty or zero counts become 1.
    enter(E::TagColumns, QString());
    EXPECT_EQ(model->field(E::TagColumns).text, QStringLiteral("1"));
    EXPECT_EQ(model->getFormat().getColumns(), 1);
}

TEST_F(LayoutEditor, ANarrowCardLowersTheCornerRadiusAndLimitsIt)
{
    CTemplateFormat l = card(85, 55);
    l.setCornerRadius(10 * kMM);
    model->setFormat(l, false);
    // The radius may be at most half the width here: 12 / 2 = 6 mm. The 10 mm set before is
    // lowered to that, after which 6.50 is refused and 5.00 accepted.
    enter(E::TagWidth, QStringLiteral("12.00"));
    EXPECT_EQ(model->field(E::TagCornerRadius).text, QStringLiteral("6.00"));
    EXPECT_NEAR(model->getFormat().getCornerRadius(), 6 * kMM, 1e-3);
    EXPECT_FALSE(model->isAcceptable(E::TagCornerRadius, QStringLiteral("6.50")));
    EXPECT_TRUE(model->isAcceptable(E::TagCornerRadius, QStringLiteral("5.00")));
}

TEST_F(LayoutEditor, DiscCardsStoreTheOuterDiameterOnlyWithTheBox)
{
    model->setFormat(card(85, 55), false);
    // Takes category and measures from the default for type 2 but leaves the name alone.
    model->cardType(2);
    EXPECT_EQ(model->getFormat().ID(), QStringLiteral("Mine")); // the name stays
    EXPECT_EQ(model->getFormat().Category(), QStringLiteral("CD-R Business Cards"));
    EXPECT_FALSE(model->field(E::TagCornerRadius).enabled);
    EXPECT_TRUE(model->field(E::TagInnerDiameter).enabled);
    EXPECT_TRUE(model->outerDiameterCheckEnabled());
    EXPECT_FALSE(model->field(E::TagOuterDiameter).enabled);
    // With the box unticked, a disc card is saved with an outer diameter of 0, while the hole's 20
    // mm is kept.
    ASSERT_TRUE(model->saveChanges());
    EXPECT_EQ(model->getFormat().getOuterDiameter(), 0.0);
    EXPECT_NEAR(model->getFormat().getInnerDiameter(), 20 * kMM, 1e-3);

    // Ticking the box opens the diameter with a usable value, 85.00, equal to the default card's
    // width.
    ASSERT_TRUE(model->textField(E::TagIsOuterDiameter, true));
    EXPECT_EQ(model->field(E::TagOuterDiameter).text, QStringLiteral("85.00"));
    ASSERT_TRUE(model->saveChanges());
    EXPECT_NEAR(model->getFormat().getOuterDiameter(), 85 * kMM, 1e-3);

    // Unticking must set the stored diameter back to 0; otherwise the 85 mm saved just before
    // would remain in the layout.
    ASSERT_TRUE(model->textField(E::TagIsOuterDiameter, false));
    ASSERT_TRUE(model->saveChanges());
    EXPECT_EQ(model->getFormat().getOuterDiameter(), 0.0);

    model->cardType(1);
    EXPECT_EQ(model->getFormat().ID(), QStringLiteral("Mine"));
    EXPECT_NEAR(model->getFormat().getWidth(), 170 * kMM, 1e-3);
    EXPECT_FALSE(model->field(E::TagInnerDiameter).enabled);
}

TEST_F(LayoutEditor, PaperSizeChangesStartOtherFromTheNamedSize)
{
    model->setFormat(card(85, 55), false);
    // "Other" is the last entry of the paper list, so its index follows from the list's length.
    const int other = int(model->paperSizeItems().size()) - 1;
    EXPECT_FALSE(model->field(E::TagPaperWidth).enabled);
    EXPECT_EQ(model->field(E::TagPaperWidth).text, QStringLiteral("210.00"));
    // A named size shows its measures in locked fields. Choosing "Other" copies them into the
    // layout and unlocks the fields, so editing starts from 210 by 297 mm and not from zero.
    model->pageSize(other);
    EXPECT_EQ(model->getFormat().PageSize(), QStringLiteral("Other"));
    EXPECT_NEAR(model->getFormat().PageWidth(), 210 * kMM, 0.01);
    EXPECT_TRUE(model->field(E::TagPaperWidth).enabled);
    EXPECT_EQ(model->field(E::TagPaperHeight).text, QStringLiteral("297.00"));

    const int letter = int(model->paperSizeItems().indexOf(QStringLiteral("Letter")));
    model->pageSize(letter);
    EXPECT_EQ(model->getFormat().PageSize(), QStringLiteral("Letter"));
    // A named paper stores no measures of its own; the 210 by 297 mm copied for "Other" have to be
    // cleared.
    EXPECT_EQ(model->getFormat().PageWidth(), 0.0);
    EXPECT_EQ(model->getFormat().PageHeight(), 0.0);
    ASSERT_TRUE(model->saveChanges());
    EXPECT_EQ(model->getFormat().PageSize(), QStringLiteral("Letter"));

    // Unknown paper names show as A4; zero columns show an empty, locked field.
    CTemplateFormat odd = card(85, 55, QStringLiteral("Foolscap"));
    odd.setColumns(0);
    model->setFormat(odd, false);
    EXPECT_EQ(model->paperSizeItems().value(model->paperSizeIndex()), QStringLiteral("A4"));
    EXPECT_TRUE(model->field(E::TagColumns).text.isEmpty());
    EXPECT_FALSE(model->field(E::TagColumns).editable);
}
