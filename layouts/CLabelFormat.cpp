/*
 * Recomputes the stored fold lines with free functions of the same names; the leading :: is needed
 * because the members hide them.
 */
#include "layouts/CLabelFormat.h"

void CLabelFormat::rotateFoldLines()
{
    _foldLines = ::rotateFoldLines(_labelType, _foldLines);
}

void CLabelFormat::calculateNewFoldLinesWidth(double delta)
{
    _foldLines = ::calculateNewFoldLinesWidth(_labelType, _foldLines, delta);
}

void CLabelFormat::calculateNewFoldLinesHeigth(double delta)
{
    _foldLines = ::calculateNewFoldLinesHeigth(_labelType, _foldLines, delta);
}
