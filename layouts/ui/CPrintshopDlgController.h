#pragma once

// The print-shop chooser: a window-modal sheet that lists the shops of the
// downloaded list by their "Description", with a message above them. OK
// ends it with 1 and Cancel (or Escape) with -1; the caller then reads
// choosenPrintshop() and takes that entry of its list.
//
//     auto* chooser = new CPrintshopDlgController(window);
//     chooser->init(shops, message);
//     platform::Sheet::open(window, chooser->window(), [=](int code) {
//         if (code == CPrintshopDlgController::kOK) { ... shops[chooser->choosenPrintshop()] ... }
//         chooser->deleteLater();
//     });

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QDialog;
class QLabel;
class QPushButton;
class QTableView;
class CPrintshopUpload;
class CProgressDlgController;

class CPrintshopDlgController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kOK = 1;
    static constexpr int kCancel = -1;

    explicit CPrintshopDlgController(QObject* parent = nullptr);
    ~CPrintshopDlgController() override;

    // Keeps the shop list (an array of shop dictionaries), shows the
    // message and selects the first shop.
    void init(const QVariantList& printshops, const QString& message);

    // The sheet, made on first use; window-modal, named "printshop".
    QDialog* window();

    // The selected row; -1 when there is none.
    int choosenPrintshop() const;

    void okButton();
    void cancelButton();

    // The table's data: one row per shop, its "Description".
    int numberOfRowsInTableView() const { return int(_dict.size()); }
    QString tableViewObjectValue(int row) const;

    // The controls (the window is made first).
    QTableView* printshopList();
    QLabel* message();
    QPushButton* okButtonWidget();
    QPushButton* cancelButtonWidget();

private:
    void awakeFromNib();

    QPointer<QDialog> m_window;
    QTableView* _printshopList = nullptr;
    QLabel* _message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QVariantList _dict;
};

// Shows an upload in a progress sheet: the bar follows the bytes sent (from
// the transfer's worker, queued to the sheet's thread) and the sheet's
// Cancel aborts the transfer at its next progress call. The sheet's Cancel
// handler is the upload's until the upload finishes.
void showUploadProgress(CPrintshopUpload* upload, CProgressDlgController* progress);

// Opens the online-printing page (the information key "QVOnlinePrintingURL",
// which must be https) with the parameters after "?"; everything in them but
// unreserved characters, "=" and "&" is percent-encoded. False when nothing
// was opened.
bool gotoPrintShopWithParams(const QString& params);
