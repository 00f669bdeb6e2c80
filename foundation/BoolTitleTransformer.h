#pragma once

// One of two titles by the truth of the value, made per binding: the title of
// a menu item that toggles something ("Show Toolbar" / "Hide Toolbar").

#include "platform/kvc/ValueTransformer.h"

#include <QString>
#include <memory>

class BoolTitleTransformer : public platform::kvc::ValueTransformer
{
public:
    BoolTitleTransformer() = default;
    BoolTitleTransformer(const QString& yesState, const QString& noState);

    static std::shared_ptr<const BoolTitleTransformer>
    trasformerWithYesState(const QString& yesState, const QString& noState);

    const QString& yesState() const { return m_yesState; }
    const QString& noState() const { return m_noState; }

    // The yes title for a true value (a number other than 0, a text such as
    // "YES"), the no title for anything else, nothing included.
    QVariant transformedValue(const QVariant& value) const override;

private:
    QString m_yesState;
    QString m_noState;
};
