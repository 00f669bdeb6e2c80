#include "barcodes/CQVBarCode.h"

#include "barcodes/Barcode.h"
#include "barcodes/Barcode_Code128.h"
#include "barcodes/Barcode_Code39.h"
#include "barcodes/Barcode_Code39_Ext.h"
#include "barcodes/Barcode_DataMatrix.h"
#include "barcodes/Barcode_EAN13.h"
#include "barcodes/Barcode_EAN8.h"
#include "barcodes/Barcode_ISBN13.h"
#include "barcodes/Barcode_QRCode.h"
#include "barcodes/Barcode_UPCA.h"
#include "barcodes/Barcode_UPCE.h"
#include "barcodes/Barcode_i2of5.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "foundation/GeometryHelpers.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVReadReport.h"
#include "model/QVGeometry.h"
#include "platform/strings/StringTable.h"
#include "platform/text/FontNames.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kTypeCount = 12;

std::unique_ptr<Barcode> makeSymbology(int type, CQVComponent* owner)
{
    switch (type) {
    case barcodeTypeCode128:
        return std::make_unique<Barcode_Code128>(owner);
    case barcodeTypeCode39:
        return std::make_unique<Barcode_Code39>(owner);
    case barcodeTypeCode39Ext:
        return std::make_unique<Barcode_Code39_Ext>(owner);
    case barcodeTypeI2of5:
        return std::make_unique<Barcode_i2of5>(owner);
    case barcodeTypeEAN13:
        return std::make_unique<Barcode_EAN13>(owner);
    case barcodeTypeEAN8:
        return std::make_unique<Barcode_EAN8>(owner);
    case barcodeTypeUPCA:
        return std::make_unique<Barcode_UPCA>(owner);
    case barcodeTypeUPCE:
        return std::make_unique<Barcode_UPCE>(owner);
    case barcodeTypeISBN13:
        return std::make_unique<Barcode_ISBN13>(owner);
    case barcodeTypeDataMatrix: {
        auto symbology = std::make_unique<Barcode_DataMatrix>(owner);
        symbology->setEncoding(Barcode_DataMatrix::kEncodingASCII);
        return symbology;
    }
    case barcodeTypeQRCodeKanji:
    case barcodeTypeQRCode: {
        auto symbology = std::make_unique<Barcode_QRCode>(owner);
        symbology->setEncoding(type == barcodeTypeQRCode ? Barcode_QRCode::kEncoding8Bit
                                                         : Barcode_QRCode::kEncodingKanji);
        return symbology;
    }
    default:
        throw CQVBarCode::NotAllowedTypeOfBarcodeException();
    }
}

} // namespace

CQVBarCode::CQVBarCode(barcodeTypes type, double x, double y)
    : CQVComponent(x, y, 0.0, 0.0), mdHeightBeforeMerge(kNaN)
{
    setTypeOfBarcode(type);
}

CQVBarCode::~CQVBarCode() = default;

// ---- Symbology -------------------------------------------------------------------

barcodeTypes CQVBarCode::typeOfBarcode() const
{
    const Barcode& b = *mBarcode;
    const std::type_info& kind = typeid(b);
    if (kind == typeid(Barcode_Code128))
        return barcodeTypeCode128;
    if (kind == typeid(Barcode_Code39))
        return barcodeTypeCode39;
    if (kind == typeid(Barcode_Code39_Ext))
        return barcodeTypeCode39Ext;
    if (kind == typeid(Barcode_i2of5))
        return barcodeTypeI2of5;
    if (kind == typeid(Barcode_ISBN13))
        return barcodeTypeISBN13;
    if (kind == typeid(Barcode_EAN13))
        return barcodeTypeEAN13;
    if (kind == typeid(Barcode_EAN8))
        return barcodeTypeEAN8;
    if (kind == typeid(Barcode_UPCA))
        return barcodeTypeUPCA;
    if (kind == typeid(Barcode_UPCE))
        return barcodeTypeUPCE;
    if (kind == typeid(Barcode_DataMatrix) &&
        static_cast<const Barcode_DataMatrix&>(b).encoding() == Barcode_DataMatrix::kEncodingASCII)
        return barcodeTypeDataMatrix;
    if (kind == typeid(Barcode_QRCode)) {
        const int encoding = static_cast<const Barcode_QRCode&>(b).encoding();
        if (encoding == Barcode_QRCode::kEncodingKanji)
            return barcodeTypeQRCodeKanji;
        if (encoding == Barcode_QRCode::kEncoding8Bit)
            return barcodeTypeQRCode;
    }
    throw NotAllowedTypeOfBarcodeException();
}

void CQVBarCode::setTypeOfBarcode(int type)
{
    appearanceChanged();
    // The old symbology goes only once the new one exists.
    std::unique_ptr<Barcode> symbology = makeSymbology(type, this);
    mBarcode = std::move(symbology);
}

