#pragma once

// The small vertical scroller of the picture catalogs. When the user lets go
// of its knob it tells its delegate once, through the delegate's invokable
// stopTrackingScrollerKnob(QObject* scroller) when it has one, so that the
// catalog loads the thumbnails now in view. Scrolling with the arrows, the
// track or the wheel does not tell it.

#include <QPointer>
#include <QScrollBar>

class CCCatalogScroller : public QScrollBar
{
    Q_OBJECT

public:
    explicit CCCatalogScroller(QWidget* parent = nullptr);

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

private:
    void knobReleased();

    QPointer<QObject> m_delegate;
};
