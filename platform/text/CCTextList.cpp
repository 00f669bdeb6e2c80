#include "platform/text/CCTextList.h"

#include <atomic>

namespace {

std::uint64_t nextIdentity()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// n in bijective base 26: 0 A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
QString letters(int n)
{
    QString out;
    qint64 v = qint64(n) + 1;
    while (v > 0) {
        --v;
        out.prepend(QChar(u'A' + char16_t(v % 26)));
        v /= 26;
    }
    return out;
}

} // namespace

CCTextList::CCTextList() : _identity(nextIdentity()) {}

CCTextList::CCTextList(int listType) : _listType(listType), _identity(nextIdentity()) {}

QString CCTextList::bulletMarkerForLineNumber(int n) const
{
    const QChar tab(u'\t');
    switch (_listType) {
    case 1:
        return tab + QString::number(qint64(n) + 1) + QLatin1Char('.') + tab;
    case 2:
        if (n < 0)
            return QString();
        return tab + letters(n) + QLatin1Char('.') + tab;
    case 3:
        return tab + QChar(0x2022) + tab;
    case 4:
        return tab + QLatin1Char('-') + tab;
    default:
        return QString();
    }
}