Barcode* CQVBarCode::getBarcode()
{
    appearanceChanged();
    mBarcode->saveSize();
    mBarcode->setNeedsUpdate();
    return mBarcode.get();
}

bool CQVBarCode::isReadyForOutput() const
{
    if (!mBarcode->dataIsReadyForDisplay(mBarcode->data()))
        return false;
    if (const auto* matrix = dynamic_cast<const Barcode_Matrix*>(mBarcode.get()))
        return matrix->hasGrid();
    return true;
}

QString CQVBarCode::outputProblem() const
{
    if (isReadyForOutput())
        return QString();
    const QString problem = mBarcode->outputProblem();
    return problem.isEmpty() ? platform::localized(QStringLiteral("cc"), QStringLiteral("The barcode cannot be drawn"))
                             : problem;
}

// ---- Geometry --------------------------------------------------------------------

double CQVBarCode::GetOriginX() const
{
    mBarcode->update();
    return CQVComponent::GetOriginX();
}

double CQVBarCode::GetOriginY() const
{
    mBarcode->update();
    return CQVComponent::GetOriginY();
}

void CQVBarCode::SetSize(double width, double height) const
{
    appearanceChanged();
    mirrorNegativeSize(width, height);
    mBarcode->SetSize(width, height);
}

double CQVBarCode::GetSizeX() const
{
    return mBarcode->GetSizeX();
}

double CQVBarCode::GetSizeY() const
{
    return mBarcode->GetSizeY();
}

bool CQVBarCode::canHaveSize(double width, double height) const
{
    const double oldWidth = GetSizeX(), oldHeight = GetSizeY();
    SetSize(width, height);
    const bool fits = doublesEqual(GetSizeX(), width) && doublesEqual(GetSizeY(), height);
    SetSize(oldWidth, oldHeight);
    return fits;
}

double CQVBarCode::GetMinSizeX() const
{
    return mBarcode->minImageWidth();
}

double CQVBarCode::GetMaxSizeX() const
{
    return mBarcode->maxImageWidth();
}

double CQVBarCode::GetMinSizeY() const
{
    return mBarcode->minImageHeight();
}

double CQVBarCode::GetMaxSizeY() const
{
    return mBarcode->maxImageHeight();
}

// ---- Drawing ---------------------------------------------------------------------

void CQVBarCode::Draw(const CDDDrawer* drawer, bool, bool, bool output)
{
    if (mbCleared || !drawer || !drawer->painter())
        return;
    QPainter& painter = *drawer->painter();
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();

    painter.save();
    // Mirrors about the object's own centre lines, then the turn about its
    // centre (the other way round when exactly one mirror is set).
    QTransform transform;
    transform.scale(IsFlipX() ? -1.0 : 1.0, IsFlipY() ? -1.0 : 1.0);
    transform.translate(IsFlipX() ? -(2.0 * ox + w) : 0.0, IsFlipY() ? -(2.0 * oy + h) : 0.0);
    if (mdAngle != 0.0) {
        const double turn = IsFlipX() != IsFlipY() ? -mdAngle : mdAngle;
        transform.translate(ox + w / 2.0, oy + h / 2.0);
        transform.rotateRadians(turn);
        transform.translate(-(w / 2.0 + ox), -(h / 2.0 + oy));
    }
    painter.setTransform(transform, true);
    painter.setBrush(Qt::black);
    painter.translate(ox, oy);

    if (isReadyForOutput()) {
        mBarcode->draw(painter);
    } else if (!output) {
        // Data not ready, or a symbol the encoder could not build: a red
        // crossed box on the canvas, nothing in print.
        QPainterPath path;
        path.addRect(QRectF(0.0, 0.0, w, h));
        path.moveTo(0.0, 0.0);
        path.lineTo(w, h);
        path.moveTo(0.0, h);
        path.lineTo(w, 0.0);
        path.closeSubpath();
        QPen pen(Qt::red);
        pen.setWidthF(2.0);
        painter.setBrush(Qt::NoBrush);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

// ---- Picking and handles ---------------------------------------------------------

CQVComponent* CQVBarCode::PickMe(double x, double y, bool& selected, double tolerance,
                                 actionType& action, int modifiers)
{
    const double ox = GetOriginX(), oy = GetOriginY(), w = GetSizeX(), h = GetSizeY();
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, ox + w / 2.0, oy + h / 2.0);
    if (ox < x && x < ox + w && oy < y && y < oy + h) {
        action = actionTypeBody;
        return this;
    }
    if (!selected)
        return nullptr;
    return CQVComponent::PickMe(x, y, selected, tolerance, action, modifiers);
}

int CQVBarCode::PickMyDot(double x, double y, double tolerance)
{
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, GetOriginX() + GetSizeX() / 2.0,
                    GetOriginY() + GetSizeY() / 2.0);
    return CQVComponent::PickMyDot(x, y, tolerance);
}

