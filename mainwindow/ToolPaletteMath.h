#pragma once

// Which cell of the document window's tool palette shows a tool mode of the
// editing controller. The palette has cells for the selection (0), text
// field (1), rectangle (2) and line (3) tools and, where the window offers
// it, the text frame (5). The frame-linking tools (7, 8) show on the text
// frame cell, the guideline tools (9, 10) on the selection cell; every other
// mode shows on the cell of its own value, if there is one.

class ToolPaletteMath
{
public:
    static int paletteValueForMode(int toolMode)
    {
        switch (toolMode) {
        case 7:
        case 8:
            return 5;
        case 9:
        case 10:
            return 0;
        default:
            return toolMode;
        }
    }

    // The column of the media palette for a catalog pane identifier:
    // "contacts" 0, "picture" 1, "clipart" 2; -1 for any other pane and
    // while the side panel is collapsed.
    static int mediaColumnForPane(const char* identifier, bool sidePanelCollapsed);
};
