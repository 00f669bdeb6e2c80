#pragma once

// A folder-chooser accessory with one check box that says whether sub-folders
// are included, for choosers that read the choice back themselves.

#include <QCheckBox>
#include <QPointer>
#include <QWidget>

class CCOpenRecursivelyFoldersAccViewController
{
public:
    CCOpenRecursivelyFoldersAccViewController();
    ~CCOpenRecursivelyFoldersAccViewController();
    CCOpenRecursivelyFoldersAccViewController(const CCOpenRecursivelyFoldersAccViewController&) =
        delete;
    CCOpenRecursivelyFoldersAccViewController&
    operator=(const CCOpenRecursivelyFoldersAccViewController&) = delete;

    // The accessory view, made on first use; the chooser that shows it
    // takes it.
    QWidget* view();
    bool isRecursively() const;
    // Sets the check box when it exists.
    void setRecursively(bool recursively);
    // The check box's action; the state is read back by isRecursively().
    void checkButton() {}

private:
    QPointer<QWidget> _view;
    QPointer<QCheckBox> _checkButton;
};
