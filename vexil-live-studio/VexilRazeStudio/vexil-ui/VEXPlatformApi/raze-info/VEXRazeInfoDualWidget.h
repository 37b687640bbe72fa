#pragma once
// The caption of a live-information form with the icon of the canvas the
// channel streams on while dual output is on (main thread; follows the
// channel store's side changes of its channel).
#include <channel-data.h>

#include <QString>
#include <QWidget>

class QLabel;

class VEXRazeInfoDualWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRazeInfoDualWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Follows the channel and shows its stored side.
    void setUUID(const QString &uuid);
    void setUIIconStyle(channel_data::ChannelDualOutput side);

public slots:
    void onPlatformDualChanged(const QString &uuid, channel_data::ChannelDualOutput side);

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_imageLabel = nullptr;
    QString m_uuid;
};
