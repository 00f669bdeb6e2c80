/*
 * Builds the layout editor's widgets in code and keeps them in step with a LayoutEditModel, which
 * holds the state and decides what is accepted. A user action goes to the model first, and
 * showModel then writes the whole model back into the widgets and redraws the preview. A refused
 * text is marked and focused again instead. Fields are known by the model's tags, and the unit
 * pop-up goes through the property binding, so setMeasurementUnits has to announce its changes. OK
 * passes the fields to the model once more before the delegate is told.
 */
#include "layouts/ui/CEditorController.h"

#include "foundation/BindingGlue.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/GUIBinder.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/PropertyTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromUtf8(key));
}

QString fieldLabel(const char* key)
{
    return lableFor(pw(key), typeOfLabelField);
}

// The preview label is fixed to this size and the preview image is drawn for it, so both follow
// from one value.
const QSize kPreviewBounds(220, 220);

} // namespace

CEditorController::CEditorController(Delegate* delegate, QObject* parent)
    : PropertyHost(parent), m_delegate(delegate)
{
    buildView();
}

CEditorController::~CEditorController()
{
    // The view has no parent when it is built but may get one later. The guarded pointer is null
    // if that parent has already deleted it, and the delete then does nothing.
    delete m_view.data();
}

QVariantList CEditorController::measurementUnitsValues()
{
    // The ids are the values that the measurementUnits property reads and writes, so they have to
    // match the model's unit numbers.
    return {QVariantMap{{QStringLiteral("id"), 0}, {QStringLiteral("lname"), pw("Millimeters")}},
            QVariantMap{{QStringLiteral("id"), 1}, {QStringLiteral("lname"), pw("Inches")}}};
}

const platform::kvc::PropertyTable& CEditorController::propertyTable() const
{
    using platform::kvc::PropertyHost;
    // One table serves all editors, so its functions capture nothing and get the editor as an
    // argument.
    static const platform::kvc::PropertyTable table = [] {
        platform::kvc::PropertyTable t;
        t.add(
            QStringLiteral("measurementUnits"),
            [](const PropertyHost& h) {
                return QVariant(static_cast<const CEditorController&>(h).measurementUnits());
            },
            [](PropertyHost& h, const QVariant& value) {
                // An empty value is ignored, because toInt would turn it into 0 and switch the
                // unit to millimeters.
                if (value.isValid() && !value.isNull())
                    static_cast<CEditorController&>(h).setMeasurementUnits(value.toInt());
            });
        return t;
    }();
    return table;
}

