#pragma once
// The process-wide guide-tip manager (main thread). Not built yet: no tip is
// registered, loaded or shown.
#include <QObject>

class GuideRegisterManager : public QObject
{
    Q_OBJECT
public:
    static GuideRegisterManager *instance();
    void load();
    void beginShow();

private:
    GuideRegisterManager() = default;
};
