// The shared colour and font panels: where a colour the user picks goes,
// that showing a colour or a font sends nothing, and how the font manager
// applies the panel's last change to the fonts of a mixed selection.

#include "platform/ui/ActionRouter.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/FontManager.h"
#include "platform/ui/FontPanel.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"

#include <QAction>
#include <QCoreApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// The application responder: takes changeColor: and changeFont:, keeping
// what the panels hold when it is called.
class Receiver : public QObject, public IResponder
{
public:
    bool respondsToCommand(const QByteArray& command) const override
    {
        return command == "changeColor:" || command == "changeFont:";
    }
    void performCommand(const QByteArray& command, QObject* sender) override
    {
        if (command == "changeColor:")
            colors.append(static_cast<ColorPanel*>(sender)->color());
        else
            fonts.append(static_cast<FontManager*>(sender)->convertFont(font));
    }
    QList<QColor> colors;
    QList<QFont> fonts;
    QFont font;
};

class PanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tracker = std::make_unique<FrontWindowTracker>();
        router = std::make_unique<ActionRouter>(tracker.get());
        router->setApplicationResponder(&receiver);
    }
    Receiver receiver;
    std::unique_ptr<FrontWindowTracker> tracker;
    std::unique_ptr<ActionRouter> router;
};

TEST_F(PanelsTest, ColourGoesToTheActiveWellElseAlongTheChain)
{
    ColorPanel panel(router.get());
    QColorDialog* dialog = panel.dialog();
    EXPECT_TRUE(dialog->testOption(QColorDialog::NoButtons));
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);

    // Showing a colour sends nothing.
    QSignalSpy changes(&panel, &ColorPanel::colorChanged);
    panel.setColor(QColor(10, 20, 30));
    EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(receiver.colors.isEmpty());

    // No active well: the user's colour is routed as changeColor:.
    const QColor halfRed(255, 0, 0, 128);
    dialog->setCurrentColor(halfRed);
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.colors.size(), 1) << "one colour per turn of the event loop";
    EXPECT_EQ(receiver.colors.first(), halfRed) << "the alpha travels with the colour";

    // An active well takes it instead and shows its colour when activated.
    ColorWell well(nullptr, &panel);
    ColorWell other(nullptr, &panel);
    QSignalSpy picked(&well, &ColorWell::colorPicked);
    well.setColor(Qt::green);
    well.activate();
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::green));
    dialog->setCurrentColor(Qt::blue);
    QCoreApplication::processEvents();
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(well.color(), QColor(Qt::blue));
    EXPECT_EQ(receiver.colors.size(), 1);

    other.activate(); // exclusive
    EXPECT_FALSE(well.isActive());
    other.deactivate();
    dialog->setCurrentColor(Qt::yellow);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.colors.size(), 2);
    EXPECT_EQ(picked.count(), 1);

    // Activating and deactivating at once leaves the well's colour shown
    // and later changes on the chain.
    well.setColor(Qt::black);
    well.activate();
    well.deactivate();
    EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
    {
        ColorWell temporary(nullptr, &panel);
        temporary.activate();
    }
    EXPECT_EQ(panel.activeWell(), nullptr) << "a destroyed well is forgotten";
    EXPECT_EQ(changes.count(), 3);

    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    panel.close();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelsTest, ClosingThePanelLetsTheActiveWellGo)
{
    ColorPanel panel(router.get());
    ColorWell well(nullptr, &panel);
    QSignalSpy changed(&panel, &ColorPanel::activeWellChanged);
    // Closed by the program, then by the window's close button.
    for (const bool byWindow : {false, true}) {
        well.activate();
        panel.orderFront();
        ASSERT_TRUE(well.isActive());
        if (byWindow)
            panel.dialog()->close();
        else
            panel.close();
        EXPECT_FALSE(well.isActive()) << byWindow;
        EXPECT_EQ(panel.activeWell(), nullptr);
    }
    EXPECT_EQ(changed.count(), 4);
    // What the user picks afterwards goes along the chain, not to the well.
    panel.dialog()->setCurrentColor(Qt::red);
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.colors.size(), 1);
    EXPECT_NE(well.color(), QColor(Qt::red));
}

