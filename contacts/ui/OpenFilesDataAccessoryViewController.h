#pragma once

// The options part of the open panel through which the user chooses a data
// file: single or multiple column data, the delimiter, the column, whether
// the first row is a header, and the file's encoding. The controller is the
// panel's delegate: the panel asks it whether a chosen file may be taken
// (the column must be valid, and the file is read with the options, so that
// a file that would merge wrongly is told before it is taken), and the
// caller asks it for the options when the panel ends.
//
// Main thread only.

#include "foundation/QVOpenFileDataOptions.h"

#include <QFileDialog>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

class OpenFilesDataAccessoryViewController;

// The open panel of data files: a non-native file dialog that carries the
// options view and takes a file only when its delegate accepts it.
class OpenFileDataPanel : public QFileDialog
{
    Q_OBJECT

public:
    explicit OpenFileDataPanel(QWidget* parent = nullptr);

    // The panel's delegate (a child of the panel, living as long as it).
    OpenFilesDataAccessoryViewController* delegate() const { return m_delegate; }

    void accept() override;

private:
    OpenFilesDataAccessoryViewController* m_delegate;
};

class OpenFilesDataAccessoryViewController : public QObject
{
    Q_OBJECT

public:
    // A delimiter choice: what goes between the columns, and its name.
    struct Delimiter
    {
        QString identifier;
        QString name;
    };

    // `panel` is the open panel whose first chosen file `options` reports;
    // null for a view used on its own.
    explicit OpenFilesDataAccessoryViewController(QFileDialog* panel = nullptr);
    ~OpenFilesDataAccessoryViewController() override;

    // The options view, built on first use.
    QWidget* view();
    // The options now shown, for the panel's first chosen file (null when
    // none is chosen).
    QVOpenFileDataOptions options();
    void setOptions(const QVOpenFileDataOptions& options);
    // " " "Space", "\t" "Tab", "," "Comma", made once per process.
    static const QList<Delimiter>& filesDataDelimiters();
    // The encodings offered, in menu order.
    static const QList<quint32>& filesDataEncodings();

    // The panel's question before it takes a file: false keeps the panel
    // open. The column must be 1 or more in multiple-column mode; the file
    // is read with the options, and a file that would lose data is refused
    // with the reason, one whose records merely lack the column (or that has
    // none) is taken only when the user says "Use Anyway".
    bool isValidFilename(const QString& path);
    // What the last check found.
    const DataFileReport& lastReport() const { return m_report; }

    // How a problem with a chosen file is told: the answer is whether the
    // user takes the file all the same (only asked when `canUseAnyway`).
    // The default is a window-modal alert on the panel; tests set their own.
    using Alert = std::function<bool(QWidget* parent, const QString& message, bool canUseAnyway)>;
    static void setAlert(Alert alert);

    // The controls, for the panel's layout and for tests.
    QRadioButton* singleColumnButton() const { return m_single; }
    QRadioButton* multipleColumnButton() const { return m_multiple; }
    QComboBox* delimiterBox() const { return m_delimiter; }
    QLineEdit* columnField() const { return m_column; }
    QSpinBox* columnStepper() const { return m_stepper; }
    QCheckBox* headerCheckBox() const { return m_header; }
    QComboBox* encodingPopUp() const { return m_encoding; }

private:
    void buildView();
    void updateEnabling();
    bool columnIsValid() const;
    QVOpenFileDataOptions optionsForFile(const QString& file);
    bool tell(const QString& message, bool canUseAnyway);

    QPointer<QFileDialog> m_panel;
    QPointer<QWidget> m_view;
    QRadioButton* m_single = nullptr;
    QRadioButton* m_multiple = nullptr;
    QButtonGroup* m_choice = nullptr;
    QComboBox* m_delimiter = nullptr;
    QLineEdit* m_column = nullptr;
    QSpinBox* m_stepper = nullptr;
    QCheckBox* m_header = nullptr;
    QComboBox* m_encoding = nullptr;
    DataFileReport m_report;
};

// A new open panel (the caller owns it) whose options view shows the
// options, in the folder of the options' file with that file chosen. Run it
// as a sheet (platform::Sheet::open) and, when it ends with Accepted, ask
// its delegate for `options`.
OpenFileDataPanel* newOpenPanelWithOptions(const QVOpenFileDataOptions& options, QWidget* parent = nullptr);
