/*
 * Runs a two-page assistant that turns a chosen template, and optionally a chosen layout, into a
 * new untitled document. Page 0 picks the design and page 1 the layout; the two main buttons
 * change their meaning with the page, and finish can be reached from both. The result is passed to
 * the application through the callbacks in the shared Host, which also serve recent files and the
 * open panel. Ways out that succeed hide the window and call saveParameters, while a failed
 * opening brings the window back. One shared instance is reused until the application quits.
 */
#include "layouts/ui/CAssistantController.h"
#include "layouts/ui/StoredNumber.h"

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/BindingGlue.h"
#include "layouts/ui/CAssistantDesingController.h"
#include "layouts/ui/CDefinedLayoutController.h"
#include "layouts/ui/CDocumentLayout.h"
#include "layouts/ui/CTemplateView.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "model/QVGeometry.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kUpdateNextButton = QStringLiteral("UpdateNextButton");
const QString kDialogPosition = QStringLiteral("QVAssistantDialogPosition");
const QString kRecentCategory = QStringLiteral("QVRecentDesignCategory");
const QString kFirstCategory = QStringLiteral("Horizontal");
// Sizes beyond any screen are no size the window was left with.
constexpr qint64 kMaxWindowSide = 20000;

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromUtf8(key));
}

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// Holds the callbacks for all instances. Any of them may be empty, so each caller tests a callback
// before using it.
CAssistantController::Host& hostStore()
{
    static CAssistantController::Host host;
    return host;
}

std::unique_ptr<CAssistantController>& wizard()
{
    static std::unique_ptr<CAssistantController> shared;
    return shared;
}

} // namespace

void CAssistantController::setHost(Host host)
{
    hostStore() = std::move(host);
}

const CAssistantController::Host& CAssistantController::host()
{
    return hostStore();
}

CAssistantController* CAssistantController::sharedWizard()
{
    if (!wizard()) {
        wizard() = std::make_unique<CAssistantController>();
        // A window must go while the application's windowing still runs.
        static bool connected = false;
        if (QCoreApplication* app = QCoreApplication::instance(); app && !connected) {
            connected = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                             &CAssistantController::destroySharedWizard);
        }
    }
    return wizard().get();
}

void CAssistantController::destroySharedWizard()
{
    wizard().reset();
}

CAssistantController::CAssistantController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("assistantWindow"));
    setModal(false);
    // The widgets must exist before the observer is added, since updateNextButton reads the pages
    // and sets the buttons. It must also come before the stored size is applied, because
    // buildWindow sets a default size that would overwrite it.
    buildWindow();
    m_nextButtonToken = platform::NotificationCenter::defaultCenter().addObserver(
        kUpdateNextButton, QVariant(), [this](const platform::Notification&) { updateNextButton(); });
    const QVariantMap size = defaults().dictionaryForKey(kDialogPosition);
    const std::optional<qint64> w = storedNumber(size.value(QStringLiteral("sizeX")));
    const std::optional<qint64> h = storedNumber(size.value(QStringLiteral("sizeY")));
    // Both sides have to be usable, or the default of 760 by 560 stays. A stored width of 900 with
    // a height of 0 is therefore ignored as a whole.
    if (w && h && *w > 0 && *h > 0 && *w < kMaxWindowSide && *h < kMaxWindowSide)
        resize(int(*w), int(*h));
}

CAssistantController::~CAssistantController()
{
    // The observer captured this, so it is dropped before the widgets it touches are destroyed.
    m_nextButtonToken.reset();
}

