// The server's policy document as a download (or anyone between) may bring
// it: its common values, social-login callback addresses and platform lists.
// Whatever it holds, every list falls back to the built-in one when it names
// nothing, each callback address is filed under its own platform, and the
// UI-block time is never 0.
#include "VEXKdalData.h"

#include "scratch-home.h"

#include <QCoreApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The account the channel list asks about is read from a scratch home, never this user's own.
    vex_fuzz_start_in_scratch_home<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0; // an empty download means the built-in copy
    VEXKdalData *policy = VEXKdalData::instance();
    policy->getKdalData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (policy->getLoginList().isEmpty() || policy->getChannelList().isEmpty() ||
        policy->getChannelResolutionGuidList().isEmpty())
        std::abort();
    const QMap<QString, VEXKdalData::SnsCallbackUrl> urls = policy->getSnscallbackUrls();
    for (auto it = urls.cbegin(); it != urls.cend(); ++it) {
        if (it->platform != it.key())
            std::abort();
    }
    if (policy->getUIBlockingTimeS() == 0)
        std::abort();
    policy->getCommon();
    return 0;
}
