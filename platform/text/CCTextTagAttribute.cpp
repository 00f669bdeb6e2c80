#include "platform/text/CCTextTagAttribute.h"

CCTextTagAttribute CCTextTagAttribute::textTagAttributeWithKey(const QVariant& key)
{
    if (key.typeId() == QMetaType::QString) {
        // Like the platform's intValue: leading blanks and digits count, the
        // rest is ignored.
        const QString s = key.toString().trimmed();
        qsizetype end = 0;
        if (end < s.size() && (s[end] == QLatin1Char('-') || s[end] == QLatin1Char('+')))
            ++end;
        while (end < s.size() && s[end].isDigit())
            ++end;
        bool ok = false;
        const int tag = s.left(end).toInt(&ok);
        return CCTextTagAttribute(ok ? tag : 0);
    }
    bool ok = false;
    const int tag = key.toInt(&ok);
    return CCTextTagAttribute(ok ? tag : 0);
}
