/*
 * Lets the user pick a print shop from a list, ties an upload to a progress sheet, and opens the
 * online-printing page. For the list, init stores the shops in _dict, and the table model reads
 * its rows from there through the controller. The selected row is the choice: it enables OK, and
 * choosenPrintshop still returns it after the sheet has ended. The two free functions at the end
 * share no state with the sheet.
 */
#include "layouts/ui/CPrintshopDlgController.h"

#include "environment/ApplicationBundle.h"
#include "layouts/PrintshopUpload.h"
#include "layouts/ui/CProgressDlgController.h"
#include "platform/strings/StringTable.h"

#include <QAbstractTableModel>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

// Escape and the window's close button cancel, as the Cancel button does.
class PrintshopDialog : public QDialog
{
public:
    void reject() override { done(CPrintshopDlgController::kCancel); }
};

// Keeps no rows itself, so _dict must be replaced before reload is called. The raw owner pointer
// holds because the model is the owner's child.
class PrintshopModel : public QAbstractTableModel
{
public:
    explicit PrintshopModel(CPrintshopDlgController* owner)
        : QAbstractTableModel(owner), m_owner(owner)
    {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_owner->numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_owner->tableViewObjectValue(index.row());
    }
    void reload()
    {
        // A reset clears the view's selection without a selectionChanged signal, which is why init
        // selects a row and sets the OK button itself afterwards.
        beginResetModel();
        endResetModel();
    }

private:
    CPrintshopDlgController* m_owner;
};

} // namespace

CPrintshopDlgController::CPrintshopDlgController(QObject* parent) : QObject(parent) {}

CPrintshopDlgController::~CPrintshopDlgController()
{
    // The dialog has no parent. It goes here, while the model and _dict that its table reads still
    // exist.
    delete m_window.data();
}

QDialog* CPrintshopDlgController::window()
{
    if (!m_window)
        awakeFromNib();
    return m_window;
}

