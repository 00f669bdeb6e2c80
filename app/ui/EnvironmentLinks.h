#pragma once

// The Help menu's commands as commands of an object (the environment
// answers the web links as class operations; menu items need a receiver).

#include <QObject>

class EnvironmentLinks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the help window.
    Q_INVOKABLE void showHelp();
    Q_INVOKABLE void gotoHomePage();
    Q_INVOKABLE void gotoUsefulResources();
    Q_INVOKABLE void gotoScriptane();
    Q_INVOKABLE void gotoImbrilo();
    Q_INVOKABLE void sendFeedBack();
};
