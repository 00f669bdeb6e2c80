#pragma once

// Connects the document windows to the picture windows of the catalogs: the
// collage window, the internet keyword sheet and the map sheet.

void installCatalogWindowHooks();
