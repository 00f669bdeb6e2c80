#pragma once

// Registers a maker with the page-object factory for every kind of page
// object this library builds. The application calls it once at start-up,
// before any document is read; test fixtures call it too. Calling it again
// changes nothing.
void registerPageObjectKinds();
