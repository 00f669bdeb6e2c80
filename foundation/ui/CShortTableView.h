#pragma once

// A small read-only table of strings, shown in the small system font, with
// CTextDataSource as its data source. A disabled table shows no rows; enabled
// again it shows its strings without their being set anew. It never takes the
// keyboard focus, so clicking it leaves the focus in the panel where it was.

#include <QStringList>
#include <QTableView>

class CTextDataSource;

class CShortTableView : public QTableView
{
    Q_OBJECT

public:
    // Shows its strings through a data source of its own.
    explicit CShortTableView(QWidget* parent = nullptr);

    // The strings while enabled, none while disabled.
    QStringList dataStrings() const;
    void setDataStrings(const QStringList& strings);
    // Asks the data source again.
    void reloadData();

    CTextDataSource* dataSource() const { return m_dataSource; }

protected:
    void changeEvent(QEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;

private:
    QStringList m_dataStrings;
    bool _bEnabled = true;
    bool m_ownDelegate = false;
    CTextDataSource* m_dataSource = nullptr;
};
