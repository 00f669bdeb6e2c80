#pragma once

// The collage window's preview: the frames of the controller's collage on
// white, the first one red and the others blue, each outlined in black. The
// collage's y axis grows upwards, so the view flips once before drawing.

#include "catalogs/CCCollageFormat.h"

#include <QWidget>

class CCCollageGeneratorController;

class CCCollageGeneratorView : public QWidget
{
public:
    explicit CCCollageGeneratorView(CCCollageGeneratorController* controller = nullptr,
                                    QWidget* parent = nullptr);

    void setCollageGeneratorController(CCCollageGeneratorController* controller);
    // Takes the controller's collage and repaints; the frames are read when
    // the view paints.
    void updateView();

    const CCCollageFormat* collageFormat() const { return m_collageFormat; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CCCollageGeneratorController* m_collageGeneratorController = nullptr;
    const CCCollageFormat* m_collageFormat = nullptr;
};
