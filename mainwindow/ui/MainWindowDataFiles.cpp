// Per-card lists from files: the data file of a data-file field or of a
// barcode, the list of image paths of a picture with merged images, and
// "Update Linked Data", which reads every linked file again.
//
// A choice is checked whole before anything changes: every file must exist
// and read, and a barcode's values must fit its symbology. Only then are the
// chosen options and the values given to the wrappers, inside one undo
// group, so a refused file leaves the card as it was and one Undo takes a
// good one back.

#include "document/CCDocument.h"
#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/ModelNotifications.h"
#include "foundation/IArrayController.h"
#include "foundation/IDataArrayWrapper.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVFileField.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"

#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;
using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;

namespace {

// Caps the lines that barcodeErrorsMessage() lists: of 37 bad values the first 10 are shown.
constexpr int kShownBarcodeErrors = 10;

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The hooks below are shared by all windows. Each is a static inside a function, made on first
// use, so it can be set whatever the order in which other files' statics are initialised. A hook
// stays empty until its setter is called, and users must test it before the call.
CCMainWindowController::DataFilePanelMaker& dataFilePanelMaker()
{
    static CCMainWindowController::DataFilePanelMaker maker;
    return maker;
}

CCMainWindowController::PhotoImportSheetOpener& photoImportSheetOpener()
{
    static CCMainWindowController::PhotoImportSheetOpener opener;
    return opener;
}

CCMainWindowController::ErrorPresenter& errorPresenter()
{
    static CCMainWindowController::ErrorPresenter presenter;
    return presenter;
}

CCMainWindowController::AlertPresenter& alertPresenter()
{
    static CCMainWindowController::AlertPresenter presenter;
    return presenter;
}

// Null when the value holds no object or one without this interface, so callers must test the
// result.
IDataArrayWrapper* dataArrayWrapper(const QVariant& wrapper)
{
    return dynamic_cast<IDataArrayWrapper*>(KeyValueCoding::objectOf(wrapper));
}

bool isFileField(const QVariant& wrapper)
{
    const IDataArrayWrapper* w = dataArrayWrapper(wrapper);
    return w && w->isFileField();
}

// The type is compared first because value() would turn a missing or foreign value into default
// options. The caller could then not tell "no such key" from "no file chosen".
std::optional<QVOpenFileDataOptions> optionsOf(const QVariant& wrapper, const QString& key)
{
    const QVariant value = KeyValueCoding::valueForKey(wrapper, key);
    if (value.metaType() != QMetaType::fromType<QVOpenFileDataOptions>())
        return std::nullopt;
    return value.value<QVOpenFileDataOptions>();
}

// A barcode is recognised by having options under this key, not by its class. Whether it reads
// from a file is not asked here; validateAndSetIfCanDataArrays() tests isBarcodeFromFile for that.
bool isBarcode(const QVariant& wrapper)
{
    return optionsOf(wrapper, QStringLiteral("barcodeDataArrayOptions")).has_value();
}

bool flag(const QVariant& wrapper, const QString& key)
{
    return KeyValueCoding::boolValue(KeyValueCoding::valueForKey(wrapper, key));
}

// The predicate is a plain function pointer, so it takes functions like isFileField or a lambda
// without captures.
int countOf(const QVariantList& wrappers, bool (*predicate)(const QVariant&))
{
    int count = 0;
    for (const QVariant& wrapper : wrappers) {
        if (predicate(wrapper))
            ++count;
    }
    return count;
}

// Whether the object reads its values from a file on "Update Linked Data".
bool hasLinkedData(const CQVComponent* object)
{
    if (const auto* field = dynamic_cast<const CQVFileField*>(object))
        return !field->qvOpenFileDataOptions().file().isEmpty();
    if (const auto* barcode = dynamic_cast<const CQVBarCode*>(object)) {
        const Barcode* code = barcode->barcode();
        if (!code || code->inputType() != Barcode::inputTypeFile)
            return false;
        // A barcode from an older version keeps its values without a file.
        return !code->qvOpenFileDataOptions().file().isEmpty() || !code->dataArray().empty();
    }
    return false;
}

// Finds the name by comparing the wrapper's type with the ids of the toolbar's barcode list. A
// type that is not in the list gives an empty name.
QString barcodeTypeName(const QVariant& wrapper)
{
    const qint64 type = KeyValueCoding::valueForKey(wrapper, QStringLiteral("barcodeType")).toLongLong();
    for (const QVariant& entry : CCMainWindowController::toolbarBarcodeTypes()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toLongLong() == type)
            return map.value(QStringLiteral("lname")).toString();
    }
    return QString();
}

} // namespace

