#pragma once

// Small tools of the drawing tests: images to draw into, colour comparison
// with a tolerance, and a capture of the log lines written while a test runs.

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QtGlobal>
#include <cstdlib>

namespace drawingtest {

inline QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

inline QImage clearImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// True when every channel of the pixel is within tol (0..255) of the colour.
inline bool near(QRgb pixel, const QColor& c, int tol = 8)
{
    const QColor p = QColor::fromRgba(pixel);
    return std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
           std::abs(p.blue() - c.blue()) <= tol && std::abs(p.alpha() - c.alpha()) <= tol;
}

// The colour a fraction t of the way from a to b.
inline QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Collects the log lines written while it lives.
class MessageCapture
{
public:
    MessageCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    const QStringList& messages() const { return lines(); }

private:
    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        lines().append(message);
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace drawingtest
