#include "app/ui/PlenwickApplication.h"

#include "document/CCDocument.h"
#include "document/CDocument.h"
#include "environment/AppFoundationEnvironment.h"
#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "environment/ui/ImageSearchNotice.h"
#include "app/ui/CCDocumentController.h"
#include "app/ui/CatalogWindowHooks.h"
#include "app/ui/CCWellcomeWindowController.h"
#include "app/ui/CPreferencesController.h"
#include "app/ui/PageObjectHost.h"
#include "barcodes/CQVBarCode.h"
#include "canvas/CardSurface.h"
#include "catalogs/ui/CCCatalogClipartController.h"
#include "catalogs/ui/CCCatalogPictureController.h"
#include "catalogs/ui/CCPhotoImportSheet.h"
#include "contacts/CAddressFormat.h"
#include "contacts/PersonExtensions.h"
#include "contacts/merge/ContactsMergePersonStore.h"
#include "contacts/ui/CCSmartFieldEditor.h"
#include "contacts/ui/CCatalogContactsView.h"
#include "layouts/FoldLines.h"
#include "layouts/ui/CAssistantController.h"
#include "layouts/ui/CDocumentLayout.h"
#include "barcodes/ui/CBarcodeProperties.h"
#include "layouts/ui/CCPDFExportProgressController.h"
#include "inspector/ComponentClass.h"
#include "platform/kvc/ArrayController.h"
#include "drawing/CDDArchiveTextCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "inspector/AComponent.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentWrapperHooks.h"
#include "inspector/ui/AInspectorController.h"
#include "inspector/ui/InspectorImages.h"
#include "model/CQVComponentFactory.h"
#include "foundation/ICoreImageFilter.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/CMainWindowController.h"
#include "contacts/AddressBook.h"
#include "contacts/ui/CPrintMultDlgController.h"
#include "contacts/ui/OpenFilesDataAccessoryViewController.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVTextExt.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/Sheet.h"
#include "text/CDDTextArchiveCoder.h"
#include "text/ui/CCFieldEditor.h"
#include "text/ui/CCTextView.h"

#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPageSize>
#include <QPrinterInfo>
#include <QThread>
#include <cstdlib>
#include <exception>

PlenwickApplication::PlenwickApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PlenwickApplication::crashWhenException()
{
    const QVariant user =
        platform::UserDefaults::standardUserDefaults().objectForKey(QStringLiteral("QVCrashWhenException"));
    if (user.isValid())
        return platform::kvc::KeyValueCoding::boolValue(user);
    const QVariant info = ApplicationBundle::objectForInfoKey(QStringLiteral("QVCrashWhenException"));
    return info.isValid() && platform::kvc::KeyValueCoding::boolValue(info);
}

namespace {

PlenwickApplication::ExceptionHandler& exceptionHandler()
{
    static PlenwickApplication::ExceptionHandler handler;
    return handler;
}

} // namespace

void PlenwickApplication::setExceptionHandler(ExceptionHandler handler)
{
    exceptionHandler() = std::move(handler);
}

bool PlenwickApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        qCritical("Exception while handling an event: %s", exception.what());
    } catch (...) {
        qCritical("Unknown exception while handling an event");
    }
    if (crashWhenException())
        std::abort();
    if (exceptionHandler()) {
        try {
            exceptionHandler()(receiver);
        } catch (...) {
            qCritical("Exception in the exception handler");
        }
    }
    return false;
}

