#include "VEXApngPlugin.h"
#include "VEXApngHandler.h"

QImageIOPlugin::Capabilities VEXApngPlugin::capabilities(QIODevice *, const QByteArray &format) const
{
    // Named only: a file of unknown format is left to the PNG reader. The handler checks the bytes.
    return format.toLower() == "apng" ? Capabilities(CanRead) : Capabilities();
}

QImageIOHandler *VEXApngPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new VEXApngHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("apng") : format);
    return handler;
}
