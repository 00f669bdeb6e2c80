#pragma once

// A small selectable picture: a click that is let go inside it selects it
// (among its siblings only one is selected at a time); the selected one is
// outlined in the focus-ring colour.

#include <QAbstractButton>
#include <QImage>

class CCImageCell : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CCImageCell(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    QImage m_image;
};
