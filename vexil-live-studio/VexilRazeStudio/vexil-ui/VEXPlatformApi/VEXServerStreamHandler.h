#pragma once
// The outputs' format and the publish policy's limits (main thread): the
// resolution and frame rate the profile sends, whether every selected
// platform accepts them, and the business platform's watermark and outro.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class VEXServerStreamHandler : public QObject
{
    Q_OBJECT
public:
    static VEXServerStreamHandler *instance();

    // "WIDTHxHEIGHT" of the vertical or horizontal canvas.
    QString getOutputResolution(bool vertical) const;
    // The frame rate as text by the profile's "FPSType"; empty for an unknown type.
    QString getOutputFps() const;
    // True when every checked platform accepts the output; otherwise the tip
    // names the refusing platforms (left alone when none refuses).
    bool isSupportedResolutionFPS(QString &tip) const;
    void checkChannelResolutionFpsValid(const QString &shownName, const QVariantMap &policy, const QString &key,
                                        bool &valid, QList<QString> &names, bool vertical) const;
    QString getResolutionAndFpsInvalidTip(const QString &names) const;
    bool isValidWatermark(const QString &platformName) const;
    bool isValidOutro(const QString &platformName) const;

private:
    VEXServerStreamHandler() = default;
};
