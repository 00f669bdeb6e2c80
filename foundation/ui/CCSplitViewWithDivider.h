#pragma once

// A plain splitter whose dividers are as thick as set: none until a width is
// given (the photo import dialogs set 1).

#include <QSplitter>

class CCSplitViewWithDivider : public QSplitter
{
    Q_OBJECT

public:
    explicit CCSplitViewWithDivider(QWidget* parent = nullptr);
    explicit CCSplitViewWithDivider(Qt::Orientation orientation, QWidget* parent = nullptr);

    float dividerThickness() const { return _dividerWidth; }
    void setDividerWidth(float width);

private:
    float _dividerWidth = 0.0f;
};
