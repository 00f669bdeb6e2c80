// The ruler's context menu of tab stops, over a text view that shows its
// paragraph's tab stops and indents, and over the canvas.

#include "text/ui/CCRulerView.h"

#include "CCFieldEditorTestFakes.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextTab.h"
#include "text/ui/CCTextView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

using namespace texteditingtest;
using platform::RulerMarker;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextTab;

namespace {

// A ruler along the top of the canvas and, below it, a text view whose
// paragraph has one left tab stop at 50 points.
class RulerTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ParagraphStyle style;
        style.tabStops = {TextTab(TextTab::Type::Left, 50)};
        TextAttributes a = look(12);
        a.setParagraphStyle(style);
        storage.setAttributedString(platform::text::TextStorage(QStringLiteral("a\tb"), a));
        storage.addLayoutManager(&manager);
        container.setLineFragmentPadding(0);
        manager.addTextContainer(&container);
        ruler.setGeometry(0, 0, 600, ruler.sizeHint().height());
        view.setGeometry(0, 40, 400, 100);
        view.setTextContainer(&container);
        view.setUndoManager(&window.undo);
        auto* menu = new QMenu;
        for (const char* title : {"Left Tab", "Right Tab", "Center Tab", "Decimal Tab"})
            menu->addAction(QString::fromLatin1(title));
        ruler.setContextMenu(menu);
        // What the view does when it gets the keyboard.
        view.setRulerView(&ruler);
        ruler.setClientView(&view);
        view.updateRuler();
        ruler.show();
        view.show();
    }

    void TearDown() override
    {
        ruler.contextMenu()->hide();
        EditorFixture::TearDown();
    }

    void rightClick(QPoint at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, ruler.mapToGlobal(at));
        QApplication::sendEvent(&ruler, &event);
    }
    QVariantMap offered() { return ruler.contextMenu()->actions().at(2)->data().toMap(); }
    ParagraphStyle style() { return *storage.attributesAt(0).paragraphStyle(); }

    platform::text::TextStorage storage;
    platform::text::LayoutManager manager;
    platform::text::TextContainer container{QSizeF(400, 100)};
    CCRulerView ruler{platform::RulerView::Orientation::Horizontal, &canvas};
    CCTextView view{&canvas};
};

} // namespace

TEST_F(RulerTest, TheTextViewShowsItsTabStopsAndIndents)
{
    ASSERT_EQ(ruler.markers().size(), 4);
    EXPECT_EQ(ruler.markers()[0].representedObject().value<TextTab>().location(), 50.0);
    EXPECT_EQ(ruler.markers()[0].markerLocation(), 50.0);
    EXPECT_EQ(ruler.rulerLocationForClientLocation(50.0), 50.0);
    const auto hit = ruler.markerAtMousePosition(QPointF(50, 10));
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, ruler.markers()[0]);
    EXPECT_FALSE(ruler.markerAtMousePosition(QPointF(150, 10)));
    EXPECT_EQ(ruler.accessoryView(), nullptr);
    ruler.setAccessoryView(new QWidget(&canvas));
    EXPECT_EQ(ruler.accessoryView(), nullptr);
}

TEST_F(RulerTest, ARightClickOnEmptySpaceOffersANewTabStopThere)
{
    rightClick(QPoint(150, 20));
    EXPECT_TRUE(ruler.contextMenu()->isVisible());
    const QVariantMap info = offered();
    EXPECT_EQ(info.value(QStringLiteral("NSRulerView")).value<platform::RulerView*>(), &ruler);
    EXPECT_TRUE(info.value(QStringLiteral("QVAddNewMarker")).toBool());
    const RulerMarker marker = info.value(QStringLiteral("NSRulerMarker")).value<RulerMarker>();
    EXPECT_NEAR(marker.markerLocation(), 150.0, 0.5);
    EXPECT_TRUE(marker.image().isNull());
    EXPECT_EQ(marker.imageOrigin(), QPointF(0, 0));
    EXPECT_EQ(ruler.markers().size(), 4) << "the new marker is not added to the ruler";
    // The menu opens at the marker line.
    EXPECT_EQ(ruler.contextMenu()->pos().y(),
              ruler.mapToGlobal(QPoint(0, int(ruler.baselineLocation() + 5))).y());

    // What the canvas's action then does: a centre tab stop at the marker.
    RulerMarker added(marker.markerLocation(), QImage(), QPointF(),
                      QVariant::fromValue(TextTab(TextTab::Type::Center, 0)));
    view.rulerDidAddMarker(&ruler, added);
    ASSERT_EQ(style().tabStops.size(), 2);
    EXPECT_EQ(style().tabStops[1].type(), TextTab::Type::Center);
    EXPECT_NEAR(style().tabStops[1].location(), 150.0, 0.5);
}

TEST_F(RulerTest, ARightClickOnATabStopOffersThatStop)
{
    rightClick(QPoint(50, 10));
    EXPECT_TRUE(ruler.contextMenu()->isVisible());
    const QVariantMap info = offered();
    EXPECT_FALSE(info.value(QStringLiteral("QVAddNewMarker")).toBool());
    const RulerMarker marker = info.value(QStringLiteral("NSRulerMarker")).value<RulerMarker>();
    EXPECT_EQ(marker, ruler.markers()[0]);

    // Changing it to a right tab stop: the old one goes, the new one comes.
    view.rulerDidRemoveMarker(&ruler, marker);
    view.rulerDidAddMarker(&ruler,
                           RulerMarker(marker.markerLocation(), QImage(), QPointF(),
                                       QVariant::fromValue(TextTab(TextTab::Type::Right, 0))));
    ASSERT_EQ(style().tabStops.size(), 1);
    EXPECT_EQ(style().tabStops[0], TextTab(TextTab::Type::Right, 50));
    window.undo.undo();
    window.undo.undo();
    EXPECT_EQ(style().tabStops.value(0), TextTab(TextTab::Type::Left, 50));
}

TEST_F(RulerTest, IndentMarkersAndTheCanvasGetNoMenu)
{
    rightClick(QPoint(1, 10)); // the head indent
    EXPECT_FALSE(ruler.contextMenu()->isVisible());
    ruler.setClientView(&canvas);
    rightClick(QPoint(150, 20));
    EXPECT_FALSE(ruler.contextMenu()->isVisible());
}

TEST_F(RulerTest, ControlClickBringsTheMenuAndDragsNothing)
{
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 10));
    QTest::mouseMove(&ruler, QPoint(90, 10));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::ControlModifier, QPoint(90, 10));
    EXPECT_TRUE(ruler.contextMenu()->isVisible());
    EXPECT_EQ(style().tabStops.value(0).location(), 50.0);
    ruler.contextMenu()->hide();

    // A plain drag moves the tab stop.
    QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(&ruler, QPoint(90, 10));
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(90, 10));
    EXPECT_NEAR(style().tabStops.value(0).location(), 90.0, 0.5);
    EXPECT_NEAR(ruler.markers()[0].markerLocation(), 90.0, 0.5);
}

TEST_F(RulerTest, AReplacedMenuIsLetGo)
{
    QPointer<QMenu> old = ruler.contextMenu();
    auto* replacement = new QMenu;
    ruler.setContextMenu(replacement);
    EXPECT_EQ(ruler.contextMenu(), replacement);
    EXPECT_EQ(replacement->parent(), &ruler);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}
