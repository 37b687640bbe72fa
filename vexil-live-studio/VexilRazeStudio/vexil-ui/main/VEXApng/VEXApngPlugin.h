#pragma once
// The image-format plug-in of animated PNG pictures: read only, and only when the
// format "apng" is asked for by name (plain PNG pictures keep Qt's own reader).
#include <QImageIOPlugin>

class VEXApngPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "apng.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override;
    QImageIOHandler *create(QIODevice *device, const QByteArray &format = QByteArray()) const override;
};
