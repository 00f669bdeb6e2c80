// Makes the design templates the application ships: card designs built with
// the application's own document classes and saved as packages, so that
// they always match the document format of this build.
//
// The person on a card is made of contact fields (named texts for the name,
// job title, company, phone and e-mail, address texts for the address), so
// that choosing a contact fills a new card and printing for several people
// needs no editing. The fields hold sample values, which the previews show
// until a contact replaces them.
//
//     make_templates <resources folder> <output folder>
//
// The resources folder gives the built-in sheet layouts; every template is
// written as "<name>.bcard" into the output folder, which is emptied of
// older templates first.

#include "document/CDocument.h"
#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPicture.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/TemplateCategories.h"
#include "layouts/ui/CDocumentLayout.h"
#include "model/CQVDocument.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPicture.h"
#include "objects/CQVText.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "text/CDDTextArchiveCoder.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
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
        setLook(*object, size, ink, bold, alignment);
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

    // A contact field of the category holding a sample value, placed in the
    // box of width w as the alignment says.
    CQVNamedText* field(int category, const QString& sample, double x, double y, double w,
                        double size, const QColor& ink, bool bold, textAlignment alignment)
    {
        CQVText look(0, 0, 10, size * 1.5, nullptr, false);
        setLook(look, size, ink, bold, textAlignmentLeft);
        auto* object = new CQVNamedText(placed(sample, x, w, size, bold, alignment), y,
                                        textCategory(category), &look);
        object->SetString(CDDString(sample));
        add(object);
        return object;
    }

    CQVAddressText* address(int category, const QString& sample, double x, double y, double w,
                            double size, const QColor& ink, textAlignment alignment)
    {
        CQVText look(0, 0, 10, size * 1.5, nullptr, false);
        setLook(look, size, ink, false, textAlignmentLeft);
        auto* object = new CQVAddressText(placed(sample, x, w, size, false, alignment), y,
                                          textCategory(category), &look);
        object->SetString(CDDString(sample));
        add(object);
        return object;
    }

private:
    static void setLook(CQVText& text, double size, const QColor& ink, bool bold,
                        textAlignment alignment)
    {
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSizeF(size);
        font.setBold(bold);
        text.SetFont(font);
        const CDDColor c = color(ink);
        text.SetTextColor(&c);
        text.SetAlignment(alignment);
    }
    // Where a field starts so that its sample stands centred or flush right
    // in the box of width w. Fields grow from their left edge, so a longer
    // value of a contact runs on to the right.
    static double placed(const QString& sample, double x, double w, double size, bool bold,
                         textAlignment alignment)
    {
        if (!(alignment & (textAlignmentCenter | textAlignmentRight)))
            return x;
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSizeF(size);
        font.setBold(bold);
        // Measured at 72 dots per inch: card geometry is in points.
        QImage probe(1, 1, QImage::Format_ARGB32);
        probe.setDotsPerMeterX(2835);
        probe.setDotsPerMeterY(2835);
        const double width = QFontMetricsF(font, &probe).horizontalAdvance(sample);
        return alignment & textAlignmentCenter ? x + (w - width) / 2 : x + w - width;
    }

    void add(CQVComponent* object) { m_model.AddObject(object, m_side, false, false, 0, nullptr); }

    CQVCoreDoc& m_model;
    int m_side;
};

