#pragma once
// The outro: a closing picture (an image with a rendered text under it on a
// black canvas) put on a librir output channel for a fixed time while a
// broadcast ends, with every output's audio muted. Main thread only. The
// product layer makes it (vex_create_outro) and hands the maker to the window.
#include <QJsonObject>

#include <cstdint>
#include <functional>
#include <memory>

enum OutroState { OutroStarted = 0, OutroStopped = 1 };

using CustomChannel = uint32_t;

class VEXOutro
{
public:
    VEXOutro(const QJsonObject &description, CustomChannel channel, std::function<void(OutroState)> callback)
        : m_channel(channel), m_description(description), m_callback(std::move(callback))
    {
    }
    virtual ~VEXOutro() = default;

    virtual void Update(const QJsonObject &description) = 0;
    virtual bool IsRunning() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;

    CustomChannel channel() const { return m_channel; }
    // The duration of the last start, 0 before the first one.
    int32_t durationMs() const { return m_durationMs; }

protected:
    CustomChannel m_channel;
    QJsonObject m_description;
    std::function<void(OutroState)> m_callback;
    int32_t m_durationMs = 0;
};

// Makes a new idle outro; Start puts it on air.
using VEXOutroFactory = std::function<std::shared_ptr<VEXOutro>(const QJsonObject &description, CustomChannel channel,
                                                                std::function<void(OutroState)> callback)>;
