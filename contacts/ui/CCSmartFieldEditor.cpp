/*
 * Builds a sheet for choosing a format and, on OK, writes that format into an existing field or
 * inserts a new field on the canvas. The start methods set the target in _operObject (null for a
 * new field), refill the previews, choose the tab from the category and open the sheet; dialogOK
 * and dialogCancel drop the target and close it. The line edit of the tab shown holds the format
 * that counts, and picking a table row merely copies that row's pattern into it. Rows are matched
 * to _dateTimeFormats and _pageFormats by index, so list order and row order must stay the same.
 */
#include "contacts/ui/CCSmartFieldEditor.h"

#include "document/CCDocument.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ui/CDocView.h"
#include "drawing/CDDVariant.h"
#include "foundation/BindingGlue.h"
#include "foundation/ui/CCHelpButton.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVSmartField.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"
#include "platform/undo/UndoManager.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <unicode/udat.h>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

// Both ends are included: 131, 132 and 133 pass, 129 and 134 do not. The answer picks the tab in
// changeTextCategory and decides in dialogOK whether a new field gets a page number and count.
bool isPageCategory(int category)
{
    return category >= 131 && category <= 133;
}

// The locale's own pattern for the date and time styles, as the smart
// field formats dates (a C locale stands for the POSIX form of English).
QString localePattern(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    QString name = QLocale::system().name();
    if (name == QLatin1String("C"))
        name = QStringLiteral("en_US_POSIX");
    UErrorCode status = U_ZERO_ERROR;
    // The styles choose the pattern, so none is passed; the null time zone means the default one,
    // and -1 marks a null-terminated string.
    UDateFormat* format =
        udat_open(timeStyle, dateStyle, name.toLatin1().constData(), nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status) || !format)
        return QString();
    UChar buffer[256];
    // False asks for the standard pattern letters rather than localized ones. A pattern too long
    // for the 256 units sets an error status, which the check below turns into an empty result.
    const int32_t length = udat_toPattern(format, false, buffer, 256, &status);
    // Closed before the result is checked, so the early return below does not leak the formatter.
    udat_close(format);
    if (U_FAILURE(status) || length <= 0 || length > 256)
        return QString();
    // The length is passed because a pattern of exactly 256 units has no terminator. QString
    // copies the units, so the local buffer may go out of scope.
    return QString(reinterpret_cast<const QChar*>(buffer), length);
}

// Starts with no rows; fillTables sets the count later. Selecting whole rows lets a click in
// either column choose a format, and with editing off a double click is free to mean OK.
QTableWidget* makeTable(const QStringList& headers, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    return table;
}

// One entry of the position box: the text key, the tag kept as item data, and the code handed to
// the canvas side. A code is the sum of a vertical and a horizontal bit, so "Bottom Right" is 4 +
// 32 = 36. The order of the table is the order of the box, and its first entry is the preset for
// new fields.
struct Position
{
    const char* title;
    int tag;
    int code;
};

// 1 top, 4 bottom; 8 left, 16 centred, 32 right.
constexpr Position kPositions[] = {
    {"Top Centered", 1, 17},    {"Top Left", 2, 9},     {"Top Right", 3, 33},
    {"Bottom Centered", 4, 20}, {"Bottom Left", 5, 12}, {"Bottom Right", 6, 36},
};

} // namespace

// The two format lists are made in the initializers because awakeFromNib fills the tables from
// them.
CCSmartFieldEditor::CCSmartFieldEditor(CCDocument* document, QWidget* parent)
    : QDialog(parent), _doc(document), _dateTimeFormats(makeDateTimeFormats()), _pageFormats(makePageFormats())
{
    setObjectName(windowNibName());
    awakeFromNib();
}

CCSmartFieldEditor::~CCSmartFieldEditor() = default;

