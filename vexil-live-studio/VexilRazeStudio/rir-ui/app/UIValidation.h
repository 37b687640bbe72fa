#pragma once
// The confirmations that streaming and recording ask before they start
// (main thread): no video source at all, stream settings that cannot connect.
#include <rir/rir.hpp>

#include <QObject>

class QWidget;

enum class StreamSettingsReply {
    GoToSettings = 0,
    Cancel = 1,
    Continue = 2,
};

class UIValidation : public QObject
{
    Q_OBJECT
public:
    // True when the caller may go on: some source has video, the parent is
    // hidden, or the user answered Yes.
    static bool NoSourcesConfirmation(QWidget *parent);
    static StreamSettingsReply StreamSettingsConfirmation(QWidget *parent, const RIRService &service);
};
