#pragma once

// One cell of a palette: a button drawn as a piece of a segmented control.
// Its background comes from twelve pictures chosen by the cell's place in
// the row (its tag: 0 left end, 1 middle, 2 right end), its state and
// whether it is being pressed; its picture is drawn centred on top.
//
// The cell keeps its own state (on or off): a palette decides when a click
// changes it, so a press never toggles the cell by itself. A cell of a tool
// palette can show its bind picture while its tool stays active after one
// use; a cell that is always off never shows as pressed in.

#include <QPixmap>
#include <QString>
#include <QToolButton>
#include <functional>

class CCModeCell : public QToolButton
{
    Q_OBJECT

public:
    explicit CCModeCell(QWidget* parent = nullptr);
    ~CCModeCell() override;

    // The cell's size in a palette.
    static constexpr int kWidth = 33;
    static constexpr int kHeight = 32;

    // The index of the background picture: tag × 4 + 2 when on + 1 while
    // pressed. -1 for a tag outside 0 to 2.
    static int backgroundIndex(int tag, bool on, bool highlighted);
    // The name of the background picture of an index ("left_normal" ...
    // "right_s2b_mouse"); empty outside 0 to 11.
    static QString backgroundName(int index);

    int tag() const { return m_tag; }
    void setTag(int tag);
    // The tool mode number of a tool cell; -1 for other cells.
    int representedObject() const { return m_representedObject; }
    void setRepresentedObject(int object) { m_representedObject = object; }

    // The cell's own picture, shown while it is off (and while on when it
    // has no alternate picture).
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);
    QPixmap bindImage() const { return m_bindImage; }
    void setBindImage(const QPixmap& image);
    QPixmap altImage() const { return m_altImage; }
    void setAltImage(const QPixmap& image);

    bool bindToolMode() const { return m_bindToolMode; }
    void setBindToolMode(bool bind);
    bool stateAlwaysOff() const { return m_stateAlwaysOff; }
    void setStateAlwaysOff(bool off);

    // Off when the cell is always off, else the state the palette gave it.
    bool state() const { return !m_stateAlwaysOff && isChecked(); }
    void setState(bool on) { setChecked(on); }
    // Being pressed at this moment.
    bool isHighlighted() const { return isDown(); }

    // The background and foreground picture the cell shows now.
    QString currentBackgroundName() const;
    QPixmap currentForeground() const;

    // What a click sends (the palette's command for the cell).
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void sendAction() const;

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

signals:
    void doubleClicked(CCModeCell* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_tag = 0;
    int m_representedObject = -1;
    bool m_bindToolMode = false;
    bool m_stateAlwaysOff = false;
    QPixmap m_image;
    QPixmap m_bindImage;
    QPixmap m_altImage;
    std::function<void()> m_action;
};