void CEditorController::buildView()
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("layoutEditorView"));
    auto* outer = new QHBoxLayout(m_view);
    auto* form = new QGridLayout;
    outer->addLayout(form, 1);

    int row = 0;
    // Adds a label and its widget but does not move to the next row, since a second pair may
    // follow beside it. Column 0 fills grid columns 0 and 1, column 1 fills 2 and 3; the caller
    // advances row afterwards.
    auto addRow = [&](const char* label, QWidget* w, int column = 0) {
        auto* l = new QLabel(fieldLabel(label));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(l, row, column * 2);
        form->addWidget(w, row, column * 2 + 1);
        l->setBuddy(w);
    };
    // A heading spans the four grid columns and moves on to the next row itself, as wideRow does
    // too.
    auto heading = [&](const char* key) {
        auto* l = new QLabel(lableFor(pw(key), typeOfLabelHeader));
        l->setTextFormat(Qt::PlainText);
        form->addWidget(l, row++, 0, 1, 4);
    };
    auto lengthField = [&](int tag) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("field%1").arg(tag));
        e->setAlignment(Qt::AlignRight);
        m_fields[tag] = e;
        // textEdited comes from typing and not from setText, so showModel can write texts without
        // feeding them back into the model.
        connect(e, &QLineEdit::textEdited, this, [this, tag](const QString& t) {
            m_model.setFieldText(tag, t);
        });
        connect(e, &QLineEdit::editingFinished, this, [this, tag] {
            // showModel may disable the field that has the focus, which can end its editing.
            // Without the flag that would start a second check in the middle of the update.
            if (!m_showing)
                textField(tag);
        });
        return e;
    };

    // The name runs through the same handlers as the number fields; just its alignment differs.
    m_name = lengthField(LayoutEditModel::TagName);
    m_name->setAlignment(Qt::AlignLeft);
    auto wideRow = [&](const char* label, QWidget* w) {
        auto* l = new QLabel(fieldLabel(label));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(w);
        form->addWidget(l, row, 0);
        form->addWidget(w, row++, 1, 1, 3);
    };
    wideRow("Name", m_name);
    m_cardType = new QComboBox;
    m_cardType->addItems(LayoutEditModel::cardTypeItems());
    wideRow("Business Card Type", m_cardType);
    m_pageSize = new QComboBox;
    m_pageSize->addItems(m_model.paperSizeItems());
    addRow("Paper Size", m_pageSize);
    auto* unitsLabel = new QLabel;
    unitsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_units = new QComboBox;
    // The units share the row of the paper size, since addRow left row where it was. The label
    // stays empty here and is handed to the binding below together with its title.
    form->addWidget(unitsLabel, row, 2);
    form->addWidget(m_units, row++, 3);
    addRow("Page Width", lengthField(LayoutEditModel::TagPaperWidth));
    addRow("Page Height", lengthField(LayoutEditModel::TagPaperHeight), 1);
    ++row;

    heading("Card Size");
    addRow("Width", lengthField(LayoutEditModel::TagWidth));
    addRow("Height", lengthField(LayoutEditModel::TagHeight), 1);
    ++row;
    addRow("Corner Radius", lengthField(LayoutEditModel::TagCornerRadius));
    addRow("Inner Diameter", lengthField(LayoutEditModel::TagInnerDiameter), 1);
    ++row;
    m_isOuterDiameter = new QCheckBox(fieldLabel("Outer Diameter"));
    form->addWidget(m_isOuterDiameter, row, 0, Qt::AlignRight);
    form->addWidget(lengthField(LayoutEditModel::TagOuterDiameter), row++, 1);

    heading("Layout");
    m_auto = new QCheckBox(pw("Arrange cards automatically"));
    form->addWidget(m_auto, row++, 1, 1, 3);
    addRow("Columns", lengthField(LayoutEditModel::TagColumns));
    addRow("Rows", lengthField(LayoutEditModel::TagRows), 1);
    ++row;
    addRow("Top Margin", lengthField(LayoutEditModel::TagTopMargin));
    addRow("Left Margin", lengthField(LayoutEditModel::TagLeftMargin), 1);
    ++row;
    addRow("Horizontal Spacing", lengthField(LayoutEditModel::TagHorSpace));
    addRow("Vertical Spacing", lengthField(LayoutEditModel::TagVertSpace), 1);
    ++row;
    form->setRowStretch(row, 1);

    auto* right = new QVBoxLayout;
    m_imageView = new QLabel;
    m_imageView->setObjectName(QStringLiteral("editorPreview"));
    m_imageView->setFixedSize(kPreviewBounds);
    m_imageView->setAlignment(Qt::AlignCenter);
    right->addWidget(m_imageView);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_btnCancel = new QPushButton(pw("Cancel"));
    m_btnOk = new QPushButton(pw("OK"));
    m_btnOk->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOk);
    right->addLayout(buttons);
    outer->addLayout(right);

    // The list of units is the same for all editors, so it is made once and kept for the life of
    // the program.
    static platform::kvc::ArrayController* shared =
        new platform::kvc::ArrayController(measurementUnitsValues());
    m_unitsValues = shared;
    // The property name has to match the entry in propertyTable, through which the pop-up reads
    // and sets the unit.
    GUIBinder::bindTo(this, QStringLiteral("measurementUnits"), unitsLabel, pw("Units"), m_units,
                      m_unitsValues, {});

    // activated and clicked come from the user alone. setCurrentIndex and setChecked in showModel
    // do not emit them, so an update does not start an action.
    connect(m_cardType, &QComboBox::activated, this, &CEditorController::cardType);
    connect(m_pageSize, &QComboBox::activated, this, &CEditorController::pageSize);
    connect(m_auto, &QCheckBox::clicked, this, [this] { placeAuto(); });
    // The check box has no text field; textField recognises its tag and reads the check state
    // instead.
    connect(m_isOuterDiameter, &QCheckBox::clicked, this,
            [this] { textField(LayoutEditModel::TagIsOuterDiameter); });
    connect(m_btnOk, &QPushButton::clicked, this, &CEditorController::btnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &CEditorController::btnCancel);
}

