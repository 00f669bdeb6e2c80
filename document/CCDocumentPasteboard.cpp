// The flat archive of page objects that the clipboard and drags carry
// between windows and documents.

#include "document/CCDocument.h"
#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "platform/plist/PropertyList.h"

#include <QDebug>

QByteArray CCDocument::documentDataForComponents(const std::vector<CQVComponent*>* objects) const
{
    CDDArchive archive(true, packageTypeFlat, CDDString(QString()));
    if (objects) {
        // Writing only reads the list.
        CQVCoreDoc::SerializeComponents(archive, const_cast<std::vector<CQVComponent*>*>(objects));
    } else if (m_qvDoc) {
        m_qvDoc->Serialize(archive);
    }
    QString error;
    const QByteArray xml =
        platform::plist::write(archive.Dettach(), platform::plist::Format::Xml, &error);
    if (xml.isEmpty())
        qWarning().noquote() << "The page objects cannot be archived:" << error;
    return xml;
}

bool CCDocument::listObjectsWithData(const QByteArray& data, std::vector<CQVComponent*>& list,
                                     QStringList* problems)
{
    const auto fail = [problems](const QString& problem) {
        qWarning().noquote() << problem;
        if (problems)
            problems->append(problem);
        return false;
    };
    // The data may come from any program: it is bounded and read by the
    // hardened reader, and only a dictionary is taken.
    if (data.size() > kMaxComponentsDataBytes)
        return fail(QStringLiteral("The page objects are not read: %1 bytes are more than the %2 "
                                   "allowed.")
                        .arg(data.size())
                        .arg(kMaxComponentsDataBytes));
    const platform::plist::ReadResult parsed =
        platform::plist::read(data, platform::plist::Root::Dictionary);
    if (!parsed.ok())
        return fail(QStringLiteral("The page objects are not read: %1").arg(parsed.error));

    CDDArchive archive(false, packageTypeFlat, CDDString(QString()));
    // Without "Bundle Version" the records are read as the current version.
    archive.Attach(parsed.value.toMap());
    CQVReadReport report;
    const bool complete = CQVCoreDoc::SerializeComponents(archive, &list);
    if (problems)
        problems->append(report.problems());
    if (!complete && problems && report.problems().isEmpty())
        problems->append(QStringLiteral("A page object could not be read."));
    return complete;
}
