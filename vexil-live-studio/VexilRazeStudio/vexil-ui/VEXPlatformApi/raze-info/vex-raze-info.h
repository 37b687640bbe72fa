#pragma once
// Opening a channel's live-information dialog (main thread): the dispatcher
// chooses the platform's entry by the channel's fixed platform name; each
// entry finds the channel's platform object, runs that platform's dialog
// modally and returns its result (1 confirmed, 0 cancelled, closed or none).
#include <QString>
#include <QVariantMap>

class QWidget;
class VEXPlatformOrbinTV;
class VEXPlatformOrbinVudizaraRAZE;

int vex_exec_raze_Info(const QVariantMap &record, QWidget *parent);
// The channel store's record of the channel, then vex_exec_raze_Info: what a
// channel's info button calls. 0 when the channel is not stored.
int vex_exec_raze_Info_of_channel(const QString &channelUuid, QWidget *parent);

int vex_exec_raze_Info_twitch(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_youtube(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_facebook(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_afreecatv(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_tribu(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_tavik(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_ocb2b(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_orbintv(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_orbintv(VEXPlatformOrbinTV *platform, QWidget *parent);
// A null parent parents the dialog to the main window.
int vex_exec_raze_Info_orbin_vudizara_raze(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
int vex_exec_raze_Info_orbin_vudizara_raze(VEXPlatformOrbinVudizaraRAZE *platform, QWidget *parent);
// This platform has no live-information dialog: 0.
int vex_exec_raze_Info_kasto(const QString &channelUuid, const QVariantMap &record, QWidget *parent);
