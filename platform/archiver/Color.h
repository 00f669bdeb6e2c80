#pragma once

// A colour as the platform archives it (NSColor): the colour space it was
// made in, its components and its alpha, so that a colour read from a file
// is written back the same and two colours compare equal only when space and
// components are.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

namespace platform::archiver {

// A colour-space object of newer archives (NSColorSpace): the platform's
// number for a standard space ("NSID"), its model ("NSModel": 0 grey, 1 RGB,
// 2 CMYK) and its ICC profile ("NSICC"), each present or not.
struct CustomColorSpace
{
    std::optional<qint64> id;
    std::optional<qint64> model;
    QByteArray iccProfile;

    bool operator==(const CustomColorSpace&) const = default;
};

struct Color
{
    // The archive's "NSColorSpace" numbers.
    static constexpr int kCalibratedRGB = 1;
    static constexpr int kDeviceRGB = 2;
    static constexpr int kCalibratedWhite = 3;
    static constexpr int kDeviceWhite = 4;
    static constexpr int kDeviceCMYK = 5;
    static constexpr int kCatalog = 6; // a named colour of a colour list

    int space = kCalibratedRGB;
    // Without alpha: red, green, blue; white; or cyan, magenta, yellow,
    // black. Empty for catalog colours.
    QList<double> components;
    double alpha = 1.0;

    // Catalog colours: the list and the colour's name in it ("System",
    // "controlColor"), and the colour they stood for when written.
    QString catalogName;
    QString colorName;
    std::shared_ptr<const Color> fallback;

    // Newer archives repeat the components, alpha last, in the colour-space
    // object they belong to. Kept so that the colour is written back whole.
    QList<double> spaceComponents;
    std::optional<CustomColorSpace> customSpace;

    static Color calibratedRgb(double red, double green, double blue, double alpha = 1.0);
    static Color deviceRgb(double red, double green, double blue, double alpha = 1.0);
    static Color calibratedWhite(double white, double alpha = 1.0);
    static Color deviceWhite(double white, double alpha = 1.0);
    static Color deviceCmyk(double cyan, double magenta, double yellow, double black,
                            double alpha = 1.0);
    static Color catalog(const QString& catalogName, const QString& colorName,
                         std::optional<Color> fallback = std::nullopt);
    // CMYK colours become device CMYK, all others calibrated RGB; an invalid
    // QColor gives transparent black.
    static Color fromQColor(const QColor& color);

    // How many components `space` has; 0 for catalog and unknown spaces.
    static int componentCount(int space);

    // The colour to paint with; invalid for a catalog colour without a
    // fallback and for spaces that cannot be drawn.
    QColor toQColor() const;

    bool operator==(const Color& other) const;
};

} // namespace platform::archiver

Q_DECLARE_METATYPE(platform::archiver::Color)
Q_DECLARE_METATYPE(platform::archiver::CustomColorSpace)