void CAssistantController::buildWindow()
{
    auto* top = new QVBoxLayout(this);
    m_tabView = new QStackedWidget;
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_designController = new CAssistantDesingController;
    // On page 0 buttonPrev means Finish, so a double click on a template creates the document at
    // once and skips the layout page.
    connect(m_designController, &CAssistantDesingController::templateDoubleClicked, this,
            [this] { buttonPrev(); });
    // The whole chooser is the layout page, so that its layout editor opens
    // in the page too.
    m_layoutController = new CDefinedLayoutController;
    // A dialog is a top-level window by default; with the plain widget flag it can sit inside the
    // stack.
    m_layoutController->setWindowFlags(Qt::Widget);
    m_layoutController->setSizeGripEnabled(false);
    // Lets eventFilter catch Escape before the chooser handles it as a dialog.
    m_layoutController->installEventFilter(this);
    // In the assistant the window's own buttons finish; the chooser's OK
    // and Cancel would only confuse.
    for (const char* name : {"btnOK", "btnCancel"}) {
        if (QPushButton* b = m_layoutController->button(QString::fromLatin1(name)))
            b->hide();
    }
    // The order fixes the page numbers: the design page is 0 and the layout page 1, and the rest
    // of the class compares currentPage with these values.
    m_tabView->addWidget(m_designController);
    m_tabView->addWidget(m_layoutController);
    top->addWidget(m_tabView, 1);

    auto* bottom = new QHBoxLayout;
    m_openRecentButton = new QToolButton;
    m_openRecentButton->setObjectName(QStringLiteral("openRecentButton"));
    m_openRecentButton->setPopupMode(QToolButton::InstantPopup);
    m_openRecentButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_recentDocumentMenu = new QMenu(m_openRecentButton);
    m_openRecentButton->setMenu(m_recentDocumentMenu);
    connect(m_recentDocumentMenu, &QMenu::triggered, this, [this](QAction* action) {
        // The open entry is known by its tag and carries no data, while a recent entry carries its
        // path as data and no tag.
        if (action->property("tag").toInt() == kOpenFileTag)
            open();
        else if (!action->data().toString().isEmpty())
            openRecentDocument(action->data().toString());
    });
    bottom->addWidget(m_openRecentButton);
    m_newBlankButton = new QPushButton;
    m_newBlankButton->setObjectName(QStringLiteral("newBlankButton"));
    // In a dialog a focused auto-default button takes over the Enter key. Turning this off here
    // and for the left button leaves Enter to the default button, m_nextButton.
    m_newBlankButton->setAutoDefault(false);
    connect(m_newBlankButton, &QPushButton::clicked, this, [this] { newBlank(); });
    bottom->addWidget(m_newBlankButton);
    bottom->addStretch(1);
    m_prevButton = new QPushButton;
    m_prevButton->setObjectName(QStringLiteral("prevButton"));
    m_prevButton->setAutoDefault(false);
    connect(m_prevButton, &QPushButton::clicked, this, [this] { buttonPrev(); });
    bottom->addWidget(m_prevButton);
    m_nextButton = new QPushButton;
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setDefault(true);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { buttonNext(); });
    bottom->addWidget(m_nextButton);
    top->addLayout(bottom);
    resize(760, 560);
}

int CAssistantController::currentPage() const
{
    return m_tabView->currentIndex();
}

// Resets the assistant to the design page and shows it without waiting for the user. The return
// value is therefore always -1 and says nothing about the outcome, which reaches the application
// later through the host.
int CAssistantController::showDialog(const QString& categoryID)
{
    m_newBlankButton->setText(pw("New Blank"));
    m_nextButton->setText(pw("Next"));
    // The left button finishes on the first page and goes back on the second, so its text has to
    // be set at each page change.
    m_prevButton->setText(pw("Finish"));
    setWindowTitle(pw("Assistant"));
    fillRecentDocumentPopUpMenu();
    m_designController->setFirst(false);
    m_tabView->setCurrentIndex(0);

    QString category = categoryID;
    // The category comes from the argument, then from the stored setting, and last from the
    // built-in first one. Only that last choice is written back; a category passed in is used
    // without being stored here.
    if (category.isEmpty())
        category = defaults().stringForKey(kRecentCategory);
    if (category.isEmpty()) {
        category = kFirstCategory;
        defaults().setObject(category, kRecentCategory);
        defaults().synchronize();
    }
    m_designController->selectCategoryWithName(category);
    m_designController->selectRecentDesing();
    // Comes after the selection, because on page 0 the buttons are enabled by whether a design is
    // selected.
    updateNextButton();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    return -1;
}