// Yields two to six entries: any of the four locale patterns may drop out, the two literal ones
// stay. A row number therefore has no fixed meaning and must be looked up in the list.
QList<CCSmartFieldEditor::Format> CCSmartFieldEditor::makeDateTimeFormats()
{
    QList<Format> formats;
    const auto add = [&](const QString& pattern, const char* description) {
        // An entry the locale has no pattern for is left out.
        if (!pattern.isEmpty())
            formats.append({pattern, QString::fromUtf8(description)});
    };
    // The time style comes first, then the date style; UDAT_NONE leaves that half out of the
    // pattern.
    add(localePattern(UDAT_NONE, UDAT_FULL), "Long Data Format");
    add(localePattern(UDAT_NONE, UDAT_SHORT), "Short Data Format");
    add(localePattern(UDAT_SHORT, UDAT_SHORT), "Date/Time Format");
    add(localePattern(UDAT_MEDIUM, UDAT_NONE), "Time Format");
    add(QStringLiteral("EE MMM d yyyy"), "Full Date Format");
    add(QStringLiteral("hh:mm z"), "Full Time Format");
    return formats;
}

// "#P of #C" is itself translated, so the pattern stored in a field depends on the language it was
// made in. The bare "#" codes are the same in every language.
QList<CCSmartFieldEditor::Format> CCSmartFieldEditor::makePageFormats()
{
    return {
        {cc("#P of #C"), cc("Current of Total Pages")},
        {QStringLiteral("#P/#C"), cc("Current/Total Pages")},
        {QStringLiteral("#P"), cc("Page Number")},
        {QStringLiteral("#a"), cc("Small Letters")},
        {QStringLiteral("#A"), cc("Capital Letters")},
        {QStringLiteral("#T"), cc("Document Title")},
        {QStringLiteral("#U"), cc("Document Author")},
    };
}

