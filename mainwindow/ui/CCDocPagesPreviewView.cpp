/*
 * Shows a window's pages as a scrolling thumbnail list with the current page's comment and a
 * button below it. The window is not stored here: it is reached through the list, which gets the
 * canvas in setDocView(). Notifications enter through processingNotication(), which drops them
 * until the window has both an editing controller and a model, and then reloads, reselects or
 * redraws parts of the list according to the name.
 */
#include "mainwindow/ui/CCDocPagesPreviewView.h"

#include "canvas/ui/CDocView.h"
#include "mainwindow/PagesPreviewMath.h"
#include "mainwindow/ui/CCDocPagesPreviewCatalog.h"
#include "mainwindow/ui/CCDocPagesPreviewController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/PageNotifications.h"
#include "model/CQVCoreDoc.h"
#include "platform/notifications/Notification.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// The comment under the list shows this many lines at most.
constexpr int kCommentLines = 3;

} // namespace

CCDocPagesPreviewView::CCDocPagesPreviewView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(4);

    _documentPagesPreview = new CCDocPagesPreviewCatalog;
    _documentPagesPreview->setObjectName(QStringLiteral("documentPagesPreview"));
    // The pages are reordered, and copied between documents, by dragging.
    _documentPagesPreview->setAllowsDragAndDrop(true);
    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("documentPagesScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(_documentPagesPreview);
    column->addWidget(m_scrollArea, 1);

    m_commentLabel = new QLabel;
    m_commentLabel->setObjectName(QStringLiteral("pageCommentLabel"));
    m_commentLabel->setWordWrap(true);
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_commentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_commentLabel->setContentsMargins(6, 0, 6, 0);
    m_commentLabel->setForegroundRole(QPalette::PlaceholderText);
    // The cap comes from the font: with a line spacing of 16 pixels the label grows to 48 at most,
    // and the rest of a long comment is reached through the tooltip.
    m_commentLabel->setMaximumHeight(m_commentLabel->fontMetrics().lineSpacing() * kCommentLines);
    m_commentLabel->hide();
    column->addWidget(m_commentLabel);

    m_commentButton = new QToolButton;
    m_commentButton->setObjectName(QStringLiteral("pageCommentButton"));
    m_commentButton->setText(cc("Page Comment"));
    m_commentButton->setToolTip(cc("Show Page Comment Panel"));
    m_commentButton->setAutoRaise(true);
    connect(m_commentButton, &QToolButton::clicked, this, [this] {
        if (CCMainWindowController* window = windowController())
            window->togglePageCommentWindowVisible();
    });
    column->addWidget(m_commentButton, 0, Qt::AlignHCenter);
}

CCDocPagesPreviewView::~CCDocPagesPreviewView() = default;

// The list must get the canvas before the comment is refreshed, because windowController() asks
// the list and updatePageComment() would otherwise judge readiness by the former window.
void CCDocPagesPreviewView::setDocView(CDocView* docView)
{
    m_docView = docView;
    _documentPagesPreview->setDocView(docView);
    updatePageComment();
}

CDocView* CCDocPagesPreviewView::docView() const
{
    return m_docView;
}

CCMainWindowController* CCDocPagesPreviewView::windowController() const
{
    return _documentPagesPreview->windowController();
}

bool CCDocPagesPreviewView::isReady() const
{
    const CCMainWindowController* window = windowController();
    return window && window->qvView() && window->qvDocument();
}

void CCDocPagesPreviewView::processingNotication(const platform::Notification& note)
{
    if (!isReady())
        return;
    CCMainWindowController* window = windowController();
    const QString& name = note.name();
    // Another window's changes are that window's list's business.
    const void* about = note.objectPointer();
    // A notification without an object counts as this window's own. The result matters just for
    // the names whose object is a window; page-content messages carry a list of page numbers
    // there, and undo steps carry the undo manager.
    const bool mine = !about || about == platform::Notification::pointerOf(window->notificationObject());
    if (name == PagesChangesNotify) {
        if (!mine)
            return;
        // The rows are rebuilt before the selection is applied and the current side scrolled into
        // view, since both refer to rows of the new list.
        _documentPagesPreview->loadPages();
        _documentPagesPreview->updatePageSelection();
        _documentPagesPreview->scrollRowToVisible(window->currentSide());
    } else if (name == CurrentPageChangesNotify || name == ListOfSelectedPagesChangesNotify) {
        if (!mine)
            return;
        _documentPagesPreview->updatePageSelection();
        _documentPagesPreview->scrollRowToVisible(window->currentSide());
    } else if (name == ContentOfPagesChangesNotify) {
        if (note.object().typeId() != QMetaType::QVariantList) {
            qWarning().noquote()
                << cc("%@ must have object is NSArray's type").replace(QStringLiteral("%@"), name);
            return;
        }
        const int count = _documentPagesPreview->totalPages();
        for (const QVariant& entry : note.object().toList()) {
            const std::optional<qint64> page = pagespreview::sideNumberOf(entry);
            if (!page) {
                qWarning().noquote() << cc("%@ must have object is NSArray containing NSNumbers")
                                            .replace(QStringLiteral("%@"), name);
                continue;
            }
            // The number is checked as a 64-bit value before it is narrowed to int. With 5 pages,
            // 0 to 4 are redrawn and 5 or -1 is skipped silently; an entry that is no number gets
            // a warning and the loop goes on.
            if (*page >= 0 && *page < count)
                _documentPagesPreview->updatePageWithNumber(int(*page));
        }
    } else if (name == UndoManagerDidUndoChangeNotify || name == UndoManagerDidRedoChangeNotify ||
               name == UndoManagerWillCloseUndoGroupNotify) {
        // An undo step does not say which page it touched, so the side current at that moment is
        // redrawn.
        _documentPagesPreview->updatePageWithNumber(window->currentSide());
    }
}

void CCDocPagesPreviewView::updatePageComment()
{
    QString comment;
    if (isReady()) {
        const CCMainWindowController* window = windowController();
        const CQVCoreDoc* doc = window->qvDocument();
        // While master pages are edited the current side is a master page index, so using it to
        // look up a page would fetch an unrelated comment. The pointer stays null and the label is
        // hidden.
        const CQVCoreDoc::qvSide* page =
            window->editMasterPageMode() ? nullptr : doc->getPage(unsigned(window->currentSide()), false);
        if (page)
            comment = page->getComment().getData();
    }
    // Line breaks and runs of blanks collapse to single spaces to save room in the label, and a
    // comment of blanks alone hides it. The tooltip keeps the text as written.
    const QString shown = comment.simplified();
    m_commentLabel->setText(shown);
    m_commentLabel->setToolTip(comment);
    m_commentLabel->setVisible(!shown.isEmpty());
}
