#pragma once

// The contents of a pop-up menu bound to a wrapper key: a list of
// dictionaries with "id" (the stored number, a qint64) and "lname" (the
// label shown).

#include <QString>
#include <QVariantList>
#include <QVariantMap>

using ChoiceList = QVariantList;

inline QVariantMap choiceEntry(qint64 id, const QString& label)
{
    return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), label}};
}
