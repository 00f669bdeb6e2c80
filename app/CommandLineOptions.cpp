/*
 * Turns the program's arguments into a CommandLineOptions value in two passes: a loop first splits
 * off the type in --assistant=TYPE, then Qt's parser reads what is left. The option definitions
 * sit in one small struct, and parse and helpText each build their own copy, so the help text and
 * the accepted options agree. Nothing is acted on here: help, version and the script path are only
 * reported. The environment check for the test script is a separate call, which parse does not
 * make.
 */
#include "app/CommandLineOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>

namespace {

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption newOption{QStringLiteral("new"), QStringLiteral("Open a new, untitled card design.")};
    QCommandLineOption assistantOption{
        QStringLiteral("assistant"),
        QStringLiteral("Open the new-document assistant; --assistant=reg, =fld or =cdc opens it on "
                       "horizontal, folded or CD cards.")};
    QCommandLineOption selfTestOption{
        QStringLiteral("self-test-script"),
        QStringLiteral("Run a test script (only with PLENWICK_SELF_TEST=1 in the environment)."),
        QStringLiteral("file")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Design and print business cards."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(newOption);
        parser.addOption(assistantOption);
        parser.addOption(selfTestOption);
        parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Card designs to open."),
                                     QStringLiteral("[FILE…]"));
    }
};

} // namespace

std::optional<CommandLineOptions> CommandLineOptions::parse(const QStringList& arguments,
                                                            QString* errorText)
{
    // The parser has no options with an optional value: take the value of
    // --assistant=TYPE apart first.
    CommandLineOptions options;
    // For example "plenwick --assistant=fld a" becomes "plenwick --assistant a" here, with "fld"
    // kept in assistantType. When the option is repeated, the last type wins.
    QStringList rest;
    bool afterDashes = false;
    for (const QString& argument : arguments) {
        // After "--" every argument is a file name, so a file called "--assistant=reg" is left
        // whole. The "--" itself is passed on, because the parser needs it for the same reason.
        if (!afterDashes && argument == QLatin1String("--"))
            afterDashes = true;
        if (!afterDashes && argument.startsWith(QLatin1String("--assistant="))) {
            options.assistantType = argument.mid(int(qstrlen("--assistant=")));
            rest.append(QStringLiteral("--assistant"));
            continue;
        }
        rest.append(argument);
    }

    Parser p;
    // parse() only reports an error, where process() would print it and end the program.
    if (!p.parser.parse(rest)) {
        if (errorText)
            *errorText = p.parser.errorText();
        return std::nullopt;
    }
    options.help = p.parser.isSet(QStringLiteral("help"));
    options.version = p.parser.isSet(QStringLiteral("version"));
    options.newDocument = p.parser.isSet(p.newOption);
    options.assistant = p.parser.isSet(p.assistantOption);
    options.selfTestScript = p.parser.value(p.selfTestOption);
    options.files = p.parser.positionalArguments();
    // An empty type passes, so "--assistant=" means the same as a plain "--assistant".
    if (!options.assistantType.isEmpty() && options.assistantType != QLatin1String("reg") &&
        options.assistantType != QLatin1String("fld") && options.assistantType != QLatin1String("cdc")) {
        if (errorText)
            *errorText = QStringLiteral("Unknown assistant type \"%1\" (use reg, fld or cdc).")
                             .arg(options.assistantType);
        return std::nullopt;
    }
    return options;
}

QString CommandLineOptions::helpText()
{
    Parser p;
    return p.parser.helpText();
}

bool CommandLineOptions::selfTestAllowed(const QProcessEnvironment& environment)
{
    return environment.value(QStringLiteral("PLENWICK_SELF_TEST")) == QLatin1String("1");
}
