#pragma once

// Edit > Find for the text being edited in place: a small panel with the
// text to find, and the commands of the Find menu ("performFindPanelAction:"
// by the item's tag: 1 shows the panel, 2 finds the next match, 3 the previous
// one, 7 takes the selection as the text to find). A search starts at the
// selection, goes on round the end of the text and selects what it finds.
// The text to find is one for the application, as the menu items are.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace platform {
class TextEditingView;
}

class TextFindPanel : public QWidget
{
    Q_OBJECT

public:
    enum Action
    {
        ShowPanel = 1,
        FindNext = 2,
        FindPrevious = 3,
        UseSelection = 7,
    };

    static TextFindPanel* shared();
    // True when one exists (the tests close it between cases).
    static bool hasShared();

    // Runs the menu's action on the view; false when it found nothing or
    // could not run.
    bool perform(int action, platform::TextEditingView* view);
    // Whether the menu item of the action can run on the view.
    static bool canPerform(int action, const platform::TextEditingView* view);

    static QString findString();
    static void setFindString(const QString& text);

    QLineEdit* findField() const { return m_field; }
    QLabel* statusLabel() const { return m_status; }

private:
    TextFindPanel();
    bool find(bool backwards);

    QPointer<platform::TextEditingView> m_view;
    QLineEdit* m_field = nullptr;
    QLabel* m_status = nullptr;
};
