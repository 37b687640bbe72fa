#include "output/av-helpers.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <QStringList>

namespace vex::output {

QString av_error_text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

AVDictionary *dictionary_from_pairs(const std::string &text)
{
    AVDictionary *dict = nullptr;
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        av_dict_set(&dict, part.left(eq).toUtf8().constData(), part.mid(eq + 1).toUtf8().constData(), 0);
    }
    return dict;
}

} // namespace vex::output
