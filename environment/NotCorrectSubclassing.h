#pragma once

// Raised by an operation of a base class that only the product's own class
// can answer, when it is called on the base class: a programming error that
// must show at once, not a condition to recover from.

#include <QString>
#include <stdexcept>

class NotCorrectSubclassing : public std::logic_error
{
public:
    explicit NotCorrectSubclassing(const QString& reason);

    // The name every such error carries: "Not correct subclassing".
    static QString name();

    // The text that names the operation, e.g. "method 'sharedEnvironment'
    // must be owerwrite in category".
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};
