#pragma once

// The save panel of a document: where it starts (the folder of the last
// export or save, the home folder before any; the user's templates folder,
// made when missing, while saving as a template), and, for an export, the
// export accessory below the file list: the format pop-up filled from the
// application's exportable types, the recent export type chosen, and the
// "Options…" button of the format's options window. The pop-up sets the
// panel's file type. The accessory's controller is made once per document
// and lives as long as it.
//
// The panel is the non-native file dialog, so the accessory can be added.
// Main thread.

#include <QList>
#include <QString>

class CCDocument;
class CCExportAccViewController;
class QFileDialog;

class CCDocumentSavePanel
{
public:
    CCDocumentSavePanel() = delete;

    // One exportable type: its name in the information dictionary, the
    // title shown for it and the format identifier it exports (empty for a
    // type this system does not render).
    struct ExportType
    {
        QString name;
        QString title;
        QString format;
    };
    // The "NSExportableAs" list of the first "CFBundleDocumentTypes" entry
    // of the information dictionary, titled by the dictionary's value under
    // each name; PDF, EPS, TIFF and JPEG when the dictionary has none.
    static QList<ExportType> exportableTypes();
    // The file extension of a format ("pdf", "eps", "tiff", "jpg"); empty
    // for none.
    static QString extensionForFormat(const QString& format);

    // Prepares the panel for the document's save or, while the document's
    // export flag is set, its export. False when the panel may not open.
    static bool prepareSavePanel(CCDocument& document, QFileDialog& panel);
    // The document's export accessory controller (made on first use).
    static CCExportAccViewController& accessoryController(CCDocument& document);
};