void CQVBarCode::MoveDot(int& handle, double dx, double dy, const IEditingView* view)
{
    appearanceChanged();
    if (mdAngle != 0.0)
        rotatePoint(&dx, &dy, -mdAngle, 0.0, 0.0);
    const double c0x = GetOriginX() + GetSizeX() / 2.0;
    const double c0y = GetOriginY() + GetSizeY() / 2.0;
    CQVComponent::MoveDot(handle, dx, dy, view);
    if (mdAngle != 0.0) {
        // Resized in its own frame; the edge opposite the handle stays put on
        // the page.
        const double w = GetSizeX(), h = GetSizeY();
        double c1x = GetOriginX() + w / 2.0;
        double c1y = GetOriginY() + h / 2.0;
        rotatePoint(&c1x, &c1y, mdAngle, c0x, c0y);
        SetOrigin(c1x - w / 2.0, c1y - h / 2.0);
    }
}

void CQVBarCode::ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers)
{
    if (!dx || !dy)
        return;
    if (mdAngle != 0.0)
        rotatePoint(dx, dy, -mdAngle, 0.0, 0.0);
    const bool corner = handle == 5 || handle == 7 || handle == 13 || handle == 15;
    if (!(modifiers & kShiftModifier) && corner) {
        const double W = mdLastSizeX, H = mdLastSizeY;
        const double sign = (handle == 7 || handle == 13) ? -1.0 : 1.0;
        if (W > H)
            *dy = sign * H * *dx / W;
        else if (H != 0.0)
            *dx = sign * W * *dy / H;
    }
    if (mdAngle != 0.0)
        rotatePoint(dx, dy, mdAngle, 0.0, 0.0);
}

// ---- Font ------------------------------------------------------------------------

QFont CQVBarCode::GetFont(bool*) const
{
    return mBarcode->font();
}

void CQVBarCode::SetFont(const QFont& font)
{
    appearanceChanged();
    getBarcode()->setFont(font);
}

void CQVBarCode::SetFontSize(double size)
{
    appearanceChanged();
    mBarcode->setFont(
        platform::text::FontNames::fontFromName(mBarcode->fontName(), double(float(size))));
}

void CQVBarCode::ChangeFontSize(double delta)
{
    appearanceChanged();
    SetFontSize(mBarcode->font().pointSizeF() + delta);
}

// ---- Merge -----------------------------------------------------------------------

bool CQVBarCode::haveIterator() const
{
    return mBarcode->inputType() != Barcode::inputTypeValue;
}

void CQVBarCode::Clear()
{
    appearanceChanged();
    mbCleared = true;
}

void CQVBarCode::SetValue(int value)
{
    appearanceChanged();
    mbCleared = false;
    if (std::isnan(mdHeightBeforeMerge))
        mdHeightBeforeMerge = mBarcode->imageHeight();
    getBarcode()->setCurrentIndex(value - 1);
}

void CQVBarCode::Reset()
{
    appearanceChanged();
    mbCleared = false;
    getBarcode()->setCurrentIndex(0);
    if (!std::isnan(mdHeightBeforeMerge)) {
        // The pending update runs afterwards and keeps the anchor.
        mBarcode->setNeedsUpdate(false);
        mBarcode->setImageHeight(mdHeightBeforeMerge);
        mBarcode->setNeedsUpdate();
        mdHeightBeforeMerge = kNaN;
    }
}

// ---- Archive ---------------------------------------------------------------------

bool CQVBarCode::Serialize(const CDDArchive& archive, ComponentList* list)
{
    // Writing changes nothing the object draws; reading does.
    if (!archive.IsStoring())
        appearanceChanged();
    CQVComponent::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("BarcodeType", int(typeOfBarcode()));
        mBarcode->serialize(archive);
        archive.SetData("Horizontal Alignment", mAlignment);
        return true;
    }

    int type = -1;
    if (!archive.GetData("BarcodeType", &type)) {
        CQVReadReport::note(QStringLiteral("A barcode record has no \"BarcodeType\"; it keeps "
                                           "the default symbology."));
    } else if (type < 0 || type >= kTypeCount) {
        CQVReadReport::note(QStringLiteral("A barcode record has the unknown \"BarcodeType\" %1; "
                                           "it keeps the default symbology.")
                                .arg(type));
    } else {
        setTypeOfBarcode(type);
    }
    int alignment = mAlignment;
    if (archive.GetData("Horizontal Alignment", &alignment))
        SetAlignment(textAlignment(alignment));
    mBarcode->serialize(archive);
    return true;
}

void registerBarcodeKind()
{
    CQVComponentFactory::registerMaker(CQVComponentFactory::classBarCode, [](CQVComponent*) {
        return std::make_unique<CQVBarCode>(barcodeTypeCode39, 0.0, 0.0);
    });
}
