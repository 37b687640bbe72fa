// RTMP publishing over our own socket layer.
#include "output/rtmp/rtmp-transport.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace vex::output::rtmp {

bool handles(const std::string &)
{
    return false;
}

AVIOContext *open_publish(const std::string &, const NetworkOptions &, QString *error, int *code)
{
    *error = QStringLiteral("RTMP transport is not available");
    *code = RIR_OUTPUT_CONNECT_FAILED;
    return nullptr;
}

void close_publish(AVIOContext **context)
{
    avio_context_free(context);
}

} // namespace vex::output::rtmp
