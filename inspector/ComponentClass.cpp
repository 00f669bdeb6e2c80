/*
 * Each list is a function-local static, built when its getter first runs and handed out by
 * reference, so callers share one copy. Most labels go through the "cc" string table; the product
 * names and the blank dash-style labels do not. A file-wide flag decides whether the
 * merged-picture list gets its Photos entry.
 */
#include "inspector/ComponentClass.h"

#include "platform/strings/StringTable.h"

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

bool gOffersPhotos = true;

} // namespace

const ChoiceList& ComponentClass::fillingTypes() const
{
    // Rows stand in menu order, not id order: the stored number 1 comes last.
    static const ChoiceList list{
        choiceEntry(0, cc("Color Fill")),
        choiceEntry(2, cc("Linear Gradient Fill")),
        choiceEntry(3, cc("Radial Gradient Fill")),
        choiceEntry(1, cc("Image Fill")),
    };
    return list;
}

const ChoiceList& ComponentClass::fillImageStyles() const
{
    static const ChoiceList list{
        choiceEntry(1, cc("Fill")),
        choiceEntry(0, cc("Stretch")),
        choiceEntry(2, cc("Fit")),
    };
    return list;
}

const ChoiceList& ComponentClass::strokeStyles() const
{
    static const ChoiceList list = [] {
        ChoiceList styles;
        // The bound is inclusive, so this makes 24 entries.
        for (qint64 id = 0; id <= 23; ++id)
            styles.append(choiceEntry(id, QStringLiteral(" ")));
        return styles;
    }();
    return list;
}

const ChoiceList& ComponentClass::imageMergedSourceTypes() const
{
    // The flag is read only on the first call; a later change shows in offersPhotosSource() but
    // not in this list.
    static const ChoiceList list = buildImageMergedSourceTypes(gOffersPhotos);
    return list;
}

ChoiceList ComponentClass::buildImageMergedSourceTypes(bool withPhotos)
{
    ChoiceList list;
    list.append(choiceEntry(0, cc("Contacts")));
    if (withPhotos)
        list.append(choiceEntry(4, QStringLiteral("Photos")));
    list.append(choiceEntry(1, QStringLiteral("iPhoto")));
    list.append(choiceEntry(3, QStringLiteral("Aperture")));
    list.append(choiceEntry(2, cc("Image List")));
    return list;
}

void ComponentClass::setOffersPhotosSource(bool offers)
{
    gOffersPhotos = offers;
}

bool ComponentClass::offersPhotosSource()
{
    return gOffersPhotos;
}
