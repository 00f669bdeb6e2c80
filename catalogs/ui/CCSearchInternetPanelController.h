#pragma once

// The keyword sheet of the internet image search: a text field, Cancel
// (return code 0) and OK (1). The window that opens it hands the words to
// the web's image search when the sheet ends with OK.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CCSearchInternetPanelController : public QDialog
{
public:
    explicit CCSearchInternetPanelController(QWidget* parent = nullptr);

    QString searchString() const;
    void cancel();
    void search();

    // Opens a new sheet on the window; `end` gets the return code and the
    // words, then the sheet deletes itself.
    static CCSearchInternetPanelController*
    openOn(QWidget* window, std::function<void(int returnCode, const QString& words)> end);

private:
    QLineEdit* _searchField = nullptr;
    QLabel* _searchFieldLabel = nullptr;
    QPushButton* _buttonOK = nullptr;
    QPushButton* _buttonCancel = nullptr;
};
