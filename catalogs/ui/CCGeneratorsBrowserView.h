#pragma once

// A side-panel view of the pictures of the two "Image Depot" folders (the
// user's one and the application's own) in a picture catalog, with a button
// that adds the selected picture object to the collection and one that shows
// the user's folder in the file manager. It reloads on the notifications
// "GeneratorsNeedsReloadData Notification" and "GeneratorsNeedsValidateData
// Notification" and sends its two commands along the command chain. No panel
// shows it yet.

#include "platform/notifications/ObserverToken.h"

#include <QWidget>

class CCPictCatalog;
class CCScrollViewWithText;
class CQVCoreView;
class QPushButton;

class CCGeneratorsBrowserView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kReloadNotification =
        QStringLiteral("GeneratorsNeedsReloadData Notification");
    static inline const QString kValidateNotification =
        QStringLiteral("GeneratorsNeedsValidateData Notification");

    explicit CCGeneratorsBrowserView(QWidget* parent = nullptr);
    ~CCGeneratorsBrowserView() override;

    // Reads both folders when `load` is set and fills the catalog; scrolls to
    // the end when asked. Answers whether the folders were read.
    bool loadPictures(bool load, bool scrollToRecent);
    bool isLoaded() const { return _isLoaded; }
    int itemCount() const { return _nItems; }
    CCPictCatalog* pictCatalog() const { return _pictCatalog; }
    QPushButton* addButton() const { return _addButton; }

    void generatorsNeedsReloadData();
    void generatorsNeedsValidateData();
    void generateButton();
    void addButtonClicked();
    // Creates the user's folder when missing and shows it in the file manager.
    void rearrangeButton();
    // The add button is on while the first selected object is a picture.
    void updateWithCoreView(const CQVCoreView* view);

private:
    static int directEntries(const QString& folder);

    CCPictCatalog* _pictCatalog = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _rearrangeButton = nullptr;
    CCScrollViewWithText* m_scrollView = nullptr;
    bool _isLoaded = false;
    int _nItems = 0;
    platform::ObserverToken m_reload;
    platform::ObserverToken m_validate;
};
