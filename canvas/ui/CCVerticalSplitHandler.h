#pragma once

// The grip at the left end of the scroll view's scroller row. The window
// lets the user drag its split view's divider from here (splitHandler of
// the scroll view). Its size is the size of its picture.

#include <QWidget>

class CCVerticalSplitHandler : public QWidget
{
    Q_OBJECT

public:
    explicit CCVerticalSplitHandler(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
