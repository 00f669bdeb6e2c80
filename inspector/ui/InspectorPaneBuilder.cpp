/*
 * Turns lists of ControlRow descriptions into finished panes: buildPane makes a row's widgets,
 * names them, places them in a four-column grid and binds them to the key path the row gives.
 * Numbers, check boxes, buttons, pop-ups and value texts are bound through GUIBinder; radio
 * groups, colour wells and image wells through the KeyPathBinding classes here. In these a model
 * change goes from the observer to refresh, and a user's choice goes through store to the model
 * and then to refresh again. Rows are built in order and a row may follow a control made earlier,
 * so the order of a list matters.
 */
#include "inspector/ui/InspectorPaneBuilder.h"

#include "foundation/BarcodeDataFormatter.h"
#include "foundation/CCAngleFormatter.h"
#include "foundation/CCMeasurementUnitsFormatter.h"
#include "foundation/CCNumberFormatter.h"
#include "foundation/CCPercentFormatter.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/CShortTableView.h"
#include "foundation/ui/GUIBinder.h"
#include "foundation/ui/IImageView.h"
#include "foundation/ui/IMaskCatalog.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentTitleTableModel.h"
#include "inspector/ui/InspectorImages.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyPathObserver.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/ui/Binder.h"
#include "platform/ui/ColorWellButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace inspector {

using platform::Binder;
using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

