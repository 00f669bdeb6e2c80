#pragma once

// A table of commands for responders: each command id with the function that
// runs it and, optionally, the one that validates it. A responder answers its
// IResponder functions from such a table.

#include <QByteArray>
#include <QHash>
#include <functional>

class QAction;
class QObject;

namespace platform {

class CommandTable
{
public:
    using Perform = std::function<void(QObject* sender)>;
    using Validate = std::function<bool(QAction* item)>;

    void add(const QByteArray& command, Perform perform, Validate validate = {})
    {
        m_entries.insert(command, Entry{std::move(perform), std::move(validate)});
    }
    bool contains(const QByteArray& command) const { return m_entries.contains(command); }
    bool validate(const QByteArray& command, QAction* item) const
    {
        const auto it = m_entries.constFind(command);
        if (it == m_entries.cend())
            return false;
        return !it->validate || it->validate(item);
    }
    void perform(const QByteArray& command, QObject* sender) const
    {
        const auto it = m_entries.constFind(command);
        if (it != m_entries.cend() && it->perform)
            it->perform(sender);
    }

private:
    struct Entry
    {
        Perform perform;
        Validate validate;
    };
    QHash<QByteArray, Entry> m_entries;
};

} // namespace platform