// Moves from the design to the layout page, or finishes when already there. The kind of the design
// decides both the chooser's card mode and the layout offered first: folded is tested first, then
// CD card, and anything else counts as a plain business card.
void CAssistantController::buttonNext()
{
    if (currentPage() == 1) {
        finish();
        return;
    }
    if (!m_designController->isDesignSelected())
        return;
    std::optional<CTemplateFormat> layout;
    if (m_designController->isFoldedDesignChosen()) {
        // The mode is set through a static call, so it has to be chosen before setupFromAssistant
        // fills the page.
        CDefinedLayoutController::setFoldedBusinessCards();
        layout = CDocumentLayout::defaultFoldedLayout(m_designController->isFoldedDesignVertical());
    } else if (m_designController->isBCDRDesignChosen()) {
        CDefinedLayoutController::setCDRBusinessCards();
        layout = CDocumentLayout::defaultCDCardLayout();
    } else {
        CDefinedLayoutController::setBusinessCards();
        layout = CDocumentLayout::defaultLayout();
    }
    // The pointer refers to a local value that lives until this method returns. Null is passed
    // when there is no default layout.
    m_layoutController->setupFromAssistant(layout ? &*layout : nullptr);
    // By the time of a double click the page is 1, so this call of buttonNext ends in finish.
    m_layoutController->setTablesDoubleClickAction([this] { buttonNext(); });
    m_tabView->setCurrentIndex(1);
    m_prevButton->setText(pw("Back"));
    m_nextButton->setText(pw("Finish"));
    // Posted after the page change, since updateNextButton decides by the current page. This
    // window's own observer answers it.
    platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
}

void CAssistantController::buttonPrev()
{
    if (currentPage() == 1) {
        m_prevButton->setText(pw("Finish"));
        m_nextButton->setText(pw("Next"));
        m_tabView->setCurrentIndex(0);
        platform::NotificationCenter::defaultCenter().post(kUpdateNextButton);
        return;
    }
    finish();
}

// Creates the document from the current choice and hands it over. Without a selected design, or
// without a selected layout on page 1, it returns with the window still open and nothing changed.
void CAssistantController::finish()
{
    if (!m_designController->isDesignSelected())
        return;
    if (currentPage() == 1) {
        if (!m_layoutController->getSelectedFormat())
            return;
        // The chosen layout becomes the recent one.
        m_layoutController->btnOK();
    }
    // Kept for the error message; createDocument asks the design page for the path itself.
    const QString path = m_designController->getCurrentDocPath();
    hide();
    QString error;
    std::unique_ptr<CDocument> document = createDocument(&error);
    if (!document) {
        // Nothing opened: the user is told why and can choose again.
        presentError(QStringLiteral("\u201c%1\u201d %2: %3")
                         .arg(QFileInfo(path).completeBaseName(), pw("could not be opened"), error));
        show();
        raise();
        activateWindow();
        return;
    }
    handOver(std::move(document));
    // Done last and only on success, because it clears the template matrix that the user needs for
    // another try.
    saveParameters();
}

void CAssistantController::handOver(std::unique_ptr<CDocument> document)
{
    // Ownership moves to the host. Without this callback the document is destroyed when the method
    // returns.
    if (hostStore().addDocument)
        hostStore().addDocument(std::move(document));
}

void CAssistantController::presentError(const QString& text)
{
    if (hostStore().presentError)
        hostStore().presentError(pw("Assistant"), text);
    else
        QMessageBox::warning(this, pw("Assistant"), text);
}

