#pragma once

// Answers the foundation's questions about the application environment
// (measurement unit, terminate flag, image-effects plug-in, help book) from
// the shared CAEnvironment, so that the foundation's formatters, background
// tasks and image editor see the same settings as the rest of the program.

#include "foundation/FoundationEnvironment.h"

class AppFoundationEnvironment : public FoundationEnvironment
{
public:
    // Registers the one object of this class with the foundation and makes
    // the shared environment. Call it at start-up on the main thread, before
    // any background task starts.
    static void install();

    int measurementUnits() const override;
    bool isTerminateScriptExecutionFlag() const override;
    void setTerminateScriptExecutionFlag(bool value) override;
    QString plugInCIFPath() const override;
    // The resources' folder named by "CFBundleHelpBookFolder"; empty when
    // the information dictionary names none.
    QString helpBookFolder() const override;
    QString applicationCompleteName() const override;
};
