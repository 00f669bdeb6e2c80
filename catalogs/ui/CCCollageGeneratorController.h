#pragma once

// The collage window: choose a kind of arrangement, the number of frames and
// the spacing, and see the collage drawn. It only previews: OK and Cancel
// close it and nothing is applied or stored. One window serves the whole
// application and keeps its choices while the application runs.

#include "catalogs/CCCollageFormat.h"

#include <QDialog>

class CCCollageGeneratorView;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class CCCollageGeneratorController : public QDialog
{
public:
    // The application's one collage window, made on first use.
    static CCCollageGeneratorController* sharedCollageGeneratorController();
    // Shows the shared window (non-modal) and brings it to the front; the
    // sender is the window that asked.
    static void showWindow(QWidget* sender = nullptr);

    explicit CCCollageGeneratorController(QWidget* parent = nullptr);

    CCCollageFormat& collageFormat() { return m_collageFormat; }
    CCCollageGeneratorView* collageGeneratorView() const { return m_collageGeneratorView; }

    void fillColageTypePopup();
    // The preview takes the collage and the controls show its values; then
    // the collage is arranged afresh.
    void updateControls();

    void collageTypePopup();
    void collageElementCountSlider();
    void collageGridSpacingSlider();
    void collageScrambleButton();
    void okBtn();
    void cancelBtn();

    // The spacing slider moves in tenths.
    static constexpr int kSpacingSteps = 10;

private:
    QLabel* m_collageTypeLabel = nullptr;
    QComboBox* m_collageTypePopup = nullptr;
    QLabel* m_collageElementCountLabel = nullptr;
    QSlider* m_collageElementCountSlider = nullptr;
    QLabel* m_collageGridSpacingLabel = nullptr;
    QSlider* m_collageGridSpacingSlider = nullptr;
    QLabel* m_collageOrientationLabel = nullptr;
    QButtonGroup* m_collageOrientationMatrix = nullptr;
    QPushButton* m_collageScrambleButton = nullptr;
    CCCollageGeneratorView* m_collageGeneratorView = nullptr;
    CCCollageFormat m_collageFormat;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    bool m_updating = false;
};
