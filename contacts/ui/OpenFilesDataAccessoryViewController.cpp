/*
 * Lets the user pick a data file together with how its text is split and decoded, and reads the
 * file with these settings before the choice is accepted. The panel owns the controller and puts
 * its view into the dialog's grid; accept() passes the chosen file to isValidFilename, which turns
 * the controls into options, reads the file and reports a problem through tell(). setOptions and
 * optionsForFile convert between options and controls, and in both column 0 stands for
 * single-column data. The controls exist only once view() has built them, so these methods call it
 * first.
 */
#include "contacts/ui/OpenFilesDataAccessoryViewController.h"

#include "foundation/BindingGlue.h"
#include "platform/strings/StringTable.h"
#include "platform/strings/TextCodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <climits>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

QString caption(const char* key)
{
    return lableFor(cc(key), typeOfLabelField);
}

// The arrows of a number field, without a text of their own: the column
// field beside them shows the number.
class ColumnStepper : public QSpinBox
{
public:
    // With the line edit hidden only the arrows are left, so the width is fixed to a scroll bar's
    // extent plus 8 pixels: an extent of 16 gives 24.
    explicit ColumnStepper(QWidget* parent) : QSpinBox(parent)
    {
        lineEdit()->hide();
        setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    }
};

// One hook serves all controllers of the process. While it is empty, tell() shows its message box.
OpenFilesDataAccessoryViewController::Alert& alertHook()
{
    static OpenFilesDataAccessoryViewController::Alert alert;
    return alert;
}

} // namespace

// ---- The panel ---------------------------------------------------------------------------------

OpenFileDataPanel::OpenFileDataPanel(QWidget* parent)
    : QFileDialog(parent), m_delegate(nullptr)
{
    setObjectName(QStringLiteral("openFilesDataPanel"));
    // The options view lives in the dialog's own layout, which only the
    // dialog of our own toolkit has.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The view goes into a new row under the dialog's own, across all columns. The layout makes
    // the dialog its parent, so the dialog deletes it and not the controller. If the layout is no
    // grid, the view is not placed.
    m_delegate = new OpenFilesDataAccessoryViewController(this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_delegate->view(), grid->rowCount(), 0, 1, grid->columnCount());
}

void OpenFileDataPanel::accept()
{
    // Choosing a folder opens it; only a file is a choice to check.
    const QStringList files = selectedFiles();
    // Returning without the base call keeps the panel open. An empty selection is left to the base
    // class.
    if (!files.isEmpty() && !QFileInfo(files.first()).isDir() && !m_delegate->isValidFilename(files.first()))
        return;
    QFileDialog::accept();
}

OpenFileDataPanel* newOpenPanelWithOptions(const QVOpenFileDataOptions& options, QWidget* parent)
{
    auto* panel = new OpenFileDataPanel(parent);
    panel->delegate()->setOptions(options);
    // The folder is set first because the file is then selected by its bare name: "/data/list.csv"
    // becomes the directory "/data" and the file "list.csv".
    if (!options.file().isEmpty()) {
        const QFileInfo info(options.file());
        panel->setDirectory(info.absolutePath());
        panel->selectFile(info.fileName());
    }
    return panel;
}

// ---- The options view ------------------------------------------------------------------------------

OpenFilesDataAccessoryViewController::OpenFilesDataAccessoryViewController(QFileDialog* panel)
    : QObject(panel), m_panel(panel)
{}

// m_view is a QPointer, so it is null here if the view was already deleted by its parent.
OpenFilesDataAccessoryViewController::~OpenFilesDataAccessoryViewController()
{
    // A view that no panel took is ours.
    if (m_view && !m_view->parent())
        delete m_view;
}

void OpenFilesDataAccessoryViewController::setAlert(Alert alert)
{
    alertHook() = std::move(alert);
}

const QList<OpenFilesDataAccessoryViewController::Delimiter>& OpenFilesDataAccessoryViewController::filesDataDelimiters()
{
    // The order matters: buildView and setOptions take index 2, the comma, as the default. The
    // names are looked up once, at the first call.
    static const QList<Delimiter> delimiters = {
        {QStringLiteral(" "), cc("Space")},
        {QStringLiteral("\t"), cc("Tab")},
        {QStringLiteral(","), cc("Comma")},
    };
    return delimiters;
}

const QList<quint32>& OpenFilesDataAccessoryViewController::filesDataEncodings()
{
    using E = platform::TextCodec::Encoding;
    // The list holds plain numbers because the menu items carry them as data and setOptions finds
    // an encoding by that number.
    static const QList<quint32> encodings = [] {
        QList<quint32> list;
        for (E e : {E::Utf16, E::Utf8, E::MacRoman, E::WindowsLatin1, E::IsoLatin1, E::IsoLatin3, E::IsoLatin9,
                    E::MacJapanese, E::DosJapanese, E::MacChineseTraditional, E::MacCyrillic, E::WindowsCyrillic,
                    E::Koi8R})
            list.append(quint32(e));
        return list;
    }();
    return encodings;
}

