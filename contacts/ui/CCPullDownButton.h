#pragma once

// The sort pull-down of the contact panes: a button that draws only its
// picture ("sort", or "sort_select" while its menu is open) and opens its
// menu at once on a press.

#include <QToolButton>

class QMenu;

namespace contacts {

class CCPullDownButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CCPullDownButton(QWidget* parent = nullptr);
    bool drawAlternateImage() const { return _drawAlternateImage; }
    QSize sizeHint() const override;

    // Fills the menu with the title item "Sort" and one item per category of
    // the list (-1 a separator, 134 "From Source" with value -1, any other
    // value the category's name); each item carries its value as data and
    // calls onChoose with it.
    static void fillSortMenu(QMenu* menu, const QList<int>& categories, QObject* context,
                             const std::function<void(int)>& onChoose);
    // Ticks the item whose value is the key.
    static void checkSortItem(QMenu* menu, int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool _drawAlternateImage = false;
};

} // namespace contacts
