/*
 * Opens, names and closes the I/O beneath an output's muxer. open_output_io picks one of three
 * ways: nothing for a format that does its own I/O, the rtmp transport, or libavformat's avio
 * layer. It records the choice in `custom_io`, and close_output_io needs that flag to undo the
 * right one. The URL functions build on url_scheme, which decides what counts as a network target
 * and so what may be shown of it and whether a file mode is set.
 */
#include "output/av-helpers.h"

#include "output/mux/mux-writer.h"
#include "output/rtmp/rtmp-transport.h"

#include "rir/rir-output.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <QStringList>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

namespace vex::output {

namespace {

// Read once while the library loads, before any thread runs: other libraries of the process
// narrow the umask for a moment (PulseAudio's client makes its folders under umask 077 while it
// retries a missing server), and a file opened in that moment was made owner-only.
mode_t umask_at_start()
{
    // umask can only be read by setting it, so 022 stands in for the moment between the two calls.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

const mode_t g_start_umask = umask_at_start();

} // namespace

void give_user_file_mode(const std::string &target)
{
    // With a start umask of 022 the file ends up 0644.
    if (target.empty() || is_network_url(target))
        return;
    const std::string path = target.rfind("file:", 0) == 0 ? target.substr(5) : target;
    ::chmod(path.c_str(), 0666 & ~g_start_umask);
}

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
        // Skips "=value" as well as a word without '='. In "a=b=c" the key is "a" and the value
        // "b=c"; a value can't hold a space, since the split comes first.
        if (eq <= 0)
            continue;
        av_dict_set(&dict, part.left(eq).toUtf8().constData(), part.mid(eq + 1).toUtf8().constData(), 0);
    }
    // av_dict_set allocates the dictionary on the first entry; the caller owns it and frees it.
    return dict;
}

bool open_output_io(AVFormatContext *context, const std::string &target, bool network, const NetworkOptions &net,
                    AVDictionary **options, const AVIOInterruptCB *interrupt, bool *custom_io, int *code,
                    QString *error)
{
    *custom_io = false;
    if (context->oformat->flags & AVFMT_NOFILE)
        return true;
    if (network && rtmp::handles(target)) {
        int failure = RIR_OUTPUT_CONNECT_FAILED;
        QString text;
        context->pb = rtmp::open_publish(target, net, &text, &failure);
        if (!context->pb) {
            *code = failure;
            *error = QStringLiteral("Could not connect: %1").arg(text);
            return false;
        }
        *custom_io = true;
        return true;
    }
    // A peer that stops reading fails the write instead of blocking the output.
    const bool own_timeout = network && !av_dict_get(*options, "rw_timeout", nullptr, 0);
    if (own_timeout)
        av_dict_set(options, "rw_timeout", "5000000", 0);
    const int ret = avio_open2(&context->pb, target.c_str(), AVIO_FLAG_WRITE, interrupt, options);
    // A null value deletes the entry, so the caller doesn't find a leftover option that it never
    // set.
    if (own_timeout)
        av_dict_set(options, "rw_timeout", nullptr, 0);
    if (ret >= 0) {
        if (!network)
            give_user_file_mode(target);
        return true;
    }
    if (network) {
        *code = RIR_OUTPUT_CONNECT_FAILED;
        *error = QStringLiteral("Could not connect: %1").arg(av_error_text(ret));
    } else {
        *code = ret == AVERROR(ENOSPC) ? RIR_OUTPUT_NO_SPACE : RIR_OUTPUT_BAD_PATH;
        *error = QStringLiteral("Could not open the file: %1").arg(av_error_text(ret));
    }
    return false;
}

void close_output_io(AVFormatContext *context, bool *custom_io)
{
    // avio_closep nulls the pointer, so a second close of an avio context returns here.
    if (!context || !context->pb || (context->oformat->flags & AVFMT_NOFILE))
        return;
    if (*custom_io)
        rtmp::close_publish(&context->pb);
    else
        avio_closep(&context->pb);
    *custom_io = false;
}

std::string url_scheme(const std::string &url)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return {};
    std::string scheme = url.substr(0, sep);
    // The cast matters: tolower is undefined for a negative char.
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
    // The last '@' ends the credentials, so "u:p@q@host:1935" leaves "host:1935" and no piece of
    // the password.
    const size_t at = host.rfind('@');
    if (at != std::string::npos)
        host = host.substr(at + 1);
    return url.substr(0, start) + host;
}

} // namespace vex::output
