#pragma once

// The map sheet: the address of the card (or of the merged person) in a
// field, a map picture of it, "Place Marker" and "Clear", and OK, which puts a
// 500 × 300 pt picture of the map at the centre of the current page. The
// picture is named so that the picture layer downloads the map.

#include <QDialog>
#include <QPointF>
#include <QSizeF>
#include <QVariant>
#include <memory>

class MapBridge;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;

namespace platform {
class Image;
}

// What the sheet needs of its document window.
class MapSheetHost
{
public:
    virtual ~MapSheetHost() = default;
    // The window the sheet slides out of.
    virtual QWidget* sheetWindow() const = 0;
    // The text of the card's first address field of the category (5 street,
    // 6 city line), every page, background before foreground; empty if none.
    virtual QString cardText(int textCategory) const = 0;
    // The same line of the document's person, with the preferred address.
    virtual QString personText(int textCategory) const = 0;
    // The current page's size in points.
    virtual QSizeF pageSize() const = 0;
    // Puts the picture on the current page centred on the point.
    virtual void insertImage(const platform::Image& image, const QPointF& centre) = 0;
    virtual void setUndoActionName(const QString& name) = 0;
};

class CGoogleMapsBrowserController : public QDialog
{
public:
    // The text shown when neither the card nor the person has an address.
    static const QString kPlaceholderAddress;
    static constexpr QSizeF kMapSize{500, 300};
    static constexpr int kZoom = 13;

    // Without a host the sheet has no document: it shows the map but OK
    // inserts nothing. The bridge belongs to the sheet.
    CGoogleMapsBrowserController(MapSheetHost* host, std::unique_ptr<MapBridge> bridge,
                                 QWidget* parent = nullptr);
    ~CGoogleMapsBrowserController() override;

    void startGoogleMapsBrowser();
    void setPerson(const QVariant& person);
    QVariant person() const { return _person; }
    void personHasBeenChanged() { _personChanged = true; }
    void setAddress(const QString& address);
    QString address() const;
    // Street and city line of the card, each falling back to the person on
    // its own; one line; empty without a document.
    QString getAddressFromDocument() const;

    void goToPlace();
    void createMarker();
    void clearAll();
    void catchTheMap();
    void dialogClose();
    void reloadGoogleMap();
    bool isMapLoaded() const;
    void startAnimation();
    void stopAnimation();

    MapBridge& bridge() const { return *m_bridge; }
    // The connection alert while it is shown, for tests.
    QMessageBox* connectionAlert() const;

private:
    void showConnectionAlert();
    void webViewProgressStarted();
    void webViewProgressFinished();
    void showPicture();

    MapSheetHost* _doc = nullptr;
    QVariant _person;
    std::unique_ptr<MapBridge> m_bridge;
    QLabel* _mapView = nullptr;
    QLineEdit* _addressTextField = nullptr;
    QLabel* _addressTextFieldTittle = nullptr;
    QLabel* _mapDescription = nullptr;
    QPushButton* _dialogClose = nullptr;
    QPushButton* _catchTheMap = nullptr;
    QPushButton* _createMarker = nullptr;
    QPushButton* _clearAll = nullptr;
    QProgressBar* _progress = nullptr;
    bool _personChanged = true;
};
