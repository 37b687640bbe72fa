#include "vex-ui-qr.h"

#include <QJsonDocument>
#include <QPainter>

#include <qrencode.h>

QImage _generate_qr_image(const QJsonObject &data, int size, int margin)
{
    if (size <= 0)
        return {};
    const QByteArray text = QJsonDocument(data).toJson(QJsonDocument::Indented);

    QRcode *code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return {};

    QImage canvas(size, size, QImage::Format_RGB888);
    canvas.fill(Qt::white);

    const int width = code->width;
    QImage modules(width, width, QImage::Format_Mono);
    modules.setColor(0, qRgb(0, 0, 0));
    modules.setColor(1, qRgb(255, 255, 255));
    modules.fill(1);
    for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
            if (code->data[row * width + column] & 0x01)
                modules.setPixel(column, row, 0);
        }
    }
    QRcode_free(code);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(size - 1, size - 1)), Qt::white);
    const QRectF target(margin, margin, size - 2.0 * margin, size - 2.0 * margin);
    painter.drawImage(target, modules, QRectF(modules.rect()));
    painter.end();
    return canvas;
}

QImage vex_generate_qr_image(const QJsonObject &data, int size, int margin, const QPixmap &logo)
{
    const QImage code = _generate_qr_image(data, size, margin);
    if (code.isNull())
        return {};

    QImage picture(code.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(picture.rect(), Qt::transparent);

    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!logo.isNull())
        painter.drawPixmap((code.width() - logo.width()) / 2, (code.height() - logo.height()) / 2, logo);

    painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
    painter.drawImage(0, 0, code);

    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(picture.rect(), Qt::white);
    painter.end();
    return picture;
}
