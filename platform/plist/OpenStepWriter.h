#pragma once

// Writer of the old plain-text property-list form, the text a dictionary
// describes itself with:
//
//   {
//       Columns = 2;
//       ID = "Avery 5371";
//       Models = (
//           "5371",
//           "8371"
//       );
//   }
//
// Strings made only of letters, digits and _$+/:.- stay bare, others are
// quoted with C escapes; numbers and booleans are written as their text
// (the form has no types of its own), data as <hex>, dates as quoted text.
// Keys are written in sorted order. The form is for people and mail
// bodies; the binary and XML forms of PropertyList.h keep the types.

#include <QString>
#include <QVariant>

namespace platform::plist {

class OpenStepWriter
{
public:
    static QString write(const QVariant& root);
};

} // namespace platform::plist
