#pragma once

// The notice shown before the web image search opens in the browser, with
// the check box that turns it off.

class ImageSearchNotice
{
public:
    ImageSearchNotice() = delete;

    // Makes the environment show this notice before every image search.
    static void install();

    // Shows the notice modally: true when it was closed with its button;
    // *suppress tells whether "Don't show again" was checked.
    static bool run(bool* suppress);
};
