#pragma once
// The settings dialog's key filter (main thread): Escape passes, so that it
// reaches the dialog and closes it; every other event goes to the
// application's shortcut filter, which holds the hotkeys off while they are.
#include <QObject>

class SettingsEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit SettingsEventFilter(QObject *parent);
    ~SettingsEventFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Null without the application's own object (tools, tests).
    QObject *shortcutFilter = nullptr;
};
