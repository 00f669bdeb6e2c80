#pragma once

// Fakes for the tests of the binding glue: an environment, a log recorder,
// component wrappers that journal the edit bracket, and the chain from the
// application context through the document controller to a window
// controller with its two selection controllers.

#include "foundation/FoundationEnvironment.h"
#include "foundation/IArrayController.h"
#include "foundation/ISubcomponentsEditing.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/ObjectController.h"
#include "platform/kvc/PropertyHost.h"

#include <QStringList>
#include <QtGlobal>
#include <memory>

namespace bindingtest {

class FakeEnvironment : public FoundationEnvironment
{
public:
    FakeEnvironment() { setShared(this); }
    ~FakeEnvironment() override { setShared(nullptr); }

    int measurementUnits() const override { return units; }
    QString plugInCIFPath() const override { return plugIn; }
    QString helpBookFolder() const override { return helpFolder; }
    QString applicationCompleteName() const override { return completeName; }

    int units = 0;
    QString plugIn;
    QString helpFolder = QStringLiteral("/opt/help");
    QString completeName;
};

// Collects the log while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        current() = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                if (current())
                    current()->messages.append(message);
            });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    bool contains(const QString& text) const
    {
        for (const QString& m : messages) {
            if (m.contains(text))
                return true;
        }
        return false;
    }
    QStringList messages;

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    QtMessageHandler m_previous;
};

// A component wrapper with a few keys; will/did of the edit bracket and
// every setter call go into the shared journal.
class Component : public platform::kvc::PropertyHost, public ISubcomponentsEditing
{
    Q_OBJECT

public:
    Component(QString name, QStringList* journal, QObject* parent = nullptr)
        : PropertyHost(parent), m_name(std::move(name)), m_journal(journal)
    {}

    void willSetForSubcomponents() override { note(QStringLiteral("will")); }
    void didSetForSubcomponents() override { note(QStringLiteral("did")); }

    QVariant width() const { return m_width; }
    void setWidth(const QVariant& v)
    {
        note(QStringLiteral("width=") + v.toString());
        m_width = v;
    }
    QVariant hasFill() const { return m_hasFill; }
    void setHasFill(const QVariant& v) { m_hasFill = v; }
    QVariant textAlignment() const { return m_textAlignment; }
    void setTextAlignment(const QVariant& v) { m_textAlignment = v; }
    QVariant rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(const QVariant& v) { m_rotateAngle = v; }

    bool validateWidth(QVariant& v) const
    {
        if (v.typeId() == QMetaType::QString)
            return false;
        if (v.toDouble() > maxWidth)
            v = maxWidth;
        return true;
    }

    double maxWidth = 1000.0;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            t.add<Component>(QStringLiteral("width"), &Component::width, &Component::setWidth);
            t.validate<Component>(QStringLiteral("width"), &Component::validateWidth);
            t.add<Component>(QStringLiteral("hasFill"), &Component::hasFill,
                             &Component::setHasFill);
            t.add<Component>(QStringLiteral("textAlignment"), &Component::textAlignment,
                             &Component::setTextAlignment);
            t.add<Component>(QStringLiteral("rotateAngle"), &Component::rotateAngle,
                             &Component::setRotateAngle);
            return t;
        }();
        return table;
    }

private:
    void note(const QString& what)
    {
        if (m_journal)
            m_journal->append(m_name + QLatin1Char(':') + what);
    }

    QString m_name;
    QStringList* m_journal;
    QVariant m_width;
    QVariant m_hasFill;
    QVariant m_textAlignment;
    QVariant m_rotateAngle;
};

// A window controller with the two selection controllers, a flag key and a
// command key whose getter says whether the command applies.
class WindowController : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    explicit WindowController(QObject* parent = nullptr) : PropertyHost(parent) {}

    IArrayController selected;
    IArrayController selected2;

    // Fills both controllers the way the window does on a selection change.
    void select(const QVariantList& responding, const QVariantList& whole)
    {
        selected.setContent(responding);
        selected.setSelectedObjects(responding);
        selected.setSuperComps(whole);
        selected2.setContent(whole);
        selected2.setSelectedObjects(whole);
        selected2.setSuperComps(whole);
    }

    QVariant currentSide() const { return m_currentSide; }
    void setCurrentSide(const QVariant& v) { m_currentSide = v; }
    QVariant alignLeft() const
    {
        return alignApplies ? QVariant() : platform::kvc::BindingMarker::notApplicable();
    }
    void setAlignLeft(const QVariant&) { ++alignments; }

    bool alignApplies = true;
    int alignments = 0;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            t.add(QStringLiteral("selectedComponentsController"), [](const PropertyHost& h) {
                auto& w = const_cast<WindowController&>(static_cast<const WindowController&>(h));
                return QVariant::fromValue(static_cast<QObject*>(&w.selected));
            });
            t.add(QStringLiteral("selectedComponents2Controller"), [](const PropertyHost& h) {
                auto& w = const_cast<WindowController&>(static_cast<const WindowController&>(h));
                return QVariant::fromValue(static_cast<QObject*>(&w.selected2));
            });
            t.add<WindowController>(QStringLiteral("currentSide"), &WindowController::currentSide,
                                    &WindowController::setCurrentSide);
            t.add<WindowController>(QStringLiteral("alignComponentsLeft"),
                                    &WindowController::alignLeft, &WindowController::setAlignLeft);
            return t;
        }();
        return table;
    }

private:
    QVariant m_currentSide = false;
};

// The document controller: the application context's delegate, whose
// "mainWCController" holds the front window's controller.
class DocumentController : public platform::kvc::PropertyHost
{
    Q_OBJECT

public:
    DocumentController() { platform::kvc::ApplicationContext::shared()->setDelegate(this); }
    ~DocumentController() override
    {
        platform::kvc::ApplicationContext::shared()->setDelegate(nullptr);
    }

    platform::kvc::ObjectController mainWCController;

protected:
    const platform::kvc::PropertyTable& propertyTable() const override
    {
        static const platform::kvc::PropertyTable table = [] {
            platform::kvc::PropertyTable t;
            t.add(QStringLiteral("mainWCController"), [](const PropertyHost& h) {
                auto& d =
                    const_cast<DocumentController&>(static_cast<const DocumentController&>(h));
                return QVariant::fromValue(static_cast<QObject*>(&d.mainWCController));
            });
            return t;
        }();
        return table;
    }
};

inline QVariant ref(QObject* object)
{
    return QVariant::fromValue(object);
}

} // namespace bindingtest
