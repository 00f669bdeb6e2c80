#pragma once

// The preview of one sheet: the shown imposition view drawn in preview
// mode through the same drawRect that prints it, scaled to the widget.

#include <QWidget>
#include <memory>

class CPrintingView;

class PrintPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PrintPreviewWidget(std::shared_ptr<CPrintingView> view, QWidget* parent = nullptr);
    ~PrintPreviewWidget() override;

    CPrintingView* view() const { return m_view.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CPrintingView> m_view;
};
