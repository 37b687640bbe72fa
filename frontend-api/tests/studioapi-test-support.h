#pragma once

// Log capture and a main table that answers every slot with the type's neutral value.

#include <vex-frontend-api.h>

#include <liblog.h>
#include <vex-test-log-markers.h>

#include <QTest>

#include <mutex>
#include <type_traits>
#include <vector>

namespace studioapi_test {

// Value-initialises the result: 0 for int, false for bool, nullptr for a pointer, a
// default-constructed object for a class type.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

struct LogLine
{
    bool region;
    int level;
    QByteArray module;
    QByteArray message;
};

inline std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a bare reference without locking, so the caller must hold logMutex() for as long as it
// uses the list.
inline std::vector<LogLine> &logLines()
{
    static std::vector<LogLine> lines;
    return lines;
}

inline void collect(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned,
                    const char *, int, const char *message, void *)
{
    // Marker lines are consumed here and never stored, so they don't add to any count.
    if (vex::test::LogMarkers::take(module, message))
        return;
    std::lock_guard lock(logMutex());
    // The QByteArray members copy the C strings, so a stored line doesn't depend on the logger's
    // buffers after this call.
    logLines().push_back({region, level, module, message});
}

// Lines reach the handler once logging runs; no logger program sits beside the tests.
inline void startCapture()
{
    // Set before vex_log_init() so the handler is already in place when logging starts.
    vex_set_log_handler(collect, nullptr);
    vex_log_init("studioapi-test", "", "studioapi-test-kr", "", "1.0", "test", "studioapi-session");
}

// Counts matching lines, not occurrences: "ab ab" counts once for "ab". The match is
// case-sensitive, and an empty part matches every line.
inline int countLines(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    int count = 0;
    for (const LogLine &line : logLines())
        if (line.message.contains(part))
            ++count;
    return count;
}

// Every line logged so far has reached the handler (it runs on the log thread): before a count.
inline bool settleLines()
{
    return vex::test::LogMarkers::settle();
}

// Waits for a line holding the text; the lines logged before the wait ends have then arrived too.
inline bool waitForLine(const QByteArray &part, int timeoutMs = 10000)
{
    // The lock is taken afresh on each poll, so the log thread can append in between. A line
    // captured earlier satisfies the wait at once; a timeout returns false without settling.
    return QTest::qWaitFor([&] { return countLines(part) > 0; }, timeoutMs) && settleLines();
}

// Returns copies in arrival order, which can be read without the mutex.
inline std::vector<LogLine> linesWith(const QByteArray &part)
{
    std::lock_guard lock(logMutex());
    std::vector<LogLine> found;
    for (const LogLine &line : logLines())
        if (line.message.contains(part))
            found.push_back(line);
    return found;
}

struct NeutralMainTable : vex_frontend_callbacks
{
#define STUDIOAPI_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                             \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    // Each list entry expands to one method; override makes a signature that differs from the base
    // a compile error.
    RIR_FRONTEND_CALLBACK_LIST(STUDIOAPI_TEST_RIR_SLOT)
#undef STUDIOAPI_TEST_RIR_SLOT
#define STUDIOAPI_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                  \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(STUDIOAPI_TEST_VEX_SLOT)
#undef STUDIOAPI_TEST_VEX_SLOT
};

struct NeutralGeneralTable : vex_frontend_general_callbacks
{
#define STUDIOAPI_TEST_GENERAL_SLOT(kind, result, name, forwarder, parameters, arguments)                              \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(STUDIOAPI_TEST_GENERAL_SLOT)
#undef STUDIOAPI_TEST_GENERAL_SLOT
};

// The main program's registry: an ordered list that keeps duplicates.
struct RegistryMainTable : NeutralMainTable
{
    // Not owned: the table never deletes these pointers.
    QList<VEXLoginInfo *> infos;
    bool networkUp = true;
    bool vex_register_login_info(VEXLoginInfo *info) override
    {
        infos.append(info);
        return true;
    }
    // Removes only the first match: unregistering a from [a, b, a] leaves [b, a].
    void vex_unregister_login_info(VEXLoginInfo *info) override { infos.removeOne(info); }
    int vex_get_login_info_count() override { return int(infos.size()); }
    VEXLoginInfo *vex_get_login_info(int index) override
    {
        // With two entries, indexes -1 and 2 both give nullptr instead of reaching QList::at(),
        // which requires a valid index.
        return index >= 0 && index < infos.size() ? infos.at(index) : nullptr;
    }
    bool vex_get_network_state() override { return networkUp; }
};

} // namespace studioapi_test
