#include "platform/text/TextTab.h"

#include "platform/text/TextAttributeNames.h"

namespace platform::text {

TextTab::TextTab(Type type, double location, QVariantMap options)
    : mType(type), mLocation(location), mOptions(std::move(options))
{}

bool TextTab::isListTab() const
{
    const auto it = mOptions.constFind(QString(attr::TextListTab));
    return it != mOptions.constEnd() && it->toBool();
}

void TextTab::setListTab(bool on)
{
    if (on)
        mOptions.insert(QString(attr::TextListTab), true);
    else
        mOptions.remove(QString(attr::TextListTab));
}

QTextOption::Tab TextTab::toQtTab() const
{
    switch (mType) {
    case Type::Right:
        return QTextOption::Tab(mLocation, QTextOption::RightTab);
    case Type::Center:
        return QTextOption::Tab(mLocation, QTextOption::CenterTab);
    case Type::Decimal:
        return QTextOption::Tab(mLocation, QTextOption::DelimiterTab, QLatin1Char('.'));
    case Type::Left:
        break;
    }
    return QTextOption::Tab(mLocation, QTextOption::LeftTab);
}

bool TextTab::operator==(const TextTab& other) const
{
    return mType == other.mType && mLocation == other.mLocation && mOptions == other.mOptions;
}

} // namespace platform::text