namespace {

// Lengths beyond any card: what a stepper without limits may reach.
constexpr double kStepperRange = 1.0e7;
// Every pane has the same width, so the stacked panes line up.
constexpr int kPaneWidth = 248;
constexpr int kImageWellSize = 96;
const QString kValue = QStringLiteral("value");

QString fullKeyPath(KeyRoot root, const char* key)
{
    return keyPathFor(root, QString::fromLatin1(key));
}

QObject* observableFor(const ControlRow& row, const PaneSources& sources)
{
    return row.root == KeyRoot::Settings ? sources.settings : sources.root;
}

// The "enabled" bindings of a row's main control.
void bindEnabled(const ControlRow& row, QWidget* control, QObject* root, QWidget* pane)
{
    // A control can have two conditions: the key takes the name "enabled" and the leader then gets
    // "enabled2"; without a key the leader itself takes "enabled".
    QString binding = QStringLiteral("enabled");
    if (*row.enabledKey) {
        Binder::bind(control, binding, root, fullKeyPath(row.enabledRoot, row.enabledKey),
                     bindingOptions(row.enabledOptions));
        binding = QStringLiteral("enabled2");
    }
    if (*row.enabledFollows) {
        // The leader is sought by its finished object name, so a pop-up row named "x" has to be
        // written "xPopUpButton". It must exist by now: within one pane that means an earlier row.
        // A name that finds no widget adds no binding.
        QWidget* leader = pane->window()->findChild<QWidget*>(QString::fromLatin1(row.enabledFollows));
        if (!leader)
            leader = pane->findChild<QWidget*>(QString::fromLatin1(row.enabledFollows));
        if (leader)
            Binder::bind(control, binding, leader, QStringLiteral("enabled"));
    }
}

QStringList splitCells(const char* cells)
{
    // Splitting an empty string gives a list with one empty entry, not an empty list; buildPane
    // would then take the row for one with signs and lay its choices side by side. Empty cells
    // inside the text are kept, so "a||c" gives three entries and the third still belongs to the
    // third choice.
    return *cells ? QString::fromUtf8(cells).split(QLatin1Char('|')) : QStringList();
}

QLabel* newLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// ---- Stepper ------------------------------------------------------------------------------

InspectorStepper::InspectorStepper(QWidget* parent) : QDoubleSpinBox(parent)
{
    // The spin box rounds its value to this many decimals; with Qt's default of two, 0.3528 would
    // become 0.35 and an arrow click would step from the rounded value.
    setDecimals(6);
    setKeyboardTracking(false);
    setFocusPolicy(Qt::NoFocus);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setVisible(false);
    setFrame(false);
}

QSize InspectorStepper::sizeHint() const
{
    // The ordinary hint leaves room for the number, so only its height is used. The style computes
    // the arrow's place inside option.rect, which therefore has to be set before asking. An arrow
    // 20 wide gives a width of 22; a style that reports no arrow gives 18.
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize full = QDoubleSpinBox::sizeHint();
    option.rect = QRect(QPoint(0, 0), full);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    const int width = up.isValid() && up.width() > 0 ? up.width() + 2 : 18;
    return QSize(width, full.height());
}

// ---- Bindings -------------------------------------------------------------------------------

void InspectorPaneBuilder::setStepperLimits(QDoubleSpinBox* stepper, double minimum,
                                            double maximum, bool wraps)
{
    if (!stepper)
        return;
    // Only a wrapping stepper with neither limit set gets 0 to 360, so that there is an end to
    // wrap at. One finite limit is enough to skip this: 0 to infinity becomes 0 to 1.0e7 below.
    if (wraps && std::isinf(minimum) && std::isinf(maximum)) {
        minimum = 0;
        maximum = 360;
    }
    minimum = std::isinf(minimum) ? -kStepperRange : minimum;
    maximum = std::isinf(maximum) ? kStepperRange : maximum;
    // The spin box clamps its value to new limits and says so: that must
    // not reach the model, so the binding shows the model's value again.
    const bool blocked = stepper->blockSignals(true);
    stepper->setRange(minimum, maximum);
    stepper->blockSignals(blocked);
    Binder::refresh(stepper);
}

void InspectorPaneBuilder::bindCompound(const ControlRow& row, QObject* root, QLabel* label,
                                        QSlider* slider, QLineEdit* field, QDoubleSpinBox* stepper)
{
    // Stays null without a field or with FieldFormat::None; bindTo is then called without a
    // formatter.
    platform::kvc::Formatter* formatter = nullptr;
    if (field) {
        switch (row.format) {
        case FieldFormat::Unit:
            formatter = CCMeasurementUnitsFormatter::initWithControl(field);
            break;
        case FieldFormat::Angle:
            formatter = new CCAngleFormatter;
            break;
        case FieldFormat::Percent:
            formatter = new CCPercentFormatter;
            break;
        case FieldFormat::Points:
            formatter = new CCMeasurementUnitsFormatter(2);
            break;
        case FieldFormat::Integer:
            formatter = CCNumberFormatter::formatterWithFormat(QStringLiteral("0"));
            break;
        case FieldFormat::BarcodeData:
            formatter = new BarcodeDataFormatter;
            break;
        case FieldFormat::Decimal3:
            formatter = CCNumberFormatter::formatterWithFormat(QStringLiteral("0.000"));
            break;
        case FieldFormat::StrokeWidth:
            formatter = CCNumberFormatter::formatterWithFormat(QStringLiteral("0.00 pt"));
            break;
        case FieldFormat::None:
            break;
        }
    }
    GUIBinder::bindTo(root, fullKeyPath(row.root, row.key), label, labelText(row), slider,
                      row.sliderMin, row.sliderMax, row.tickMarks, bindingOptions(row.sliderOptions), field,
                      formatter, row.fieldMin, row.fieldMax, bindingOptions(row.fieldOptions),
                      stepper, row.increment, row.wraps, bindingOptions(row.stepperOptions));
    // Comes after bindTo, since setting the limits ends in a refresh of the stepper's binding. The
    // stepper takes the field's limits, not the slider's: a slider may cover 0 to 100 while field
    // and stepper go further.
    setStepperLimits(stepper, row.fieldMin, row.fieldMax, row.wraps);
    // With 5 tick marks from 0 to 100 the range is cut into 4 steps, giving the positions 0, 25,
    // 50, 75 and 100. A single mark would leave 0 steps, so such a slider keeps the range bindTo
    // gave it.
    if (slider && row.tickStops && row.tickMarks > 1) {
        // One position per tick mark: the slider cannot stop between them.
        Binder::setSliderRange(slider, row.sliderMin, row.sliderMax, row.tickMarks - 1);
        slider->setTickInterval(1);
        slider->setPageStep(1);
        Binder::refresh(slider);
    }
}

void InspectorPaneBuilder::bindPopup(const ControlRow& row, QObject* root, QLabel* label,
                                     QComboBox* popUp, platform::kvc::ArrayController* choices)
{
    GUIBinder::bindTo(root, fullKeyPath(row.root, row.key), label, labelText(row), popUp, choices,
                      bindingOptions(row.options));
    // Separators stand where the list holds no entry, at the same index, so
    // every entry keeps its item and the binding's positions stay right.
    const QVariantList entries = choices->content();
    // For a list of map, null, map, item 1 is removed and a separator put at 1, so the third entry
    // stays at 2. The loop ends with the shorter of list and pop-up.
    for (qsizetype i = 0; i < entries.size() && i < popUp->count(); ++i) {
        if (entries.at(i).typeId() == QMetaType::QVariantMap)
            continue;
        popUp->removeItem(int(i));
        popUp->insertSeparator(int(i));
    }
    // Removing and inserting items can move the pop-up's current index, so it is set from the
    // model once more.
    Binder::refresh(popUp);
}

void InspectorPaneBuilder::bindRadio(const ControlRow& row, QObject* root, QButtonGroup* group)
{
    new RadioGroupBinding(group, root, fullKeyPath(row.root, row.key), bindingOptions(row.options));
}

// The parent is the control served, so the binding is deleted with it. The constructor does not
// show the value: refresh belongs to the derived classes, which are not built yet at this point,
// so each of their constructors ends with its own refresh.
KeyPathBinding::KeyPathBinding(QObject* parent, QObject* root, const QString& keyPath,
                               const platform::kvc::BindingOptions& options)
    : QObject(parent), m_observer(new platform::kvc::KeyPathObserver(root, keyPath, this)),
      m_options(options)
{
    connect(m_observer, &platform::kvc::KeyPathObserver::changed, this, [this] { refresh(); });
}

QVariant KeyPathBinding::displayedValue() const
{
    // Markers go past the transformer unchanged, since isBlocked and the refresh methods must
    // still recognise them.
    QVariant value = m_observer->value();
    if (!BindingMarker::isMarker(value) && m_options.valueTransformer)
        value = m_options.valueTransformer->transformedValue(value);
    return value;
}

bool KeyPathBinding::isBlocked(const QVariant& value)
{
    // Multiple values do not block: the control shows none of them but stays usable, so the user
    // can still choose one.
    return BindingMarker::isNoSelection(value) || BindingMarker::isNotApplicable(value);
}

void KeyPathBinding::store(QVariant value, bool reverseTransform)
{
    // A transformer that works one way only is passed over, and the value is stored as the control
    // gave it.
    if (reverseTransform && m_options.valueTransformer &&
        m_options.valueTransformer->allowsReverseTransformation())
        value = m_options.valueTransformer->reverseTransformedValue(value);
    if (m_observer->validateValue(value))
        m_observer->setValue(value);
    else
        QApplication::beep();
    // Needed after a refusal too: the control already shows the user's choice and must fall back
    // to what the model holds. After a success it shows the value as the model took it.
    refresh();
}

RadioGroupBinding::RadioGroupBinding(QButtonGroup* group, QObject* root, const QString& keyPath,
                                     const platform::kvc::BindingOptions& options)
    : KeyPathBinding(group, root, keyPath, options), m_group(group)
{
    // The clicked button's id is the value stored, so the ids given in buildPane must be the
    // model's own numbers, or what the reverse transformer expects.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_updating)
            store(qint64(id), true);
    });
    refresh();
}

