#pragma once

// Turns the name of a picture into a file in the private temporary folder of
// open documents and the data reference under which the document package
// stores it.
//
// Image names say where a picture came from:
// - "FULLSIZE_<name>": clip art, a plain file name inside the clip-art folder
//   (for fills and masks the mask folder is tried first);
// - "PREFIX_MASK<name>": a plain file name inside the mask folder;
// - "PREFIX_FILE<path>", "PREFIX_URL<path>" or any other name: a file path.
//
// A clip-art or mask name with a separator, "." or ".." is refused. A file
// path is accepted only for an image that a trusted source of this process
// made (a file dialog, the application's own catalogs) and marked with
// trustImage(): names of pictures from the clipboard, a drop or a document
// never lead to a file outside the two folders. A refused name imports
// nothing; the picture then keeps only its encoded data, which the package
// writer stores itself.

#include "platform/image/Image.h"

#include <QString>
#include <optional>

class PictureFileImport
{
public:
    enum class Use
    {
        // A fill picture or a mask: clip art is taken from the mask folder
        // when it is there, else from the clip-art folder.
        FillOrMask,
        // The picture of a picture object: clip art from the clip-art folder.
        Picture,
    };

    struct Folders
    {
        QString clipArtPath;
        QString maskPath;
    };

    struct Result
    {
        // There was a source file to take.
        bool hasSource = false;
        // The data reference for the model: a bare name or a full path in
        // the temporary folder; empty when nothing was imported.
        QString dataRef;
        // The file that was copied (empty when none was).
        QString copiedFrom;
    };

    // The source paths of the image's name in the order they are tried; empty
    // when the name gives none or is refused.
    static QStringList sourcePaths(const platform::Image& image, Use use, const Folders& folders);

    // Copies the picture's file into the temporary folder; logs a refused
    // name and a copy that fails (the data reference is empty then, so the
    // package writer stores the encoded picture).
    static Result import(const platform::Image& image, Use use);
    static Result import(const platform::Image& image, Use use, const Folders& folders);

    // The folders of the environment, unless a test has set others.
    static Folders folders();
    static void setFolders(std::optional<Folders> folders);

    // Marks an image made from a file the user chose or from the
    // application's own catalogs: its name may be a file path. The mark goes
    // with the image's identity; the most recent marks are kept.
    static void trustImage(const platform::Image& image);
    static bool isTrusted(const platform::Image& image);
    static void forgetTrustedImages();
};
