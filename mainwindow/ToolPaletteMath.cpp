/*
 * Finds the media palette column by comparing the pane identifier, case included, with a fixed
 * list whose index is the column.
 */
#include "mainwindow/ToolPaletteMath.h"

#include <cstring>

int ToolPaletteMath::mediaColumnForPane(const char* identifier, bool sidePanelCollapsed)
{
    if (sidePanelCollapsed || !identifier)
        return -1;
    static const char* const panes[] = {"contacts", "picture", "clipart"};
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(identifier, panes[i]) == 0)
            return i;
    }
    return -1;
}
