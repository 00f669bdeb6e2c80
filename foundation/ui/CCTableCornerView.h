#pragma once

// The corner beside a table header: 17 grey bands of 1 point from the top,
// light at the top, a soft shade in the middle and a dark line at the bottom,
// matching the header's look.

#include <QWidget>

class CCTableCornerView : public QWidget
{
    Q_OBJECT

public:
    explicit CCTableCornerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
