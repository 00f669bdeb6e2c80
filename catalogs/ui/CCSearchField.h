#pragma once

// The search field of the clip-art browser: a capsule 21 points high drawn
// from the field's images (left cap with the mode menu, stretched middle,
// right cap or the stop button while a search runs, and the progress fill),
// with the text between the caps. A click on the left 24 points pops up the
// mode menu ("Collection", "Internet"); one on the right 18 points presses
// the stop button, which stops a running search. While a search runs
// (progress above 0) the text cannot be edited.

#include "catalogs/ui/CCSearchFieldCell.h"

#include <QLineEdit>

class CCSearchField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kHeight = 21;

    explicit CCSearchField(QWidget* parent = nullptr);
    ~CCSearchField() override;

    CCSearchFieldCell& searchCell() { return m_cell; }
    const CCSearchFieldCell& searchCell() const { return m_cell; }

    double maxValue() const { return m_cell.maxValue(); }
    double minValue() const { return m_cell.minValue(); }
    void setMaxValue(double value);
    void setMinValue(double value);
    double doubleValue() const { return m_cell.doubleValue(); }
    void setDoubleValue(double value);
    QString emptyString() const { return m_cell.emptyString(); }
    void setEmptyString(const QString& text);

    // The text rectangle: x + 24, y + 3, width − 43 (width − 31 while no
    // search runs).
    QRect textRectForFrame() const;

    QSize sizeHint() const override;

signals:
    // The search of the field's mode ran: a return, or a mode switch.
    void searchPerformed(const QByteArray& action, const QString& text);
    // The stop button was clicked while a search ran.
    void stopClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void performClick();
    void applyProgressState();
    bool inStopZone(const QPoint& point) const { return point.x() > width() - 18; }

    CCSearchFieldCell m_cell;
    bool clearButtonPressed = false;
};
