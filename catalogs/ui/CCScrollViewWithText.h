#pragma once

// The scroll view around a picture catalog: the panel's blue-grey background,
// and a text in the middle ("NoImagesString" of the resources) while the
// catalog has nothing to show.

#include <QScrollArea>
#include <QString>

class CCScrollViewWithText : public QScrollArea
{
    Q_OBJECT

public:
    explicit CCScrollViewWithText(QWidget* parent = nullptr);

    void setDrawEmptyString(bool draw);
    bool drawEmptyString() const { return _drawEmptyString; }
    const QString& emptyString() const { return _emptyString; }

signals:
    // The viewport changed size (old and new size), for the catalog's columns.
    void viewportResized(const QSize& oldSize, const QSize& newSize);

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString _emptyString;
    bool _drawEmptyString = true;
};
