#pragma once

// The commands a text view takes while it edits a text in place: the
// spelling commands, the Find menu, the kerning and ligature commands of the
// Format menu, the clipboard commands and Select All of the Edit menu, the
// alignments and the colour panel's colour. The command router asks the focused text view first, so these
// reach the edited text and not the selected objects; every other command goes on to the window. A
// text view without a text to edit takes none.

#include "platform/ui/IResponder.h"

#include <QObject>
#include <QPointer>

namespace platform {
class TextEditingView;
}

class TextEditorResponder : public QObject, public platform::IResponder
{
    Q_OBJECT

public:
    // Registers a responder for the view with the shared router, once; it
    // lives as long as the view.
    static void attach(platform::TextEditingView* view);

    bool respondsToCommand(const QByteArray& command) const override;
    bool validateCommand(const QByteArray& command, QAction* item) override;
    void performCommand(const QByteArray& command, QObject* sender) override;
    QObject* nextResponder() const override;

private:
    explicit TextEditorResponder(platform::TextEditingView* view);
    bool isEditing() const;

    QPointer<platform::TextEditingView> m_view;
};
