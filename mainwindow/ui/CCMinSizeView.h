#pragma once

// A container that never becomes smaller than 80 × 50 points. It keeps up to
// two boxes (one of controls, one of pop-up buttons) sized in proportion to
// itself and centred across it, and can draw a separator line along its top
// edge and a light background. The catalog views of the side panel derive
// from it; the side panel also shows an empty one, with the catalog's name,
// in a tab whose catalog is not there.

#include <QPointer>
#include <QWidget>

class CCMinSizeView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 80;
    static constexpr int kMinHeight = 50;

    explicit CCMinSizeView(QWidget* parent = nullptr);
    ~CCMinSizeView() override;

    // The boxes are not owned (they are children placed by this view); either
    // may be absent.
    QWidget* controlsBox() const { return _controlsBox; }
    void setConrolsBox(QWidget* box) { _controlsBox = box; }
    QWidget* popupsBox() const { return _popupsBox; }
    void setPopupsBox(QWidget* box) { _popupsBox = box; }
    bool drawSeparator() const { return _drawSeparator; }
    void setDrawSeparator(bool draw) { _drawSeparator = draw; }
    bool drawBackground() const { return _drawBackground; }
    void setDrawBackground(bool draw) { _drawBackground = draw; }

    // The size last asked for, before the minimum was applied.
    int requestedWidth() const { return m_width; }
    int requestedHeight() const { return m_height; }

    // Asks for a size: the view takes at least its minimum and lays its
    // boxes out from the size asked for.
    void setFrameSize(const QSizeF& size);
    void setFrame(const QRectF& frame);

    QSize minimumSizeHint() const override { return QSize(kMinWidth, kMinHeight); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutBoxes();

    int m_width = 0;
    int m_height = 0;
    QPointer<QWidget> _controlsBox;
    QPointer<QWidget> _popupsBox;
    bool _drawSeparator = false;
    bool _drawBackground = false;
    bool m_settingFrame = false;
};
