#pragma once

// The product's inspector panel: the Document sheet (card size, layout and
// its preview, the change-layout button, orientation), the text-field type
// pop-up, the preferred address, the show-label check box and the table of
// label texts of named contact fields, and the rule that chooses and stacks
// the panes of the selected sheet.
//
// Choosing a row of the label table sets that label on every selected
// named text (shown), as one undo step that marks the document edited.

#include "inspector/ui/InspectorController.h"

class CCMeasurementUnitsFormatter;
class CQVComponent;
class CShortTableView;
class QLabel;

class AInspectorController : public InspectorController
{
    Q_OBJECT

public:
    AInspectorController();
    ~AInspectorController() override;

    // Registers this class as the panel's factory.
    static void install();

    // The choice lists of the product's pop-ups and radio groups by name.
    static QVariantList choiceList(const QString& name);

    void resizeWindowAndSetSubviews() override;

    // The action of the label table: the selected row's label on the
    // selected named texts.
    void shortTableView();
    // Selects the row of the table that shows the named text's label.
    void selectCurrentShortByComponent(CQVComponent* component);
    CShortTableView* shortTable() const { return m_shortTableView; }

    // The categories whose fields have a label table.
    static bool hasLabelList(int category);

protected:
    void awakeFromNib() override;
    bool observeKeyPath(const QString& keyPath) override;

private:
    QList<QWidget*> textSheetPanes();
    QList<QWidget*> imageSheetPanes() const;
    void updateLayoutDescription();

    CShortTableView* m_shortTableView = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_preview = nullptr;
    CCMeasurementUnitsFormatter* m_sizeFormatter = nullptr;
};
