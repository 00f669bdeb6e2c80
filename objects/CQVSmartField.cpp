#include "objects/CQVSmartField.h"

#include "drawing/CDDArchive.h"
#include "platform/strings/StringTable.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cstdlib>
#include <memory>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(key));
}

icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

QDateTime dateOf(const CDDVariant& value)
{
    if (value.mObject.metaType() == QMetaType::fromType<QDateTime>())
        return value.mObject.toDateTime();
    if (value.mObject.metaType() == QMetaType::fromType<QDate>())
        return value.mObject.toDate().startOfDay();
    return QDateTime::currentDateTime();
}

// The text of one code letter; false for a letter that is no code.
QString codeText(QChar code, const CDDVariant& value)
{
    const bool placeholders = value.mFlag;
    switch (code.unicode()) {
    case 'u':
    case 'U':
        if (placeholders)
            return cc("<AUTHOR>");
        return value.mString1.isNull() ? cc("Author") : value.mString1;
    case 't':
    case 'T':
        if (placeholders)
            return cc("<TITLE>");
        return value.mString2.isNull() ? cc("Title") : value.mString2;
    case 'd':
    case 'D':
        return placeholders ? cc("<DATETIME>") : CQVSmartField::standardDescription(dateOf(value));
    case 'p':
    case 'P':
        return placeholders ? cc("<P>") : QString::number(value.mValue1);
    case 'A':
    case 'a': {
        if (placeholders)
            return cc(code == QLatin1Char('A') ? "<CAPITAL>" : "<SMALL>");
        const int n = value.mValue1 > 0 ? value.mValue1 - 1 : 0;
        return CDDString::getAlphasFromInt(n, code == QLatin1Char('A')).getData();
    }
    case 'c':
    case 'C':
        return placeholders ? cc("<C>") : QString::number(value.mValue2);
    default:
        return QString();
    }
}

} // namespace

CQVSmartField::CQVSmartField(const CQVComponent* style) : CQVText(style, false) {}

CQVSmartField::CQVSmartField(double x, double y, const CQVComponent* style, textCategory category)
    : CQVText(x, y, style, false)
{
    SetTextCategory(category);
}

CQVSmartField::~CQVSmartField() = default;

void CQVSmartField::SetTextCategory(textCategory category)
{
    mTextCategory = category;
    if (int(category) == 131)
        SetDataFormat(CDDString(QStringLiteral("#n")));
    else if (int(category) == 132)
        SetDataFormat(CDDString(QStringLiteral("#c")));
    else
        SetDataFormat(CDDString());
}

void CQVSmartField::SetValue2(const CDDVariant& value)
{
    mValue = value;
    SetString(FormatValue(value, mDataFormat));
}

QString CQVSmartField::standardDescription(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString CQVSmartField::formatDate(const QDateTime& date, const QString& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    // The C locale has no ICU name of its own; its POSIX form is the same
    // English.
    QString name = QLocale::system().name();
    if (name == QLatin1String("C"))
        name = QStringLiteral("en_US_POSIX");
    const icu::Locale locale(name.toLatin1().constData());
    icu::SimpleDateFormat formatter(toIcu(pattern), locale, status);
    if (U_FAILURE(status)) {
        // A pattern ICU refuses is shown as it stands rather than as nothing.
        return pattern;
    }
    icu::UnicodeString out;
    formatter.format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

CDDString CQVSmartField::FormatValue(const CDDVariant& value, const CDDString& format)
{
    const QString f = format.getData();
    if (f.isEmpty())
        return CDDString(value.GetStringValue());
    if (!f.contains(QLatin1Char('#')))
        return CDDString(formatDate(dateOf(value), f));

    QString s = f;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(QLatin1Char('#'), from);
        // A "#" with no letter after it is kept as a literal.
        if (at < 0 || at + 1 >= s.size())
            break;
        const QString inserted = codeText(s.at(at + 1), value);
        s.replace(at, 2, inserted);
        // Inserted texts are not codes: an author named "#u" stays "#u".
        from = at + inserted.size();
    }
    return CDDString(s);
}

bool CQVSmartField::Serialize(const CDDArchive& archive, ComponentList* list)
{
    CQVText::Serialize(archive, list);
    if (archive.IsStoring()) {
        archive.SetData("Text Category", int(mTextCategory));
        archive.SetData("Data Format", mDataFormat);
        archive.SetData("Version", QStringLiteral("2"));
        return true;
    }
    int category = int(mTextCategory);
    if (archive.GetData("Text Category", &category))
        mTextCategory = textCategory(category);
    archive.GetData("Data Format", mDataFormat);
    if (GetTextCategory() == textCategoryDateTime) {
        QString version;
        if (!archive.GetData("Version", &version))
            SetDataFormat(CDDString(converDateFormat10_3_to_10_5(GetDataFormat().getData())));
    }
    return true;
}

// ---- The older date syntax ------------------------------------------------------

namespace {

const char* convertedCode(QChar c)
{
    switch (c.unicode()) {
    case 'a':
        return "EEE";
    case 'A':
        return "EEEE";
    case 'b':
        return "MMM";
    case 'B':
        return "MMMM";
    // The calendar year, not the week-based year ("YYYY"), which differs
    // around New Year.
    case 'x':
    case 'X':
    case 'c':
        return "eeee, MMMM d, yyyy hh:mm:ss a zz";
    case 'd':
        return "dd";
    case 'e':
        return "dd";
    case 'F':
        return "A";
    case 'H':
        return "HH";
    case 'I':
        return "hh";
    case 'j':
        return "DDD";
    case 'm':
        return "MM";
    case 'M':
        return "mm";
    case 'p':
        return "a";
    case 'S':
        return "ss";
    case 'w':
        return "EE";
    case 'y':
        return "y";
    case 'Y':
        return "yyyy";
    case 'Z':
        return "zz";
    case 'z':
        return "ZZ";
    default:
        return nullptr;
    }
}

} // namespace

QString converDateFormat10_3_to_10_5(const QString& old)
{
    // Reads the way the old scanner did: white space is skipped before
    // every step.
    const qsizetype n = old.size();
    qsizetype pos = 0;
    const auto skipSpace = [&](qsizetype p) {
        while (p < n && old.at(p).isSpace())
            ++p;
        return p;
    };
    QString out;
    for (;;) {
        pos = skipSpace(pos);
        if (pos >= n)
            break;
        const qsizetype runEnd = old.indexOf(QLatin1Char('%'), pos);
        const qsizetype end = runEnd < 0 ? n : runEnd;
        out += old.mid(pos, end - pos);
        pos = end;
        if (pos >= n)
            break;
        ++pos; // the "%"
        const qsizetype next = skipSpace(pos);
        if (next < n && old.at(next) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            pos = next + 1;
            continue;
        }
        // An optional width (sign and digits) is read and dropped.
        qsizetype digits = next;
        if (digits < n &&
            (old.at(digits) == QLatin1Char('+') || old.at(digits) == QLatin1Char('-')))
            ++digits;
        const qsizetype firstDigit = digits;
        while (digits < n && old.at(digits).isDigit())
            ++digits;
        if (digits > firstDigit)
            pos = digits;
        if (pos < n) {
            if (const char* code = convertedCode(old.at(pos))) {
                out += QLatin1String(code);
                ++pos;
            }
        }
    }
    return out;
}