struct Design
{
    const char* name;
    // The categories of the template picker it is listed in.
    const char* categories;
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

// The sample person every design shows until a contact is chosen.
namespace sample {
const QString name = QStringLiteral("Alex Morgan");
const QString title = QStringLiteral("Design Director");
const QString company = QStringLiteral("Morgan & Partners");
const QString phone = QStringLiteral("+1 555 0142");
const QString email = QStringLiteral("alex@example.org");
const QString street = QStringLiteral("12 Harbour Street");
const QString city = QStringLiteral("Portland, OR 97201");
} // namespace sample

// The text categories of the person's fields.
enum Category : int
{
    kFullName = 1,
    kCompany = 2,
    kJobTitle = 4,
    kStreet = 5,
    kCityStateZip = 6,
    kPhone = 7,
    kEmail = 10,
};

struct Look
{
    QColor name;
    QColor title;
    QColor details;
    textAlignment alignment = textAlignmentLeft;
    double nameSize = 13;
    double detailSize = 7;
};

Look lookOf(const Palette& c, textAlignment alignment = textAlignmentLeft)
{
    return {c.ink, c.accent, c.ink, alignment};
}

// Name, job title and (unless left out) company, one under the other; the
// answer is the height taken.
double nameBlock(Builder& b, const Look& look, double x, double y, double w, bool company = true)
{
    const double top = y;
    b.field(kFullName, sample::name, x, y, w, look.nameSize, look.name, true, look.alignment);
    y += look.nameSize * 1.45;
    b.field(kJobTitle, sample::title, x, y, w, look.detailSize + 1, look.title, false, look.alignment);
    y += (look.detailSize + 1) * 1.45;
    if (company) {
        b.field(kCompany, sample::company, x, y, w, look.detailSize + 1, look.name, true,
                look.alignment);
        y += (look.detailSize + 1) * 1.45;
    }
    return y - top;
}

// Phone, e-mail and the two lines of the address.
double detailsBlock(Builder& b, const Look& look, double x, double y, double w)
{
    const double line = look.detailSize * 1.45;
    b.field(kPhone, sample::phone, x, y, w, look.detailSize, look.details, false, look.alignment);
    b.field(kEmail, sample::email, x, y + line, w, look.detailSize, look.details, false,
            look.alignment);
    b.address(kStreet, sample::street, x, y + 2 * line, w, look.detailSize, look.details,
              look.alignment);
    b.address(kCityStateZip, sample::city, x, y + 3 * line, w, look.detailSize, look.details,
              look.alignment);
    return 4 * line;
}

// The whole person: name block, a gap, details.
void personBlock(Builder& b, const Look& look, double x, double y, double w, bool company = true)
{
    y += nameBlock(b, look, x, y, w, company) + 6;
    detailsBlock(b, look, x, y, w);
}

// A back with the company's name, centred, over the emblem or alone.
void companyBack(Builder& b, const QColor& ink, double y, double size = 12)
{
    b.field(kCompany, sample::company, 10, y, b.width() - 20, size, ink, true, textAlignmentCenter);
}

constexpr int kCircle = 17;
constexpr int kRoundedRectangle = 22;
constexpr int kDonut = 27;
constexpr int kHexagon = 20;
constexpr int kDiamond = 18;
constexpr int kStar = 30;
constexpr int kCloud = 33;
constexpr int kWave = 35;
constexpr int kSector = 45;
constexpr int kTriangleUp = 10;
constexpr int kRect = CQVBoxField::kindRectangle;
constexpr int kHLine = CQVBoxField::kindHorizontalLine;
constexpr int kVLine = CQVBoxField::kindVerticalLine;

std::vector<Design> designs()
{
    using B = Builder;
    using P = Palette;
    std::vector<Design> all;
    // ---- Horizontal business cards ----------------------------------------
    all.push_back({"Classic", "Horizontal,Elegant", Kind::Horizontal,
                   {QColor(30, 30, 40), QColor(150, 110, 40), QColor(240, 225, 190)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 8, 8, b.width() - 16, b.height() - 16, Qt::transparent, c.accent, 1);
                       b.picture(logo, 18, 20, 40, 40);
                       b.shape(kHLine, 68, 55, b.width() - 86, 2, c.accent, c.accent, 0.75);
                       nameBlock(b, lookOf(c), 68, 20, b.width() - 80, false);
                       b.field(kCompany, sample::company, 18, 66, 60, 7, c.ink, true, textAlignmentLeft);
                       detailsBlock(b, lookOf(c), 68, 80, b.width() - 80);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       companyBack(b, c.ink, b.height() / 2 - 10);
                   }});
    all.push_back({"Modern Blue", "Horizontal,Business", Kind::Horizontal,
                   {QColor(255, 255, 255), QColor(40, 90, 200), QColor(150, 190, 250)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(kRoundedRectangle, b.width() - 70, -20, 100, 70, c.soft);
                       b.picture(logo, b.width() - 52, 10, 36, 36);
                       Look look{c.ink, c.soft, c.ink};
                       personBlock(b, look, 14, 16, b.width() - 80);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       companyBack(b, c.accent, b.height() / 2 - 10, 14);
                   }});
    all.push_back({"Sunrise", "Horizontal,Creative", Kind::Horizontal,
                   {QColor(70, 30, 10), QColor(240, 120, 40), QColor(255, 220, 120)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kCircle, -30, b.height() - 60, 120, 120, c.soft);
                       b.shape(kCircle, -10, b.height() - 40, 80, 80, c.accent);
                       b.picture(logo, 14, 12, 40, 40);
                       personBlock(b, lookOf(c), 84, 16, b.width() - 94);
                   },
                   [](B& b, const P& c) {
                       b.shape(kCircle, b.width() / 2 - 30, b.height() / 2 - 40, 60, 60, c.accent);
                       companyBack(b, c.ink, b.height() / 2 + 26, 10);
                   }});
    all.push_back({"Corner Stripe", "Horizontal,Business", Kind::Horizontal,
                   {QColor(20, 60, 40), QColor(40, 160, 100), QColor(200, 240, 215)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(10, 0, 0, 70, b.height(), c.accent);
                       b.shape(kRect, 0, b.height() - 10, b.width(), 10, c.soft);
                       b.picture(logo, 10, 12, 34, 34);
                       personBlock(b, lookOf(c), 84, 16, b.width() - 94);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       companyBack(b, c.soft, b.height() / 2 - 10, 13);
                   }});
    all.push_back({"Ledger", "Horizontal,Business", Kind::Horizontal,
                   {QColor(35, 40, 55), QColor(200, 70, 50), QColor(235, 235, 240)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), 34, c.soft);
                       b.picture(logo, 10, 5, 24, 24);
                       b.field(kCompany, sample::company, 40, 9, b.width() - 50, 10, c.ink, true,
                               textAlignmentLeft);
                       Look look = lookOf(c);
                       const double y = 44 + nameBlock(b, look, 14, 44, 120, false);
                       detailsBlock(b, look, 14, y + 6, 200);
                       b.shape(kVLine, b.width() - 60, 44, 2, 90, c.accent, c.accent, 1);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.ink);
                       companyBack(b, c.soft, b.height() / 2 - 10);
                   }});
    all.push_back({"Monogram", "Horizontal,Elegant", Kind::Horizontal,
                   {QColor(45, 35, 30), QColor(120, 90, 60), QColor(250, 245, 235)},
                   [](B& b, const P& c, const QImage&) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kHLine, 40, 12, b.width() - 80, 2, c.accent, c.accent, 0.5);
                       b.shape(kHLine, 40, b.height() - 14, b.width() - 80, 2, c.accent, c.accent, 0.5);
                       personBlock(b, lookOf(c, textAlignmentCenter), 10, 20, b.width() - 20);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.ink);
                       b.shape(kDiamond, b.width() / 2 - 14, 40, 28, 28, Qt::transparent, c.soft, 1);
                       companyBack(b, c.soft, 84, 11);
                   }});
    all.push_back({"Tide", "Horizontal,Creative", Kind::Horizontal,
                   {QColor(10, 50, 80), QColor(20, 150, 180), QColor(190, 235, 240)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kWave, -10, b.height() - 44, b.width() + 20, 54, c.soft);
                       b.shape(kWave, -10, b.height() - 26, b.width() + 20, 36, c.accent);
                       b.picture(logo, b.width() - 50, 12, 36, 36);
                       const Look look = lookOf(c);
                       const double y = 12 + nameBlock(b, look, 14, 12, 150);
                       Look small = look;
                       small.detailSize = 6.5;
                       detailsBlock(b, small, 14, y + 2, 150);
                   },
                   [](B& b, const P& c) {
                       b.shape(kWave, -10, b.height() / 2 - 10, b.width() + 20, 40, c.accent);
                       companyBack(b, c.ink, 30);
                   }});
    all.push_back({"Split Tone", "Horizontal,Business", Kind::Horizontal,
                   {QColor(30, 30, 30), QColor(90, 90, 100), QColor(245, 245, 245)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, 86, b.height(), c.ink);
                       b.picture(logo, 23, 30, 40, 40);
                       b.field(kCompany, sample::company, 4, 84, 78, 7, c.soft, true, textAlignmentCenter);
                       const Look look = lookOf(c);
                       const double y = 18 + nameBlock(b, look, 96, 18, 140, false);
                       detailsBlock(b, look, 96, y + 8, 140);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kRect, 0, b.height() - 20, b.width(), 20, c.ink);
                       companyBack(b, c.ink, b.height() / 2 - 16);
                   }});
    all.push_back({"Ribbon", "Horizontal,Elegant", Kind::Horizontal,
                   {QColor(60, 20, 50), QColor(170, 60, 120), QColor(250, 230, 240)},
                   [](B& b, const P& c, const QImage&) {
                       b.shape(kRect, 0, 28, b.width(), 24, c.soft);
                       Look look = lookOf(c, textAlignmentCenter);
                       look.nameSize = 14;
                       b.field(kFullName, sample::name, 10, 31, b.width() - 20, 14, c.ink, true,
                               textAlignmentCenter);
                       b.field(kJobTitle, sample::title, 10, 58, b.width() - 20, 8, c.accent, false,
                               textAlignmentCenter);
                       b.field(kCompany, sample::company, 10, 10, b.width() - 20, 8, c.accent, true,
                               textAlignmentCenter);
                       detailsBlock(b, look, 10, 84, b.width() - 20);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, b.height() / 2 - 14, b.width(), 28, c.accent);
                       companyBack(b, c.soft, b.height() / 2 - 9);
                   }});
    all.push_back({"Confetti", "Horizontal,Creative", Kind::Horizontal,
                   {QColor(40, 40, 60), QColor(230, 80, 120), QColor(255, 210, 60)},
                   [](B& b, const P& c, const QImage&) {
                       const QColor colours[] = {c.accent, c.soft, QColor(60, 170, 220)};
                       for (int i = 0; i < 7; ++i)
                           b.shape(i % 2 ? kCircle : kStar, b.width() - 70 + (i * 23) % 60,
                                   8 + (i * 37) % 120, 10 + i % 3 * 4, 10 + i % 3 * 4, colours[i % 3]);
                       personBlock(b, lookOf(c), 14, 16, b.width() - 90);
                   },
                   [](B& b, const P& c) {
                       b.shape(kStar, b.width() / 2 - 25, 24, 50, 50, c.soft);
                       companyBack(b, c.ink, 90);
                   }});
    // ---- Vertical business cards -------------------------------------------
    all.push_back({"Tall Column", "Vertical,Elegant", Kind::Vertical,
                   {QColor(40, 20, 60), QColor(130, 70, 170), QColor(230, 215, 245)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), 70, c.soft);
                       b.picture(logo, b.width() / 2 - 24, 12, 48, 48);
                       personBlock(b, lookOf(c, textAlignmentCenter), 8, 84, b.width() - 16);
                       b.shape(kHLine, 30, b.height() - 18, b.width() - 60, 2, c.accent, c.accent, 1);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       companyBack(b, c.ink, b.height() / 2 - 10, 11);
                   }});
    all.push_back({"Vertical Leaf", "Vertical,Creative", Kind::Vertical,
                   {QColor(20, 50, 20), QColor(90, 150, 50), QColor(220, 240, 200)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(CQVBoxField::kindMoon, 20, 14, b.width() - 40, b.width() - 60, c.soft);
                       b.picture(logo, b.width() / 2 - 20, 30, 40, 40);
                       personBlock(b, lookOf(c, textAlignmentCenter), 8, 110, b.width() - 16);
                   },
                   [](B& b, const P& c) {
                       b.text(QStringLiteral("grow together"), 8, b.height() / 2 + 10, b.width() - 16,
                              10, c.accent, false, textAlignmentCenter);
                       companyBack(b, c.ink, b.height() / 2 - 14, 11);
                   }});
    all.push_back({"Vertical Band", "Vertical,Business", Kind::Vertical,
                   {QColor(25, 35, 60), QColor(60, 110, 180), QColor(225, 235, 250)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), 56, c.accent);
                       b.picture(logo, 10, 10, 36, 36);
                       b.field(kCompany, sample::company, 52, 22, b.width() - 60, 8, c.soft, true,
                               textAlignmentLeft);
                       const Look look = lookOf(c);
                       const double y = 72 + nameBlock(b, look, 12, 72, b.width() - 24, false);
                       detailsBlock(b, look, 12, y + 12, b.width() - 24);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       companyBack(b, c.soft, b.height() / 2 - 10, 11);
                   }});
    all.push_back({"Vertical Bold", "Vertical,Business", Kind::Vertical,
                   {QColor(255, 255, 255), QColor(20, 20, 20), QColor(250, 200, 40)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(kRect, 0, b.height() - 12, b.width(), 12, c.soft);
                       b.picture(logo, b.width() / 2 - 22, 16, 44, 44);
                       Look look{c.ink, c.soft, c.ink, textAlignmentCenter};
                       personBlock(b, look, 8, 80, b.width() - 16);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       companyBack(b, c.accent, b.height() / 2 - 10, 11);
                   }});
    all.push_back({"Vertical Frame", "Vertical,Elegant", Kind::Vertical,
                   {QColor(50, 40, 30), QColor(160, 130, 70), QColor(250, 245, 230)},
                   [](B& b, const P& c, const QImage&) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kRect, 7, 7, b.width() - 14, b.height() - 14, Qt::transparent, c.accent, 1.5);
                       b.shape(kRect, 11, 11, b.width() - 22, b.height() - 22, Qt::transparent, c.accent, 0.5);
                       personBlock(b, lookOf(c, textAlignmentCenter), 14, 50, b.width() - 28);
                   },
                   [](B& b, const P& c) {
                       b.shape(kRect, 7, 7, b.width() - 14, b.height() - 14, Qt::transparent, c.accent, 1.5);
                       companyBack(b, c.ink, b.height() / 2 - 10, 10);
                   }});
    all.push_back({"Vertical Bubbles", "Vertical,Creative", Kind::Vertical,
                   {QColor(60, 30, 80), QColor(240, 110, 160), QColor(180, 220, 250)},
                   [](B& b, const P& c, const QImage&) {
                       b.shape(kCircle, -20, -20, 80, 80, c.soft);
                       b.shape(kCircle, 40, 10, 50, 50, c.accent);
                       b.shape(kCircle, 95, -10, 40, 40, c.soft);
                       personBlock(b, lookOf(c), 12, 94, b.width() - 24);
                   },
                   [](B& b, const P& c) {
                       b.shape(kCircle, b.width() / 2 - 40, b.height() / 2 - 60, 80, 80, c.accent);
                       companyBack(b, c.ink, b.height() / 2 + 34, 10);
                   }});
    // ---- Folded cards: the outside, then the inside --------------------------
    all.push_back({"Folded Greeting", "Folded,Creative", Kind::Folded,
                   {QColor(120, 20, 40), QColor(220, 60, 90), QColor(255, 210, 220)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, b.width() / 2, 0, b.width() / 2, b.height(), c.soft);
                       b.shape(kCloud, b.width() * 0.75 - 40, b.height() / 2 - 30, 80, 60, c.accent);
                       b.picture(logo, 16, 16, 40, 40);
                       personBlock(b, lookOf(c), 64, 16, b.width() / 2 - 72);
                   },
                   [](B& b, const P& c) {
                       b.text(QStringLiteral("Thank you!"), b.width() / 2 + 10, b.height() / 2 - 12,
                              b.width() / 2 - 20, 16, c.ink, true, textAlignmentCenter);
                       companyBack(b, c.accent, b.height() - 30, 9);
                   }});
    all.push_back({"Folded Menu", "Folded,Business", Kind::Folded,
                   {QColor(50, 40, 20), QColor(180, 140, 60), QColor(250, 240, 210)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kVLine, b.width() / 2 - 1, 10, 2, b.height() - 20, c.accent, c.accent, 0.5);
                       b.picture(logo, b.width() * 0.75 - 25, 14, 50, 50);
                       b.field(kCompany, sample::company, b.width() / 2 + 10, 80, b.width() / 2 - 20, 14,
                               c.ink, true, textAlignmentCenter);
                       personBlock(b, lookOf(c), 14, 16, b.width() / 2 - 28, false);
                   },
                   [](B& b, const P& c) {
                       b.text(QStringLiteral("Opening hours"), 14, 16, b.width() / 2 - 28, 11, c.ink, true);
                       b.text(QStringLiteral("Monday to Friday 8 – 18"), 14, 36, b.width() / 2 - 28, 8, c.ink);
                       b.text(QStringLiteral("Saturday 9 – 14"), 14, 50, b.width() / 2 - 28, 8, c.ink);
                   }});
    all.push_back({"Folded Classic", "Folded,Elegant", Kind::Folded,
                   {QColor(20, 30, 50), QColor(120, 100, 60), QColor(245, 240, 230)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, b.width() / 2 + 8, 8, b.width() / 2 - 16, b.height() - 16,
                               Qt::transparent, c.accent, 1);
                       b.picture(logo, b.width() * 0.75 - 20, 20, 40, 40);
                       b.field(kCompany, sample::company, b.width() / 2 + 16, 76, b.width() / 2 - 32, 12,
                               c.ink, true, textAlignmentCenter);
                       personBlock(b, lookOf(c, textAlignmentCenter), 14, 16, b.width() / 2 - 28, false);
                   },
                   [](B& b, const P& c) {
                       b.shape(kHLine, b.width() / 2 + 40, b.height() / 2, b.width() / 2 - 80, 2,
                               c.accent, c.accent, 0.5);
                       b.text(QStringLiteral("With compliments"), b.width() / 2 + 10, b.height() / 2 - 24,
                              b.width() / 2 - 20, 12, c.ink, false, textAlignmentCenter);
                   }});
    all.push_back({"Folded Studio", "Folded,Creative", Kind::Folded,
                   {QColor(255, 255, 255), QColor(30, 120, 110), QColor(250, 180, 60)},
                   [](B& b, const P& c, const QImage& logo) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(kSector, b.width() - 110, b.height() - 110, 220, 220, c.soft);
                       b.picture(logo, b.width() * 0.75 - 30, 20, 60, 60);
                       Look look{c.ink, c.soft, c.ink};
                       personBlock(b, look, 16, 14, b.width() / 2 - 30);
                   },
                   [](B& b, const P& c) {
                       companyBack(b, c.accent, b.height() / 2 - 12, 16);
                   }});
    // ---- Disc business cards: one printed face, the hole in the middle ------
    auto disc = [](B& b, const Look& look) {
        // Name and title above the hole, the rest below it.
        b.field(kFullName, sample::name, 20, 16, b.width() - 40, 12, look.name, true, textAlignmentCenter);
        b.field(kJobTitle, sample::title, 20, 34, b.width() - 40, 8, look.title, false, textAlignmentCenter);
        b.field(kCompany, sample::company, 20, 48, b.width() - 40, 8, look.name, true, textAlignmentCenter);
        Look details = look;
        details.alignment = textAlignmentCenter;
        details.detailSize = 6.5;
        detailsBlock(b, details, 20, 118, b.width() - 40);
    };
    all.push_back({"Disc Label", "CD-R,Business", Kind::Disc,
                   {QColor(10, 30, 60), QColor(30, 120, 200), QColor(190, 225, 250)},
                   [disc](B& b, const P& c, const QImage&) {
                       b.shape(kCircle, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kDonut, b.width() / 2 - 34, b.height() / 2 - 34, 68, 68, c.accent);
                       disc(b, lookOf(c));
                   },
                   {}});
    all.push_back({"Disc Studio", "CD-R,Creative", Kind::Disc,
                   {QColor(250, 250, 250), QColor(60, 60, 70), QColor(200, 60, 60)},
                   [disc](B& b, const P& c, const QImage&) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.accent);
                       b.shape(kSector, -40, -40, 120, 120, c.soft);
                       disc(b, Look{c.ink, c.soft, c.ink});
                   },
                   {}});
    all.push_back({"Disc Elegant", "CD-R,Elegant", Kind::Disc,
                   {QColor(40, 30, 20), QColor(150, 120, 70), QColor(250, 245, 235)},
                   [disc](B& b, const P& c, const QImage&) {
                       b.shape(kRect, 0, 0, b.width(), b.height(), c.soft);
                       b.shape(kCircle, b.width() / 2 - 30, b.height() / 2 - 30, 60, 60,
                               Qt::transparent, c.accent, 1);
                       disc(b, lookOf(c));
                   },
                   {}});
    all.push_back({"Disc Hexagon", "CD-R,Business", Kind::Disc,
                   {QColor(20, 50, 30), QColor(60, 150, 90), QColor(215, 240, 220)},
                   [disc](B& b, const P& c, const QImage&) {
                       b.shape(kHexagon, 10, 0, b.width() - 20, b.height(), c.soft);
                       b.shape(kTriangleUp, b.width() - 40, b.height() - 40, 40, 40, c.accent);
                       disc(b, lookOf(c));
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

    // The template picker lists the templates from a resource of its own;
    // a design missing there would ship unseen.
    QString listError;
    const QHash<QString, QStringList> listed = TemplateCategories::loadTemplateFiles(
        QDir(resources).filePath(QStringLiteral("Templates.txt")), &listError);
    int seed = 0;
    for (const Design& design : designs()) {
        const QString file = QString::fromUtf8(design.name);
        for (const QString& category : QString::fromLatin1(design.categories).split(u',')) {
            if (!listed.value(category).contains(file)) {
                std::fprintf(stderr, "make_templates: %s is not listed under %s in Templates.txt %s\n",
                             design.name, qPrintable(category), qPrintable(listError));
                return 1;
            }
        }
        QString error;
        if (!makeTemplate(design, seed++, output, &error)) {
            std::fprintf(stderr, "make_templates: %s: %s\n", design.name, qPrintable(error));
            return 1;
        }
    }
    return 0;
}
