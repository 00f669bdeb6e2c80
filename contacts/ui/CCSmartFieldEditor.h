#pragma once

// The sheet in which the user picks or types the format of a smart field —
// the date and time, or a page number, page count, document title or author
// in a chosen form — either to insert a new field or to change the format of
// an existing one. Formats are Unicode date patterns and "#" page codes; the
// previews go through the smart field's own formatter, so what the sheet
// shows is what prints.
//
// One editor serves one document window for the window's life; it opens
// window-modal on that window. Main thread only.

#include "canvas/ui/ICanvasWindow.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class CCDocument;
class CCHelpButton;
class CCMainWindowController;
class CQVComponent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class CCSmartFieldEditor : public QDialog, public ISmartFieldEditor
{
    Q_OBJECT

public:
    // A ready-made format: {"FieldFormat", "Description"}.
    struct Format
    {
        QString fieldFormat;
        QString description;
    };

    // initWithDocument: keeps the document (not owned) and builds the two
    // format lists. The sheet opens on `parent` when that is a document
    // window, else on the document's window.
    explicit CCSmartFieldEditor(CCDocument* document, QWidget* parent = nullptr);
    ~CCSmartFieldEditor() override;

    static QString windowNibName() { return QStringLiteral("SmartFieldEditor"); }
    // Registers with the document windows the hook that opens the editor:
    // one editor per window, made on first use and kept for the window's
    // life. Called once at start-up.
    static void install();

    // Menu actions: a new date and time field (129), a new page field (133).
    void startSmartFieldEditorForDateTime();
    void startSmartFieldEditorForPages();
    // A new field of the category: "Top Centered" chosen, the position open.
    void startSmartFieldEditorWithCategory(int category);
    // An existing smart field: its format shown (with its ready-made row
    // selected, none when it has a format of its own); the position is fixed.
    void startSmartFieldEditorForObject(CQVComponent* object);
    // 129 shows the date tab, 131 to 133 the pages tab, anything else the date tab.
    void changeTextCategory(int category);
    int textCategory() const { return _compTextCategory; }

    // The format in the field of the tab shown (null with no tab shown).
    QString dataFormat() const;
    // Where a new field goes: 17, 9, 33, 20, 12, 36 for the six positions,
    // 0 for anything else.
    int positionFieldOnPage() const override;
    static int positionCodeForTag(int tag);

    void dialogOK();
    void dialogCancel();

    const QList<Format>& dateTimeFormats() const { return _dateTimeFormats; }
    const QList<Format>& pageFormats() const { return _pageFormats; }
    // The ready-made date and time formats of the user's locale: the
    // locale's full, short and short-with-time date patterns and its medium
    // time pattern, then "EE MMM d yyyy" and "hh:mm z".
    static QList<Format> makeDateTimeFormats();
    static QList<Format> makePageFormats();

    // The field being edited; null while a new one is made.
    CQVComponent* operObject() const { return _operObject; }

    // The controls, for tests.
    QTabWidget* tabView() const { return _tabView; }
    QLineEdit* dateTimeDataFormatTextField() const { return _dateTimeDataFormatTextField; }
    QLineEdit* pagesDataFormatTextField() const { return _pagesDataFormatTextField; }
    QTableWidget* dateTimeFormatsTableView() const { return _dateTimeFormatsTableView; }
    QTableWidget* pagesFormatsTableView() const { return _pagesFormatsTableView; }
    QComboBox* positionOnPagePopUpButton() const { return _positionOnPagePopUpButton; }
    CCHelpButton* helpButton() const { return _helpButton; }

private:
    void awakeFromNib();
    void fillTables();
    void selectRowWithFormat(QTableWidget* table, const QList<Format>& formats, const QString& format);
    void beginSheet();
    CCMainWindowController* window() const;
    int currentPageNumber() const;

    QPointer<CCDocument> _doc;
    CQVComponent* _operObject = nullptr;
    QTabWidget* _tabView = nullptr;
    QLineEdit* _dateTimeDataFormatTextField = nullptr;
    QLineEdit* _pagesDataFormatTextField = nullptr;
    QLabel* _labelDateTimeFormat = nullptr;
    QLabel* _labelPagesFormat = nullptr;
    QLabel* _labelPosition = nullptr;
    QTableWidget* _dateTimeFormatsTableView = nullptr;
    QTableWidget* _pagesFormatsTableView = nullptr;
    QComboBox* _positionOnPagePopUpButton = nullptr;
    QPushButton* _buttonCancel = nullptr;
    QPushButton* _buttonOK = nullptr;
    CCHelpButton* _helpButton = nullptr;
    QList<Format> _dateTimeFormats;
    QList<Format> _pageFormats;
    int _compTextCategory = 129;
};