TEST_F(PanelsTest, FontManagerAppliesTheLastChangeAsADelta)
{
    FontManager manager(router.get());
    QFontDialog* dialog = manager.panel()->dialog();
    EXPECT_TRUE(dialog->testOption(QFontDialog::NoButtons));
    EXPECT_EQ(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);

    QFont shown(QStringLiteral("DejaVu Sans"), 12);
    manager.setSelectedFont(shown, true);
    EXPECT_EQ(manager.selectedFont(), shown);
    EXPECT_TRUE(manager.isMultiple());
    EXPECT_TRUE(receiver.fonts.isEmpty()) << "showing a font sends nothing";

    QFont serifBold(QStringLiteral("DejaVu Serif"), 30);
    serifBold.setBold(true);
    QFont sansItalic(QStringLiteral("DejaVu Sans"), 9);
    sansItalic.setItalic(true);

    struct Case
    {
        const char* what;
        QFont panelFont;
        QFont fromSerifBold;
        QFont fromSansItalic;
    };
    QFont size20 = shown;
    size20.setPointSizeF(20);
    QFont family = shown;
    family.setFamilies({QStringLiteral("DejaVu Sans Mono")});
    QFont italic = shown;
    italic.setItalic(true);

    auto with = [](QFont f, auto change) {
        change(f);
        return f;
    };
    const Case cases[] = {
        {"size", size20, with(serifBold, [](QFont& f) { f.setPointSizeF(20); }),
         with(sansItalic, [](QFont& f) { f.setPointSizeF(20); })},
        {"family", family, with(serifBold, [](QFont& f) { f.setFamilies({QStringLiteral("DejaVu Sans Mono")}); }),
         with(sansItalic, [](QFont& f) { f.setFamilies({QStringLiteral("DejaVu Sans Mono")}); })},
        {"italic trait", italic, with(serifBold, [](QFont& f) { f.setItalic(true); }), sansItalic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.setSelectedFont(shown);
        receiver.fonts.clear();
        receiver.font = serifBold;
        manager.panelChangedFont(c.panelFont);
        ASSERT_EQ(receiver.fonts.size(), 1) << "the change is sent as changeFont:";
        EXPECT_EQ(receiver.fonts.first(), c.fromSerifBold);
        EXPECT_EQ(manager.convertFont(sansItalic), c.fromSansItalic);
    }

    // A change made in the panel itself is sent the same way.
    manager.setSelectedFont(shown);
    receiver.fonts.clear();
    receiver.font = sansItalic;
    dialog->setCurrentFont(size20);
    ASSERT_EQ(receiver.fonts.size(), 1);
    EXPECT_EQ(receiver.fonts.first().pointSizeF(), 20);
    EXPECT_TRUE(receiver.fonts.first().italic());

    // Bold and Italic items add their trait by tag; other tags do nothing.
    receiver.fonts.clear();
    receiver.font = sansItalic;
    QAction bold;
    bold.setProperty("tag", 2);
    manager.addFontTrait(&bold);
    ASSERT_EQ(receiver.fonts.size(), 1);
    EXPECT_TRUE(receiver.fonts.first().bold());
    EXPECT_TRUE(receiver.fonts.first().italic());
    EXPECT_EQ(receiver.fonts.first().family(), sansItalic.family());
    // Chosen again on a bold selection, Bold takes the trait off; on a
    // selection of several fonts it puts it on.
    receiver.fonts.clear();
    manager.addFontTrait(&bold);
    ASSERT_EQ(receiver.fonts.size(), 1);
    EXPECT_FALSE(receiver.fonts.first().bold());
    EXPECT_TRUE(receiver.fonts.first().italic());
    QFont boldFont = sansItalic;
    boldFont.setBold(true);
    manager.setSelectedFont(boldFont, true);
    receiver.fonts.clear();
    manager.addFontTrait(&bold);
    ASSERT_EQ(receiver.fonts.size(), 1);
    EXPECT_TRUE(receiver.fonts.first().bold());
    QAction strange;
    strange.setProperty("tag", 7);
    manager.addFontTrait(&strange);
    EXPECT_EQ(receiver.fonts.size(), 1);

    // Window > Fonts toggles the panel.
    manager.toggleFontPanel();
    EXPECT_TRUE(manager.isFontPanelVisible());
    EXPECT_EQ(dialog->currentFont().family(), manager.selectedFont().family());
    EXPECT_EQ(dialog->currentFont().pointSizeF(), manager.selectedFont().pointSizeF());
    manager.toggleFontPanel();
    EXPECT_FALSE(manager.isFontPanelVisible());
}

} // namespace
