#pragma once
// The main window of the program (main thread). Not built yet: it is an empty
// window without configuration, audio, video, modules, outputs or docks; its
// initialisation succeeds at once.
#include <RIRMainWindow.h>

#include <rir/rir-source.h>

#include <QByteArray>
#include <QSystemTrayIcon>

class QCloseEvent;

// The translation of a key from the application's text lookup, or the key.
QString QTStr(const char *key);

class RIRBasic : public RIRMainWindow
{
    Q_OBJECT
public:
    explicit RIRBasic(QWidget *parent = nullptr);
    ~RIRBasic() override;

    static RIRBasic *Get();

    bool RIRInit() override;
    // The close sequence of the main frame's close event.
    virtual void mainViewClose(QCloseEvent *event);
    // The current scene (strong reference; the caller releases it); none yet.
    rir_source_t *GetCurrentScene();

    void SetShowing(bool showing, bool restore = true);
    void SetDisplayAffinity(QWindow *window);
    void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon);
    QByteArray PatronJson() const { return patronJson; }

public slots:
    void UpdatePatronJson(const QString &text, const QString &error);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QByteArray patronJson;
};
