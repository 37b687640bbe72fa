#include "output/av-helpers.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <QStringList>

#include <cctype>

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

std::string url_scheme(const std::string &url)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return {};
    std::string scheme = url.substr(0, sep);
    for (char &c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool is_network_url(const std::string &url)
{
    const std::string scheme = url_scheme(url);
    return !scheme.empty() && scheme != "file";
}

std::string shown_address(const std::string &url)
{
    if (!is_network_url(url))
        return url;
    const size_t start = url.find("://") + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = url.size();
    std::string host = url.substr(start, end - start);
    const size_t at = host.rfind('@');
    if (at != std::string::npos)
        host = host.substr(at + 1);
    return url.substr(0, start) + host;
}

} // namespace vex::output
