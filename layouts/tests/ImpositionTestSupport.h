#pragma once

// What the imposition tests share: a layout builder, designs made of model
// documents in the test, a per-card probe that records where and with which
// number it is drawn, and a fixture with its own settings file.

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "layouts/CPrintingView.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/PrintDesign.h"
#include "layouts/PrintJob.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "text/CDDTextArchiveCoder.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace imposition {

inline constexpr double kMm = 72.0 / 25.4;

// One draw of a per-card field: the design's name, the number it showed,
// the side, and where the card's corner (0, 0) landed on the page.
struct Hit
{
    QString design;
    int number = 0;
    int side = 0;
    QPointF corner;
};

// A per-card field that draws nothing but tells where it was drawn.
class Probe : public CQVComponent
{
public:
    Probe(std::vector<Hit>* hits, QString design, int side)
        : CQVComponent(0, 0, 10, 10)
        , m_hits(hits)
        , m_design(std::move(design))
        , m_side(side)
    {}
    bool haveIterator() const override { return true; }
    void Clear() override { m_value = 0; }
    void Reset() override
    {
        m_value = 0;
        ++resets;
    }
    void SetValue(int value) override { m_value = value; }
    void Draw(const CDDDrawer* drawer, bool, bool, bool) override
    {
        if (m_value <= 0 || !drawer || !drawer->painter())
            return;
        m_hits->push_back(
            {m_design, m_value, m_side, drawer->painter()->transform().map(QPointF(0, 0))});
    }
    int resets = 0;

private:
    std::vector<Hit>* m_hits;
    QString m_design;
    int m_side;
    int m_value = 0;
};

// A design made of a model document of the test; persons are recorded.
class ModelDesign : public PrintDesign
{
public:
    explicit ModelDesign(double width, double height)
        : doc(std::make_unique<CQVDocument>())
    {
        // The size the sides show, whatever their turn against the card.
        doc->setDocumentSizeX(width, 0, false);
        doc->setDocumentSizeY(height, 0, false);
    }
    CQVCoreDoc* qvDocument() override { return doc.get(); }
    void applyPerson(int index) override { persons.push_back(index); }

    // Adds a probe to the side (0 front, 1 back).
    Probe* addProbe(std::vector<Hit>* hits, const QString& name, int side)
    {
        auto* probe = new Probe(hits, name, side);
        doc->AddObject(probe, side, false, false, 0, nullptr);
        return probe;
    }

    std::unique_ptr<CQVDocument> doc;
    std::vector<int> persons;
};

// A sheet of columns × rows cards W × H with gaps and margins, on A4.
inline CTemplateFormat sheet(int columns, int rows, double w, double h, double hs = 0,
                             double vs = 0, double left = 20, double top = 30)
{
    CTemplateFormat l;
    l.addLabel(CLabelFormat());
    l.setPageSize(QStringLiteral("A4"));
    l.setLeftMargin(left);
    l.setTopMargin(top);
    l.setWidth(w);
    l.setHeight(h);
    l.setHSpace(hs);
    l.setVSpace(vs);
    l.setColumns(columns);
    l.setRows(rows);
    return l;
}

inline PrintSettings a4Settings()
{
    PrintSettings s;
    s.printerName = QStringLiteral("Test Printer");
    s.paper = QPageSize(QPageSize::A4);
    return s;
}

// Prints the view to PDF data at one unit per point.
inline QByteArray printToPdf(CPrintingView& view, QString* error = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        PrintJob job(view);
        const bool ok = job.run(writer);
        if (error)
            *error = job.lastError();
        if (!ok)
            return QByteArray();
    }
    return bytes;
}

class ImpositionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        ApplicationBundle::setResourcesPath(QStringLiteral(PLENWICK_SOURCE_DIR "/resources"));
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();
    }
    void TearDown() override
    {
        CDDArchivePictureCoder::install(nullptr);
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        defaults().setFilePath(QString());
        ApplicationBundle::setResourcesPath(QString());
        CPrintingView::setCalibrationImagesFolder(QString());
    }
    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }
    static void setCalibration(const QVariant& entry)
    {
        CCEnvironment::setCalibrationSettings(entry, QStringLiteral("Test Printer"));
    }

    std::vector<Hit> hits;
};

} // namespace imposition
