#pragma once
// What the text-motion templates need of the resource manager (main thread): the
// group names of the "textTemplatePC" category, the web folder the source renders
// in, the category check, and the end of a download for the open properties window.
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class TextMotionRemoteDataHandler : public QObject
{
    Q_OBJECT

public:
    static TextMotionRemoteDataHandler *instance();

    QMap<int, QString> templateNames() const { return names; }
    // Reads the group names of the category; from the manager's worker thread the
    // finished map is handed to the main thread.
    void parseTMData();
    // Prepares the web folder, then checks the category; callback(ready) runs on the main thread.
    // Templates found missing are downloaded; nothing happens once the context is gone.
    void initTMData(QObject *context, const std::function<void(bool)> &callback);
    void getTMRemoteDataRequest(const QString &request);

signals:
    void loadedTextmotionRes(bool isSuccess, bool isUpdate);
    // The group names were written (on the main thread).
    void templateNamesRead();

private:
    TextMotionRemoteDataHandler();
    void setTemplateNames(const QMap<int, QString> &read);

    QMap<int, QString> names;
    QString lastRequest;
};

// Copies the text-motion source bundle's "web" folder to the category's web folder.
bool copyTextTemplateResFromPackage();
