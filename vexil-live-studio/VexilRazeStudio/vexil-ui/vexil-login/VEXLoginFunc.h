#pragma once
// Shared functions of the account client and the login windows: the policy URL,
// the Google client credentials, the product version, the action-log request,
// user-data paths and small file functions, the UI locale, style sheets, the
// update-information file and the language table.
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace VEXLoginFunc {

// The gateway's TLS base URL of the server kind in use and "/kdal/v1/connections.json".
QString getKdalUrl();
// The Google sign-in's desktop client of the server kind in use (deployment settings).
QString getGoogleClientId();
QString getGoogleClientKey();
// Queues an empty call on the receiver's thread; shows nothing.
void showAlertViewAsync(QObject *receiver, const QString &message);
QString getVexilVersion();
QString getVexilVersionWithBuild();
// Sends one action-log record (signed POST); a failure is logged and dropped.
void sendAction(const QByteArray &body);

// The folder below the per-user data folder (created), with "/" and the file name when one is given.
QString getUserPath(const QString &subfolder, const QString &fileName);
bool isExistPath(const QString &subfolder);
QString makePath(const QString &path);
bool isKR();
// The UI locale up to its first run of non-word characters ("en-US" gives "en").
QString getCurrentLocaleShort();
QLocale getCurrentLocale();
// The product web site's language folder of a locale ("ko-KR" or "ko_KR" gives "ko_kr"); "en_us"
// for any locale besides en-US, ko-KR and id-ID.
QString supportLanguageOf(const QString &locale);
// The language folder of the UI locale.
QString getSupportLanguage();
QByteArray readFile(const QString &path);
bool saveFile(const QString &path, const QByteArray &data);
// Sets the joined resources ":/css/<name>.css" as the widget's style sheet (missing ones add nothing).
void loadTheme(QWidget *widget, const QList<QString> &names);
// The nearest product dialog above the widget (never the widget itself), else null.
QWidget *getToplevelView(QWidget *widget);

// The group "UpdateMessageInfo" of "updates/update.ini".
void saveUpdateInfo(const QMap<QString, QVariant> &info);
QMap<QString, QVariant> getUpdateInfo(const QList<QString> &keys);

// The bundle's language table: language id to (locale key, display name).
QMap<int, QPair<QString, QString>> getLocaleName();
// The language table of an INI file in the form of "locale.ini" (empty when it cannot be read).
QMap<int, QPair<QString, QString>> readLocaleTable(const QString &path);
QString languageID2Locale(int languageId, const QString &fallback);
QList<QString> getLocaleKey();

} // namespace VEXLoginFunc
