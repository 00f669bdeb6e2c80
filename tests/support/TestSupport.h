#pragma once

#include <QString>

class QCoreApplication;

namespace plenwick::test {

// Family of the font every test lays text out with, so that metrics are the
// same on every machine.
inline constexpr const char* kPinnedFontFamily = "DejaVu Sans";

// Prepares the process before the application object exists: offscreen
// platform, test-mode standard paths, a private runtime folder.
void prepareProcess();

// Registers the pinned font with the application and makes it the default.
// Aborts the run with a clear message when the font files are missing.
void installPinnedFont();

// Runs the tests of the process. Installs the listener that gives every test
// its own temporary folder.
int runAllTests();

// The private temporary folder of the running test. It exists for the whole
// test and is removed with everything in it when the test ends.
QString tempDir();

// A path inside tempDir().
QString tempPath(const QString& name);

// The folder of test data beside the sources of the running test executable
// (<folder>/tests/data); empty when the folder has none.
inline QString dataDir()
{
#ifdef PLENWICK_TEST_DATA
    return QString::fromUtf8(PLENWICK_TEST_DATA);
#else
    return QString();
#endif
}

// A path inside dataDir().
inline QString dataPath(const QString& name)
{
    return dataDir() + QLatin1Char('/') + name;
}

} // namespace plenwick::test
