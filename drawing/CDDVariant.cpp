#include "drawing/CDDVariant.h"

#include <QDateTime>
#include <QLocale>

CDDVariant::CDDVariant() : mObject(QDateTime::currentDateTime()) {}

CDDVariant::CDDVariant(int value) : mKind(kindIntegers), mValue1(value) {}

CDDVariant::CDDVariant(const QVariant& object) : mKind(kindObject), mObject(object) {}

void CDDVariant::SetIntValues(int a, int b)
{
    mKind = kindIntegers;
    mValue1 = a;
    mValue2 = b;
}

void CDDVariant::SetIntValues(int a, int b, int c)
{
    SetIntValues(a, b);
    mValue3 = c;
}

void CDDVariant::SetStringValue1(const CDDString& s)
{
    mString1 = s.getData();
}

void CDDVariant::SetStringValue2(const CDDString& s)
{
    mString2 = s.getData();
}

QString CDDVariant::GetStringValue() const
{
    switch (mKind) {
    case kindIntegers:
        return QString::number(mValue1);
    case kindObject: {
        if (mObject.metaType() == QMetaType::fromType<QDateTime>())
            return QLocale::system().toString(mObject.toDateTime(), QLocale::LongFormat);
        if (mObject.metaType() == QMetaType::fromType<QDate>())
            return QLocale::system().toString(mObject.toDate(), QLocale::LongFormat);
        return mObject.toString();
    }
    default:
        return QString(QLatin1String(""));
    }
}
