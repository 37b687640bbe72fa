#pragma once
// The network hook window (main thread): makes the HTTP client answer chosen
// requests with a made-up reply. Each "Hook" takes one fixed copy of the form
// (HookSettings) and swaps it into the window's current values, which every
// reply hook loads at each call from the client's threads: a later "Hook"
// with other values changes replies that are still being read.
#include "VEXToolView.h"

#include <vex-http-hook.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

class Ui_VEXNetworkHookTool;

class VEXNetworkHookTool : public VEXToolView<VEXNetworkHookTool, VEXCloseWay::Hide>
{
    Q_OBJECT
public:
    // The values of one press of "Hook"; never changed once made.
    struct HookSettings
    {
        QString requestId;
        QString pathFilter;
        int delay = 0;
        int statusCode = 200;
        int status = 1;
        int error = 0;
        QString contentType;
        QMap<QByteArray, QByteArray> headers;
        std::optional<QByteArray> body;
        std::optional<QString> filePath;
        // Cleared when the window is destroyed: the replies then answer the defaults.
        std::shared_ptr<const std::atomic<bool>> windowAlive;

        QVariant header(QNetworkRequest::KnownHeaders header) const;
        vex::http::RawHeaderList replyRawHeaders() const;
    };
    // The values of the last "Hook", swapped whole; shared with the reply hooks.
    using CurrentSettings = std::atomic<std::shared_ptr<const HookSettings>>;

    explicit VEXNetworkHookTool(QWidget *parent = nullptr);
    ~VEXNetworkHookTool() override;

    // The copy taken at the last "Hook"; null before the first.
    std::shared_ptr<const HookSettings> settings() const { return m_settings; }
    // The id the installed hook is registered under, when one is installed.
    std::optional<QString> installedHookId() const { return m_installedHookId; }

    QVariant getKnownHeader(QNetworkRequest::KnownHeaders header) const;
    vex::http::RawHeaderList replyRawHeaders() const;

private:
    void on_hookButton_clicked();
    void on_unhookButton_clicked();
    void on_browseButton_clicked();
    void on_closeButton_clicked();

    std::shared_ptr<const HookSettings> readForm() const;
    void fillCombos();

    Ui_VEXNetworkHookTool *ui = nullptr;
    std::shared_ptr<const HookSettings> m_settings;
    std::shared_ptr<CurrentSettings> m_current = std::make_shared<CurrentSettings>();
    std::optional<QString> m_installedHookId;
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
};
