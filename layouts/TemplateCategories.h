#pragma once

// The categories of the design templates and the templates each one lists,
// as the template picker shows them.
//
// Two resources describe them: "TemplateCategories.xml", a property list
// whose "Categories" array holds {"Category ID", "Category Name",
// "Category Parent ID"} (a parent ID makes a sub-category), and
// "Templates.txt", text in Mac OS Roman with one line per template:
//
//     Classic;Horizontal,Elegant
//
// (the file name without ".bcard", a semicolon, the categories). A category
// with lines of its own lists those templates; one without lists the union
// of its sub-categories. Two categories are added here: "All" first (every
// template of the template folder) and "My Templates" last (the user's own
// folder, created when missing and left out when it cannot be).
//
// A damaged resource is logged and leaves "All" and "My Templates".

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TemplateCategories
{
public:
    struct Node
    {
        QString categoryID;
        // A key of the "pw" string table; shown localised.
        QString categoryName;
        QString parentID;
        // The folder the node's templates lie in.
        QString categoryPath;
        // Sub-categories in file order.
        std::vector<Node*> folders;
        Node* parent = nullptr;
    };

    static const QString kAllID;
    static const QString kMyTemplatesID;
    static const QString kTemplateExtension;

    // Builds the tree. The folders are the application's template folder
    // and the user's "My Templates".
    void load(const QString& categoriesFile, const QString& templatesFile,
              const QString& templateFolder, const QString& userFolder);

    const std::vector<Node*>& topLevel() const { return m_top; }
    // The first node of that identifier, depth first in the order shown.
    const Node* findNode(const QString& categoryID) const;
    // The text shown for a node: its localised name ("All" and
    // "My Templates" in capitals).
    static QString displayName(const Node& node);

    // The sorted template file names (with extension) of a category from
    // the two resources; empty for one without any.
    QStringList listedTemplates(const QString& categoryID) const;
    // The full paths the grid shows for the category: the files of the
    // user's folder, every template of the template folder, or the listed
    // templates that exist.
    QStringList templatesForCategory(const QString& categoryID) const;

    QString templateFolder() const { return m_templateFolder; }
    QString userFolder() const { return m_userFolder; }
    bool hasUserFolder() const { return m_hasUserFolder; }
    // What could not be read, one line each (also logged).
    const QStringList& problems() const { return m_problems; }

    // Category identifier -> file names listed for it in line order; empty
    // for a file that cannot be read (the reason in *error).
    static QHash<QString, QStringList> loadTemplateFiles(const QString& path, QString* error);
    // Case-insensitive order of file names; a missing (null) name sorts
    // after every present one, so the order stays a strict weak order.
    static bool sortByFileName(const QString& a, const QString& b);
    static void sortNames(QStringList& names);
    // Every entry of the folder ending in ".bcard", as full paths, sorted.
    static QStringList templateFilesInFolder(const QString& folder);

    // The tree of this run, built from the application's resources on
    // first use.
    static const TemplateCategories& shared();
    // Tests: the next shared() builds the tree again.
    static void resetShared();

private:
    void fillTemplatesForCategory(const Node& node, QStringList& collected,
                                  const QHash<QString, QStringList>& listed);
    Node* makeNode();
    void problem(const QString& text);

    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<Node*> m_top;
    QHash<QString, QStringList> m_templates;
    QString m_templateFolder;
    QString m_userFolder;
    bool m_hasUserFolder = false;
    QStringList m_problems;
};
