#pragma once

// The window of a card document of the product: the document window
// (CCMainWindowController) with what cards need on top — the side shown at
// opening (a card with only a back design opens on its back), the progress
// sheet, the change-layout sheet, printing for a list of people, the order
// at an online print shop with its card-size check, the barcode sheet after
// a barcode is inserted, the merged picture of the merge person, and the
// change of the merge person with undo.
//
// Registered in the window controller registry as "CMainWindowController"
// (in place of the plain document window), so every product document gets
// one. Its sheets are made on first use and kept for the window's life;
// they run window-modal on the window.
//
// Main thread only.

#include "document/IMergePersonStore.h"
#include "layouts/ui/CPrintshopDlgController.h"
#include "mainwindow/ui/CCMainWindowController.h"

#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>

class CBarcodeProperties;
class CDefinedLayoutController;
class CDocument;
class CProgressDlgController;

class CMainWindowController : public CCMainWindowController
{
    Q_OBJECT

public:
    explicit CMainWindowController(CCDocument& document, QWidget* parent = nullptr);
    ~CMainWindowController() override;

    // Registers this class as "CMainWindowController".
    static void registerWindowController();

    CDocument* productDocument() const;

    // ---- Card size --------------------------------------------------------------------
    // The size class of a card for the print shops: "US" for 252 × 144
    // points, "EU" for 240.94 × 153.07 (85 × 54 mm, compared in hundredths
    // of a point), else "custom"; either orientation.
    static QString cardTypeForSize(double width, double height);
    QString cardType() const;

    // ---- Print side -------------------------------------------------------------------
    // The side to print from the current one: the only side with a design
    // when one of front and back is empty.
    static int printSideForContent(int currentSide, bool frontEmpty, bool backEmpty);
    // The side the print sheet opens with: that, unless both sides are
    // designed and "QVRecentPrintSide" holds a two-sided choice (-1, 2); a
    // one-sided answer is stored back there when the key is present.
    int printSideForPrinting() const;

    // ---- Sheets -----------------------------------------------------------------------
    CProgressDlgController* progressController();
    // Shows the progress sheet busy, unless the window already has a sheet.
    CProgressDlgController* showProgress();
    void hideProgress();

    QVariant openChangeLayoutDialog() const override { return QVariant(); }
    void setOpenChangeLayoutDialog() override;
    CDefinedLayoutController* layoutSheetController() const { return _layoutSheetController; }

    // The sheet choosing the people to print for, which the contacts
    // interface opens (it calls printWithPersonList when it ends).
    using PeopleSheetOpener = std::function<void(CMainWindowController& window)>;
    static void setPrintForSeveralPeopleOpener(PeopleSheetOpener opener);
    void printForSeveralPeople();
    // The print sheet for the persons (MergePersonPtr values; none: the
    // document's own person) and address type (0 main, 1 work, 2 home, 3
    // other), on the side printSideForPrinting() answers.
    Q_INVOKABLE void printWithPersonList(const QVariantList& persons, int addressType);
    using PrintSheetOpener = std::function<void(CMainWindowController& window,
                                                const std::vector<MergePersonPtr>& persons,
                                                int addressType, int printSide)>;
    static void setPrintSheetOpener(PrintSheetOpener opener);

    // ---- Online order -----------------------------------------------------------------
    // Fetches the print-shop list once, lets the user confirm (one shop, an
    // alert) or choose (several, the shop chooser), checks the card's size
    // and orders through the document.
    void onlinePrintDocument();
    // The end of the confirmation (1 continue) with the shop chosen.
    void onlinePrintingSheetDidEnd(int returnCode, const QVariantList& shops, int chosenShop);
    // 1 ("Card Properties") opens the layout sheet.
    void cardSizeAlertSheetDidEnd(int returnCode);
    // Where the list of shops comes from: the application's https address
    // unless set (tests point it at their own server).
    static QUrl printshopListURL();
    static void setPrintshopListURL(const QUrl& url);
    // The alert and the shop chooser of the order now shown, for tests.
    QMessageBox* orderAlert() const { return m_orderAlert; }
    CPrintshopDlgController* printshopSheet() const { return m_printshopSheet; }
    bool isOrdering() const { return m_ordering; }

    // ---- Barcodes, merged picture, field type, merge person ---------------------------
    void openBarcodeProperties() override;
    CBarcodeProperties* barcodePropertiesView() const { return _barcodePropertiesView; }
    void insertBarcodeAndEdit(int barcodeType);
    // A picture of the merge person's photo (or the blank placeholder)
    // centred on the side, following the merge person card by card.
    void insertMergedImage();
    void changeCategory(int category) override;
    void changePersonAction(QObject* sender);
    // A merge person, or vCard data dropped on the canvas.
    void changePerson(const QVariant& person) override;
    void changePerson(MergePersonPtr person);

    // ---- Toolbar and commands ---------------------------------------------------------
    QStringList toolbarAllowedItemIdentifiers(platform::ToolbarModel* toolbar) override;
    platform::ToolbarItem* itemForItemIdentifier(platform::ToolbarModel* toolbar,
                                                 const QString& identifier,
                                                 bool willBeInsertedIntoToolbar) override;
    bool respondsToCommand(const QByteArray& command) const override;
    bool validateCommand(const QByteArray& command, QAction* item) override;
    void performCommand(const QByteArray& command, QObject* sender) override;

    void setqvView(std::unique_ptr<CQVCoreView> view) override;

private:
    class BarcodeSheetDocument;
    class OrderProgress;
    void addProductCommands();
    void windowDidLoadProduct();
    bool sideIsEmpty(int side) const;
    void showOrderAlert(const QString& title, const QString& text, const QString& confirm,
                        std::function<void(int)> end);

    platform::CommandTable m_productCommands;
    CProgressDlgController* _progressController = nullptr;
    CBarcodeProperties* _barcodePropertiesView = nullptr;
    std::unique_ptr<BarcodeSheetDocument> m_barcodeSheetDocument;
    CDefinedLayoutController* _layoutSheetController = nullptr;
    std::unique_ptr<OrderProgress> m_orderProgress;
    QPointer<QMessageBox> m_orderAlert;
    QPointer<CPrintshopDlgController> m_printshopSheet;
    bool m_ordering = false;
    bool m_productLoaded = false;
};
