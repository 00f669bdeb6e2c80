#pragma once

// The printers the print and calibration sheets offer: the printing
// system's queues and its default queue. Tests put a list of their own in
// place of the system's.

#include <QString>
#include <QStringList>
#include <functional>

class PrinterList
{
public:
    PrinterList() = delete;

    struct Printers
    {
        QStringList names;
        QString defaultName;
    };
    using Provider = std::function<Printers()>;

    // The printing system's printers unless a provider is set; an empty
    // provider brings the system's back.
    static void setProvider(Provider provider);
    static Printers available();

    // The printer a sheet selects for the name it was given: the name when
    // it is one of the printers, else the default printer, else the first;
    // empty when there are none.
    static QString resolve(const Printers& printers, const QString& wanted);
};
