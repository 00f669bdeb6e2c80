#pragma once

// One card design as the imposition sees it: a model document it may change
// (per-card values, the merge person), so always a private copy or a file
// loaded for the job, never a document the user edits. The document classes
// implement it above this library.

#include <memory>

class CQVCoreDoc;

class PrintDesign
{
public:
    virtual ~PrintDesign() = default;

    // The design's model; null for a design without one (it prints nothing).
    virtual CQVCoreDoc* qvDocument() = 0;
    // Merges person `index` of the job's person list into the design.
    virtual void applyPerson(int index) {}
};

using PrintDesignPtr = std::shared_ptr<PrintDesign>;
