#include "foundation/ui/LaunchScriptSheet.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

LaunchScriptSheet::LaunchScriptSheet(QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar(this)), m_statusText(new QLabel(this)),
      m_abortButton(new QPushButton(this))
{
    m_progress->setObjectName(QStringLiteral("progress"));
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_abortButton->setObjectName(QStringLiteral("abortButton"));
    m_progress->setTextVisible(false);
    m_progress->setMinimumWidth(320);
    m_abortButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abortButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_statusText);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_abortButton, &QPushButton::clicked, this, &LaunchScriptSheet::cancelRequested);
}

void LaunchScriptSheet::finish()
{
    m_finishing = true;
    done(QDialog::Accepted);
    m_finishing = false;
}

void LaunchScriptSheet::reject()
{
    if (m_finishing) {
        QDialog::reject();
        return;
    }
    emit cancelRequested();
}

void LaunchScriptSheet::closeEvent(QCloseEvent* event)
{
    if (m_finishing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    emit cancelRequested();
}
