#include "environment/ui/ImageSearchNotice.h"

#include "environment/CCEnvironment.h"
#include "platform/strings/StringTable.h"

#include <QCheckBox>
#include <QMessageBox>

void ImageSearchNotice::install()
{
    CCEnvironment::setImageSearchNoticeRunner(&ImageSearchNotice::run);
}

bool ImageSearchNotice::run(bool* suppress)
{
    const QString cc = QStringLiteral("cc");
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setText(
        platform::localized(cc, QStringLiteral("Image search will start in your Web browser.")));
    // "%@" is where the string tables put the application's name.
    box.setInformativeText(
        platform::localized(cc, QStringLiteral("Google Image search will open in a browser window. "
                                               "Click on an image thumbnail to enlarge it, then "
                                               "drag and drop the larger image into your %@ "
                                               "document."))
            .replace(QStringLiteral("%@"), CCEnvironment::bundleNameWithoutNumber()));
    QPushButton* ok =
        box.addButton(platform::localized(cc, QStringLiteral("OK")), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    auto* dontShow = new QCheckBox(platform::localized(cc, QStringLiteral("Don't show again")));
    box.setCheckBox(dontShow);
    box.exec();
    if (suppress)
        *suppress = dontShow->isChecked();
    return box.clickedButton() == ok;
}
