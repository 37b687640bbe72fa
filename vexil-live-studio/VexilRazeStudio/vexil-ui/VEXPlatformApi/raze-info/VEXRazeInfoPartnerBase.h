#pragma once
// The base of the live-information dialogs of the platforms behind the
// gateway's partner paths (Tavik, the cloud business platform): the required
// title's caption and its length rule, Cancel and OK under a separator with
// their UI-step records, the loading while the live is read or saved, the
// go-live start record of a save, and the dialog closed when the sign-in
// expired.
#include "VEXRazeInfoBase.h"

#include <QMargins>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class VEXLineEdit;
class VEXPartnerPlatform;

class VEXRazeInfoPartnerBase : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    // kind names the dialog in its log and UI-step lines ("Tavik", "OCB2B");
    // stepModule is the module of the UI-step records, logModule that of the
    // other lines and of the start record, whose "platformName" is recordName.
    VEXRazeInfoPartnerBase(VEXPlatformBase *platform, QWidget *parent, const QString &kind, const char *stepModule,
                           const char *logModule, const char *recordName);
    ~VEXRazeInfoPartnerBase() override;

    VEXPartnerPlatform *partnerPlatform() const { return m_partner; }

public slots:
    virtual void okButtonClicked() = 0;
    void cancelButtonClicked();
    // Cuts the title to its limit (with one warning) and updates OK.
    void titleEdited();

protected:
    // The widget library's translation; an untranslated key shows as itself.
    static QString text(const char *key);
    // The separator, then Cancel and OK on the right; OK and Cancel are wired.
    QWidget *createBottomButtons(QWidget *parent, const QMargins &margins, const QMargins &buttonMargins, int spacing);
    // The title's caption with the red mark of a required field.
    static void setRequiredCaption(QLabel *label, const QString &caption);
    // The title edit whose length titleEdited keeps (queued, after each change).
    void setTitleEdit(VEXLineEdit *edit, int limit);
    // Closes the dialog (rejected) when the platform reports an expired sign-in.
    void closeWhenSignInExpired();
    virtual void doUpdateOkState() = 0;

    // The start of a save: false (and logged) while loading; else shows the
    // loading and clears the platform's last failure.
    bool beginSave();
    // The end of a save: the start record while a go-live is prepared, and
    // accepted when it succeeded.
    void saveFinished(bool ok);
    // The end of the live's loading: refresh, hide the loading, and reject
    // when it failed outside a go-live's preparation.
    void loadFinished(bool ok, const std::function<void()> &refresh);

    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

private:
    VEXPartnerPlatform *m_partner = nullptr;
    VEXLineEdit *m_titleEdit = nullptr;
    int m_titleLimit = 0;
    QString m_kind;
    const char *m_stepModule = nullptr;
    const char *m_logModule = nullptr;
    const char *m_recordName = nullptr;
};
