#include "barcodes/Barcode_Matrix.h"

#include "platform/strings/StringTable.h"

#include <QLoggingCategory>
#include <QPainter>
#include <limits>

Q_LOGGING_CATEGORY(lcMatrix, "plenwick.barcode.matrix")

Barcode_Matrix::Barcode_Matrix(CQVComponent* owner, int encoding)
    : Barcode(owner), mEncoding(encoding)
{
    mHaveHumanReadableText = false;
    mModuleWidth = moduleWidthNominal();
}

void Barcode_Matrix::start(const char* defaultData)
{
    setDataValue(defaultData);
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_Matrix::~Barcode_Matrix() = default;

void Barcode_Matrix::SetSize(double width, double height)
{
    setImageWidth(width);
    Barcode::setImageHeight(height);
}

void Barcode_Matrix::update() const
{
    if (mNeedsUpdate) {
        mNeedsUpdate = false;
        updateGrid();
        // The base's update re-applies the size and keeps the owner anchored.
        mNeedsUpdate = true;
    }
    Barcode::update();
}

double Barcode_Matrix::maxImageHeight() const
{
    return std::numeric_limits<double>::infinity();
}

double Barcode_Matrix::imageHeight() const
{
    return moduleWidth() * qtyModuleWidthForImageHeight();
}

bool Barcode_Matrix::hasGrid() const
{
    update();
    return !mGrid.empty() && mGridWidth > 0 && mGridHeight > 0;
}

QString Barcode_Matrix::outputProblem() const
{
    const QString problem = Barcode::outputProblem();
    if (!problem.isEmpty() || hasGrid())
        return problem;
    return mGridError.isEmpty()
               ? platform::localized(QStringLiteral("cc"), QStringLiteral("The encoder cannot make a symbol of the value"))
               : mGridError;
}

void Barcode_Matrix::draw(QPainter& painter) const
{
    if (!hasGrid())
        return;
    const double m = moduleWidth();
    const double left = qtyModuleWidthForLeftQuietZone();
    for (unsigned r = 0; r < mGridHeight; ++r) {
        const unsigned row = gridStartsAtBottom() ? mGridHeight - 1 - r : r;
        const unsigned char* cells = mGrid.data() + std::size_t(row) * mGridWidth;
        for (unsigned c = 0; c < mGridWidth; ++c) {
            const unsigned char cell = cells[c];
            if (cell == 1) {
                // Twice: the antialiased edges of neighbouring modules then
                // leave no visible seam between them.
                fillBar(painter, m * (left + c), m * r, m, m);
                fillBar(painter, m * (left + c), m * r, m, m);
            } else if (cell != 0) {
                qCWarning(lcMatrix, "other char %c %i", cell, int(cell));
            }
        }
    }
}
