#pragma once

// A named notification with a 64-bit state between processes of the user:
// one process sets the state and posts the name, every process registered for
// the name gets the state. Carried as D-Bus signals on the session bus;
// without a bus nothing is registered and posts fail (logged).
// Callbacks run on a shared background thread, in the order the states arrive, never on the
// main thread: a callback that touches widgets hands that work to the main thread itself.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

class CrossProcessNotification : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(uint64_t)>;

    // The shared instance, named by the camera-effects output notification.
    static CrossProcessNotification *defaultInstance();

    explicit CrossProcessNotification(const QString &name, QObject *parent = nullptr);
    ~CrossProcessNotification() override;

    bool start();
    bool isStarted() const { return m_token != 0; }
    // After it returns no callback of this instance runs or is still to come.
    void stop();
    // Sets the state and posts the name; false (nothing sent) when not started.
    bool setState(uint64_t state);
    void registerObserveCallback(Callback callback);

    int token() const { return m_token; }
    QString name() const { return m_name; }
    Callback callback() const { return m_callback; }

    // Posts a name without state through the bus; 0 on success, else a status.
    static uint32_t post(const QString &name, uint64_t state = 0);

private slots:
    void onPosted(const QString &name, qulonglong state);

private:
    struct Delivery;

    int m_token = 0;
    std::shared_ptr<Delivery> m_delivery;
    QString m_name;
    Callback m_callback;
};

// The camera-effects application's requests.
bool vex_request_lens_exit();
bool vex_request_lens_show_settings();
// 0 a window is on screen, 1 it runs without one on screen, 2 it does not run.
int vex_is_cam_window_visible();
bool vex_active_cam_window();

VEX_BASEUTILS_END_EXPORTS
