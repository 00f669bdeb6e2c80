// The printer calibrations of the settings: every entry of a stored
// dictionary read as printing and the calibration sheet read it, and the
// input as a typed number. What reads stays within the sheet's bounds and
// reads back exactly the same once stored.

#include "fuzz/FuzzHarness.h"
#include "layouts/CalibrationEntry.h"
#include "platform/plist/PropertyList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void check(const QVariant& stored)
{
    const CalibrationEntry entry = CalibrationEntry::fromVariant(stored);
    for (const double shift : {entry.horizontal, entry.vertical, entry.scale}) {
        if (!(std::abs(shift) <= CalibrationEntry::kLimit)) {
            std::fprintf(stderr, "a calibration of %g mm is beyond the sheet's bounds\n", shift);
            std::abort();
        }
    }
    const CalibrationEntry again = CalibrationEntry::fromVariant(entry.toVariant());
    // Read values are what the sheet's fields hold, so storing them changes
    // nothing.
    if (again.horizontal != entry.horizontal || again.vertical != entry.vertical ||
        again.scale != entry.scale || again.scaleEnabled != entry.scaleEnabled) {
        std::fprintf(stderr, "a stored calibration does not read back\n");
        std::abort();
    }
}

int fuzzCalibration(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CalibrationEntry::parseNumber(QString::fromUtf8(bytes));
    const platform::plist::ReadResult read = platform::plist::read(bytes);
    if (!read.ok())
        return 0;
    check(read.value);
    const QVariantMap printers = read.value.toMap();
    for (auto it = printers.cbegin(); it != printers.cend(); ++it)
        check(it.value());
    return 0;
}

} // namespace

PLENWICK_FUZZER(calibration, fuzzCalibration)