QWidget* OpenFilesDataAccessoryViewController::view()
{
    if (!m_view)
        buildView();
    return m_view;
}

void OpenFilesDataAccessoryViewController::buildView()
{
    // The view starts without a parent; the layout that takes it supplies one, and until then the
    // controller's destructor is responsible for it.
    auto* view = new QGroupBox;
    view->setObjectName(QStringLiteral("openFilesDataAccessoryView"));
    view->setFlat(true);
    m_view = view;

    m_single = new QRadioButton(cc("Single Column Data"), view);
    m_single->setToolTip(cc("Choose to read data line by line"));
    m_multiple = new QRadioButton(cc("Multiple Column Data"), view);
    m_multiple->setToolTip(cc("Choose to read data from a column in a multi-column file"));
    m_choice = new QButtonGroup(view);
    m_choice->addButton(m_single, 0);
    m_choice->addButton(m_multiple, 1);
    m_single->setChecked(true);

    m_delimiter = new QComboBox(view);
    m_delimiter->setEditable(true);
    // A typed delimiter stays in the edit field, where optionsForFile reads it with currentText();
    // it does not become a menu item.
    m_delimiter->setInsertPolicy(QComboBox::NoInsert);
    for (const Delimiter& d : filesDataDelimiters())
        m_delimiter->addItem(d.name, d.identifier);
    m_delimiter->setCurrentIndex(2);
    m_delimiter->setToolTip(cc("Choose the column delimiter from the list or enter it into the field"));

    m_column = new QLineEdit(QStringLiteral("1"), view);
    m_column->setValidator(new QIntValidator(1, INT_MAX, m_column));
    m_column->setMaximumWidth(m_column->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    m_stepper = new ColumnStepper(view);
    m_stepper->setRange(1, INT_MAX);
    m_stepper->setSingleStep(1);
    m_stepper->setValue(1);
    for (QWidget* w : {static_cast<QWidget*>(m_column), static_cast<QWidget*>(m_stepper)})
        w->setToolTip(cc("Specify the column to read data from"));
    // The field and the stepper show the same number.
    connect(m_stepper, &QSpinBox::valueChanged, m_column, [this](int value) {
        // Numbers are compared and not texts, so a field that already means this number keeps the
        // way it was typed.
        if (m_column->text().toInt() != value)
            m_column->setText(QString::number(value));
    });
    connect(m_column, &QLineEdit::textChanged, m_stepper, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // An empty field or 0 leaves the stepper at its last number. Signals are blocked so that
        // the stepper follows silently: typing 12 sets it to 1 and then to 12, and neither step
        // comes back to the field.
        if (ok && value >= 1 && m_stepper->value() != value) {
            const QSignalBlocker block(m_stepper);
            m_stepper->setValue(value);
        }
    });

    m_header = new QCheckBox(cc("First row is header"), view);
    m_header->setToolTip(cc("Tick to skip the first row in the file"));

    m_encoding = new QComboBox(view);
    for (quint32 number : filesDataEncodings()) {
        // An encoding without a codec is left out, so a position in the menu need not be the
        // position in filesDataEncodings(); items are looked up by their data instead.
        if (const auto codec = platform::TextCodec::fromNumber(number))
            m_encoding->addItem(codec->name(), number);
    }
    m_encoding->setCurrentIndex(m_encoding->findData(quint32(platform::TextCodec::Encoding::Utf8)));
    m_encoding->setToolTip(cc("Choose the encoding of the text file"));

    auto* columnRow = new QHBoxLayout;
    columnRow->setSpacing(2);
    columnRow->addWidget(m_column);
    columnRow->addWidget(m_stepper);
    columnRow->addStretch();

    auto* form = new QFormLayout;
    form->addRow(caption("Delimiter"), m_delimiter);
    form->addRow(caption("Column"), columnRow);
    form->addRow(QString(), m_header);
    form->addRow(caption("Encoding"), m_encoding);

    auto* choices = new QVBoxLayout;
    choices->addWidget(m_single);
    choices->addWidget(m_multiple);
    choices->addStretch();

    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(choices);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addStretch();

    // Watching one button is enough: the two exclude each other, so each change of mode toggles
    // m_multiple as well.
    connect(m_multiple, &QRadioButton::toggled, this, [this] { updateEnabling(); });
    updateEnabling();
}

void OpenFilesDataAccessoryViewController::updateEnabling()
{
    // The header box and the encoding apply to both modes and stay enabled.
    const bool multiple = m_multiple->isChecked();
    m_delimiter->setEnabled(multiple);
    m_column->setEnabled(multiple);
    m_stepper->setEnabled(multiple);
}

