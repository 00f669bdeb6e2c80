/*
 * Checks that the environment installed for the foundation layer answers from the same settings,
 * flag and resources as the application's shared one. The test writes through one side and reads
 * through the other, for the flag in both directions. These objects outlive a test, so the fixture
 * puts them back afterwards.
 */
#include "environment/AppFoundationEnvironment.h"

#include "environment/CAEnvironment.h"
#include "environment/tests/EnvironmentSandbox.h"
#include "foundation/MeasurementUnits.h"

namespace {

class FoundationLink : public EnvironmentSandbox
{
protected:
    void TearDown() override
    {
        // The link is process-wide; it goes first, while the settings behind it are still in
        // place.
        FoundationEnvironment::setShared(nullptr);
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(false);
        EnvironmentSandbox::TearDown();
    }
};

TEST_F(FoundationLink, FoundationSeesTheSettingsAndTheFlagOfTheSharedEnvironment)
{
    AppFoundationEnvironment::install();
    FoundationEnvironment& foundation = FoundationEnvironment::shared();
    CAEnvironment& env = CAEnvironment::sharedEnvironment();

    CCEnvironment::setMeasurementUnits(cardUnitsPoints);
    EXPECT_EQ(foundation.measurementUnits(), cardUnitsPoints);
    CCEnvironment::setMeasurementUnits(cardUnitsCentimeters);
    EXPECT_EQ(foundation.measurementUnits(), cardUnitsCentimeters);

    // A count other than zero is needed, or the later check for 0 would prove no reset.
    env.setImportRecordCount(4);
    foundation.setTerminateScriptExecutionFlag(true);
    EXPECT_TRUE(env.isTerminateScriptExecutionFlag());
    // A task that starts clears the flag, and with it the import counters.
    foundation.setTerminateScriptExecutionFlag(false);
    EXPECT_FALSE(env.isTerminateScriptExecutionFlag());
    EXPECT_EQ(env.importRecordCount(), 0u);
    env.setTerminateScriptExecutionFlag(true);
    EXPECT_TRUE(foundation.isTerminateScriptExecutionFlag());

    const QString plugIn = plenwick::test::tempPath(QStringLiteral("filter.so"));
    writeFile(plugIn, "x");
    defaults().setObject(plugIn, QStringLiteral("CIFPlugInPath"));
    EXPECT_EQ(foundation.plugInCIFPath(), plugIn);

    EXPECT_EQ(foundation.helpBookFolder(),
              ApplicationBundle::resourcesPath() + QStringLiteral("/help"));
    // The new resource folder holds nothing but its information file, so the help path comes back
    // empty instead of naming an absent folder.
    useResources({});
    EXPECT_TRUE(foundation.helpBookFolder().isEmpty());
}

} // namespace
