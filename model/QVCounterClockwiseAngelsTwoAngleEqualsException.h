#pragma once

#include "model/QVGeometryException.h"

// Thrown by QVCounterClockwiseAngels when two of its angles are equal, so that
// "between" has no answer.
class QVCounterClockwiseAngelsTwoAngleEqualsException : public QVGeometryException
{
};
