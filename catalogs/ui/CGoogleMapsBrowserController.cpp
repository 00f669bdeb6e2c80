#include "catalogs/ui/CGoogleMapsBrowserController.h"

#include "catalogs/StaticMapBridge.h"
#include "foundation/LocalizedStringHook.h"
#include "platform/image/Image.h"
#include "platform/image/ImageRegistry.h"
#include "platform/ui/Sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QChar(0x2028), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    return text;
}

} // namespace

const QString CGoogleMapsBrowserController::kPlaceholderAddress =
    QStringLiteral("1 Infinite Loop Cupertino, CA, USA");

CGoogleMapsBrowserController::CGoogleMapsBrowserController(MapSheetHost* host,
                                                           std::unique_ptr<MapBridge> bridge,
                                                           QWidget* parent)
    : QDialog(parent), _doc(host), m_bridge(std::move(bridge))
{
    if (!m_bridge)
        m_bridge = std::make_unique<StaticMapBridge>();
    setObjectName(QStringLiteral("GoogleMapsBrowser"));
    setWindowTitle(cc("Map"));

    _mapView = new QLabel(this);
    _mapView->setObjectName(QStringLiteral("mapView"));
    _mapView->setFixedSize(kMapSize.toSize());
    _mapView->setAlignment(Qt::AlignCenter);
    _mapView->setFrameShape(QFrame::StyledPanel);
    _mapView->setAutoFillBackground(true);
    _addressTextFieldTittle = new QLabel(cc("Address/location") + QLatin1Char(':'), this);
    _addressTextField = new QLineEdit(this);
    _addressTextFieldTittle->setBuddy(_addressTextField);
    _mapDescription = new QLabel(
        cc("- To display the area map, enter the desired address/location and press Return.") +
            QLatin1Char('\n') + cc("- To place the marker, click the Place Marker button.") +
            QLatin1Char('\n') +
            cc("- To add a path, click on the map to indicate the starting point for the path. "
               "Click again to add a new segment. Double-click to finish the path."),
        this);
    _mapDescription->setWordWrap(true);
    _progress = new QProgressBar(this);
    _progress->setRange(0, 0);
    _progress->setMaximumWidth(120);
    _progress->hide();
    _createMarker = new QPushButton(cc("Place Marker"), this);
    _clearAll = new QPushButton(cc("Clear"), this);
    _dialogClose = new QPushButton(cc("Cancel"), this);
    _catchTheMap = new QPushButton(cc("OK"), this);
    _createMarker->setAutoDefault(false);
    _clearAll->setAutoDefault(false);
    _dialogClose->setAutoDefault(false);
    _catchTheMap->setAutoDefault(false);

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(_addressTextFieldTittle);
    addressRow->addWidget(_addressTextField, 1);
    addressRow->addWidget(_progress);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_createMarker);
    buttons->addWidget(_clearAll);
    buttons->addStretch();
    buttons->addWidget(_dialogClose);
    buttons->addWidget(_catchTheMap);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addWidget(_mapView, 0, Qt::AlignHCenter);
    layout->addWidget(_mapDescription);
    layout->addLayout(buttons);

    // Return in the address field re-centres the map and does not close the
    // sheet.
    connect(_addressTextField, &QLineEdit::returnPressed, this, [this] { goToPlace(); });
    connect(_createMarker, &QPushButton::clicked, this, [this] { createMarker(); });
    connect(_clearAll, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(_dialogClose, &QPushButton::clicked, this, [this] { dialogClose(); });
    connect(_catchTheMap, &QPushButton::clicked, this, [this] { catchTheMap(); });
    m_bridge->progressStarted = [this] { webViewProgressStarted(); };
    m_bridge->progressFinished = [this] { webViewProgressFinished(); };
}

CGoogleMapsBrowserController::~CGoogleMapsBrowserController()
{
    m_bridge->progressStarted = nullptr;
    m_bridge->progressFinished = nullptr;
}

void CGoogleMapsBrowserController::startGoogleMapsBrowser()
{
    setAddress(getAddressFromDocument());
    if (!isMapLoaded() || _personChanged) {
        _personChanged = false;
        reloadGoogleMap();
    }
    if (_doc)
        platform::Sheet::open(_doc->sheetWindow(), this);
}

