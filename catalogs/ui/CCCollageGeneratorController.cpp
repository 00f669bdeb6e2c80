/*
 * Holds one CCCollageFormat and keeps the controls and the preview in step with it. A control's
 * handler writes its value into the format and calls updateControls(), which asks the preview to
 * repaint, sets the controls from the format and then rearranges the frames. The preview reads the
 * same format object when it paints, so no data is handed over. The m_updating flag stops the
 * sliders from reporting values that updateControls() itself sets.
 */
#include "catalogs/ui/CCCollageGeneratorController.h"

#include "catalogs/ui/CCCollageGeneratorView.h"
#include "foundation/LocalizedStringHook.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

constexpr QSize kPreviewSize(360, 270);

} // namespace

CCCollageGeneratorController* CCCollageGeneratorController::sharedCollageGeneratorController()
{
    // Kept for the whole run; Qt deletes it with the other top-level windows
    // when the application object goes.
    static QPointer<CCCollageGeneratorController> shared;
    // The QPointer turns null if the window is deleted, so a later call makes a new window instead
    // of returning a dangling pointer.
    if (!shared)
        shared = new CCCollageGeneratorController;
    return shared;
}

void CCCollageGeneratorController::showWindow(QWidget*)
{
    CCCollageGeneratorController* controller = sharedCollageGeneratorController();
    // For a window that is already open, show() changes nothing, so the next two calls are what
    // bring it forward.
    controller->show();
    controller->raise();
    controller->activateWindow();
}

CCCollageGeneratorController::CCCollageGeneratorController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CollageGenerator"));
    setWindowTitle(cc("Collage"));
    setModal(false);

    m_collageTypeLabel = new QLabel(cc("Layout:"), this);
    m_collageTypePopup = new QComboBox(this);
    m_collageTypeLabel->setBuddy(m_collageTypePopup);
    m_collageElementCountLabel = new QLabel(cc("Pictures:"), this);
    m_collageElementCountSlider = new QSlider(Qt::Horizontal, this);
    // A slider pulls values into its range: a count of 150 in the format would show as 100, and
    // the format would keep 150 because updateControls() blocks the write back.
    m_collageElementCountSlider->setRange(1, 100);
    m_collageElementCountLabel->setBuddy(m_collageElementCountSlider);
    m_collageGridSpacingLabel = new QLabel(cc("Spacing:"), this);
    m_collageGridSpacingSlider = new QSlider(Qt::Horizontal, this);
    // A QSlider holds whole numbers, so the spacing is scaled by kSpacingSteps: 20 * 10 gives
    // positions 0 to 200 for spacings 0.0 to 20.0.
    m_collageGridSpacingSlider->setRange(0, 20 * kSpacingSteps);
    m_collageGridSpacingLabel->setBuddy(m_collageGridSpacingSlider);
    m_collageOrientationLabel = new QLabel(cc("Orientation:"), this);
    m_collageOrientationMatrix = new QButtonGroup(this);
    auto* portrait = new QRadioButton(cc("Portrait"), this);
    auto* landscape = new QRadioButton(cc("Landscape"), this);
    m_collageOrientationMatrix->addButton(portrait, 0);
    m_collageOrientationMatrix->addButton(landscape, 1);
    portrait->setChecked(true);
    m_collageScrambleButton = new QPushButton(cc("Scramble"), this);
    m_collageGeneratorView = new CCCollageGeneratorView(nullptr, this);
    m_collageGeneratorView->setObjectName(QStringLiteral("collageGeneratorView"));
    // The size must be fixed before the format is set up below, which takes its own size from the
    // view.
    m_collageGeneratorView->setFixedSize(kPreviewSize);
    m_btnCancel = new QPushButton(this);
    m_btnOk = new QPushButton(this);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    orientation->addStretch();
    auto* form = new QFormLayout;
    form->addRow(m_collageTypeLabel, m_collageTypePopup);
    form->addRow(m_collageElementCountLabel, m_collageElementCountSlider);
    form->addRow(m_collageGridSpacingLabel, m_collageGridSpacingSlider);
    form->addRow(m_collageOrientationLabel, orientation);
    auto* scramble = new QHBoxLayout;
    scramble->addStretch();
    scramble->addWidget(m_collageScrambleButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_collageGeneratorView, 0, Qt::AlignHCenter);
    layout->addLayout(form);
    layout->addLayout(scramble);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The items must exist before updateControls() runs, because it looks up the current type
    // among them; in an empty list findData() gives -1 and nothing would be selected.
    fillColageTypePopup();
    m_btnCancel->setText(QStringLiteral("Cancel"));
    m_btnOk->setText(QStringLiteral("OK"));
    m_btnOk->setDefault(true);
    m_collageFormat.setSize(QSizeF(m_collageGeneratorView->size()));
    // The frames are placed within the size just set, so that call has to come first.
    m_collageFormat.rearrangeElements();
    m_collageGeneratorView->setCollageGeneratorController(this);
    updateControls();

    // The signals are connected after the first updateControls(), so setting the starting values
    // calls no handler. The pop-up uses activated, which Qt sends for a user's choice but not for
    // setCurrentIndex(), so its handler needs no m_updating check.
    connect(m_collageTypePopup, &QComboBox::activated, this, [this] { collageTypePopup(); });
    connect(m_collageElementCountSlider, &QSlider::valueChanged, this,
            [this] { collageElementCountSlider(); });
    connect(m_collageGridSpacingSlider, &QSlider::valueChanged, this,
            [this] { collageGridSpacingSlider(); });
    connect(m_collageScrambleButton, &QPushButton::clicked, this,
            [this] { collageScrambleButton(); });
    connect(m_btnOk, &QPushButton::clicked, this, [this] { okBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { cancelBtn(); });
}