void OpenFilesDataAccessoryViewController::setOptions(const QVOpenFileDataOptions& options)
{
    view();
    m_header->setChecked(options.skipFirstRow());
    int index = m_encoding->findData(options.encoding());
    if (index < 0) {
        // A stored encoding that the menu does not offer is kept, so that
        // confirming the panel does not change it behind the user's back.
        const auto codec = platform::TextCodec::fromNumber(options.encoding());
        m_encoding->addItem(codec ? codec->name() : QString::number(options.encoding()), options.encoding());
        index = m_encoding->count() - 1;
    }
    m_encoding->setCurrentIndex(index);
    (options.column() != 0 ? m_multiple : m_single)->setChecked(true);
    // With column 0 the field shows 1, so that switching to multiple columns starts from a valid
    // number. Column 4 checks the multiple button and shows 4. The stepper follows through
    // textChanged.
    m_column->setText(QString::number(options.column() != 0 ? options.column() : 1));

    // A known delimiter is shown by its name, an empty one as the comma, and any other as it is: a
    // tab shows the Tab item, while ";" is no item and goes into the edit field.
    QString shown;
    for (const Delimiter& d : filesDataDelimiters()) {
        if (d.identifier == options.delimiter())
            shown = d.name;
    }
    if (shown.isEmpty())
        shown = options.delimiter().isEmpty() ? filesDataDelimiters().at(2).name : options.delimiter();
    const int item = m_delimiter->findText(shown);
    if (item >= 0)
        m_delimiter->setCurrentIndex(item);
    else
        m_delimiter->setEditText(shown);
    updateEnabling();
}

QVOpenFileDataOptions OpenFilesDataAccessoryViewController::optionsForFile(const QString& file)
{
    view();
    const quint32 encoding = m_encoding->currentData().toUInt();
    // Single-column options carry an empty delimiter and column 0, whatever the disabled fields
    // still hold.
    if (!m_multiple->isChecked())
        return QVOpenFileDataOptions(file, QString(), 0, encoding, m_header->isChecked());
    const QString text = m_delimiter->currentText();
    QString delimiter = text;
    // The reverse of setOptions: an item's name becomes its character and other text is taken
    // literally. Typing the name of an item therefore means the same as choosing it.
    for (const Delimiter& d : filesDataDelimiters()) {
        if (d.name == text)
            delimiter = d.identifier;
    }
    return QVOpenFileDataOptions(file, delimiter, m_column->text().toInt(), encoding, m_header->isChecked());
}

QVOpenFileDataOptions OpenFilesDataAccessoryViewController::options()
{
    QString file;
    if (m_panel) {
        const QStringList files = m_panel->selectedFiles();
        // A folder or a name that does not exist leaves the file empty; the other options are
        // still reported.
        if (!files.isEmpty() && QFileInfo(files.first()).isFile())
            file = files.first();
    }
    return optionsForFile(file);
}

bool OpenFilesDataAccessoryViewController::columnIsValid() const
{
    // The validator lets an empty field or 0 stand while the user types, so acceptable input has
    // to be asked for here.
    return m_column->hasAcceptableInput() && m_column->text().toInt() >= 1;
}

bool OpenFilesDataAccessoryViewController::tell(const QString& message, bool canUseAnyway)
{
    QWidget* parent = m_panel ? static_cast<QWidget*>(m_panel.data()) : m_view.data();
    if (alertHook())
        return alertHook()(parent, message, canUseAnyway);
    QMessageBox box(QMessageBox::Warning, cc("The data file cannot be used as it is"), message,
                    QMessageBox::NoButton, parent);
    box.setWindowModality(Qt::WindowModal);
    QPushButton* useAnyway = nullptr;
    if (canUseAnyway)
        useAnyway = box.addButton(cc("Use Anyway"), QMessageBox::AcceptRole);
    box.addButton(canUseAnyway ? QMessageBox::Cancel : QMessageBox::Ok);
    box.exec();
    // Without the Use Anyway button the pointer is null and the answer is false, however the box
    // was closed.
    return useAnyway && box.clickedButton() == useAnyway;
}

bool OpenFilesDataAccessoryViewController::isValidFilename(const QString& path)
{
    view();
    // Cleared before the column check, so that lastReport() does not show an earlier file's
    // problem when the column is refused.
    m_report = DataFileReport();
    if (m_multiple->isChecked() && !columnIsValid()) {
        tell(cc("Enter the number of the column to read, 1 or more"), false);
        m_column->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Only the report matters here; the data read is dropped.
    readDataFromFile(optionsForFile(path), &m_report);
    if (m_report.isEmpty())
        return true;
    // tell() stands first so that the message is shown in either case. A file that loses data is
    // refused even if the alert hook answers true.
    return tell(m_report.message, !m_report.losesData()) && !m_report.losesData();
}