void CGoogleMapsBrowserController::setPerson(const QVariant& person)
{
    _person = person;
    setAddress(getAddressFromDocument());
    personHasBeenChanged();
}

void CGoogleMapsBrowserController::setAddress(const QString& address)
{
    _addressTextField->setText(address.isEmpty() ? kPlaceholderAddress : address);
}

QString CGoogleMapsBrowserController::address() const
{
    return _addressTextField->text();
}

QString CGoogleMapsBrowserController::getAddressFromDocument() const
{
    if (!_doc)
        return QString();
    const auto line = [this](int category) {
        const QString card = _doc->cardText(category);
        return card.isEmpty() ? _doc->personText(category) : card;
    };
    const QString street = line(5);
    const QString city = line(6);
    QString joined;
    if (!street.isEmpty() && !city.isEmpty())
        joined = street + QLatin1Char(' ') + city;
    else
        joined = street.isEmpty() ? city : street;
    return oneLine(joined);
}

void CGoogleMapsBrowserController::goToPlace()
{
    m_bridge->goToAddress(address(), kZoom, false);
}

void CGoogleMapsBrowserController::createMarker()
{
    m_bridge->createMarker(address());
}

void CGoogleMapsBrowserController::clearAll()
{
    m_bridge->clearMarkers();
    m_bridge->clearPath();
}

void CGoogleMapsBrowserController::reloadGoogleMap()
{
    // A static map has no page to load: asking for the address is loading.
    goToPlace();
}

bool CGoogleMapsBrowserController::isMapLoaded() const
{
    return m_bridge->getMapObject();
}

void CGoogleMapsBrowserController::catchTheMap()
{
    if (!_doc)
        return;
    const QUrl staticMap = m_bridge->getStaticMapURL();
    if (!isMapLoaded() || !staticMap.isValid()) {
        showConnectionAlert();
        return;
    }
    // Named by the map's own address, which the picture layer downloads.
    const QString name =
        QStringLiteral("PREFIX_URL_NEED_LOAD ") + staticMap.toString(QUrl::FullyEncoded);
    platform::Image image = platform::ImageRegistry::imageNamed(name);
    if (image.isNull()) {
        QImage placeholder(kMapSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        placeholder.fill(Qt::transparent);
        image = platform::Image::fromBitmap(placeholder, kMapSize);
        image.setName(name);
    } else if (image.size() != kMapSize) {
        image = image.withPixels(image.pixels(), kMapSize);
        image.setName(name);
    }
    const QSizeF page = _doc->pageSize();
    _doc->insertImage(image, QPointF(page.width() / 2, page.height() / 2));
    _doc->setUndoActionName(cc("Insert"));
    dialogClose();
}

void CGoogleMapsBrowserController::dialogClose()
{
    done(0);
}

void CGoogleMapsBrowserController::startAnimation()
{
    _progress->show();
}

void CGoogleMapsBrowserController::stopAnimation()
{
    _progress->hide();
}

void CGoogleMapsBrowserController::webViewProgressStarted()
{
    startAnimation();
    _mapView->setPixmap(QPixmap());
}

void CGoogleMapsBrowserController::webViewProgressFinished()
{
    if (!isMapLoaded())
        showConnectionAlert();
    else
        showPicture();
    stopAnimation();
}

void CGoogleMapsBrowserController::showPicture()
{
    _mapView->setPixmap(QPixmap::fromImage(m_bridge->picture().scaled(
        _mapView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QMessageBox* CGoogleMapsBrowserController::connectionAlert() const
{
    for (QMessageBox* box : findChildren<QMessageBox*>(QStringLiteral("connectionAlert"))) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

void CGoogleMapsBrowserController::showConnectionAlert()
{
    if (connectionAlert())
        return;
    auto* alert =
        new QMessageBox(QMessageBox::Warning, cc("Unable to connect to the Google Maps server."),
                        cc("Unable to connect to the Google Maps server."), QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("connectionAlert"));
    alert->setInformativeText(
        cc("You are not connected to the Internet, or the server is busy or not responding. "
           "Check your Internet connection and try again."));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}
