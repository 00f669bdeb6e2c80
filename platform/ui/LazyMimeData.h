#pragma once

// Clipboard and drag data whose flavours are made only when a reader asks
// for them: copying stores a provider per format (the private archive of
// page objects is cheap; a PDF or bitmap rendering of the same objects is
// not), and retrieveData() runs the provider of the asked format once and
// keeps its answer. The formats are answered in the order they were added,
// which tells readers the order of preference.
//
// Main thread only (the clipboard asks on it).

#include <QByteArray>
#include <QHash>
#include <QMimeData>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

// The private format of page objects: the flat property-list archive.
inline const QString kComponentsMimeType = QStringLiteral("application/x-plenwick-components");

class LazyMimeData : public QMimeData
{
    Q_OBJECT

public:
    using Provider = std::function<QByteArray()>;

    LazyMimeData() = default;

    // Adds (or replaces) the provider of a format.
    void setProvider(const QString& mimeType, Provider provider);
    // Adds a format whose data is known already.
    void setFixedData(const QString& mimeType, const QByteArray& data);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // How often the provider of the format ran (zero before anyone asked).
    int renderCount(const QString& mimeType) const { return m_renderCounts.value(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    struct Flavour
    {
        QString mimeType;
        Provider provider;
    };
    std::vector<Flavour> m_flavours;
    mutable QHash<QString, QByteArray> m_rendered;
    mutable QHash<QString, int> m_renderCounts;
};

} // namespace platform
