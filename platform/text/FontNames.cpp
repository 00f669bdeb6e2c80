#include "platform/text/FontNames.h"

#include "platform/text/TextAttributes.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <algorithm>

namespace platform::text {

namespace {

QString squeezed(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (!c.isSpace())
            out.append(c.toLower());
    }
    return out;
}

QString keyOf(const QFont& f)
{
    return QStringLiteral("%1|%2|%3").arg(f.family()).arg(f.weight()).arg(f.italic() ? 1 : 0);
}

struct Names
{
    QMutex mutex;
    QHash<QString, QString> byFont;   // keyOf(font) -> name read
    QHash<QString, QString> families; // squeezed family -> family
    QHash<QString, QString> familiesRead; // family -> family as a name read spelled it
    bool familiesLoaded = false;
};

Names& names()
{
    static Names n;
    return n;
}

QString installedFamily(const QString& wanted)
{
    Names& n = names();
    if (!n.familiesLoaded) {
        for (const QString& f : QFontDatabase::families())
            n.families.insert(squeezed(f), f);
        n.familiesLoaded = true;
    }
    return n.families.value(squeezed(wanted));
}

void applyStyle(QFont& font, const QString& style)
{
    const QString s = style.toLower();
    if (s.contains(QLatin1String("black")) || s.contains(QLatin1String("heavy")))
        font.setWeight(QFont::Black);
    else if (s.contains(QLatin1String("extrabold")) || s.contains(QLatin1String("ultrabold")))
        font.setWeight(QFont::ExtraBold);
    else if (s.contains(QLatin1String("semibold")) || s.contains(QLatin1String("demibold")))
        font.setWeight(QFont::DemiBold);
    else if (s.contains(QLatin1String("bold")))
        font.setWeight(QFont::Bold);
    else if (s.contains(QLatin1String("medium")))
        font.setWeight(QFont::Medium);
    else if (s.contains(QLatin1String("extralight")) || s.contains(QLatin1String("ultralight")))
        font.setWeight(QFont::ExtraLight);
    else if (s.contains(QLatin1String("light")))
        font.setWeight(QFont::Light);
    else if (s.contains(QLatin1String("thin")))
        font.setWeight(QFont::Thin);
    if (s.contains(QLatin1String("italic")) || s.contains(QLatin1String("oblique")))
        font.setItalic(true);
}

} // namespace

QFont FontNames::fontFromName(const QString& name, double pointSize)
{
    QFont font;
    // A size that is no number, or beyond any sheet of paper, is refused.
    font.setPointSizeF(pointSize > 0 ? std::min(pointSize, 4000.0) : 12.0);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    QMutexLocker lock(&names().mutex);
    QString family = installedFamily(name);
    QString spelled = name;
    if (family.isEmpty() && dash > 0) {
        family = installedFamily(name.left(dash));
        spelled = name.left(dash);
        if (!family.isEmpty())
            applyStyle(font, name.mid(dash + 1));
    }
    if (family.isEmpty()) {
        family = dash > 0 ? name.left(dash) : name;
        spelled = family;
        if (dash > 0)
            applyStyle(font, name.mid(dash + 1));
    }
    if (spelled != family)
        names().familiesRead.insert(family, spelled);
    font.setFamily(family);
    font = TextAttributes::normalizedFont(font);
    names().byFont.insert(keyOf(font), name);
    return font;
}

QString FontNames::knownName(const QFont& font)
{
    QMutexLocker lock(&names().mutex);
    return names().byFont.value(keyOf(font));
}

QString FontNames::familyName(const QFont& font)
{
    QMutexLocker lock(&names().mutex);
    return names().familiesRead.value(font.family(), font.family());
}

QString FontNames::nameOfFont(const QFont& font)
{
    {
        QMutexLocker lock(&names().mutex);
        const QString known = names().byFont.value(keyOf(font));
        if (!known.isEmpty())
            return known;
    }
    QString base;
    for (QChar c : font.family()) {
        if (!c.isSpace())
            base.append(c);
    }
    const bool bold = font.weight() >= QFont::DemiBold;
    if (bold && font.italic())
        return base + QStringLiteral("-BoldItalic");
    if (bold)
        return base + QStringLiteral("-Bold");
    if (font.italic())
        return base + QStringLiteral("-Italic");
    return base;
}

} // namespace platform::text