void CPrintshopDlgController::awakeFromNib()
{
    auto* dialog = new PrintshopDialog;
    dialog->setObjectName(QStringLiteral("printshop"));
    dialog->setWindowTitle(pw("Online Printing"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumSize(380, 260);

    auto* layout = new QVBoxLayout(dialog);
    _message = new QLabel(dialog);
    _message->setWordWrap(true);
    _message->setObjectName(QStringLiteral("message"));

    _printshopList = new QTableView(dialog);
    _printshopList->setObjectName(QStringLiteral("printshopList"));
    _printshopList->setModel(new PrintshopModel(this));
    _printshopList->setSelectionBehavior(QAbstractItemView::SelectRows);
    _printshopList->setSelectionMode(QAbstractItemView::SingleSelection);
    _printshopList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _printshopList->setShowGrid(false);
    _printshopList->setAlternatingRowColors(true);
    _printshopList->setWordWrap(false);
    _printshopList->horizontalHeader()->hide();
    _printshopList->horizontalHeader()->setStretchLastSection(true);
    _printshopList->verticalHeader()->hide();
    _printshopList->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(dialog);
    m_cancel = buttons->addButton(pw("Cancel"), QDialogButtonBox::RejectRole);
    m_ok = buttons->addButton(pw("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CPrintshopDlgController::okButton);
    connect(m_cancel, &QPushButton::clicked, this, &CPrintshopDlgController::cancelButton);
    // Choosing a shop by double-click orders there at once.
    connect(_printshopList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    okButton();
            });
    // setModel gives the view a new selection model, so this connection has to follow it.
    connect(_printshopList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_ok->setEnabled(choosenPrintshop() >= 0); });

    layout->addWidget(_message);
    layout->addWidget(_printshopList, 1);
    layout->addWidget(buttons);
    m_window = dialog;
    m_ok->setEnabled(false);
}

// Can be called again with another list. The first shop is preselected; with an empty list no row
// is selected and OK is disabled.
void CPrintshopDlgController::init(const QVariantList& printshops, const QString& message)
{
    window();
    _dict = printshops;
    static_cast<PrintshopModel*>(_printshopList->model())->reload();
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
    if (!_dict.isEmpty())
        _printshopList->selectRow(0);
    m_ok->setEnabled(choosenPrintshop() >= 0);
    _printshopList->setFocus();
}

// The row equals the index in the list given to init, as the model does not sort or filter: the
// second shop gives 1. Without a window or a selection the result is -1.
int CPrintshopDlgController::choosenPrintshop() const
{
    if (!_printshopList)
        return -1;
    const QModelIndexList rows = _printshopList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// An entry that is not a map or has no Description gives an empty text but keeps its row, so the
// indexes still match.
QString CPrintshopDlgController::tableViewObjectValue(int row) const
{
    if (row < 0 || row >= _dict.size())
        return QString();
    return _dict.at(row).toMap().value(QStringLiteral("Description")).toString();
}

// Serves the button and the double-click, whose first press has already selected the row. Without
// a selection the sheet stays open.
void CPrintshopDlgController::okButton()
{
    if (m_window && choosenPrintshop() >= 0)
        m_window->done(kOK);
}

void CPrintshopDlgController::cancelButton()
{
    if (m_window)
        m_window->done(kCancel);
}

QTableView* CPrintshopDlgController::printshopList()
{
    window();
    return _printshopList;
}

QLabel* CPrintshopDlgController::message()
{
    window();
    return _message;
}

QPushButton* CPrintshopDlgController::okButtonWidget()
{
    window();
    return m_ok;
}

QPushButton* CPrintshopDlgController::cancelButtonWidget()
{
    window();
    return m_cancel;
}

// --- The upload's progress ---------------------------------------------------------------

void showUploadProgress(CPrintshopUpload* upload, CProgressDlgController* progress)
{
    if (!upload || !progress)
        return;
    // Either object may be gone before the other, so the callbacks test guarded pointers.
    const QPointer<CPrintshopUpload> job(upload);
    const QPointer<CProgressDlgController> sheet(progress);
    QObject::connect(upload, &CPrintshopUpload::progressed, progress,
                     [sheet](double sent, double total) {
                         if (!sheet)
                             return;
                         // Without a known total the bar's mode and maximum stay as they are. The
                         // maximum goes before the value: 300 of 1200 sets 1200, then 300.
                         if (total > 0) {
                             sheet->setIndeterminate(false);
                             sheet->setMaxValue(total);
                         }
                         sheet->setDoubleValue(sent);
                     });
    progress->setCancelHandler([job] {
        if (job)
            job->cancel();
    });
    // A finished upload has nothing left to cancel, so the sheet lets go of the handler.
    QObject::connect(upload, &CPrintshopUpload::finished, progress, [sheet] {
        if (sheet)
            sheet->setCancelHandler({});
    });
}

// --- The online-printing page ------------------------------------------------------------

bool gotoPrintShopWithParams(const QString& params)
{
    const QString base = ApplicationBundle::stringForInfoKey(QStringLiteral("QVOnlinePrintingURL"));
    if (!isHttpsAddress(QUrl(base, QUrl::StrictMode))) {
        qWarning().noquote() << "The online-printing page has no https address:" << base;
        return false;
    }
    // The signs = and & stay, to separate the pairs: "id=7&name=A B" becomes "id=7&name=A%20B". A
    // percent sign is encoded too, so params must come in unencoded.
    const QByteArray query = QUrl::toPercentEncoding(params, "=&");
    const QUrl url(base + u'?' + QString::fromLatin1(query), QUrl::StrictMode);
    // The joined address is parsed strictly and checked again; the warning names the base and
    // leaves the parameters out of the log.
    if (!isHttpsAddress(url)) {
        qWarning().noquote() << "The online-printing address cannot be made:" << base;
        return false;
    }
    return QDesktopServices::openUrl(url);
}
