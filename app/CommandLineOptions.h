#pragma once

// The command line of the application:
//   plenwick [FILE…] [--new] [--assistant[=reg|fld|cdc]]
//            [--self-test-script FILE]
// FILEs are documents to open; --new opens an untitled document; --assistant
// opens the new-document assistant, on a layout category when a type is
// given. --self-test-script runs a test script and is refused unless the
// variable PLENWICK_SELF_TEST is 1.

#include <QString>
#include <QStringList>
#include <optional>

class QProcessEnvironment;

struct CommandLineOptions
{
    QStringList files;
    bool newDocument = false;
    bool assistant = false;
    // "reg", "fld" or "cdc"; empty for the assistant's own choice.
    QString assistantType;
    QString selfTestScript;
    bool help = false;
    bool version = false;

    // Parses the arguments (the program name first). On a bad command line
    // answers nothing and sets errorText.
    static std::optional<CommandLineOptions> parse(const QStringList& arguments, QString* errorText);
    // The text of --help.
    static QString helpText();
    // Whether the self-test option may run in this environment.
    static bool selfTestAllowed(const QProcessEnvironment& environment);
};
