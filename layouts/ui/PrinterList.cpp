/*
 * Supplies printer names from a replaceable provider or from Qt, and picks the one to select.
 */
#include "layouts/ui/PrinterList.h"

#include <QPrinterInfo>

namespace {

PrinterList::Provider& provider()
{
    static PrinterList::Provider instance;
    return instance;
}

} // namespace

void PrinterList::setProvider(Provider p)
{
    provider() = std::move(p);
}

PrinterList::Printers PrinterList::available()
{
    if (provider())
        return provider()();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

QString PrinterList::resolve(const Printers& printers, const QString& wanted)
{
    if (!wanted.isEmpty() && printers.names.contains(wanted))
        return wanted;
    // With printers A and B and default B, a wanted C gives B; a default missing from the list is
    // passed over and gives A.
    if (!printers.defaultName.isEmpty() && printers.names.contains(printers.defaultName))
        return printers.defaultName;
    return printers.names.isEmpty() ? QString() : printers.names.first();
}