void installApplicationServices(CCDocumentController& documentController)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;

    AppFoundationEnvironment::install();
    platform::StringTable::setFolder(ApplicationBundle::resourcesPath() + QStringLiteral("/strings"));
    ImageSearchNotice::install();
    CDDTextArchiveCoder::install();
    CDDPictureArchiveCoder::install();
    registerPageObjectKinds();
    // What page objects ask of the window of their document.
    PageObjectHost::install();
    registerBarcodeKind();
    CCTextView::registerAsTextBlockEditor();
    CCFieldEditor::sharedEditor();
    // Card documents get the product window.
    CMainWindowController::registerWindowController();
    // Data files are chosen in the open panel with the data-file options.
    CCMainWindowController::setDataFilePanelMaker(
        [](const QVOpenFileDataOptions& options, QWidget* parent) {
            OpenFileDataPanel* panel = newOpenPanelWithOptions(options, parent);
            QPointer<OpenFileDataPanel> guard(panel);
            return CCMainWindowController::DataFilePanel{
                panel, [guard] { return guard ? guard->delegate()->options() : QVOpenFileDataOptions(); }};
        });
    // Photo titles and photos for per-card merge come from the photo
    // libraries' import sheets: one sheet per library and window, kept.
    CCMainWindowController::setPhotoImportSheetOpener(
        [](CCMainWindowController& window, const QString& library,
           CCMainWindowController::PhotoImportEnd end) {
            CCPhotoImportSheet* sheet = nullptr;
            for (auto* child : window.findChildren<CCPhotoImportSheet*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child->property("plenwickLibrary").toString() == library)
                    sheet = child;
            }
            if (!sheet) {
                if (library == QLatin1String("iPhoto"))
                    sheet = new CCiPhotoImportDialog(&window);
                else if (library == QLatin1String("aperture"))
                    sheet = new CCApertureImportDialog(&window);
                else
                    sheet = new CCPhotosImportDialog(&window);
                sheet->setProperty("plenwickLibrary", library);
            }
            QPointer<CCPhotoImportSheet> guard(sheet);
            sheet->beginSheetModalForWindow(&window, [guard, end](int code) {
                end(code, code != 0 && guard ? guard->getImagesDictionary() : QVariantList());
            });
        });
    // "Print for Several People": one sheet per window, kept for its life.
    CMainWindowController::setPrintForSeveralPeopleOpener([](CMainWindowController& window) {
        auto* sheet = window.findChild<contacts::CPrintMultDlgController*>(
            QString(), Qt::FindDirectChildrenOnly);
        if (!sheet) {
            sheet = new contacts::CPrintMultDlgController(&contacts::sharedContacts(), &window);
            QPointer<CMainWindowController> target(&window);
            sheet->setPrintTarget([target]() -> QObject* { return target.data(); });
        }
        sheet->showDialog(&window);
    });
    // The windows' date, time and page-number fields are edited in the
    // smart-field editor.
    CCSmartFieldEditor::install();
    // The side panel's clip-art catalog (pictures and smart shapes).
    CCCatalogClipartController::registerCatalog();
    // The side panel's picture catalog: Photos, iPhoto, Aperture and folders.
    CCCatalogPictureController::registerCatalog();
    // The collage window, the internet keyword sheet and the map sheet.
    installCatalogWindowHooks();
    // A PDF export shows its pages in a progress window and can be cancelled.
    CCPDFExportProgressController::install();
    // Fold lines turn with their page by the layouts' own rule.
    cardsurface::setRotateFoldLinesHook(
        [](documentType type, const cardsurface::FoldLines& lines) {
            return rotateFoldLines(type, lines);
        });
    // The person a design is merged with comes from the user's contacts.
    contacts::registerOurTypes();
    static contacts::ContactsMergePersonStore personStore;
    CDocument::setMergePersonStore(&personStore);
    // The side panel's contacts catalog: the user's vCard contacts.
    contacts::registerContactsCatalog();
    // Address fields take their country's layout from the address format.
    CQVAddressText::setCountryCodeHook(&CAddressFormat::countryCode);
    // Page objects are edited through their wrappers: one per object, kept
    // while its document is open.
    ComponentWrapperHooks::install();
    // The product's wrappers: field types, named labels, preferred address,
    // the merge person's data in 2D barcodes.
    AComponent::install();
    CComponent::setDocumentLister([&documentController] {
        std::vector<CCDocument*> open;
        for (const auto& document : documentController.documents())
            open.push_back(document.get());
        return open;
    });
    // The wrappers redraw, refresh and send their commands through the
    // window that shows their document.
    CComponent::setWindowLocator([](const CCDocument* document) -> IComponentWindow* {
        return document ? dynamic_cast<CCMainWindowController*>(document->windowController())
                        : nullptr;
    });
    // The link tool links frames through the wrappers' undoable container
    // operations: undo unlinks.
    CCMainWindowController::setTextFrameLinker(
        [](CQVComponent* frame, CQVComponent* source, int index) {
            auto* newFrame = dynamic_cast<CQVTextExt*>(frame);
            auto* chain = dynamic_cast<CQVTextExt*>(source);
            CComponent* wrapper = newFrame ? CComponent::componentWithQVComponent(frame) : nullptr;
            if (!wrapper || !chain || !chain->textStorage() || newFrame == chain)
                return false;
            wrapper->insertTextContainer(newFrame->textBlock().textContainer(),
                                         chain->textStorage(), index);
            return newFrame->textStorage() == chain->textStorage();
        });
    // The barcode sheet offers the symbologies the wrappers know.
    CBarcodeProperties::setBarcodeTypesProvider([] {
        static platform::kvc::ArrayController types(CComponent::compClass().barcodeTypes());
        return &types;
    });
    // "Generate Random": the image-effects plug-in's generator dialog.
    CCMainWindowController::setImageGenerator([](CCMainWindowController& window) {
        ICoreImageFilter* generator = CCEnvironment::sharedCIFInstance();
        if (!generator) {
            // Without the plug-in the item would do nothing at all: say why.
            auto* alert = new QMessageBox(
                QMessageBox::Information, QCoreApplication::translate("Plenwick", "Generate Random"),
                QCoreApplication::translate(
                    "Plenwick", "Random images are made by the image-effects plug-in, which is "
                                "not installed."),
                QMessageBox::Ok, &window);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            platform::Sheet::open(&window, alert);
            return platform::Image();
        }
        if (!generator->GLIFShowDialog(QImage(), QRectF(0, 0, 400, 400)))
            return platform::Image();
        const QImage output = generator->CIFOutputImage();
        return output.isNull() ? platform::Image() : platform::Image::fromBitmap(output);
    });
    CCMainWindowController::setWrapperLookup([](const std::vector<CQVComponent*>& objects) {
        QVariantList wrappers;
        for (CComponent* wrapper : cComponentsFromQVComps(objects))
            wrappers << platform::kvc::KeyValueCoding::fromObject(wrapper);
        return wrappers;
    });
    // The Properties panel: the product's panel, shown by the window's
    // toolbar button, its settings stored at quit.
    AInspectorController::install();
    // The mask catalog and the picture wells of the Properties panel.
    InspectorMaskWellEnvironment::install();
    InspectorController::install();
    CCMainWindowController::setInspectorToggle([] { InspectorController::shared()->toggleVisible(); });
    CCDocumentController::addQuitHook([] { InspectorController::shared()->saveDefaults(); });
    PlenwickApplication::setExceptionHandler([&documentController](QObject* receiver) {
        documentController.suspendAutosaveAfterException(receiver);
    });
    platform::kvc::ApplicationContext::shared()->setDelegate(&documentController);
    platform::ActionRouter::shared()->setApplicationResponder(&documentController);

    // Designs take their sheet layout, and print on its paper.
    CDocument::setLayoutService(&CDocumentLayoutService::shared());
    CCDocumentController::setPrintInfoSetup(
        [](CDocument& document) { CDocumentLayout::setupPrintInfo(document); });
    CCDocument::installAutosavingDelayHandler();
    CCEnvironment::setValidateDocumentsViewHandler(
        [&documentController] { documentController.validateDocumentsView(); });
    // The Preferences window and the welcome window.
    CPreferencesController::setDocumentsHooks(
        {[&documentController] { documentController.resetDocumentsPrintInfo(); },
         [&documentController] { documentController.validateDocumentsView(); }});
    CCDocumentController::setWelcomeWindowLauncher(
        [] { CCWellcomeWindowController::sharedWellcomeWindow()->showWindow(); });
    // The new-document assistant: new designs from the shipped templates.
    CAssistantController::setHost(
        {[&documentController](std::unique_ptr<CDocument> document) {
             documentController.addDocument(std::move(document));
         },
         [&documentController] { return int(documentController.documents().size()); },
         [&documentController] { return documentController.recentDocuments(); },
         [&documentController](const QString& path, QString* error) {
             return documentController.openDocumentWithContentsOfPath(path, error) != nullptr;
         },
         [&documentController] { documentController.openDocument(); },
         [&documentController](const QString& title, const QString& text) {
             documentController.presentError(title, text);
         }});
    CCDocumentController::setAssistantLauncher([](const QVariantMap& parameters) {
        CAssistantController::sharedWizard()->showDialog(
            parameters.value(QStringLiteral("catName")).toString());
    });
    // The paper of the front document's print settings; before a document
    // has them (and off the main thread) the default printer's paper, and
    // without a printer the locale's paper.
    CAEnvironment::setPrintInfoPaperSizeProvider([&documentController]() -> QSizeF {
        if (QThread::currentThread() == documentController.thread()) {
            if (const CDocument* front = documentController.frontDocument()) {
                if (const PrintSettings* settings = CDocumentLayout::existingPrintInfo(*front))
                    return settings->paperSize();
            }
        }
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        const QPageSize size = printer.isNull() ? QPageSize() : printer.defaultPageSize();
        if (size.isValid())
            return size.size(QPageSize::Point);
        const QPageSize::PageSizeId id =
            QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                               : QPageSize::A4;
        return QPageSize(id).size(QPageSize::Point);
    });

#ifndef NDEBUG
    // Every registration the layers rely on is in place.
    Q_ASSERT(CDDArchiveTextCoder::installed());
    Q_ASSERT(CDDArchivePictureCoder::installed());
    Q_ASSERT(CQVComponentFactory::hasMaker(CQVComponentFactory::classPicture));
    Q_ASSERT(CQVComponentFactory::hasMaker(CQVComponentFactory::classTextExt));
    Q_ASSERT(CQVComponentFactory::hasMaker(CQVComponentFactory::classBarCode));
    Q_ASSERT(platform::kvc::ApplicationContext::shared()->delegate() == &documentController);
    Q_ASSERT(CCMainWindowController::hasSmartFieldEditorOpener());
#endif
}