void RadioGroupBinding::refresh()
{
    const QVariant value = displayedValue();
    const bool marker = BindingMarker::isMarker(value);
    const bool blocked = isBlocked(value);
    m_updating = true;
    // An exclusive group always keeps one button on; let go of it to show none.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons()) {
        const int id = m_group->id(button);
        // Without a number, as for a null value or for objects that differ, no button is on. A
        // value of 2 checks just the button with id 2, and a number that no button carries leaves
        // the group without a choice.
        button->setChecked(!marker && KeyValueCoding::isNumber(value) && value.toLongLong() == id);
        button->setEnabled(!blocked);
    }
    m_group->setExclusive(true);
    m_updating = false;
}

ColorWellBinding::ColorWellBinding(platform::ColorWellButton* well, QObject* root, const QString& keyPath,
                                   const platform::kvc::BindingOptions& options)
    : KeyPathBinding(well, root, keyPath, options), m_well(well)
{
    connect(well, &platform::ColorWellButton::colorPicked, this, [this](const QColor& color) {
        if (m_updating)
            return;
        // Of the markers only multiple values accepts a picked colour; for the others the well
        // goes back to what the model gives.
        if (BindingMarker::isMarker(m_observer->value()) &&
            !BindingMarker::isMultipleValues(m_observer->value())) {
            refresh();
            return;
        }
        store(color, true);
    });
    refresh();
}