QLineEdit* CEditorController::fieldForTag(int tag) const
{
    const auto it = m_fields.find(tag);
    return it == m_fields.end() ? nullptr : it->second;
}

void CEditorController::setFormat(const CTemplateFormat& layout, bool contextInfo)
{
    m_model.setFormat(layout, contextInfo);
    // The unit may have changed with the new layout without passing through setMeasurementUnits,
    // so the bound pop-up is told here.
    emit changed(QStringLiteral("measurementUnits"));
    showModel();
    m_name->setFocus();
}

void CEditorController::setMeasurementUnits(int unit)
{
    // Setting the same unit again does nothing, so a binding that writes back the value it was
    // just told of ends here.
    if (unit == m_model.measurementUnits())
        return;
    m_model.setMeasurementUnits(unit);
    emit changed(QStringLiteral("measurementUnits"));
    showModel();
}

void CEditorController::updateControls()
{
    m_model.updateControls();
    showModel();
}

void CEditorController::showModel()
{
    m_showing = true;
    for (auto& [tag, edit] : m_fields) {
        const LayoutEditModel::Field& f = m_model.field(tag);
        // Unchanged text is left alone because setText moves the cursor to the end.
        if (edit->text() != f.text)
            edit->setText(f.text);
        edit->setEnabled(f.enabled);
        edit->setReadOnly(!f.editable);
        // Takes away the mark that refuse set. A caller that wants to show both therefore has to
        // call showModel first.
        edit->setStyleSheet(QString());
    }
    m_cardType->setCurrentIndex(m_model.cardTypeIndex());
    m_pageSize->setCurrentIndex(m_model.paperSizeIndex());
    m_auto->setChecked(m_model.autoArrange());
    m_isOuterDiameter->setEnabled(m_model.outerDiameterCheckEnabled());
    m_isOuterDiameter->setChecked(m_model.outerDiameterOn());
    m_showing = false;
    updatePreview();
}

void CEditorController::updatePreview()
{
    const QImage image = CTemplateFormat::layoutPreview(m_model.getFormat(), QSizeF(kPreviewBounds));
    m_imageView->setPixmap(QPixmap::fromImage(image));
}

void CEditorController::refuse(int tag)
{
    QLineEdit* edit = fieldForTag(tag);
    // Not every tag has a text field: the outer diameter check box shares the tag numbers but is
    // not in the map.
    if (!edit)
        return;
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: palette(highlighted-text); "
                                       "background: #f4c7c3; }"));
    // The refusal often comes while the focus is moving to another widget. Taking it back waits
    // until that move is over, and with edit as the context nothing runs if the field is deleted
    // before then.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
}

void CEditorController::textField(int tag)
{
    if (QLineEdit* edit = fieldForTag(tag))
        m_model.setFieldText(tag, edit->text());
    // Stays empty for the text fields, which tells the model that no check state came with the
    // call.
    std::optional<bool> checked;
    if (tag == LayoutEditModel::TagIsOuterDiameter)
        checked = m_isOuterDiameter->isChecked();
    // A refused text is not overwritten, since showModel is skipped, so the user can correct what
    // was typed.
    if (!m_model.textField(tag, checked)) {
        refuse(tag);
        return;
    }
    showModel();
}

void CEditorController::cardType(int index)
{
    m_model.cardType(index);
    showModel();
}

void CEditorController::pageSize(int index)
{
    m_model.pageSize(index);
    showModel();
}

void CEditorController::placeAuto()
{
    const bool ok = m_model.placeAuto(m_auto->isChecked());
    // The order matters: showModel clears the marks of the fields, so the refusal is shown after
    // it.
    showModel();
    if (!ok)
        refuse(m_model.firstRefusedField());
}

void CEditorController::btnOK()
{
    // Ends every edit: each field's text is checked, not only the focused one.
    for (auto& [tag, edit] : m_fields)
        m_model.setFieldText(tag, edit->text());
    // When the model refuses, the first field it names is marked and the delegate hears nothing,
    // so the pane stays in use.
    if (!m_model.saveChanges()) {
        refuse(m_model.firstRefusedField());
        return;
    }
    if (m_delegate)
        m_delegate->editorOK(m_model.contextInfo());
}

void CEditorController::btnCancel()
{
    if (m_delegate)
        m_delegate->editorCancel();
}
