/*
 * Asks for search keywords in a sheet and passes the answer to a callback. The two buttons end the
 * dialog through cancel and search with different codes, and openOn ties the end of the sheet to
 * reading the words, scheduling its deletion and calling back.
 */
#include "catalogs/ui/CCSearchInternetPanelController.h"

#include "foundation/LocalizedStringHook.h"
#include "platform/ui/Sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString cc(const char* key)
{
    return localizedString(QStringLiteral("cc"), QString::fromUtf8(key));
}

} // namespace

CCSearchInternetPanelController::CCSearchInternetPanelController(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("searchInternetPanel"));
    setWindowTitle(cc("Internet"));
    _searchFieldLabel =
        new QLabel(cc("Enter keywords for the Internet search") + QLatin1Char(':'), this);
    _searchField = new QLineEdit(this);
    _searchField->setMinimumWidth(320);
    _searchFieldLabel->setBuddy(_searchField);
    _buttonCancel = new QPushButton(cc("Cancel"), this);
    _buttonOK = new QPushButton(cc("OK"), this);
    // As the default button it also answers Return typed in the text field.
    _buttonOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_buttonCancel);
    buttons->addWidget(_buttonOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_searchFieldLabel);
    layout->addWidget(_searchField);
    layout->addLayout(buttons);

    connect(_buttonCancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(_buttonOK, &QPushButton::clicked, this, [this] { search(); });
}

QString CCSearchInternetPanelController::searchString() const
{
    return _searchField->text();
}

void CCSearchInternetPanelController::cancel()
{
    done(0);
}

void CCSearchInternetPanelController::search()
{
    // The codes 1 here and 0 in cancel equal QDialog::Accepted and QDialog::Rejected.
    done(1);
}

// The returned pointer is good only until the sheet has ended, so callers should not keep it
// beyond that.
CCSearchInternetPanelController*
CCSearchInternetPanelController::openOn(QWidget* window,
                                        std::function<void(int, const QString&)> end)
{
    auto* sheet = new CCSearchInternetPanelController(window);
    platform::Sheet::open(window, sheet, [sheet, end = std::move(end)](int result) {
        const QString words = sheet->searchString();
        // Deletion waits for the event loop, so the sheet still exists while the callback runs.
        // The words are passed on after a cancel too, so the callback has to check the code.
        sheet->deleteLater();
        if (end)
            end(result, words);
    });
    return sheet;
}
