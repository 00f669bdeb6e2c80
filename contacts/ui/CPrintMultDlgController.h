#pragma once

// The sheet in which the user ticks the persons to print cards for and
// chooses which of their addresses the cards show (1 work, 2 home, 3 other).
// Print ends it with code 2: the checked persons (in check order) and the
// address type go to the document window's printWithPersonList(persons,
// addressType), whose persons are MergePersonPtr values in a QVariantList.
// Any other ending prints nothing; the checks stay for the next time.

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace platform {
class Contacts;
}

namespace contacts {

class CABController;
class CCPullDownButton;

class CPrintMultDlgController : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPrintCode = 2;
    static constexpr int kCancelCode = 1;

    explicit CPrintMultDlgController(platform::Contacts* store, QWidget* parent = nullptr);
    ~CPrintMultDlgController() override;

    // The window controller asked to print; the front document window's by
    // default.
    void setPrintTarget(std::function<QObject*()> target) { m_target = std::move(target); }

    // Opens the sheet on the window and reloads the table.
    void showDialog(QWidget* window);

    // The pop-up's item: 0 work (1), 1 home (2), 2 other (3); else work.
    void workHomePopupButton(int index);
    int addressType() const { return _addrType; }
    void checkChanged(const QString& state);
    void sortPopUpButton(int value);
    int currentSortingKey() const;
    QVariantList personList() const;

    CABController* abController() const { return _abController; }
    QPushButton* printButton() const { return _printButton; }
    QPushButton* cancelButton() const { return _cancelButton; }
    QComboBox* workHomeButton() const { return _workHomePopupButton; }
    QMenu* sortMenu() const;

private:
    void sheetDidEnd(int returnCode);

    QPushButton* _printButton;
    QPushButton* _cancelButton;
    QLabel* _mainLabel;
    QLabel* _labelWorkHome;
    QComboBox* _workHomePopupButton;
    QPushButton* _selectAllButton;
    QPushButton* _clearAllButton;
    CABController* _abController;
    CCPullDownButton* _sortPopUpButton;
    QList<int> _sortingArrayOfTextCategory{17, 18, 2};
    int _addrType = 1;
    std::function<QObject*()> m_target;
};

} // namespace contacts