void ColorWellBinding::refresh()
{
    const QVariant value = displayedValue();
    const bool blocked = isBlocked(value);
    QColor color;
    // Markers and null have no colour of their own: the placeholder from the options stands in,
    // and if that gives none either, the well turns white. White on the well is therefore no proof
    // that the model holds white.
    if (BindingMarker::isMarker(value) || !value.isValid()) {
        const QVariant placeholder = BindingMarker::isMarker(value) ? m_options.placeholderFor(value)
                                                                     : m_options.nullPlaceholder;
        color = placeholder.value<QColor>();
    } else {
        color = value.value<QColor>();
    }
    // Set while the well is being changed, so that a colorPicked raised by these calls is not
    // stored as the user's choice.
    m_updating = true;
    m_well->setColor(color.isValid() ? color : QColor(Qt::white));
    if (blocked)
        m_well->deactivate();
    m_well->setEnabled(!blocked);
    m_updating = false;
}

ImageWellBinding::ImageWellBinding(IImageView* well, QObject* root, const QString& keyPath,
                                   const platform::kvc::BindingOptions& options)
    : KeyPathBinding(well, root, keyPath, options), m_well(well)
{
    // Only a drop brings a new picture; a click on the well changes nothing.
    connect(well, &IImageView::imageDropped, this, [this] {
        if (m_updating)
            return;
        // A picture registered under the well's name comes back as that registered picture, so a
        // vector drawing dropped by name is not stored as the pixels the well shows.
        const platform::Image picture = inspector::modelImage(m_well->image(), m_well->imageName());
        const QVariant current = m_observer->value();
        if (!picture.isValid() || isBlocked(current)) {
            refresh();
            return;
        }
        // Stored without the reverse transformer, unlike radio choices and colours: the value is
        // already a model picture.
        store(QVariant::fromValue(picture), false);
    });
    refresh();
}

void ImageWellBinding::refresh()
{
    const QVariant value = displayedValue();
    const bool blocked = isBlocked(value);
    platform::Image picture;
    // Only a variant whose type is exactly Image is shown; markers, null and other types empty the
    // well. With differing pictures it is thus empty but still takes a drop, since only isBlocked
    // disables it.
    if (!BindingMarker::isMarker(value) &&
        value.metaType() == QMetaType::fromType<platform::Image>())
        picture = value.value<platform::Image>();
    m_updating = true;
    m_well->setImage(inspector::wellImage(picture), picture.name());
    m_well->setEnabled(!blocked);
    m_updating = false;
}

// ---- Panes ----------------------------------------------------------------------------------

