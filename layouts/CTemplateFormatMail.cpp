/*
 * Turns a layout into a mail message: the layout's text form becomes the body of a mailto link
 * from the application's info, and the link goes to an opener or to the desktop. paperMailUrl
 * returns an empty URL when the configured link cannot be used, and sendPaperFormat reports that
 * as a warning and false. The opener is shared by the whole process, so setting it affects every
 * layout.
 */
#include "layouts/CTemplateFormat.h"

#include "environment/ApplicationBundle.h"
#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/plist/OpenStepWriter.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

CTemplateFormat::UrlOpener& opener()
{
    static CTemplateFormat::UrlOpener o;
    return o;
}

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromUtf8(key));
}

} // namespace

void CTemplateFormat::setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

QString CTemplateFormat::paperMailBody() const
{
    return lableFor(pw("Printer: write your printer model here"), typeOfLabelEllipsis) + u'\n' +
           lableFor(pw("Paper: write original paper name here"), typeOfLabelEllipsis) + u'\n' +
           lableFor(pw("Description"), typeOfLabelField) + u'\n' +
           platform::plist::OpenStepWriter::write(layoutFormatDataRepresentation(*this));
}

QUrl CTemplateFormat::paperMailUrl() const
{
    const QString start = ApplicationBundle::stringForInfoKey(QStringLiteral("QVPaperMailURL"));
    const QUrl base(start, QUrl::StrictMode);
    if (!base.isValid() || base.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
        return {};
    // Every reserved character of the body is escaped, so no layout name can
    // end the body and add header fields of its own.
    QByteArray link = base.toEncoded();
    // A link that already has a query, such as one ending in "?subject=x", takes the body as a
    // further field after "&".
    link += link.contains('?') ? "&body=" : "?body=";
    link += QUrl::toPercentEncoding(paperMailBody());
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

bool CTemplateFormat::sendPaperFormat() const
{
    const QUrl url = paperMailUrl();
    if (url.isEmpty()) {
        qWarning() << "No mail address for layouts: \"QVPaperMailURL\" is not a mailto: link";
        return false;
    }
    // An opener that has been set replaces the desktop service, and its result is returned
    // unchanged.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}
