#pragma once

// What the browsers of the photo libraries share: a scroll view with the
// library's catalog, whose columns follow the width of the view.

#include <QWidget>

class CCLibraryCatalog;
class CCScrollViewWithText;
class QComboBox;

class CCLibraryBrowserView : public QWidget
{
    Q_OBJECT

public:
    // The view takes the catalog.
    CCLibraryBrowserView(CCLibraryCatalog* catalog, QWidget* parent = nullptr);
    ~CCLibraryBrowserView() override;

    CCLibraryCatalog* libraryCatalog() const { return m_pictCatalog; }
    CCScrollViewWithText* scrollView() const { return m_scrollView; }
    QComboBox* categoryPopup() const { return m_categoryPopup; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // After a fill: the empty text shows while there is nothing to see.
    void catalogChanged();
    // Once per view: the album pop-up gets "-" and the album names, and the
    // remembered album (the setting, default 1, lowered to the last item) is
    // selected; false when done before.
    bool loadPictures(const QStringList& albumNames, const QString& recentKey);

private:
    QComboBox* m_categoryPopup = nullptr;
    CCLibraryCatalog* m_pictCatalog = nullptr;
    CCScrollViewWithText* m_scrollView = nullptr;
    bool _bLoaded = false;
};
