#pragma once

// The data files of a document package and the references to them in the
// root dictionary.
//
// Pictures and linked objects hand their data to the archive as entries
// {"data", "dataRef"} or {"path", "dataRef"}; their records keep the file name under "Data Ref",
// "Mask Data Ref" or "<key>-Tethra". Two entries may carry the same name:
// with equal bytes they are one file; with other bytes the later one gets a
// name of its own ("name-1.ext", "name-2.ext", ...) and its reference
// follows, so no picture loses its data. "doc.thread" is never a data file
// name.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

struct PackageEntry
{
    QString name;
    QByteArray data;
    // The file holding the bytes, for an entry given by its file (data is
    // empty then).
    QString path;

    bool isFromPath() const { return !path.isEmpty(); }
    // The bytes, read from the file for an entry given by its file.
    QByteArray contents() const;
};

// The files to write, each name once, in entry order; renames the colliding
// entries and updates the references in the root dictionary. An entry whose
// name is not a plain file name is left out with a log line.
std::vector<PackageEntry> resolvePackageEntries(const QVariantList& content, QVariantMap& root);

// "<base>-<n>.<ext>" (or "<base>-<n>" without extension) for the first n
// from 1 that is not taken.
QString nextFreePackageName(const QString& name, const QStringList& taken);

// One line per picture record of the dictionary whose data file is not in
// the package (pictures stored by name, of the application's libraries, are
// not package files and are not checked).
QStringList missingPackageFiles(const QVariantMap& root, const QString& package);
