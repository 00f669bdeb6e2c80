#pragma once

// The notice panel along the page area of the scroll view that names the
// web page a picture from the internet image search came from. It follows
// the selection ("Change Selection Notification"): the first selected object
// with a web-site address shows that address.
//
// The address comes from the document or the search service and is not
// trusted: it is shown HTML-escaped, and only an http or https address is a
// link (opened in the browser when clicked); any other address is plain
// text.

#include "platform/notifications/ObserverToken.h"

#include <QString>
#include <QWidget>

class ICanvasWindow;
class QLabel;

class CCInternetView : public QWidget
{
    Q_OBJECT

public:
    explicit CCInternetView(QWidget* parent = nullptr);
    ~CCInternetView() override;

    ICanvasWindow* windowController() const { return m_window; }
    void setWindowController(ICanvasWindow* window) { m_window = window; }

    // The address shown; empty until a selected object has one.
    QString address() const { return m_strURL; }
    // Shows the address (as it came, escaped on display).
    void setAddress(const QString& address);
    // The rich text shown for an address: a link with the escaped address as
    // text and target for http and https, else the escaped address alone.
    static QString htmlForAddress(const QString& address);
    static bool isLinkable(const QString& address);
    // The field that shows the address.
    QLabel* urlField() const { return m_URLField; }

    // "Change Selection Notification": takes the first web-site address of
    // the selection; nothing changes when no selected object has one.
    void selectionChanged();

    QSize sizeHint() const override;

signals:
    // The address was clicked and handed to the browser.
    void linkOpened(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openLink();

    ICanvasWindow* m_window = nullptr;
    QLabel* m_URLField;
    QString m_strURL;
    platform::ObserverToken m_selectionToken;
};