// Runs once, from the constructor. The order matters: controls, then connections, then rows, and
// last the first selection, which needs the other three to reach the line edits.
void CCSmartFieldEditor::awakeFromNib()
{
    setWindowTitle(cc("Smart Field"));

    _tabView = new QTabWidget(this);

    // Tab 0: date and time.
    auto* dateTab = new QWidget(_tabView);
    _labelDateTimeFormat = new QLabel(lableFor(cc("Format"), typeOfLabelField), dateTab);
    // This text lasts until the first row is selected at the end of this method, which replaces it
    // with the first ready-made format.
    _dateTimeDataFormatTextField = new QLineEdit(QStringLiteral("%d.%m.%y"), dateTab);
    _labelDateTimeFormat->setBuddy(_dateTimeDataFormatTextField);
    _dateTimeFormatsTableView =
        makeTable({cc("Date/Time"), cc("Description")}, dateTab);
    auto* dateLayout = new QGridLayout(dateTab);
    dateLayout->addWidget(_labelDateTimeFormat, 0, 0);
    dateLayout->addWidget(_dateTimeDataFormatTextField, 0, 1);
    dateLayout->addWidget(_dateTimeFormatsTableView, 1, 0, 1, 2);
    _tabView->addTab(dateTab, cc("Date/Time"));

    // Tab 1: pages.
    auto* pagesTab = new QWidget(_tabView);
    _labelPagesFormat = new QLabel(lableFor(cc("Format"), typeOfLabelField), pagesTab);
    _pagesDataFormatTextField = new QLineEdit(pagesTab);
    _labelPagesFormat->setBuddy(_pagesDataFormatTextField);
    _pagesFormatsTableView = makeTable({cc("Page Number"), cc("Description")}, pagesTab);
    auto* pagesLayout = new QGridLayout(pagesTab);
    pagesLayout->addWidget(_labelPagesFormat, 0, 0);
    pagesLayout->addWidget(_pagesDataFormatTextField, 0, 1);
    pagesLayout->addWidget(_pagesFormatsTableView, 1, 0, 1, 2);
    _tabView->addTab(pagesTab, cc("Pages"));

    _labelPosition = new QLabel(lableFor(cc("Position"), typeOfLabelField), this);
    _positionOnPagePopUpButton = new QComboBox(this);
    // The tag travels as item data, so positionFieldOnPage can find the code without relying on
    // the translated title.
    for (const Position& p : kPositions)
        _positionOnPagePopUpButton->addItem(cc(p.title), p.tag);
    _labelPosition->setBuddy(_positionOnPagePopUpButton);

    _helpButton = new CCHelpButton(this);
    _helpButton->setPageName(QStringLiteral("dynamic_date_time.html"));
    auto* buttons = new QDialogButtonBox(this);
    _buttonOK = buttons->addButton(cc("OK"), QDialogButtonBox::AcceptRole);
    _buttonCancel = buttons->addButton(cc("Cancel"), QDialogButtonBox::RejectRole);
    _buttonOK->setDefault(true);
    connect(_buttonOK, &QPushButton::clicked, this, &CCSmartFieldEditor::dialogOK);
    connect(_buttonCancel, &QPushButton::clicked, this, &CCSmartFieldEditor::dialogCancel);

    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(_labelPosition);
    positionRow->addWidget(_positionOnPagePopUpButton);
    positionRow->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(_helpButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_tabView);
    layout->addLayout(positionRow);
    layout->addLayout(bottom);
    resize(460, 380);

    // A chosen row puts its format into the tab's field; a double click
    // takes it at once.
    const auto follow = [this](QTableWidget* table, QLineEdit* field, const QList<Format>* formats) {
        // The lambda keeps a pointer to the member list, not a copy, so the list must live as long
        // as the connection and stay in row order.
        connect(table, &QTableWidget::itemSelectionChanged, this, [table, field, formats] {
            const QList<QTableWidgetItem*> selected = table->selectedItems();
            // Clearing the selection leaves the line edit alone, so a typed format is kept.
            if (selected.isEmpty())
                return;
            const int row = selected.first()->row();
            if (row >= 0 && row < formats->size())
                field->setText(formats->at(row).fieldFormat);
        });
        // The first click of the pair has already selected the row and filled the line edit, so
        // dialogOK reads the format of the row clicked.
        connect(table, &QTableWidget::cellDoubleClicked, this, [this] { dialogOK(); });
    };
    follow(_dateTimeFormatsTableView, _dateTimeDataFormatTextField, &_dateTimeFormats);
    follow(_pagesFormatsTableView, _pagesDataFormatTextField, &_pageFormats);

    fillTables();
    for (QTableWidget* table : {_dateTimeFormatsTableView, _pagesFormatsTableView}) {
        if (table->rowCount() > 0)
            table->selectRow(0);
    }
}

void CCSmartFieldEditor::install()
{
    CCMainWindowController::setSmartFieldEditorOpener(
        [](CCMainWindowController& window, CQVComponent* field, int category) {
            // The window's child list is the sole record of its editor: the parent set below lets
            // this search find it next time and deletes it with the window.
            auto* editor = window.findChild<CCSmartFieldEditor*>(QString(), Qt::FindDirectChildrenOnly);
            if (!editor)
                editor = new CCSmartFieldEditor(window.document(), &window);
            // A given field wins over the category. Categories other than 129 and 133 go straight
            // to the general start, so 131 opens the pages tab but stays 131.
            if (field)
                editor->startSmartFieldEditorForObject(field);
            else if (category == 129)
                editor->startSmartFieldEditorForDateTime();
            else if (category == 133)
                editor->startSmartFieldEditorForPages();
            else
                editor->startSmartFieldEditorWithCategory(category);
        });
}

// Hides QWidget::window(), which for a dialog would return the dialog itself. The result is null
// when the parent is no document window and the document is gone or has no such controller, so
// callers must check it.
CCMainWindowController* CCSmartFieldEditor::window() const
{
    if (auto* w = qobject_cast<CCMainWindowController*>(parentWidget()))
        return w;
    return _doc ? dynamic_cast<CCMainWindowController*>(_doc->windowController()) : nullptr;
}

// The view counts pages from 0 and the fields from 1: page index 2 gives 3. Without a view the
// answer is 1.
int CCSmartFieldEditor::currentPageNumber() const
{
    const CCMainWindowController* w = window();
    const CQVCoreView* view = w ? w->qvView() : nullptr;
    return view ? int(view->getPage()) + 1 : 1;
}

