// Makes the design templates the application ships: card designs built with
// the application's own document classes and saved as packages, so that
// they always match the document format of this build.
//
//     make_templates <resources folder> <output folder>
//
// The resources folder gives the built-in sheet layouts; every template is
// written as "<name>.bcard" into the output folder, which is emptied of
// older templates first.

#include "app/document/CDocument.h"
#include "app/environment/ApplicationBundle.h"
#include "app/environment/CAEnvironment.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPicture.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/ui/CDocumentLayout.h"
#include "model/CQVDocument.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "text/CDDTextArchiveCoder.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

const char* const kFontFamily = "DejaVu Sans";

enum class Kind
{
    Horizontal,
    Vertical,
    Folded,
    Disc,
};

struct Palette
{
    QColor ink;
    QColor accent;
    QColor soft;
};

CDDColor color(const QColor& c)
{
    return CDDColor(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

// The one picture of a design: a small emblem drawn here, so that no
// outside file is needed.
QImage emblem(const Palette& palette, int seed)
{
    QImage image(160, 160, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(60, 55), 110);
    glow.setColorAt(0, palette.soft);
    glow.setColorAt(1, palette.accent);
    p.setBrush(glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(8, 8, 144, 144));
    p.setBrush(palette.ink);
    QPainterPath mark;
    const int points = 3 + seed % 4;
    for (int i = 0; i < points * 2; ++i) {
        const double a = M_PI * i / points - M_PI / 2;
        const double r = i % 2 ? 26 : 52;
        const QPointF at(80 + r * std::cos(a), 80 + r * std::sin(a));
        if (i == 0)
            mark.moveTo(at);
        else
            mark.lineTo(at);
    }
    mark.closeSubpath();
    p.drawPath(mark);
    return image;
}

class Builder
{
public:
    Builder(CDocument& document, int side) : m_model(*document.qvDocument()), m_side(side) {}

    double width() const { return m_model.getDocumentSizeX(m_side, false); }
    double height() const { return m_model.getDocumentSizeY(m_side, false); }

    CQVText* text(const QString& string, double x, double y, double w, double size,
                  const QColor& ink, bool bold = false, textAlignment alignment = textAlignmentLeft)
    {
        auto* object = new CQVText(x, y, w, size * 1.5, nullptr, false);
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSizeF(size);
        font.setBold(bold);
        object->SetFont(font);
        const CDDColor c = color(ink);
        object->SetTextColor(&c);
        object->SetAlignment(alignment);
        object->SetString(CDDString(string));
        add(object);
        return object;
    }

    CQVBoxField* shape(int kind, double x, double y, double w, double h, const QColor& fill,
                       const QColor& outline = QColor(), double lineWidth = 0)
    {
        auto* object = new CQVBoxField(x, y, w, h, nullptr);
        object->setType(compType(kind));
        object->SetFillingType(fillTypeColor);
        const CDDColor f = color(fill);
        object->SetFillColor(&f);
        object->SetFilled(fill.alpha() > 0);
        if (outline.isValid() && lineWidth > 0) {
            const CDDColor o = color(outline);
            object->SetStrokeColor(&o);
            object->SetLineWidth(lineWidth);
        } else {
            object->SetStroked(false);
        }
        add(object);
        return object;
    }

    CQVPicture* picture(const QImage& image, double x, double y, double w, double h)
    {
        auto* object = new CQVPicture(CDDPicture(platform::Image::fromBitmap(image)));
        object->SetOrigin(x, y);
        object->SetSize(w, h);
        add(object);
        return object;
    }

private:
    void add(CQVComponent* object) { m_model.AddObject(object, m_side, false, false, 0, nullptr); }

    CQVCoreDoc& m_model;
    int m_side;
};

struct Design
{
    const char* name;
    Kind kind;
    Palette palette;
    // Front, then the back (a back that adds nothing leaves it empty).
    std::function<void(Builder&, const Palette&, const QImage&)> front;
    std::function<void(Builder&, const Palette&)> back;
};

const char* layoutIDOf(Kind kind)
{
    switch (kind) {
    case Kind::Folded:
        return "Your Own - 5 Folded Cards (7*2 in)";
    case Kind::Disc:
        return "NEATO Business Cards HandiCD 6-Up Letter (79.5*62.5 mm)";
    default:
        return "Your Own - 10 Cards (85*54 mm)";
    }
}

const char* manufacturerOf(Kind kind)
{
    return kind == Kind::Disc ? "Fellowes/NEATO" : "Your Own";
}

void nameBlock(Builder& b, const Palette& c, double x, double y, double w,
               textAlignment align = textAlignmentLeft, const QColor& title = QColor())
{
    b.text(QStringLiteral("Alex Morgan"), x, y, w, 14, c.ink, true, align);
    b.text(QStringLiteral("Design Director"), x, y + 22, w, 12, title.isValid() ? title : c.accent,
           false, align);
    b.text(QStringLiteral("alex@example.org"), x, y + 40, w, 12, c.ink, false, align);
}

std::vector<Design> designs()
{
    std::vector<Design> all;
    all.push_back({"Classic", Kind::Horizontal,
                   {QColor(30, 30, 40), QColor(150, 110, 40), QColor(240, 225, 190)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, 8, 8, b.width() - 16, b.height() - 16,
                               Qt::transparent, c.accent, 1);
                       b.picture(logo, 18, 20, 40, 40);
                       nameBlock(b, c, 68, 26, b.width() - 80);
                       b.shape(CQVBoxField::kindHorizontalLine, 68, 46, b.width() - 86, 2, c.accent,
                               c.accent, 0.75);
                   },
                   [](Builder& b, const Palette& c) {
                       b.shape(CQVBoxField::kindRectangle, 0, 0, b.width(), b.height(), c.soft);
                       b.text(QStringLiteral("Morgan & Partners"), 10, b.height() / 2 - 10,
                              b.width() - 20, 12, c.ink, true, textAlignmentCenter);
                   }});
    all.push_back({"Modern Blue", Kind::Horizontal,
                   {QColor(255, 255, 255), QColor(40, 90, 200), QColor(150, 190, 250)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(22, b.width() - 70, -20, 100, 70, c.soft);
                       b.picture(logo, b.width() - 52, 10, 36, 36);
                       nameBlock(b, c, 14, b.height() - 64, b.width() - 80, textAlignmentLeft,
                                 c.soft);
                   },
                   {}});
    all.push_back({"Sunrise", Kind::Horizontal,
                   {QColor(70, 30, 10), QColor(240, 120, 40), QColor(255, 220, 120)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(17, -30, b.height() - 60, 120, 120, c.soft);
                       b.shape(17, -10, b.height() - 40, 80, 80, c.accent);
                       b.picture(logo, b.width() - 56, 12, 40, 40);
                       nameBlock(b, c, 80, 30, b.width() - 140, textAlignmentLeft);
                   },
                   [](Builder& b, const Palette& c) {
                       b.shape(17, b.width() / 2 - 30, b.height() / 2 - 30, 60, 60, c.accent);
                   }});
    all.push_back({"Corner Stripe", Kind::Horizontal,
                   {QColor(20, 60, 40), QColor(40, 160, 100), QColor(200, 240, 215)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(10, 0, 0, 70, b.height(), c.accent);
                       b.shape(CQVBoxField::kindRectangle, 0, b.height() - 10, b.width(), 10,
                               c.soft);
                       b.picture(logo, 10, 12, 34, 34);
                       nameBlock(b, c, 86, 30, b.width() - 96, textAlignmentRight);
                   },
                   {}});
    all.push_back({"Tall Column", Kind::Vertical,
                   {QColor(40, 20, 60), QColor(130, 70, 170), QColor(230, 215, 245)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, 0, 0, b.width(), 70, c.soft);
                       b.picture(logo, b.width() / 2 - 24, 12, 48, 48);
                       nameBlock(b, c, 8, 90, b.width() - 16, textAlignmentCenter);
                       b.shape(CQVBoxField::kindHorizontalLine, 30, b.height() - 30,
                               b.width() - 60, 2, c.accent, c.accent, 1);
                   },
                   {}});
    all.push_back({"Vertical Leaf", Kind::Vertical,
                   {QColor(20, 50, 20), QColor(90, 150, 50), QColor(220, 240, 200)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(29, 20, 20, b.width() - 40, b.width() - 40, c.soft);
                       b.picture(logo, b.width() / 2 - 20, 40, 40, 40);
                       nameBlock(b, c, 8, b.height() - 80, b.width() - 16, textAlignmentCenter);
                   },
                   [](Builder& b, const Palette& c) {
                       b.text(QStringLiteral("grow together"), 8, b.height() / 2 - 8,
                              b.width() - 16, 12, c.accent, false, textAlignmentCenter);
                   }});
    all.push_back({"Folded Greeting", Kind::Folded,
                   {QColor(120, 20, 40), QColor(220, 60, 90), QColor(255, 210, 220)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, b.width() / 2, 0, b.width() / 2,
                               b.height(), c.soft);
                       b.shape(30, b.width() * 0.75 - 35, b.height() / 2 - 35, 70, 70, c.accent);
                       b.picture(logo, 16, 16, 40, 40);
                       nameBlock(b, c, 64, 30, b.width() / 2 - 72);
                   },
                   [](Builder& b, const Palette& c) {
                       b.text(QStringLiteral("Thank you!"), b.width() / 2 + 10, b.height() / 2 - 12,
                              b.width() / 2 - 20, 16, c.ink, true, textAlignmentCenter);
                   }});
    all.push_back({"Folded Menu", Kind::Folded,
                   {QColor(50, 40, 20), QColor(180, 140, 60), QColor(250, 240, 210)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(CQVBoxField::kindVerticalLine, b.width() / 2 - 1, 10, 2,
                               b.height() - 20, c.accent, c.accent, 0.5);
                       b.picture(logo, b.width() * 0.75 - 25, 14, 50, 50);
                       b.text(QStringLiteral("Café Lumen"), b.width() / 2 + 10, 80,
                              b.width() / 2 - 20, 14, c.ink, true, textAlignmentCenter);
                       nameBlock(b, c, 14, 30, b.width() / 2 - 28);
                   },
                   {}});
    all.push_back({"Disc Label", Kind::Disc,
                   {QColor(10, 30, 60), QColor(30, 120, 200), QColor(190, 225, 250)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(17, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(27, b.width() / 2 - 40, b.height() / 2 - 40, 80, 80, c.accent);
                       b.picture(logo, 12, b.height() / 2 - 18, 36, 36);
                       b.text(QStringLiteral("Summer Mix"), b.width() / 2 + 24, b.height() / 2 - 10,
                              b.width() / 2 - 28, 12, c.ink, true);
                   },
                   {}});
    all.push_back({"Disc Studio", Kind::Disc,
                   {QColor(250, 250, 250), QColor(60, 60, 70), QColor(200, 60, 60)},
                   [](Builder& b, const Palette& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindRectangle, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(45, 10, 10, b.width() - 20, b.height() - 20, c.soft);
                       b.picture(logo, b.width() - 46, 8, 36, 36);
                       b.text(QStringLiteral("Studio Sessions"), 24, b.height() - 34,
                              b.width() / 2, 12, c.ink, true);
                   },
                   {}});
    return all;
}

