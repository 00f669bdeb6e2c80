#pragma once

// The few services of the application environment that the foundation needs:
// the current measurement unit, the terminate flag of background tasks, the
// image-effects plug-in file and the help book folder. The environment sits
// above the foundation, so it registers an implementation here at start-up
// (setShared); until then, and in tests that register nothing, a built-in one
// answers with the defaults described below.
//
// The terminate flag is read by background tasks on their own thread while
// the main thread sets it: implementations must keep it atomic.

#include <QString>

#include <atomic>

class FoundationEnvironment
{
public:
    FoundationEnvironment();
    virtual ~FoundationEnvironment();
    FoundationEnvironment(const FoundationEnvironment&) = delete;
    FoundationEnvironment& operator=(const FoundationEnvironment&) = delete;

    // The registered environment, or the built-in one.
    static FoundationEnvironment& shared();
    // Registers the environment (not owned); null restores the built-in one.
    // Call it before any background task starts.
    static void setShared(FoundationEnvironment* environment);

    // The user's measurement unit (a cardUnits value). Built in: 0
    // (millimetres) for a metric locale, else 1 (inches).
    virtual int measurementUnits() const;

    // Asks a running background task to stop; any thread may poll it.
    // Built in: a flag of this object.
    virtual bool isTerminateScriptExecutionFlag() const;
    virtual void setTerminateScriptExecutionFlag(bool value);

    // The image-effects plug-in file; empty when there is none. Built in: none.
    virtual QString plugInCIFPath() const;

    // The folder of the help book's pages. Built in: the folder "help" of
    // the resources beside the program (<program>/../share/plenwick/help).
    virtual QString helpBookFolder() const;

    // The application's full display name ("NSHumanReadableCompleteName" of
    // the information dictionary); empty when it names none. Built in: none.
    virtual QString applicationCompleteName() const;

private:
    std::atomic<bool> m_terminate{false};
};
