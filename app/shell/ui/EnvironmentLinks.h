#pragma once

// The web links of the Help menu as commands of an object (the environment
// answers them as class operations; menu items need a receiver).

#include <QObject>

class EnvironmentLinks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void gotoHomePage();
    Q_INVOKABLE void gotoUsefulResources();
    Q_INVOKABLE void gotoScriptane();
    Q_INVOKABLE void gotoImbrilo();
    Q_INVOKABLE void sendFeedBack();
};