void CAssistantController::updateNextButton()
{
    if (currentPage() == 0) {
        const bool selected = m_designController->isDesignSelected();
        m_nextButton->setEnabled(selected);
        m_prevButton->setEnabled(selected);
    } else {
        // Only the right button depends on the layout; the left one, now Back, is not touched
        // here.
        m_nextButton->setEnabled(m_layoutController->getSelectedFormat().has_value());
    }
}

std::unique_ptr<CDocument> CAssistantController::createBlankDocument()
{
    return std::make_unique<CDocument>();
}

// Reads the chosen template into a new document and returns null on failure, with the reason in
// error if the caller passed one. A document that fails part way is freed on return, so the caller
// never sees a half-read one.
std::unique_ptr<CDocument> CAssistantController::createDocument(QString* error)
{
    const QString path = m_designController->getCurrentDocPath();
    if (path.isEmpty()) {
        if (error)
            *error = pw("No template is chosen.");
        return nullptr;
    }
    auto document = std::make_unique<CDocument>();
    QString reason;
    if (!document->readFromPath(path, CAEnvironment::productDocumentType(), &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    CQVDocument* model = document->qvDocument();
    if (!model) {
        if (error)
            *error = pw("The template holds no design.");
        return nullptr;
    }
    model->getDefBox().Init();
    model->getDefText().Init();
    // Untitled: saving asks for a place and never replaces the template.
    document->setFilePath(QString());

    // Finishing on page 0 keeps the template's own size and arrangement; a layout is applied only
    // when the user went on to page 1.
    if (currentPage() == 1) {
        if (const std::optional<CTemplateFormat> layout = m_layoutController->getSelectedFormat())
            applyLayout(*document, *layout);
    }
    // Runs after the layout is applied, so the print setup is made for the document's final state.
    CDocumentLayout::setupPrintInfo(*document);
    return document;
}

// Changes the document to the chosen layout and rescales its objects to match. Each side is
// measured first, since setLayout may alter the sizes and orientation that the scaling needs as
// its starting point.
void CAssistantController::applyLayout(CDocument& document, const CTemplateFormat& layout)
{
    CQVDocument* model = document.qvDocument();
    // At most two sides are handled; a document with one side gets one pass.
    const int sides = std::min(model->getSidesCount(false), 2);
    struct Side
    {
        double width = 0;
        double height = 0;
        bool horizontal = true;
    };
    std::vector<Side> before(sides);
    for (int s = 0; s < sides; ++s)
        before[s] = {model->getDocumentSizeX(s, false), model->getDocumentSizeY(s, false),
                     model->IsHorizontal(s, false)};
    CDocumentLayout::setLayout(document, &layout);
    // Each side gets its former orientation back before its new size is read below, so the target
    // rectangle belongs to that orientation.
    for (int s = 0; s < sides; ++s)
        model->SetHorizontal(before[s].horizontal, s, false);
    for (int s = 0; s < sides; ++s) {
        std::vector<CQVComponent*> objects;
        // Background and other objects of a side go into one list, so they are scaled by the same
        // rectangles and keep their places relative to each other.
        for (bool background : {true, false}) {
            const auto& layer = model->GetComponents(s, background, false, 0);
            objects.insert(objects.end(), layer.begin(), layer.end());
        }
        setSizeAccordingOutRect(QRectF(0, 0, model->getDocumentSizeX(s, false),
                                       model->getDocumentSizeY(s, false)),
                                objects, QRectF(0, 0, before[s].width, before[s].height));
    }
}

void CAssistantController::setSizeAccordingOutRect(const QRectF& to,
                                                   const std::vector<CQVComponent*>& objects,
                                                   const QRectF& from)
{
    // An empty or NaN side gives no usable scale, so the objects are then left as they are.
    if (!(from.width() > 0) || !(from.height() > 0) || !(to.width() > 0) || !(to.height() > 0))
        return;
    const QVSize scaled = QVFitOut(QVSize{from.width(), from.height()}, QVSize{to.width(), to.height()});
    // Centres the scaled rectangle on the target. With a target 90 wide at x 0, a scaled width of
    // 100 gives x = -5, an overhang of 5 on both sides; a width of 80 would give x = 5.
    const double x = to.x() - (scaled.width - to.width()) / 2;
    const double y = to.y() - (scaled.height - to.height()) / 2;
    for (CQVComponent* object : objects)
        object->ResizeWithGroupSize(from.x(), from.y(), from.width(), from.height(), x, y,
                                    scaled.width, scaled.height);
}

void CAssistantController::fillRecentDocumentPopUpMenu()
{
    // The menu is rebuilt at each showDialog, so entries from the last time have to go first.
    m_recentDocumentMenu->clear();
    m_openRecentButton->setText(pw("Open"));
    m_openRecentButton->setProperty("tag", kOpenTitleTag);
    const QStringList recent = hostStore().recentDocuments ? hostStore().recentDocuments() : QStringList();
    QFileIconProvider icons;
    for (const QString& path : recent) {
        const QFileInfo info(path);
        // Only the last suffix is dropped from the shown name: card.v2.doc appears as card.v2. The
        // full path travels in the data.
        QAction* item = m_recentDocumentMenu->addAction(info.completeBaseName());
        item->setData(path);
        item->setIcon(QIcon(icons.icon(info).pixmap(16, 16)));
    }
    m_recentDocumentMenu->addSeparator();
    QAction* openFile =
        m_recentDocumentMenu->addAction(lableFor(pw("Assistant: Open File"), typeOfLabelEllipsis));
    openFile->setProperty("tag", kOpenFileTag);
}

void CAssistantController::openRecentDocument(const QString& path)
{
    hide();
    QString error;
    // The failure branch needs a callback that returns false.
    if (hostStore().openDocument && !hostStore().openDocument(path, &error)) {
        presentError(QStringLiteral("\u201c%1\u201d %2: %3")
                         .arg(QFileInfo(path).completeBaseName(), pw("could not be opened"), error));
        // The user is back where the choice was made.
        show();
        raise();
        return;
    }
    saveParameters();
}

void CAssistantController::open()
{
    hide();
    if (hostStore().openPanel)
        hostStore().openPanel();
    saveParameters();
}

void CAssistantController::newBlank()
{
    handOver(createBlankDocument());
    hide();
    saveParameters();
}

// Leaves the assistant without a choice. If no document is open, or the host gives no count, a
// blank one is created so that the user is not left with nothing to work on.
void CAssistantController::cancel()
{
    const int open = hostStore().documentCount ? hostStore().documentCount() : 0;
    if (open > 0) {
        hide();
        saveParameters();
    } else {
        newBlank();
    }
}

void CAssistantController::closeEvent(QCloseEvent* event)
{
    // The window is only ever hidden; a close stands for Cancel.
    event->ignore();
    cancel();
}

void CAssistantController::reject()
{
    // QDialog calls reject on Escape. Its own version would hide the window without saving the
    // parameters or creating the blank document.
    cancel();
}

bool CAssistantController::eventFilter(QObject* watched, QEvent* event)
{
    // Escape on the layout page leaves the assistant instead of closing the
    // page (the chooser is a dialog of its own).
    if (watched == m_layoutController && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        // Returning true stops the event, so the chooser's own dialog handling never hides the
        // page inside the stack.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CAssistantController::saveParameters()
{
    m_designController->saveSplitPosition();
    saveDialogPosition();
    m_designController->clearTemplateMatrix();
}

void CAssistantController::saveDialogPosition()
{
    // Only the size is stored, under the same two keys the constructor reads; the position is not
    // needed, as showDialog centres the window.
    defaults().setObject(QVariantMap{{QStringLiteral("sizeX"), qint64(width())},
                                     {QStringLiteral("sizeY"), qint64(height())}},
                         kDialogPosition);
    defaults().synchronize();
}