// Called again at every start, so the previews show the present time, page and document data. One
// timestamp serves all date rows, which keeps them consistent with one another.
void CCSmartFieldEditor::fillTables()
{
    const QDateTime now = QDateTime::currentDateTime();
    const CDDVariant date{QVariant(now)};
    _dateTimeFormatsTableView->setRowCount(int(_dateTimeFormats.size()));
    for (int row = 0; row < int(_dateTimeFormats.size()); ++row) {
        const Format& f = _dateTimeFormats[row];
        // The table owns its items and deletes the one replaced, so refilling does not leak. The
        // row count must be set first, as an item outside the range is not stored.
        _dateTimeFormatsTableView->setItem(
            row, 0, new QTableWidgetItem(CQVSmartField::FormatValue(date, CDDString(f.fieldFormat)).getData()));
        _dateTimeFormatsTableView->setItem(row, 1, new QTableWidgetItem(f.description));
    }

    // The page previews carry the document's own title, author, page and count.
    const CQVCoreDoc* model = _doc ? _doc->qvDocument() : nullptr;
    CDDVariant pages;
    // The integers are page and count, the strings author and then title; dialogOK fills a new
    // field's value in the same order, and the two must agree. Without a document the count is 1.
    pages.SetIntValues(currentPageNumber(), model ? model->getSidesCount(false) : 1);
    if (model) {
        pages.SetStringValue1(model->getDocumentAuthor());
        pages.SetStringValue2(model->getDocumentName());
    }
    _pagesFormatsTableView->setRowCount(int(_pageFormats.size()));
    for (int row = 0; row < int(_pageFormats.size()); ++row) {
        const Format& f = _pageFormats[row];
        _pagesFormatsTableView->setItem(
            row, 0, new QTableWidgetItem(CQVSmartField::FormatValue(pages, CDDString(f.fieldFormat)).getData()));
        _pagesFormatsTableView->setItem(row, 1, new QTableWidgetItem(f.description));
    }
}

void CCSmartFieldEditor::selectRowWithFormat(QTableWidget* table, const QList<Format>& formats,
                                             const QString& format)
{
    // Keeps this selection from running the handler that copies a row's format into the line edit,
    // where the caller has already put the text.
    const QSignalBlocker block(table);
    table->clearSelection();
    // The comparison is exact, so a format differing by one space selects nothing and the table
    // stays without a selection.
    for (int row = 0; row < int(formats.size()); ++row) {
        if (formats[row].fieldFormat == format) {
            table->selectRow(row);
            break;
        }
    }
    table->viewport()->update();
}

// The category is stored as well as shown, because dialogOK later uses it to choose what value a
// new field carries.
void CCSmartFieldEditor::changeTextCategory(int category)
{
    _compTextCategory = category;
    _tabView->setCurrentIndex(isPageCategory(category) ? 1 : 0);
}

QString CCSmartFieldEditor::dataFormat() const
{
    switch (_tabView->currentIndex()) {
    case 0:
        return _dateTimeDataFormatTextField->text();
    case 1:
        return _pagesDataFormatTextField->text();
    default:
        return QString();
    }
}

// Tag 5 gives 12, that is 4 for bottom plus 8 for left. The 0 for an unknown tag is no valid code,
// since each real one has a bit for both directions.
int CCSmartFieldEditor::positionCodeForTag(int tag)
{
    for (const Position& p : kPositions) {
        if (p.tag == tag)
            return p.code;
    }
    return 0;
}

int CCSmartFieldEditor::positionFieldOnPage() const
{
    // With no current item the data converts to 0, which matches no tag, so the result is 0 as
    // well.
    return positionCodeForTag(_positionOnPagePopUpButton->currentData().toInt());
}

void CCSmartFieldEditor::startSmartFieldEditorForDateTime()
{
    if (CCMainWindowController* w = window(); w && w->documentView())
        w->documentView()->setFocus(Qt::OtherFocusReason);
    startSmartFieldEditorWithCategory(129);
}

