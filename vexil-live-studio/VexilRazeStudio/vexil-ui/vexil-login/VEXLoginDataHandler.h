#pragma once
// The account API client (main thread). Not built yet: the session refresh
// and the app-initialisation batch are sent, their replies only logged.
#include <QObject>

#include <functional>

class VEXLoginDataHandler : public QObject
{
    Q_OBJECT
public:
    static VEXLoginDataHandler *instance();

    void initCustomChannelObj();
    // Refreshes the stored session; without one it answers false at once.
    void refreshVexilToken(const std::function<void(bool)> &callback);
    // App initialisation and notices in parallel; done runs on the main
    // thread once both have finished.
    void getAppInitDataFromRemote(const std::function<void()> &done);

private:
    VEXLoginDataHandler() = default;
};