void CCCollageGeneratorController::fillColageTypePopup()
{
    m_collageTypePopup->clear();
    for (int type = 0; type < CCCollageFormat::kTypeCount; ++type)
        m_collageTypePopup->addItem(QString::fromUtf8(CCCollageFormat::typeTitles()[size_t(type)]),
                                    type);
}

void CCCollageGeneratorController::updateControls()
{
    // Moving the sliders here must not count as the user moving them.
    m_updating = true;
    // This only schedules a repaint. Painting happens once control is back in the event loop,
    // after rearrangeElements() below, so the new arrangement is what gets drawn.
    m_collageGeneratorView->updateView();
    m_collageTypePopup->setCurrentIndex(m_collageTypePopup->findData(m_collageFormat.type()));
    // setValue() calls the slider's handler at once when the value changes. Without the flag, that
    // handler would write to the format and enter updateControls() again while the spacing slider
    // still shows its old value.
    m_collageElementCountSlider->setValue(int(m_collageFormat.elementCount()));
    // Rounding keeps the position right if the product falls just short of a whole number: a
    // spacing of 3.7 gives 37, where plain truncation could give 36.
    m_collageGridSpacingSlider->setValue(
        int(std::lround(m_collageFormat.gridSpacing() * kSpacingSteps)));
    m_updating = false;
    m_collageFormat.rearrangeElements();
}

void CCCollageGeneratorController::collageTypePopup()
{
    m_collageFormat.setType(m_collageTypePopup->currentData().toInt());
    updateControls();
}

void CCCollageGeneratorController::collageElementCountSlider()
{
    if (m_updating)
        return;
    m_collageFormat.setElementCount(unsigned(m_collageElementCountSlider->value()));
    updateControls();
}

void CCCollageGeneratorController::collageGridSpacingSlider()
{
    if (m_updating)
        return;
    // The cast makes this a floating-point division: position 37 becomes 3.7, while whole-number
    // division would give 3.
    m_collageFormat.setGridSpacing(double(m_collageGridSpacingSlider->value()) / kSpacingSteps);
    updateControls();
}

void CCCollageGeneratorController::collageScrambleButton()
{
    // No setting changes here; the new arrangement comes from the rearrangeElements() call at the
    // end of updateControls().
    updateControls();
}

void CCCollageGeneratorController::okBtn()
{
    // Closing hides the dialog without deleting it, since WA_DeleteOnClose is not set, so the
    // shared window still has its collage when showWindow() is called again.
    close();
}

void CCCollageGeneratorController::cancelBtn()
{
    close();
}