// ---- Hooks -----------------------------------------------------------------------------------

void CCMainWindowController::setDataFilePanelMaker(DataFilePanelMaker maker)
{
    dataFilePanelMaker() = std::move(maker);
}

void CCMainWindowController::setErrorPresenter(ErrorPresenter presenter)
{
    errorPresenter() = std::move(presenter);
}

void CCMainWindowController::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

void CCMainWindowController::presentError(const PresentedError& error)
{
    if (errorPresenter()) {
        errorPresenter()(*this, error);
        return;
    }
    // open() returns at once, so the box must outlive this call; it is made on the heap and
    // deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, error.description, error.description,
                                QMessageBox::Ok, this);
    box->setInformativeText(error.recoverySuggestion);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

void CCMainWindowController::presentAlert(const QString& title, const QString& message,
                                          const QString& button)
{
    if (alertPresenter()) {
        alertPresenter()(*this, title, message, button);
        return;
    }
    // No standard button is asked for, because the caller's own label is added as the only one
    // below.
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, this);
    box->setInformativeText(message);
    box->addButton(button, QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// ---- Keys ------------------------------------------------------------------------------------

QVariant CCMainWindowController::openDataFileForFileField() const
{
    // Exactly one file field must be selected, though other kinds of objects may be selected with
    // it: one field and two pictures pass, two fields do not. An empty value says the command
    // applies, the marker says it does not.
    if (!m_arrContr || countOf(m_arrContr->selectedObjects(), &isFileField) != 1)
        return BindingMarker::notApplicable();
    return QVariant();
}

QVariant CCMainWindowController::openDataFileForBarcode() const
{
    if (!m_arrContr || countOf(m_arrContr->selectedObjects(), &isBarcode) != 1)
        return BindingMarker::notApplicable();
    return QVariant();
}

// Looks through the whole document, not the selection, and stops at the first object with linked
// data.
QVariant CCMainWindowController::updateLinkedData() const
{
    for (const CQVComponent* object : linkedDataObjects()) {
        if (hasLinkedData(object))
            return QVariant();
    }
    return BindingMarker::notApplicable();
}

// The plain document window has no layout sheet; CMainWindowController overrides this to make the
// command applicable.
QVariant CCMainWindowController::openChangeLayoutDialog() const
{
    return BindingMarker::notApplicable();
}

// Publishes commands as properties: reading a key tells whether the command applies, writing it
// runs the command. The value written is ignored.
void CCMainWindowController::addDataFileKeys(PropertyTable& table)
{
    // The cast is unchecked, so this table may only serve hosts that are MainWindowKeys, and their
    // window must still exist when a key is used.
    const auto windowOf = [](const PropertyHost& host) -> CCMainWindowController& {
        return *static_cast<const MainWindowKeys&>(host).window();
    };
    const auto mutableWindowOf = [](PropertyHost& host) -> CCMainWindowController& {
        return *static_cast<MainWindowKeys&>(host).window();
    };
    table.add(
        QStringLiteral("openDataFileForFileField"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openDataFileForFileField(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenDataFileForFileField();
        });
    table.add(
        QStringLiteral("openDataFileForBarcode"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openDataFileForBarcode(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenDataFileForBarcode();
        });
    table.add(
        QStringLiteral("updateLinkedData"),
        [windowOf](const PropertyHost& h) { return windowOf(h).updateLinkedData(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) { mutableWindowOf(h).setUpdateLinkedData(); });
    table.add(
        QStringLiteral("openChangeLayoutDialog"),
        [windowOf](const PropertyHost& h) { return windowOf(h).openChangeLayoutDialog(); },
        [mutableWindowOf](PropertyHost& h, const QVariant&) {
            mutableWindowOf(h).setOpenChangeLayoutDialog();
        });
    // Observers of updateLinkedData are told to read it again when the selection controller
    // changes.
    table.dependsOn(QStringLiteral("updateLinkedData"), {QStringLiteral("selectedComponentsController")});
}

// ---- Open panels -----------------------------------------------------------------------------

void CCMainWindowController::openDataFilePanel(
    const QVOpenFileDataOptions& options, std::function<void(int, const QVOpenFileDataOptions&)> end)
{
    // Without a maker, or when the maker gives no dialog, the end function is not called at all.
    if (!dataFilePanelMaker()) {
        qWarning("No open panel for data files is installed");
        return;
    }
    const DataFilePanel panel = dataFilePanelMaker()(options, this);
    if (!panel.dialog)
        return;
    // Dialog and window may both be gone by the time the sheet ends, so the closure holds them
    // through guarded pointers.
    QPointer<QDialog> dialog(panel.dialog);
    QPointer<CCMainWindowController> self(this);
    // Copied out because the panel record is a local that dies when this method returns, while the
    // sheet ends later.
    const auto chosenOptions = panel.options;
    platform::Sheet::open(this, panel.dialog, [self, dialog, chosenOptions, end](int result) {
        const int code = result == QDialog::Accepted ? 1 : 0;
        // The panel is asked for its options only on acceptance, and before the dialog is given
        // up. A cancelled panel passes on code 0 with empty options.
        const QVOpenFileDataOptions chosen =
            code == 1 && chosenOptions ? chosenOptions() : QVOpenFileDataOptions();
        if (dialog)
            dialog->deleteLater();
        // The end functions passed in by this file capture a bare this, so this test is what keeps
        // them from running on a destroyed window.
        if (self)
            end(code, chosen);
    });
}

void CCMainWindowController::setOpenDataFileForFileField()
{
    if (!m_arrContr)
        return;
    // The panel starts with the options of the first file field that has any, and the return below
    // keeps a second panel from opening.
    for (const QVariant& wrapper : m_arrContr->selectedObjects()) {
        if (!isFileField(wrapper))
            continue;
        const std::optional<QVOpenFileDataOptions> options =
            optionsOf(wrapper, QStringLiteral("fileFieldOptions"));
        if (!options)
            continue;
        openDataFilePanel(*options, [this](int code, const QVOpenFileDataOptions& chosen) {
            fileFieldOpenPanelDidEnd(code, chosen);
        });
        return;
    }
}

void CCMainWindowController::setOpenDataFileForBarcode()
{
    if (!m_arrContr)
        return;
    // No separate barcode test is needed: a wrapper without these options is not a barcode and is
    // passed over.
    for (const QVariant& wrapper : m_arrContr->selectedObjects()) {
        const std::optional<QVOpenFileDataOptions> options =
            optionsOf(wrapper, QStringLiteral("barcodeDataArrayOptions"));
        if (!options)
            continue;
        openDataFilePanel(*options, [this](int code, const QVOpenFileDataOptions& chosen) {
            barcodeOpenPanelDidEnd(code, chosen);
        });
        return;
    }
}

void CCMainWindowController::fileFieldOpenPanelDidEnd(int returnCode,
                                                      const QVOpenFileDataOptions& chosen)
{
    if (returnCode != 1 || !m_arrContr)
        return;
    // The selection is read now, not when the panel opened, so the choice goes to what is selected
    // at the end.
    validateAndSetIfCanDataArrays(m_arrContr->selectedObjects(), chosen);
}

void CCMainWindowController::barcodeOpenPanelDidEnd(int returnCode, const QVOpenFileDataOptions& chosen)
{
    // Fields and barcodes can share one path because validateAndSetIfCanDataArrays() tells them
    // apart wrapper by wrapper.
    fileFieldOpenPanelDidEnd(returnCode, chosen);
}

void CCMainWindowController::openListImagePathesSelect()
{
    // The panel starts with the options last accepted for an image list in this window.
    openDataFilePanel(_lastOpenFileDataOptions, [this](int code, const QVOpenFileDataOptions& chosen) {
        listImagePathesSelectOpenPanelDidEnd(code, chosen);
    });
}

// Makes the entries absolute against the list's own folder, not the working directory. For
// /data/cards/list.txt the entries "img/a.png", "" and "/pics/b.png" give "/data/cards/img/a.png"
// and "/pics/b.png": the blank entry takes no place in the result. Whether the pictures exist is
// not tested here.
QStringList CCMainWindowController::imagePathesFromList(const QStringList& entries,
                                                        const QString& listFile)
{
    const QDir base = QFileInfo(listFile).absoluteDir();
    QStringList paths;
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        paths << (entry.startsWith(QLatin1Char('/')) ? entry : base.filePath(entry));
    }
    return paths;
}

void CCMainWindowController::listImagePathesSelectOpenPanelDidEnd(int returnCode,
                                                                  const QVOpenFileDataOptions& chosen)
{
    if (returnCode != 1 || !m_arrContr)
        return;
    // Remembered before the file is read, so after a failed read the panel opens again with the
    // same choice.
    _lastOpenFileDataOptions = chosen;
    DataFileReport report;
    const std::optional<QStringList> entries = readDataFromFile(chosen, &report);
    // A file that can be read only with losses is refused just like an unreadable one, before the
    // selected objects are touched.
    if (!entries || report.losesData()) {
        presentError({QStringLiteral("read data file"), 1,
                      cc("Some errors occurred while reading the data from file"), report.message});
        return;
    }
    const QStringList paths = imagePathesFromList(*entries, chosen.file());
    m_arrContr->setValueForKeyPath(QVariant(paths),
                                   QStringLiteral("selectedObjects.imageMergedDataArray"));
}

// ---- Checking and setting --------------------------------------------------------------------

QString CCMainWindowController::barcodeErrorsMessage(const QString& typeName, const QVariantList& errors)
{
    QString message = cc("Please check the data in the file and try again.\n\n");
    // The marks are replaced by hand because QString::arg() knows only %1, %2 and so on, not the
    // printf style of these strings. Searching for each mark also lets a translation put them in
    // another order.
    message += cc("%1$@: First %2$i errors:")
                   .replace(QLatin1String("%1$@"), typeName)
                   .replace(QLatin1String("%2$i"), QString::number(kShownBarcodeErrors));
    const QString line = cc("\n Line No.:%2i, error: %@");
    for (qsizetype i = 0; i < errors.size() && i < kShownBarcodeErrors; ++i) {
        const QVariantMap error = errors[i].toMap();
        QString text = line;
        // The number is padded to two places, as %2i asks: 7 becomes " 7", 12 stays "12". It goes
        // in before the error text, so a "%2i" inside that text is not taken for the mark.
        text.replace(QLatin1String("%2i"),
                     QStringLiteral("%1").arg(error.value(QStringLiteral("strN")).toLongLong(), 2));
        text.replace(QLatin1String("%@"), error.value(QStringLiteral("error")).toString());
        message += text;
    }
    message += QStringLiteral("\n\n");
    return message;
}

// Returns false at the first refusal, with nothing changed, and true also when there was nothing
// to set. Given options go to each file field and file barcode among the wrappers; without them
// each wrapper's own file is read again. If the third of three wrappers names a missing file, the
// first two already wait in the list of changes, but the method returns before the set pass and
// they keep their old values.
bool CCMainWindowController::validateAndSetIfCanDataArrays(
    const QVariantList& wrappers, const std::optional<QVOpenFileDataOptions>& options)
{
    struct Change
    {
        QVariant wrapper;
        bool field;
        QVOpenFileDataOptions options;
        QStringList values;
    };
    // Holds the values already read, so the set pass reads no file again and sets exactly what was
    // checked.
    std::vector<Change> changes;

    // Check pass: nothing changes yet.
    for (const QVariant& wrapper : wrappers) {
        const bool field = isFileField(wrapper);
        const bool barcode = !field && flag(wrapper, QStringLiteral("isBarcodeFromFile"));
        if (!field && !barcode)
            continue;
        std::optional<QVOpenFileDataOptions> chosen = options;
        if (!chosen) {
            chosen = optionsOf(wrapper, field ? QStringLiteral("fileFieldOptions")
                                              : QStringLiteral("barcodeDataArrayOptions"));
            if (!chosen)
                continue;
        }
        if (chosen->file().isEmpty()) {
            // Such a barcode has values but no file to read them from, so the whole request is
            // refused. Another object without a file merely has nothing to update and is skipped.
            if (barcode && flag(wrapper, QStringLiteral("isBarcodeFromFileSavedInOldVersion")))
                return false;
            continue;
        }
        // A missing file, or a folder in its place, is refused without presentError(); only the
        // return value tells the caller.
        if (!QFileInfo(chosen->file()).isFile())
            return false;
        DataFileReport report;
        const std::optional<QStringList> values = readDataFromFile(*chosen, &report);
        if (!values || report.losesData()) {
            presentError({QStringLiteral("read data file"), 1,
                          cc("Some errors occurred while reading the data from file"), report.message});
            return false;
        }
        if (barcode) {
            const IDataArrayWrapper* w = dataArrayWrapper(wrapper);
            // One entry comes back for each error found, and an empty list lets the file through.
            // File fields skip this check because their values have no symbology to fit.
            const QVariantList errors = w ? w->validateBarcodeDataArray(*values).toList() : QVariantList();
            if (!errors.isEmpty()) {
                presentError({kBarcodeFileErrorDomain, 1,
                              cc("Some errors occurred while reading the data from file"),
                              barcodeErrorsMessage(barcodeTypeName(wrapper), errors)});
                return false;
            }
        }
        changes.push_back({wrapper, field, *chosen, *values});
    }

    // Set pass: the options chosen and the values, one undo step.
    platform::UndoManager* undo = undoManager();
    // The group is opened only when something will be set, so a request without changes leaves no
    // empty undo step. The test at the end must stay the same as this one, or the group would be
    // left unbalanced.
    if (undo && !changes.empty())
        undo->beginUndoGrouping();
    for (const Change& change : changes) {
        // Options are written only after a new choice; reading the linked files again leaves them
        // as they are.
        if (options) {
            KeyValueCoding::setValueForKey(change.wrapper, QVariant::fromValue(change.options),
                                           change.field ? QStringLiteral("fileFieldOptions")
                                                        : QStringLiteral("barcodeDataArrayOptions"));
        }
        KeyValueCoding::setValueForKey(change.wrapper, QVariant(change.values),
                                       change.field ? QStringLiteral("fileFieldDataArray")
                                                    : QStringLiteral("barcodeDataArray"));
    }
    if (undo && !changes.empty())
        undo->endUndoGrouping();
    return true;
}

// Collects the objects of each side, first outside the masters and then on them, the layer with
// background false before the other one. With two sides in both sets that makes eight layers. The
// pointers are not owned by the result, so use them at once and do not keep them across changes to
// the model.
std::vector<CQVComponent*> CCMainWindowController::linkedDataObjects() const
{
    std::vector<CQVComponent*> objects;
    const CQVCoreDoc* model = qvDocument();
    if (!model)
        return objects;
    for (const bool master : {false, true}) {
        const int count = model->getSidesCount(master);
        for (int side = 0; side < count; ++side) {
            for (const bool background : {false, true}) {
                const auto& layer = model->GetComponents(side, background, master, 0);
                objects.insert(objects.end(), layer.begin(), layer.end());
            }
        }
    }
    return objects;
}

void CCMainWindowController::setUpdateLinkedData()
{
    // Passing no options makes each object read its own file again. It is all or nothing for the
    // document: one bad file leaves the values of every object as they were.
    const bool updated = validateAndSetIfCanDataArrays(wrappersOfObjects(linkedDataObjects()), std::nullopt);
    if (updated) {
        presentAlert(cc("Update Complete."),
                     cc("All data from linked files have been updated successfully."), cc("Close"));
    } else {
        // For an unreadable file or bad barcode values this alert comes on top of the error
        // already given to presentError(); for a missing file it is the only message.
        presentAlert(cc("Unable to update linked data."),
                     cc("Some of the files linked to data fields are missing or contain invalid "
                        "data. Please checked the linked files and try again."),
                     cc("OK"));
    }
}

// ---- Photo libraries -------------------------------------------------------------------------

void CCMainWindowController::setPhotoImportSheetOpener(PhotoImportSheetOpener opener)
{
    photoImportSheetOpener() = std::move(opener);
}

// Lets a caller ask beforehand, since both methods that open the photo sheet do nothing without an
// opener.
bool CCMainWindowController::hasPhotoImportSheetOpener()
{
    return bool(photoImportSheetOpener());
}

void CCMainWindowController::openImageNamesSelect(const QString& library)
{
    if (!photoImportSheetOpener())
        return;
    // The opener may call back after the window has closed, so the closure tests a guarded pointer
    // instead of using this.
    QPointer<CCMainWindowController> self(this);
    photoImportSheetOpener()(*this, library, [self, library](int code, const QVariantList& images) {
        if (self)
            self->imageNamesSelectDidEnd(library, code, images);
    });
}

void CCMainWindowController::openImagePathesSelect(const QString& library)
{
    if (!photoImportSheetOpener())
        return;
    QPointer<CCMainWindowController> self(this);
    photoImportSheetOpener()(*this, library, [self](int code, const QVariantList& images) {
        if (self)
            self->imagePathesSelectDidEnd(code, images);
    });
}

void CCMainWindowController::imageNamesSelectDidEnd(const QString& library, int returnCode,
                                                    const QVariantList& images)
{
    // Any code but 0 counts as acceptance here, while the data file panels accept only 1.
    if (returnCode == 0 || !m_arrContr)
        return;
    // The comparison is exact and case-sensitive; a name other than these two falls through to the
    // Photos key.
    const QString key = library == QLatin1String("iPhoto")     ? QStringLiteral("iPhotoTitleDataArray")
                        : library == QLatin1String("aperture") ? QStringLiteral("apertureTitleDataArray")
                                                               : QStringLiteral("photosTitleDataArray");
    QStringList titles;
    // An image without a title still adds an empty string, so the titles keep one entry per image:
    // "A", none, "C" gives three entries.
    for (const QVariant& record : images)
        titles << record.toMap().value(QStringLiteral("Title")).toString();
    m_arrContr->setValueForKeyPath(QVariant(titles), QStringLiteral("selectedObjects.") + key);
    // The inspector shows the new titles at once.
    platform::NotificationCenter::defaultCenter().post(kQVSelectionOfObjectsChanged, notificationObject());
}

void CCMainWindowController::imagePathesSelectDidEnd(int returnCode, const QVariantList& images)
{
    if (returnCode == 0 || !m_arrContr)
        return;
    QStringList paths;
    // These paths are taken as they come, without imagePathesFromList(), and end up under the same
    // key as those read from a list file.
    for (const QVariant& record : images)
        paths << record.toMap().value(QStringLiteral("Image Path")).toString();
    m_arrContr->setValueForKeyPath(QVariant(paths), QStringLiteral("selectedObjects.imageMergedDataArray"));
}