void CCSmartFieldEditor::startSmartFieldEditorForPages()
{
    startSmartFieldEditorWithCategory(133);
}

void CCSmartFieldEditor::startSmartFieldEditorWithCategory(int category)
{
    // A null target is what makes dialogOK insert a new field instead of changing one.
    _operObject = nullptr;
    fillTables();
    changeTextCategory(category);
    _positionOnPagePopUpButton->setCurrentIndex(0);
    // Needed because the editor is reused and startSmartFieldEditorForObject leaves the box
    // disabled.
    _positionOnPagePopUpButton->setEnabled(true);
    beginSheet();
}

void CCSmartFieldEditor::startSmartFieldEditorForObject(CQVComponent* object)
{
    if (!object)
        return;
    // A plain pointer that is not owned: the object must stay alive until dialogOK or dialogCancel
    // clears it.
    _operObject = object;
    fillTables();
    // Must come before the format is shown, since the tab it selects decides which line edit and
    // table receive it.
    changeTextCategory(int(object->GetTextCategory()));
    const QString format = object->GetDataFormat().getData();
    if (_tabView->currentIndex() == 1) {
        _pagesDataFormatTextField->setText(format);
        selectRowWithFormat(_pagesFormatsTableView, _pageFormats, format);
    } else {
        _dateTimeDataFormatTextField->setText(format);
        selectRowWithFormat(_dateTimeFormatsTableView, _dateTimeFormats, format);
    }
    // Changing an existing field passes on the format alone, so a position chosen here would have
    // no effect.
    _positionOnPagePopUpButton->setEnabled(false);
    beginSheet();
}

void CCSmartFieldEditor::beginSheet()
{
    // A start while the sheet is up still updates its target and contents, but does not open it a
    // second time.
    if (isVisible())
        return;
    CCMainWindowController* w = window();
    platform::Sheet::open(w, this);
}

// The sheet closes and is accepted even when there is no canvas or document; then nothing is
// written.
void CCSmartFieldEditor::dialogOK()
{
    CCMainWindowController* w = window();
    CQVCoreDoc* model = _doc ? _doc->qvDocument() : nullptr;
    CDocView* canvas = w ? w->documentView() : nullptr;
    const QString format = dataFormat();
    if (canvas && model) {
        if (_operObject) {
            // The field the editor was opened for, whatever else is selected.
            canvas->setDataFormat(format, _operObject);
            // The window needs no check of its own here: a canvas was found, and it came from that
            // window.
            if (platform::UndoManager* undo = w->undoManager())
                undo->setActionName(cc("Set Data Format"));
        } else {
            // New text takes the document's default text style, as typed text does.
            auto* field = new CQVSmartField(0.0, 0.0, &model->getDefText(), ::textCategory(_compTextCategory));
            field->SetDataFormat(CDDString(format));
            // A date field starts with the current moment, other categories with an empty value. A
            // page field then gets its numbers, 3 and 8 on page 3 of 8, and all of them get author
            // and title.
            CDDVariant value = _compTextCategory == 129 ? CDDVariant(QVariant(QDateTime::currentDateTime()))
                                                        : CDDVariant();
            if (isPageCategory(_compTextCategory))
                value.SetIntValues(currentPageNumber(), model->getSidesCount(false));
            value.SetStringValue1(model->getDocumentAuthor());
            value.SetStringValue2(model->getDocumentName());
            field->SetValue2(value);
            // When the canvas refuses the field it still belongs to this method and is deleted
            // here; after success it is not touched again.
            if (!canvas->insertTextualObject(field, this))
                delete field;
        }
    }
    _operObject = nullptr;
    done(QDialog::Accepted);
}

// Nothing reaches the document before OK, so cancelling has nothing to take back beyond the
// target.
void CCSmartFieldEditor::dialogCancel()
{
    _operObject = nullptr;
    done(QDialog::Rejected);
}
