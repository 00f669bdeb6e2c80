/*
 * Turns a plain file dialog into a save or export panel from two things read off the document: its
 * save mode, which can pick the templates folder, and its export flag, which adds the format
 * accessory. For an export, the list of exportable types fills the accessory's pop-up, and a
 * choice made there comes back through a handler that changes the dialog's file type, default
 * suffix and typed name. The accessory's controller belongs to the document and outlasts the
 * dialog, so it is looked up again and refilled for the next panel.
 */
#include "app/ui/CCDocumentSavePanel.h"

#include "document/CCDocument.h"
#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "layouts/ExportOptions.h"
#include "layouts/ui/CCExportAccViewController.h"
#include "platform/defaults/UserDefaults.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

// The pop-up chose a format: the panel's file type follows, and the name
// typed so far gets the format's extension.
void applyFormat(QFileDialog& panel, const QString& format, const QString& title)
{
    const QString extension = CCDocumentSavePanel::extensionForFormat(format);
    // A format without an extension must also clear the filter and suffix of the previous choice,
    // or the panel would go on adding the old extension to names.
    if (extension.isEmpty()) {
        panel.setNameFilter(QString());
        panel.setDefaultSuffix(QString());
        return;
    }
    panel.setNameFilter(QStringLiteral("%1 (*.%2)").arg(title, extension));
    panel.setDefaultSuffix(extension);
    // This is the object name Qt gives the name field inside its own file dialog. A native dialog
    // has no such child, hence the null check.
    auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name || name->text().isEmpty())
        return;
    const QString typed = name->text();
    // The last suffix is replaced and earlier dots stay: "card.v2.pdf" becomes "card.v2.eps" for
    // EPS. A name such as ".pdf" has an empty base, so its whole text is kept and extended.
    const QString base = QFileInfo(typed).completeBaseName();
    name->setText((base.isEmpty() ? typed : base) + QLatin1Char('.') + extension);
}

QString startFolder(const QString& key)
{
    // The stored folder may have been removed or unmounted since it was noted, so it counts only
    // while it is still a directory.
    const QString stored = platform::UserDefaults::standardUserDefaults().stringForKey(key);
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

} // namespace

QList<CCDocumentSavePanel::ExportType> CCDocumentSavePanel::exportableTypes()
{
    QList<ExportType> types;
    const QVariantMap info = ApplicationBundle::infoDictionary();
    const QVariantList documentTypes = info.value(QStringLiteral("CFBundleDocumentTypes")).toList();
    const QVariantList names =
        documentTypes.isEmpty()
            ? QVariantList()
            : documentTypes.first().toMap().value(QStringLiteral("NSExportableAs")).toList();
    for (const QVariant& entry : names) {
        const QString name = entry.toString();
        if (name.isEmpty())
            continue;
        // The type's name is itself a key of the dictionary, with the title as its value. Without
        // a string there, the name serves as the title.
        const QVariant title = info.value(name);
        types.append({name, title.typeId() == QMetaType::QString ? title.toString() : name,
                      ExportOptions::formatForTypeName(name)});
    }
    // Also reached when the dictionary's list holds nothing but empty names, so the pop-up is not
    // left empty.
    if (types.isEmpty()) {
        const std::pair<const char*, const char*> builtIn[] = {{"NSPDFPboardType", "PDF"},
                                                               {"NSPostScriptPboardType", "EPS"},
                                                               {"NSTIFFPboardType", "TIFF"},
                                                               {"JPEGImageType", "JPEG"}};
        for (const auto& [name, title] : builtIn)
            types.append({QString::fromLatin1(name), QString::fromLatin1(title),
                          ExportOptions::formatForTypeName(QString::fromLatin1(name))});
    }
    return types;
}

QString CCDocumentSavePanel::extensionForFormat(const QString& format)
{
    if (format == ExportOptions::kFormatPDF)
        return QStringLiteral("pdf");
    if (format == ExportOptions::kFormatEPS)
        return QStringLiteral("eps");
    if (format == ExportOptions::kFormatTIFF)
        return QStringLiteral("tiff");
    if (format == ExportOptions::kFormatJPEG)
        return QStringLiteral("jpg");
    return QString();
}

CCExportAccViewController& CCDocumentSavePanel::accessoryController(CCDocument& document)
{
    // The empty name matches a controller of whatever name, and the search stops at direct
    // children. A new controller gets the document as parent, which is how the next call finds it
    // and how it is deleted with the document.
    auto* controller =
        document.findChild<CCExportAccViewController*>(QString(), Qt::FindDirectChildrenOnly);
    if (!controller)
        controller = new CCExportAccViewController(&document, &document);
    return *controller;
}

bool CCDocumentSavePanel::prepareSavePanel(CCDocument& document, QFileDialog& panel)
{
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    // The template mode is tested before the export flag, so it decides the folder even if both
    // are set.
    if (document.saveMode() == 1) {
        // Templates go to the user's templates folder, made when missing.
        const QString templates = CCEnvironment::userTemplatesPath();
        if (!QDir().mkpath(templates)) {
            qWarning().noquote() << "The templates folder" << templates << "cannot be made.";
            return false;
        }
        panel.setDirectory(templates);
    } else {
        panel.setDirectory(startFolder(document.isExport()
                                           ? QStringLiteral("QVLastExportDirectory")
                                           : QStringLiteral("QVLastSaveDirectory")));
    }
    if (!document.isExport())
        return true;

    ExportOptions::registerPanelDefaults();
    auto* grid = qobject_cast<QGridLayout*>(panel.layout());
    if (!grid) {
        qWarning() << "The export options cannot be added to the save panel.";
        return false;
    }
    CCExportAccViewController& controller = accessoryController(document);
    QComboBox* popUp = controller.savePopup();
    // The controller is reused between panels; without clearing, the formats would be listed again
    // below the earlier ones.
    popUp->clear();
    for (const ExportType& type : exportableTypes())
        controller.addFormat(type.title, type.format);

    // The handler stays in the controller after the dialog is gone. The guarded pointers turn null
    // then, and a late choice does nothing.
    QPointer<QFileDialog> target(&panel);
    QPointer<QComboBox> titles(popUp);
    controller.setSaveTypeHandler([target, titles](const QString& format) {
        if (target && titles)
            applyFormat(*target, format, titles->currentText());
    });
    // The stored choice is a position in the list, which may have become shorter: with four types,
    // a stored 6 falls back to 0.
    const int recent = CAEnvironment::recentExportSaveType();
    controller.savePopUp(recent >= 0 && recent < popUp->count() ? recent : 0);

    QWidget* accessory = controller.saveView();
    // rowCount() is one past the last row, so the accessory gets a new row of its own across the
    // full width.
    grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    return true;
}
