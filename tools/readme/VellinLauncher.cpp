#include "tools/readme/VellinLauncher.h"

#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {

constexpr int kOpenerTimeoutMs = 30 * 1000;

void reportError(const QString& message)
{
    // Standard error reaches the desktop's journal when started from a menu.
    std::fprintf(stderr, "vellin: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

bool XdgReadmeOpener::open(const QString& path, QString* error)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (error)
            *error = QStringLiteral("the desktop's opener xdg-open was not found");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(opener, {path});
    if (!process.waitForStarted()) {
        if (error)
            *error = QStringLiteral("xdg-open could not be started: %1").arg(process.errorString());
        return false;
    }
    if (!process.waitForFinished(kOpenerTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        if (error)
            *error = QStringLiteral("xdg-open did not finish within 30 seconds");
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("xdg-open could not open \"%1\" (exit status %2)").arg(path).arg(process.exitCode());
        return false;
    }
    return true;
}

QString readmeDisplayName(const QString& infoPlistPath, QString* error)
{
    const auto result = platform::plist::readFile(infoPlistPath, platform::plist::Root::Dictionary);
    if (!result.ok()) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(infoPlistPath, result.error);
        return QString::fromUtf8(kDefaultReadmeName);
    }
    const QVariant name = result.value.toMap().value(QStringLiteral("CFBundleDisplayName"));
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 gives no display name").arg(infoPlistPath);
        return QString::fromUtf8(kDefaultReadmeName);
    }
    return name.toString();
}

bool isReadableDocument(const QString& path, bool packageAllowed)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isReadable())
        return false;
    return info.isFile() || (packageAllowed && info.isDir());
}

QString readmeDocumentPath(const QString& folder, const QString& displayName, const ReadableCheck& isReadable)
{
    const QString base = QDir(folder).filePath(displayName);
    const QString rtf = base + QStringLiteral(".rtf");
    if (isReadable(rtf, false))
        return rtf;
    const QString rtfd = base + QStringLiteral(".rtfd");
    if (isReadable(rtfd, true))
        return rtfd;
    return QString();
}

int openReadme(const QString& path, ReadmeOpener& opener)
{
    if (path.isEmpty()) {
        reportError(QStringLiteral("no readable read-me document was found"));
        return 1;
    }
    QString error;
    if (!opener.open(path, &error)) {
        reportError(error);
        return 1;
    }
    return 0;
}

QString readmeFolderForProgram(const QString& programPath)
{
    const QString bin = QFileInfo(programPath).absolutePath();
    return QDir::cleanPath(bin + QStringLiteral("/../share/plenwick/readme"));
}

int vellinMain(const QStringList& arguments, ReadmeOpener& opener)
{
    const QString program = arguments.isEmpty() ? QString() : arguments.first();
    const QString folder = readmeFolderForProgram(program);
    QString error;
    const QString name = readmeDisplayName(QDir(folder).filePath(QStringLiteral("Info.plist")), &error);
    if (!error.isEmpty())
        reportError(error);
    return openReadme(readmeDocumentPath(folder, name, isReadableDocument), opener);
}