bool makeTemplate(const Design& design, int seed, const QString& folder, QString* error)
{
    const LayoutPtr layout = CTemplateFormat::layoutFormatByManufacturer(
        QString::fromLatin1(manufacturerOf(design.kind)), QString::fromLatin1(layoutIDOf(design.kind)));
    if (!layout) {
        *error = QStringLiteral("the built-in layout \"%1\" is missing")
                     .arg(QString::fromLatin1(layoutIDOf(design.kind)));
        return false;
    }
    CDocument document;
    CDocumentLayout::setLayout(document, layout.get());
    CQVCoreDoc* model = document.qvDocument();
    if (design.kind == Kind::Vertical) {
        model->SetHorizontal(false, 0, false);
        model->SetHorizontal(false, 1, false);
    }
    const QImage logo = emblem(design.palette, seed);
    Builder front(document, 0);
    design.front(front, design.palette, logo);
    if (design.back) {
        Builder back(document, 1);
        design.back(back, design.palette);
    }
    const QString path =
        QDir(folder).filePath(QString::fromUtf8(design.name) + QStringLiteral(".bcard"));
    return document.saveAs(path, CAEnvironment::productDocumentType(), error);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_templates <resources folder> <output folder>\n");
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    // The build's own settings must not come from, or go to, the user's.
    QTemporaryDir settings;
    if (!settings.isValid()) {
        std::fprintf(stderr, "make_templates: no temporary folder\n");
        return 1;
    }
    platform::UserDefaults::standardUserDefaults().setFilePath(
        settings.filePath(QStringLiteral("defaults.plist")));
    ApplicationBundle::setResourcesPath(resources);
    CAEnvironment::setPrintInfoPaperSizeProvider([] { return QSizeF(595.28, 841.89); });
    CDDTextArchiveCoder::install();
    CDDPictureArchiveCoder::install();
    CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
    registerPageObjectKinds();

    QDir out(output);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_templates: cannot create %s\n", qPrintable(output));
        return 1;
    }
    for (const QString& old : out.entryList({QStringLiteral("*.bcard")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(out.filePath(old)).removeRecursively();

    int seed = 0;
    for (const Design& design : designs()) {
        QString error;
        if (!makeTemplate(design, seed++, output, &error)) {
            std::fprintf(stderr, "make_templates: %s: %s\n", design.name, qPrintable(error));
            return 1;
        }
    }
    return 0;
}
