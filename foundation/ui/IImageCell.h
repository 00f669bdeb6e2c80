#pragma once

// An image that can be selected: it shows its picture scaled down to fit, and
// while selected (its state on) a focus ring around it. Releasing the mouse
// over a cell that has a picture selects it and reports triggered(); a
// release elsewhere, or over a cell without a picture, changes nothing.
//
// The picture's name travels with it: masks are known by name.

#include <QImage>
#include <QString>
#include <QWidget>

class IImageCell : public QWidget
{
    Q_OBJECT

public:
    explicit IImageCell(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    QString imageName() const { return m_imageName; }
    bool hasImage() const { return !m_image.isNull(); }
    void setImage(const QImage& image, const QString& name = QString());

    // A grey frame around the picture, as the catalogs draw their cells.
    void setBezeled(bool bezeled);
    bool isBezeled() const { return m_bezeled; }
    // Pictures smaller than the cell grow to fit it (they never do by
    // default).
    void setScalesUp(bool scales);

    bool state() const { return m_state; }
    void setState(bool on);

    // Where the picture is drawn: inside the cell, with room for the ring.
    QRect drawingRect() const;

    QSize sizeHint() const override { return QSize(48, 48); }

signals:
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QString m_imageName;
    bool m_state = false;
    bool m_bezeled = false;
    bool m_scalesUp = false;
    bool m_tracking = false;
};
