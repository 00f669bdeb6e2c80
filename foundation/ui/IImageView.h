#pragma once

// The drop well for a custom mask: a sunken frame showing one IImageCell. A
// picture dropped on it becomes its image and is reported with triggered():
// a catalog picture by its name (a full-size clip art or mask, a downloaded
// picture, a picture file, or a catalog thumbnail's full-size picture), or
// any picture the drop carries, named after the file it came from when the
// drop says so. A "PREFIX_FILE" name is only read when the drop comes from
// this program's own catalogs. A drop that yields no picture changes nothing. Clicking the
// well selects it like any image cell. It never takes the keyboard focus.

#include <QFrame>
#include <QImage>

class IImageCell;
class QMimeData;

class IImageView : public QFrame
{
    Q_OBJECT

public:
    // The catalogs' drag formats: a picture name, and the file a picture
    // came from.
    static const QString namedImagePasteboardType;
    static const QString dataRefPasteboardType;

    explicit IImageView(QWidget* parent = nullptr);

    IImageCell* cell() const { return m_cell; }
    QImage image() const;
    QString imageName() const;
    void setImage(const QImage& image, const QString& name = QString());

    // Takes the picture of a drop; answers whether the image changed.
    bool concludeDragOperation(const QMimeData* data);

signals:
    // A drop gave the well its picture (triggered() follows).
    void imageDropped();
    // A drop, or a click on the well.
    void triggered();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool canTake(const QMimeData* data) const;

    IImageCell* m_cell;
};
