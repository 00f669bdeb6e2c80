#pragma once

// The PDF workflows the user put in the "PDF Services" folder of the
// application's data folder: programs or scripts that receive an exported
// PDF. Only entries that may run are offered: an executable regular file,
// or a folder ending ".workflow" that holds an executable "run", directly
// in the folder, owned by the user or root and writable by nobody else; a
// symbolic link counts only when it resolves to such an entry inside the
// folder.

#include <QString>
#include <optional>
#include <vector>

namespace pdfservices {

struct Workflow
{
    // The entry's name without its extension.
    QString title;
    // The entry's name inside the folder.
    QString name;
};

// CCEnvironment::appLocalPath() + "/PDF Services".
QString folder();

// The workflows of the folder that may run, in the order the file system
// lists them; none when the folder is missing.
std::vector<Workflow> listWorkflows(const QString& folder);

// The program to start for an entry's name (relative to the folder): the
// canonical path of the executable (the "run" inside a ".workflow" folder),
// or nothing when the name leaves the folder or the entry may not run.
std::optional<QString> programFor(const QString& folder, const QString& name);

} // namespace pdfservices
