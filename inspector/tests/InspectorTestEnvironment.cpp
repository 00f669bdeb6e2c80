// The application's string tables for every test of the folder.

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

namespace {

class StringTables : public ::testing::Environment
{
public:
    void SetUp() override
    {
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR) +
                                         QStringLiteral("/resources/strings"));
    }
};

[[maybe_unused]] ::testing::Environment* const kStringTables =
    ::testing::AddGlobalTestEnvironment(new StringTables);

} // namespace
