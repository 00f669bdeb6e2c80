#pragma once

// The state of the search field: its mode (the action a search sends,
// "searchText:" for the collection, "searchInternet:" for the internet), the
// mode menu, the progress of a running search (range 0 … 100; a value equal
// to the maximum is stored as the minimum, so a finished search shows no
// fill), the pressed stop button and the placeholder.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;

class CCSearchFieldCell
{
public:
    static inline const QByteArray kCollectionAction = QByteArrayLiteral("searchText:");
    static inline const QByteArray kInternetAction = QByteArrayLiteral("searchInternet:");

    CCSearchFieldCell();
    ~CCSearchFieldCell();

    // Runs when switching mode changed the action: the search of the new
    // mode with the current text.
    void setPerformClick(std::function<void()> click) { m_performClick = std::move(click); }

    void switchToCollection();
    void switchToInternet();
    QByteArray action() const { return m_action; }
    QMenu* menu() const { return m_menu.get(); }

    void setSimpleMode() { _simpleMode = true; }
    bool hasSimpleMode() const { return _simpleMode; }

    double maxValue() const { return m_maxValue; }
    double minValue() const { return m_minValue; }
    double doubleValue() const { return m_value; }
    void setMaxValue(double value) { m_maxValue = value; }
    void setMinValue(double value) { m_minValue = value; }
    void setDoubleValue(double value) { m_value = value == m_maxValue ? m_minValue : value; }

    bool clearButtonPressed() const { return m_clearButtonPressed; }
    void setClearButtonPressed(bool pressed) { m_clearButtonPressed = pressed; }
    bool drawProgress() const { return m_drawProgress; }
    void setDrawProgress(bool draw) { m_drawProgress = draw; }
    QString emptyString() const { return m_emptyString; }
    void setEmptyString(const QString& text) { m_emptyString = text; }
    void setLength(int length) { m_length = length; }
    int length() const { return m_length; }

private:
    void switchTo(const QByteArray& action, QAction* item);

    std::unique_ptr<QMenu> m_menu;
    QAction* m_collectionItem = nullptr;
    QAction* m_internetItem = nullptr;
    QByteArray m_action = kCollectionAction;
    std::function<void()> m_performClick;
    double m_maxValue = 100;
    double m_minValue = 0;
    double m_value = 0;
    bool m_clearButtonPressed = false;
    bool m_drawProgress = true;
    bool _simpleMode = false;
    QString m_emptyString;
    int m_length = 0;
};
