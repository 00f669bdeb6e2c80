#pragma once

// The new-document assistant: one window of the run with two pages, the
// template designs (CAssistantDesingController) and the sheet layouts (the
// layout chooser placed in the assistant). The user picks a template,
// optionally another layout, and finishes; or leaves by a blank document,
// a recent document or the open panel. Finish makes an untitled document
// from the template (saving never replaces the template), gives it the
// chosen layout with its design scaled to cover the new card, and hands it
// to the application's document controller.
//
// Buttons by page:
//
//     page 0 (design)  left "Finish" (template as it is)   right "Next"
//     page 1 (layout)  left "Back"                         right "Finish"
//
// The window is hidden, never closed, when it is left; closing it with no
// document open makes a blank one, so the application keeps a window.

#include "platform/notifications/ObserverToken.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CAssistantDesingController;
class CDefinedLayoutController;
class CDocument;
class CQVComponent;
class CTemplateFormat;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

class CAssistantController : public QDialog
{
    Q_OBJECT

public:
    // What the assistant asks of the application shell, registered at
    // start-up.
    struct Host
    {
        // Adds the document, makes and shows its window; the shell owns it.
        std::function<void(std::unique_ptr<CDocument> document)> addDocument;
        std::function<int()> documentCount;
        std::function<QStringList()> recentDocuments;
        // Opens (or brings to the front) the document at the path; false
        // with the reason in *error.
        std::function<bool(const QString& path, QString* error)> openDocument;
        // The application's open panel.
        std::function<void()> openPanel;
        std::function<void(const QString& title, const QString& text)> presentError;
    };
    static void setHost(Host host);
    static const Host& host();

    // The one assistant of the run, made on first use.
    static CAssistantController* sharedWizard();
    // Tests: the next sharedWizard() makes a new one.
    static void destroySharedWizard();

    explicit CAssistantController(QWidget* parent = nullptr);
    ~CAssistantController() override;

    // Prepares and shows the window on the design page with the category
    // (else the one shown last, else "Horizontal"); answers -1.
    int showDialog(const QString& categoryID = QString());

    // Actions.
    void newBlank();
    void open();
    void cancel();
    void openRecentDocument(const QString& path);
    void buttonNext();
    void buttonPrev();
    void updateNextButton();

    // The document the chosen template makes (with the chosen layout on
    // the layout page); null without a template or when it cannot be read
    // (the reason in *error).
    std::unique_ptr<CDocument> createDocument(QString* error = nullptr);
    static std::unique_ptr<CDocument> createBlankDocument();
    // Moves and scales the objects laid out in `from` so that they cover
    // `to`, centred, keeping their proportions.
    static void setSizeAccordingOutRect(const QRectF& to, const std::vector<CQVComponent*>& objects,
                                        const QRectF& from);

    void saveParameters();
    void saveDialogPosition();
    void fillRecentDocumentPopUpMenu();

    int currentPage() const;
    CAssistantDesingController* designController() const { return m_designController; }
    CDefinedLayoutController* layoutController() const { return m_layoutController; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* prevButton() const { return m_prevButton; }
    QPushButton* newBlankButton() const { return m_newBlankButton; }
    QToolButton* openRecentButton() const { return m_openRecentButton; }
    QMenu* recentDocumentMenu() const { return m_recentDocumentMenu; }

    static constexpr int kOpenTitleTag = 80;
    static constexpr int kOpenFileTag = 100;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void finish();
    void handOver(std::unique_ptr<CDocument> document);
    void presentError(const QString& text);
    void applyLayout(CDocument& document, const CTemplateFormat& layout);

    QStackedWidget* m_tabView = nullptr;
    CAssistantDesingController* m_designController = nullptr;
    CDefinedLayoutController* m_layoutController = nullptr;
    QPushButton* m_newBlankButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_prevButton = nullptr;
    QMenu* m_recentDocumentMenu = nullptr;
    QToolButton* m_openRecentButton = nullptr;
    platform::ObserverToken m_nextButtonToken;
};