QWidget* InspectorPaneBuilder::buildPane(const QString& objectName, const std::vector<ControlRow>& rows,
                                         const PaneSources& sources, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(objectName);
    auto* grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Column 0 holds the label, column 1 the slider or the start of a wider control, column 2 the
    // field and the spare width, column 3 the stepper. "line" is the next free grid row, and a
    // case has to leave it past the rows it used.
    grid->setColumnStretch(2, 1);
    int line = 0;
    // Buttons without a text of their own share a line: the one of a field
    // label before them ("Flip:") or one of their own.
    QHBoxLayout* buttonLine = nullptr;

    for (const ControlRow& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString tip = toolTipText(row);
        // Only buttons and wells without a label text share a line; any other row ends it. For
        // "Flip:" as a field label, then two icon buttons and a check box, the buttons join the
        // label in grid row 0 and the check box goes to row 1.
        const bool iconButton =
            (row.kind == ControlKind::Button || row.kind == ControlKind::Well) && !*row.label;
        if (!iconButton)
            buttonLine = nullptr;

        switch (row.kind) {
        case ControlKind::Header: {
            QLabel* label = newLabel(name, pane);
            setLable(labelText(row), label);
            if (row.labelKind == typeOfLabelField) {
                grid->addWidget(label, line, 0);
                buttonLine = new QHBoxLayout;
                buttonLine->setSpacing(4);
                grid->addLayout(buttonLine, line, 1, 1, 3, Qt::AlignLeft);
            } else {
                grid->addWidget(label, line, 0, 1, 4);
            }
            ++line;
            break;
        }
        case ControlKind::Number: {
            QLabel* label = newLabel(labelName(row), pane);
            QSlider* slider = nullptr;
            QLineEdit* field = nullptr;
            InspectorStepper* stepper = nullptr;
            grid->addWidget(label, line, 0);
            if (row.slider) {
                slider = new QSlider(Qt::Horizontal, pane);
                slider->setObjectName(sliderName(row));
                slider->setToolTip(tip);
                grid->addWidget(slider, line, 1, 1, row.field ? 1 : 3);
            }
            if (row.field) {
                field = new QLineEdit(pane);
                field->setObjectName(fieldName(row));
                field->setToolTip(tip);
                field->setAlignment(Qt::AlignRight);
                field->setMinimumWidth(72);
                if (row.slider)
                    grid->addWidget(field, line, 2);
                else
                    grid->addWidget(field, line, 1, 1, 2);
            }
            if (row.stepper) {
                stepper = new InspectorStepper(pane);
                stepper->setObjectName(stepperName(row));
                stepper->setToolTip(tip);
                grid->addWidget(stepper, line, 3);
            }
            // Parts the row leaves out are passed as null. The others share one key path, so a
            // change made with one shows in the rest.
            bindCompound(row, sources.root, label, slider, field, stepper);
            // The slider and the stepper follow the field; the field follows
            // the row's keys.
            QWidget* main = field ? static_cast<QWidget*>(field) : slider;
            if (main)
                bindEnabled(row, main, sources.root, pane);
            // One condition on the field thus governs all three. A slider without a field was
            // given the row's keys itself just above.
            if (field) {
                if (slider)
                    Binder::bind(slider, QStringLiteral("enabled"), field, QStringLiteral("enabled"));
                if (stepper)
                    Binder::bind(stepper, QStringLiteral("enabled"), field, QStringLiteral("enabled"));
            }
            ++line;
            break;
        }
        case ControlKind::Check: {
            auto* check = new QCheckBox(pane);
            check->setObjectName(name);
            check->setToolTip(tip);
            GUIBinder::bindTo(observableFor(row, sources), fullKeyPath(row.root, row.key), check,
                              labelText(row), check, bindingOptions(row.options));
            bindEnabled(row, check, sources.root, pane);
            grid->addWidget(check, line, 0, 1, 4);
            ++line;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(pane);
            button->setObjectName(name);
            button->setToolTip(tip);
            button->setAutoDefault(false);
            // Reached by Tab but not focused by a click, so a click does not take the focus from a
            // field being edited.
            button->setFocusPolicy(Qt::TabFocus);
            if (iconButton) {
                const QIcon icon = *row.icon ? QIcon::fromTheme(QString::fromLatin1(row.icon)) : QIcon();
                if (!icon.isNull())
                    button->setIcon(icon);
                else
                    button->setText(QString::fromUtf8(row.glyph));
                // The hint depends on the content, so the icon or sign is set first. A hint 24
                // high gives a width of 34, one 30 high gives 38.
                button->setFixedWidth(std::max(34, button->sizeHint().height() + 8));
            }
            GUIBinder::bindTo(observableFor(row, sources), fullKeyPath(row.root, row.key), button,
                              labelText(row), button, bindingOptions(row.options));
            bindEnabled(row, button, sources.root, pane);
            if (iconButton) {
                if (!buttonLine) {
                    buttonLine = new QHBoxLayout;
                    buttonLine->setSpacing(4);
                    grid->addLayout(buttonLine, line++, 0, 1, 4, Qt::AlignLeft);
                }
                buttonLine->addWidget(button);
            } else {
                grid->addWidget(button, line++, 0, 1, 4, Qt::AlignLeft);
            }
            break;
        }
        case ControlKind::PopUp: {
            QLabel* label = newLabel(name + QStringLiteral("Label"), pane);
            auto* popUp = new QComboBox(pane);
            popUp->setObjectName(name + QStringLiteral("PopUpButton"));
            popUp->setToolTip(tip);
            const QVariantList list = sources.choices ? sources.choices(QString::fromLatin1(row.choices))
                                                      : QVariantList();
            auto* choices = new platform::kvc::ArrayController(list, popUp);
            bindPopup(row, sources.root, label, popUp, choices);
            bindEnabled(row, popUp, sources.root, pane);
            // A header label stands on a line of its own with the pop-up at full width below it,
            // so such a row uses two grid rows.
            if (row.labelKind == typeOfLabelHeader) {
                grid->addWidget(label, line++, 0, 1, 4);
                grid->addWidget(popUp, line++, 0, 1, 4);
            } else {
                grid->addWidget(label, line, 0);
                grid->addWidget(popUp, line++, 1, 1, 3);
            }
            break;
        }
        case ControlKind::Radio: {
            QLabel* label = newLabel(name + QStringLiteral("Label"), pane);
            setLable(labelText(row), label);
            grid->addWidget(label, line, 0, Qt::AlignTop);
            auto* box = new QWidget(pane);
            box->setObjectName(name + QStringLiteral("Matrix"));
            box->setToolTip(tip);
            const QStringList tips = splitCells(row.cellToolTips);
            const QStringList glyphs = splitCells(row.cellGlyphs);
            // Choices shown by a sign sit side by side, named ones one a line.
            QBoxLayout* cells = glyphs.isEmpty() ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                                 : new QHBoxLayout(box);
            cells->setContentsMargins(0, 0, 0, 0);
            cells->setSpacing(glyphs.isEmpty() ? 2 : 4);
            auto* group = new QButtonGroup(box);
            group->setObjectName(name + QStringLiteral("Group"));
            const QVariantList list = sources.choices ? sources.choices(QString::fromLatin1(row.choices))
                                                      : QVariantList();
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QVariantMap map = list.at(i).toMap();
                // A name from the list goes before a sign. value(i) gives an empty text past the
                // end, so there may be fewer signs or tips than choices.
                QString text = map.value(QStringLiteral("lname")).toString();
                if (text.isEmpty())
                    text = glyphs.value(i);
                auto* radio = new QRadioButton(text, box);
                radio->setObjectName(name + QStringLiteral("Cell%1").arg(i));
                const QString cellTip = tips.value(i);
                radio->setToolTip(cellTip.isEmpty()
                                      ? tip
                                      : localizedString(QString::fromLatin1(row.table), cellTip));
                // A click stores this id. It must not be -1, for which the button group would make
                // up an id of its own. An entry without "id" counts as 0.
                group->addButton(radio, map.value(QStringLiteral("id")).toInt());
                cells->addWidget(radio);
            }
            if (!glyphs.isEmpty())
                cells->addStretch(1);
            // Comes after the loop, because the binding's first refresh sets only the buttons
            // already in the group.
            bindRadio(row, sources.root, group);
            grid->addWidget(box, line++, 1, 1, 3);
            break;
        }
        case ControlKind::Text: {
            QLabel* label = newLabel(name, pane);
            label->setWordWrap(true);
            label->setToolTip(tip);
            if (*row.key)
                GUIBinder::bindTo(sources.root, fullKeyPath(row.root, row.key), nullptr, QString(),
                                  label, bindingOptions(row.options));
            if (row.toolTipFollowsValue) {
                // A long value (a file's name) shows whole in the tool tip.
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                // The observer below reports only later changes, so the first value is put into
                // the tool tip here, replacing the row's own tip.
                label->setToolTip(label->text());
                // After the binding has shown the new value.
                QObject::connect(new platform::kvc::KeyPathObserver(
                                     sources.root, fullKeyPath(row.root, row.key), label),
                                 &platform::kvc::KeyPathObserver::changed, label, [label] {
                                     // The binding and this observer hear of the same change;
                                     // queued, the text is read after both have run. With the
                                     // label as context the call is dropped if the label is
                                     // deleted first.
                                     QMetaObject::invokeMethod(
                                         label, [label] { label->setToolTip(label->text()); },
                                         Qt::QueuedConnection);
                                 });
            }
            grid->addWidget(label, line++, 0, 1, 4);
            break;
        }
        case ControlKind::Image: {
            QLabel* image = newLabel(name, pane);
            image->setAlignment(Qt::AlignCenter);
            image->setToolTip(tip);
            grid->addWidget(image, line++, 0, 1, 4, Qt::AlignHCenter);
            break;
        }
        case ControlKind::Well: {
            auto* well = new platform::ColorWellButton(pane);
            well->setObjectName(name + QStringLiteral("ColorWell"));
            well->setToolTip(tip);
            // The binding also enables and disables the well; the row's enabled keys are not read
            // for this kind.
            new ColorWellBinding(well, sources.root, fullKeyPath(row.root, row.key),
                                 bindingOptions(row.options));
            if (iconButton) {
                if (!buttonLine) {
                    buttonLine = new QHBoxLayout;
                    buttonLine->setSpacing(4);
                    grid->addLayout(buttonLine, line++, 0, 1, 4, Qt::AlignLeft);
                }
                buttonLine->addWidget(well);
            } else {
                QLabel* label = newLabel(name + QStringLiteral("Label"), pane);
                setLable(labelText(row), label);
                grid->addWidget(label, line, 0);
                grid->addWidget(well, line++, 1, 1, 3, Qt::AlignLeft);
            }
            break;
        }
        case ControlKind::ImageWell: {
            auto* view = new IImageView(pane);
            view->setObjectName(name);
            view->setToolTip(tip);
            view->setFixedSize(kImageWellSize, kImageWellSize);
            // Without a key the well is only built and named, and a picture dropped on it is not
            // stored from here.
            if (*row.key)
                new ImageWellBinding(view, sources.root, fullKeyPath(row.root, row.key),
                                     bindingOptions(row.options));
            bindEnabled(row, view, sources.root, pane);
            grid->addWidget(view, line++, 0, 1, 4, Qt::AlignHCenter);
            break;
        }
        case ControlKind::MaskCatalog: {
            auto* catalog = new IMaskCatalog(pane);
            catalog->setObjectName(name);
            catalog->setToolTip(tip);
            catalog->awakeFromNib();
            bindEnabled(row, catalog, sources.root, pane);
            // Many masks scroll; the pane keeps its height.
            auto* scroller = new QScrollArea(pane);
            scroller->setObjectName(name + QStringLiteral("Scroller"));
            // The scroll area takes the catalog over as its child. A search from the pane by name
            // still finds it, since findChild goes through all levels.
            scroller->setWidget(catalog);
            scroller->setFrameShape(QFrame::StyledPanel);
            scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // An empty catalog still gets the height of one row; one of 5 rows shows 2 and scrolls
            // to the rest.
            const int visibleRows = std::clamp(catalog->rows(), 1, 2);
            scroller->setFixedSize(IMaskCatalog::columns * IMaskCatalog::cellWidth + 2 +
                                       scroller->verticalScrollBar()->sizeHint().width(),
                                   visibleRows * IMaskCatalog::cellHeight + 2);
            grid->addWidget(scroller, line++, 0, 1, 4, Qt::AlignHCenter);
            break;
        }
        case ControlKind::Action: {
            auto* button = new QPushButton(labelText(row), pane);
            button->setObjectName(name);
            button->setToolTip(tip);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::TabFocus);
            // The click is not connected here: the command stays on the button as a property for
            // the owner of the pane to read.
            button->setProperty(kActionProperty, QByteArray(row.action));
            grid->addWidget(button, line++, 0, 1, 4, Qt::AlignLeft);
            break;
        }
        case ControlKind::TitleTable: {
            auto* table = new QTableView(pane);
            table->setObjectName(name);
            table->setToolTip(tip);
            table->setModel(new ComponentTitleTableModel(table));
            table->horizontalHeader()->setStretchLastSection(true);
            table->horizontalHeader()->hide();
            table->verticalHeader()->hide();
            table->setSelectionMode(QAbstractItemView::NoSelection);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setFixedHeight(110);
            grid->addWidget(table, line++, 0, 1, 4);
            break;
        }
        case ControlKind::Table: {
            auto* table = new CShortTableView(pane);
            table->setObjectName(name);
            table->setToolTip(tip);
            table->setMinimumHeight(90);
            table->setMaximumHeight(110);
            grid->addWidget(table, line++, 0, 1, 4);
            break;
        }
        }
    }
    pane->setFixedWidth(kPaneWidth);
    // Comes after the last row, so that the hint counts them all. From then on the height is
    // fixed: text or pictures that arrive later do not make the pane grow.
    pane->setFixedHeight(pane->sizeHint().height());
    return pane;
}

} // namespace inspector
