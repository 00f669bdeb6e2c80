/*
 * Gives tests a page object that allows the edits asked of it and a window that records calls
 * instead of acting on them. A test sets the object's public fields to shape its answers, runs the
 * wrapper code, then reads the same fields to see what was written. The window keeps plain lists
 * and counters for the same purpose. Neither class resets its records, so checking a single step
 * means comparing with the counts before it.
 */
#pragma once

// A page object of every ability, and a window that counts what the
// wrappers ask of it.

#include "inspector/IComponentWindow.h"
#include "model/CQVComponent.h"

#include <QStringList>
#include <algorithm>

namespace inspectortest {

class FakePageObject : public CQVComponent
{
public:
    FakePageObject(double x = 10, double y = 20, double w = 100, double h = 50)
        : CQVComponent(x, y, w, h)
    {}

    bool canFill() const override { return true; }
    std::set<fillType> supportedFillingType() const override { return supported; }
    bool canStrok() const override { return true; }
    bool CanHaveShadow() const override { return true; }
    bool canRotate() const override { return true; }
    // Both axes read the one flag, so a test can forbid flipping altogether but not for one axis
    // alone.
    bool canFlipX() const override { return flips; }
    bool canFlipY() const override { return flips; }
    double GetMinSizeX() const override { return minWidth; }
    double GetMinSizeY() const override { return 5.0; }

    bool canSetShape() const override { return true; }
    compType getType() const override { return type; }
    void setType(compType t) override { type = t; }
    bool canCurved() const override { return true; }
    double GetCurveRadius() const override { return curve; }
    void SetCurveRadius(double r) override { curve = r; }
    bool canChangeSideCount() const override { return true; }
    double GetSideCount() const override { return sides; }
    void SetSideCount(double c) override { sides = c; }

    QVariant GetFillingPicture() const override { return fillPicture; }
    void SetFillingPicture(const QVariant& image, const CDDString& ref) override
    {
        fillPicture = image;
        // The reference is kept only as its string and has no getter here, so a test reads fillRef
        // directly.
        fillRef = ref.getData();
    }
    fillingMode GetFillingStyle() const override { return style; }
    void SetFillingStyle(fillingMode m) override { style = m; }
    placingMode GetDataPlacing() const override { return placing; }
    void SetDataPlacing(placingMode p) override { placing = p; }
    void didSetForSubcomponents() override { ++refreshes; }

    std::set<fillType> supported{fillTypeColor, fillTypeImage, fillTypeLinearGradient,
                                 fillTypeRadialGradient};
    bool flips = true;
    double minWidth = 20.0;
    compType type = compType(1);
    double curve = 0.0;
    double sides = 4.0;
    QVariant fillPicture;
    QString fillRef;
    fillingMode style = fillingStretch;
    placingMode placing = placingMode(0);
    int refreshes = 0;
};

class CountingWindow : public IComponentWindow
{
public:
    void invalidateObject(const CQVComponent* component) override { invalidated.push_back(component); }
    void selectionChanged() override { ++selectionChanges; }
    // Will and did go into one list, so their order shows too: a change of key "a" should read
    // "will:a", "did:a".
    void willChangeWindowKey(const QString& key) override { journal << "will:" + key; }
    void didChangeWindowKey(const QString& key) override { journal << "did:" + key; }
    void sendAction(const QString& action) override { actions << action; }
    void sendActionWithArgument(const QString& action, const QVariant& argument) override
    {
        argumentActions.append({action, argument});
    }
    void postDocViewBoundsMayBeChanged() override { ++boundsPosts; }
    // Carries the window's bare address and cuts const away to do so. The variant owns nothing and
    // is useful only while the window lives.
    QVariant notificationObject() const override { return QVariant::fromValue<void*>((void*)this); }

    int invalidations(const CQVComponent* c) const
    {
        // Compares addresses, so an object invalidated twice counts twice, and one never reported
        // gives 0.
        return int(std::count(invalidated.begin(), invalidated.end(), c));
    }

    std::vector<const CQVComponent*> invalidated;
    int selectionChanges = 0;
    QStringList journal;
    QStringList actions;
    QList<std::pair<QString, QVariant>> argumentActions;
    int boundsPosts = 0;
};

} // namespace inspectortest
