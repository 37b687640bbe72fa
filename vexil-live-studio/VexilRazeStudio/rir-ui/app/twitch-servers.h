#pragma once
// The Twitch ingest servers offered for a custom Twitch channel.
#include <QList>
#include <QPair>
#include <QString>

// (name, URL) pairs: the cached ingest list of the start-up requests (its
// first entry named as the automatic one), else the service catalogue's
// "Twitch" servers; empty when neither has any.
QList<QPair<QString, QString>> initTwitchServer();
