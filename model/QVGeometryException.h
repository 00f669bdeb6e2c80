#pragma once

// Common base of the geometry exceptions, so that the operations that change
// page objects can refuse an edit on any of them in one place. The exceptions
// carry no data: the kind says what was degenerate.
class QVGeometryException
{
public:
    virtual ~QVGeometryException() = default;
};
