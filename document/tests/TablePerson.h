#pragma once

// A merge person whose values are given per (address type, category); an
// address type of -1 answers for every type.

#include "document/IMergePersonStore.h"

#include <map>
#include <utility>

class TablePerson : public IMergePerson
{
public:
    std::map<std::pair<int, int>, QString> values;
    QString firstName() const override { return value(-1, 17); }
    QString lastName() const override { return value(-1, 18); }
    QByteArray imageData() const override { return {}; }
    QVariantMap convertToStoringData() const override { return {}; }
    QVariant valueForAddressType(int type, int category) const override
    {
        if (auto it = values.find({type, category}); it != values.end())
            return it->second;
        if (auto it = values.find({-1, category}); it != values.end())
            return it->second;
        return {};
    }

private:
    QString value(int type, int category) const
    {
        const auto it = values.find({type, category});
        return it != values.end() ? it->second : QString();
    }
};
