#include "barcodes/Barcode_Code39_Ext.h"

namespace {

// The full-ASCII sequences, indexed by the byte.
const char* const ASCII_TO_ASCIICODE39[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

} // namespace

Barcode_Code39_Ext::Barcode_Code39_Ext(CQVComponent* owner) : Barcode_Code39(owner)
{
    mModuleWidth = moduleWidthNominal();
    setDataValue("Code39 Extended");
    setConstrainStandard(true);
    update();
    setConstrainStandard(false);
}

Barcode_Code39_Ext::~Barcode_Code39_Ext() = default;

std::string Barcode_Code39_Ext::ascii2code(const std::string& text) const
{
    std::string values;
    values.reserve(text.size() * 2);
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        if (b >= 128)
            return {};
        values += Barcode_Code39::ascii2code(ASCII_TO_ASCIICODE39[b]);
    }
    return values;
}

std::string Barcode_Code39_Ext::code2ascii(const std::string&) const
{
    return data();
}
