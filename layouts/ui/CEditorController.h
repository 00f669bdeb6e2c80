#pragma once

// The layout editor pane: one layout's name, card type, paper, card size and
// shape, unit and arrangement, with a preview of the sheet. It edits a copy
// of a layout (LayoutEditModel holds the state) and tells its owner when the
// user confirms or cancels; keeping the layout is the owner's business.

#include "layouts/LayoutEditModel.h"
#include "platform/kvc/PropertyHost.h"

#include <QPointer>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::kvc {
class ArrayController;
}

class CEditorController : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    struct Delegate
    {
        virtual ~Delegate() = default;
        virtual void editorOK(bool contextInfo) = 0;
        virtual void editorCancel() = 0;
    };

    explicit CEditorController(Delegate* delegate, QObject* parent = nullptr);
    ~CEditorController() override;

    void setFormat(const CTemplateFormat& layout, bool contextInfo);
    const CTemplateFormat& getFormat() const { return m_model.getFormat(); }
    QWidget* view() const { return m_view; }
    LayoutEditModel& model() { return m_model; }

    int measurementUnits() const { return m_model.measurementUnits(); }
    void setMeasurementUnits(int unit);
    // {"id" 0, "lname" "Millimeters"}, {"id" 1, "lname" "Inches"}.
    static QVariantList measurementUnitsValues();

    // Actions.
    void btnOK();
    void btnCancel();
    void cardType(int index);
    void pageSize(int index);
    void placeAuto();
    void textField(int tag);

    void updateControls();
    void updatePreview();

    QLineEdit* fieldForTag(int tag) const;
    QCheckBox* autoCheckBox() const { return m_auto; }
    QCheckBox* outerDiameterCheckBox() const { return m_isOuterDiameter; }
    QComboBox* unitsPopup() const { return m_units; }
    QPushButton* okButton() const { return m_btnOk; }
    QPushButton* cancelButton() const { return m_btnCancel; }

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;

private:
    void buildView();
    void showModel();
    // Puts the focus back into a field whose text was refused.
    void refuse(int tag);

    Delegate* m_delegate;
    LayoutEditModel m_model;
    QPointer<QWidget> m_view;
    QLineEdit* m_name = nullptr;
    QComboBox* m_cardType = nullptr;
    QComboBox* m_pageSize = nullptr;
    QComboBox* m_units = nullptr;
    QLabel* m_imageView = nullptr;
    QCheckBox* m_isOuterDiameter = nullptr;
    QCheckBox* m_auto = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    std::map<int, QLineEdit*> m_fields;
    platform::kvc::ArrayController* m_unitsValues = nullptr;
    bool m_showing = false;
};
