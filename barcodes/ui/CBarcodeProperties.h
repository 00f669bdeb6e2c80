#pragma once

// The barcode properties sheet: the selected barcodes' symbology, their data
// as free text (several lines allowed), the human-readable-text switch, and
// "Insert Card Details As", which fills the data with the card's contact
// fields as plain text or as a vCard.
//
// The sheet holds no barcode state of its own. Every control is bound to a
// key path "selectedComponentsController.selectedObjects.<key>" of the
// document's main window controller, so it shows and changes the selected
// objects through their wrappers, whose setters record every edit in the
// document's undo history; undo and redo in the sheet go there too.
//
// The main window controller makes one sheet per window on first use and
// calls startBarcodeProperties; the sheet is a window-modal dialog on the
// document window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class BarcodeDataTextView;
class IBarcodePropertiesDocument;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;

namespace platform {
class UndoManager;
namespace kvc {
class ArrayController;
}
} // namespace platform

class CBarcodeProperties : public QObject
{
    Q_OBJECT

public:
    // The tags of the items of "Insert Card Details As".
    enum cardDetailsFormat : int
    {
        cardDetailsPlainText = 1,
        cardDetailsVCard = 2,
    };

    // The choices of the type pop-up ({"id", "lname"} entries): those of the
    // wrapper class of page objects, which the inspector layer registers at
    // start-up. A provider that answers null, or none at all, leaves the
    // sheet with Code 128 (0), Data Matrix ASCII (9) and QR Code (11).
    using BarcodeTypesProvider = std::function<platform::kvc::ArrayController*()>;
    static void setBarcodeTypesProvider(BarcodeTypesProvider provider);
    static platform::kvc::ArrayController* barcodeTypes();

    // The sheet of the document (initWithDocument); the window is made on
    // first use. Without a document the sheet never shows.
    explicit CBarcodeProperties(IBarcodePropertiesDocument* document, QObject* parent = nullptr);
    ~CBarcodeProperties() override;

    IBarcodePropertiesDocument* document() const { return m_doc; }

    // Makes the window and binds its controls when that has not been done.
    QDialog* window();

    // Shows the sheet on the document window; nothing without a document.
    void startBarcodeProperties();
    // The Close button: the sheet goes away.
    void dialogClose();
    // The pull-down's items: stores "QVUseVCardFormat" (NO for plain text,
    // YES for vCard, unchanged for another tag), then fills every selected
    // barcode with the card's details through "includePersonalInfo".
    void insertCardDetailsAs(int tag);
    // The data view's accepted change: the whole text becomes the data of
    // every selected barcode.
    void barcodeDataTextDidChange(const QString& text);
    // Whether the data text may become the text given: every selected
    // barcode must be able to hold it whole (BarcodeDataTextFilter). Allowed
    // when the controller answers no selection list.
    bool shouldChangeText(const QString& resultingText) const;
    // The undo history the sheet's edits go to: the document's.
    platform::UndoManager* windowWillReturnUndoManager() const;
    // The command "startBarcodeProperties" is enabled only while the
    // document has a window; every other command is enabled.
    bool validateMenuItem(const QString& command) const;

    // The controls (the window is made first).
    QPushButton* buttonClose();
    QLabel* barcodeTypeTitle();
    QComboBox* barcodeTypePopUpButton();
    QLabel* barcodeDataTitle();
    BarcodeDataTextView* barcodeDataTextView();
    QCheckBox* barcodeHaveHumanReadableText();
    QPushButton* insertCardDetailsPopup();
    // Why the selected barcode prints blank; empty while it prints.
    QLabel* outputProblemLabel();

private:
    void awakeFromNib();

    IBarcodePropertiesDocument* m_doc;
    // The window controller the controls are bound to.
    QPointer<QObject> m_observed;
    QPointer<QDialog> m_window;
    QPushButton* m_buttonClose = nullptr;
    QLabel* m_barcodeTypeTitle = nullptr;
    QComboBox* m_barcodeTypePopUpButton = nullptr;
    QLabel* m_barcodeDataTitle = nullptr;
    BarcodeDataTextView* m_barcodeDataTextView = nullptr;
    QCheckBox* m_barcodeHaveHumanReadableText = nullptr;
    QPushButton* m_insertCardDetailsPopup = nullptr;
    QLabel* m_outputProblem = nullptr;
};
