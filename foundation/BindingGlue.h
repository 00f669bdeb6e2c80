#pragma once

// The vocabulary of controls that are built in code and bound to the current
// document: label texts with their suffixes, the key paths from the
// application to the front window's controller and its two selection
// controllers, and the binding options most controls use.
//
// Key paths start at the application context (platform::kvc::
// ApplicationContext::shared()), whose delegate answers "mainWCController",
// the object controller whose content is the front window's controller.

#include "platform/kvc/BindingOptions.h"
#include "platform/kvc/ValueTransformer.h"

#include <QString>
#include <QVariant>

// The suffix lableFor() appends.
enum typeOfLabel : int
{
    // A section header: one space and a rule of 49 U+2500, 50 characters.
    typeOfLabelHeader = 0,
    // A field label: ":".
    typeOfLabelField = 1,
    // A title that opens a dialog or announces work: the one character U+2026.
    typeOfLabelEllipsis = 2,
    // Any other value: nothing.
    typeOfLabelPlain = 3,
};

// The placeholders makeOpt() sets for not applicable, no selection, multiple
// values and null (all four the same).
enum placeholdersType : int
{
    placeholdersNone = 0,
    placeholdersEmptyString = 1,
    placeholdersWhiteColor = 2,
    // The number -1, which selects no entry of a pop-up.
    placeholdersMinusOne = 3,
};

// The title followed by the suffix of the type.
QString lableFor(const QString& title, typeOfLabel type);

// Nothing for one of the three binding markers, the value otherwise.
QVariant nilInsteadOfMarker(const QVariant& value);

// The format with its "%@" replaced by the application's full display name
// (the information dictionary's, else Qt's display name).
QString formatWithAppName(const QString& format);

// "delegate.mainWCController.selection.selectedComponentsController
// .selectedObjects" followed by the suffix (".hasFill"); the base alone for a
// null suffix. The wrappers of the objects that respond for the selection
// (the members of a selected group).
QString selCompKey(const QString& suffix = QString());
// The same through "selectedComponents2Controller": the selected objects
// themselves, groups as a whole.
QString selComp2Key(const QString& suffix = QString());
// "delegate.mainWCController.selection" followed by the suffix: a key of the
// front window's controller.
QString mainWCKey(const QString& suffix);
// "delegate.mainWCController.content": the front window's controller itself.
QString mainWCKey();

// Binding options with the placeholders of the type and the transformers
// given: the one transformer itself when only one is given, else a chain of
// those given (null ones left out, order kept), a chain that passes values
// through when none is.
platform::kvc::BindingOptions makeOpt(placeholdersType type,
                                      platform::kvc::ValueTransformerPtr t1 = nullptr,
                                      platform::kvc::ValueTransformerPtr t2 = nullptr,
                                      platform::kvc::ValueTransformerPtr t3 = nullptr);
