/*
 * Builds vCard text from C strings and keeps it in a temporary folder for the life of one
 * ContactFolder. card() and groupCard() each return a whole card, so a test joins several with +
 * and passes the bytes to write(). store() makes the store on its first call and returns the same
 * one afterwards, so a test and its widgets share it.
 */
#pragma once

// A contacts folder of vCards written for one test.

#include "platform/contacts/Contacts.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace contacts::test {

// No string may be null: card() reads the first byte of company and of both streets to decide
// whether to write their lines.
struct CardSpec
{
    const char* uid;
    const char* first;
    const char* last;
    const char* company;
    const char* workStreet = "";
    const char* homeStreet = "";
};

inline QByteArray card(const CardSpec& c)
{
    QByteArray out = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + QByteArray(c.uid) + "\r\n";
    out += "N:" + QByteArray(c.last) + ";" + QByteArray(c.first) + ";;;\r\n";
    QByteArray fn = QByteArray(c.first) + " " + QByteArray(c.last);
    // Trimming drops the space left by a missing half: "Carl" with an empty last name gives
    // FN:Carl.
    out += "FN:" + fn.trimmed() + "\r\n";
    if (*c.company)
        out += "ORG:" + QByteArray(c.company) + "\r\n";
    if (*c.workStreet)
        out += "ADR;TYPE=WORK:;;" + QByteArray(c.workStreet) + ";Worktown;;11111;\r\n";
    if (*c.homeStreet)
        out += "ADR;TYPE=HOME:;;" + QByteArray(c.homeStreet) + ";Hometown;;22222;\r\n";
    out += "END:VCARD\r\n";
    return out;
}

inline QByteArray groupCard(const char* uid, const char* name, std::initializer_list<const char*> members)
{
    QByteArray out = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:group\r\nUID:" + QByteArray(uid) + "\r\nFN:" +
                     QByteArray(name) + "\r\n";
    for (const char* m : members)
        out += "MEMBER:urn:uuid:" + QByteArray(m) + "\r\n";
    out += "END:VCARD\r\n";
    return out;
}

class ContactFolder
{
public:
    ContactFolder() { platform::UserDefaults::standardUserDefaults().setFilePath(QString()); }

    QString path() const { return m_dir.path(); }
    void write(const QString& file, const QByteArray& data) const
    {
        QFile f(m_dir.filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    platform::Contacts& store()
    {
        if (!m_store)
            m_store = std::make_unique<platform::Contacts>(m_dir.path());
        return *m_store;
    }

private:
    // Declared before m_store, so the store is destroyed before its folder is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::Contacts> m_store;
};

} // namespace contacts::test
