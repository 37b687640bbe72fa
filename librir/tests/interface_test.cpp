// The whole interface of the core in one C++ translation unit (and, in interface_c.c, in C).
#include "rir-frontend-api.h"
#include <rir/rir.hpp>

#include "interface_c.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <memory>
#include <vector>

namespace {

// The left side of each comparison is computed by the C compiler in interface_c.c, the right side
// by the C++ compiler here. A type or packing that differs between the languages would make code
// on the two sides read the same memory differently.
TEST(InterfaceTest, StructuresHaveTheSameLayoutInCAndCxx)
{
    struct Case
    {
        rir_interface_struct which;
        size_t cxx_size;
        const char *name;
    };
    const Case cases[] = {
        {RIR_IFACE_SOURCE_INFO, sizeof(rir_source_info), "rir_source_info"},
        {RIR_IFACE_VEX_SOURCE_INFO, sizeof(vex_source_info), "vex_source_info"},
        {RIR_IFACE_TRANSFORM_INFO, sizeof(rir_transform_info), "rir_transform_info"},
        {RIR_IFACE_VIDEO_INFO, sizeof(rir_video_info), "rir_video_info"},
        {RIR_IFACE_AUDIO_INFO2, sizeof(rir_audio_info2), "rir_audio_info2"},
        {RIR_IFACE_ENCODER_PACKET, sizeof(encoder_packet), "encoder_packet"},
        {RIR_IFACE_OUTPUT_INFO, sizeof(rir_output_info), "rir_output_info"},
        {RIR_IFACE_KEY_COMBINATION, sizeof(rir_key_combination), "rir_key_combination"},
        {RIR_IFACE_STATISTICS_DUMP, sizeof(vex_statistics_dump), "vex_statistics_dump"},
        {RIR_IFACE_GS_INIT_DATA, sizeof(gs_init_data), "gs_init_data"},
        {RIR_IFACE_FRONTEND_SOURCE_LIST, sizeof(rir_frontend_source_list), "rir_frontend_source_list"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run names each struct that differs.
    for (const Case &c : cases)
        EXPECT_EQ(rir_interface_c_size(c.which), c.cxx_size) << c.name;
    // Equal sizes alone would not reveal members that moved within the struct. The offset of one
    // member also depends on the members in front of it.
    EXPECT_EQ(rir_interface_c_offset_of_media_get_state(), offsetof(rir_source_info, media_get_state));
    EXPECT_EQ(rir_interface_c_last_frontend_event(), RIR_FRONTEND_EVENT_SCREENSHOT_TAKEN);
}

// The table is checked as a run of pointer-sized slots without padding: with 8-byte pointers it
// takes 72 bytes and set_private_data sits at byte 8. Inserting or reordering an entry shifts the
// later ones and breaks callers built against the old positions.
TEST(InterfaceTest, ExtensionTableHasNinePointerSizeEntries)
{
    EXPECT_EQ(sizeof(vex_source_info), 9 * sizeof(void *));
    EXPECT_EQ(offsetof(vex_source_info, set_private_data), 1 * sizeof(void *));
    EXPECT_EQ(offsetof(vex_source_info, get_private_data), 2 * sizeof(void *));
    EXPECT_EQ(offsetof(vex_source_info, properties_edit_start), 3 * sizeof(void *));
    EXPECT_EQ(offsetof(vex_source_info, properties_edit_end), 4 * sizeof(void *));
}

// Values that files, peers and the other programs rely on.
TEST(InterfaceTest, EnumerationsKeepTheirQuotedValues)
{
    // long long holds both the negative output codes, such as -8, and large values such as
    // 0x6AF8002B without a change of sign.
    struct Case
    {
        long long actual;
        long long expected;
        const char *name;
    };
    // Most expected values are written as literals, so renumbering an enumeration fails here even
    // though the code still compiles. Combined flags are checked as sums of bits: 0x1, 0x2, 0x8
    // and 0x2000 give 0x200B for the music source. The two product base rows instead compare one
    // name with another, to keep both definitions equal.
    const Case cases[] = {
        {RIR_SOURCE_VIDEO, 0x1, "RIR_SOURCE_VIDEO"},
        {RIR_SOURCE_AUDIO, 0x2, "RIR_SOURCE_AUDIO"},
        {RIR_SOURCE_ASYNC, 0x4, "RIR_SOURCE_ASYNC"},
        {RIR_SOURCE_CUSTOM_DRAW, 0x8, "RIR_SOURCE_CUSTOM_DRAW"},
        {RIR_SOURCE_INTERACTION, 0x20, "RIR_SOURCE_INTERACTION"},
        {RIR_SOURCE_DO_NOT_DUPLICATE, 0x80, "RIR_SOURCE_DO_NOT_DUPLICATE"},
        {RIR_SOURCE_DEPRECATED, 0x100, "RIR_SOURCE_DEPRECATED"},
        {RIR_SOURCE_CAP_DISABLED, 0x400, "RIR_SOURCE_CAP_DISABLED"},
        {RIR_SOURCE_MONITOR_BY_DEFAULT, 0x800, "RIR_SOURCE_MONITOR_BY_DEFAULT"},
        {RIR_SOURCE_CONTROLLABLE_MEDIA, 0x2000, "RIR_SOURCE_CONTROLLABLE_MEDIA"},
        {RIR_SOURCE_SRGB, 0x8000, "RIR_SOURCE_SRGB"},
        {RIR_SOURCE_CAP_DONT_SHOW_PROPERTIES, 0x10000, "RIR_SOURCE_CAP_DONT_SHOW_PROPERTIES"},
        {RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_CONTROLLABLE_MEDIA, 0x200B,
         "music source flags"},
        {RIR_SOURCE_FLAG_FORCE_MONO, 2, "RIR_SOURCE_FLAG_FORCE_MONO"},
        {RIR_SOURCE_FLAG_UNREGISTERED_TYPE, 4, "RIR_SOURCE_FLAG_UNREGISTERED_TYPE"},
        {RIR_MEDIA_STATE_NONE, 0, "RIR_MEDIA_STATE_NONE"},
        {RIR_MEDIA_STATE_PLAYING, 1, "RIR_MEDIA_STATE_PLAYING"},
        {RIR_MEDIA_STATE_PAUSED, 4, "RIR_MEDIA_STATE_PAUSED"},
        {RIR_MEDIA_STATE_ERROR, 7, "RIR_MEDIA_STATE_ERROR"},
        {RIR_ALIGN_CENTER, 0, "RIR_ALIGN_CENTER"},
        {RIR_ALIGN_LEFT | RIR_ALIGN_TOP, 5, "top-left alignment"},
        {RIR_ALIGN_BOTTOM, 8, "RIR_ALIGN_BOTTOM"},
        {RIR_BOUNDS_SCALE_INNER, 2, "RIR_BOUNDS_SCALE_INNER"},
        {RIR_BOUNDS_MAX_ONLY, 6, "RIR_BOUNDS_MAX_ONLY"},
        {RIR_BLEND_DARKEN, 6, "RIR_BLEND_DARKEN"},
        {RIR_SCALE_BICUBIC, 2, "RIR_SCALE_BICUBIC"},
        {RIR_SCALE_AREA, 5, "RIR_SCALE_AREA"},
        {RIR_SCENE_DUP_PRIVATE_REFS, 2, "RIR_SCENE_DUP_PRIVATE_REFS"},
        {RIR_SCENE_DUP_PRIVATE_COPY, 3, "RIR_SCENE_DUP_PRIVATE_COPY"},
        {RIR_PROPERTY_FRAME_RATE, 11, "RIR_PROPERTY_FRAME_RATE"},
        {RIR_PROPERTY_COLOR_ALPHA, 13, "RIR_PROPERTY_COLOR_ALPHA"},
        {RIR_TEXT_INFO, 3, "RIR_TEXT_INFO"},
        {RIR_TEXT_INFO_ERROR, 2, "RIR_TEXT_INFO_ERROR"},
        {RIR_COMBO_TYPE_RADIO, 3, "RIR_COMBO_TYPE_RADIO"},
        {RIR_COMBO_FORMAT_BOOL, 4, "RIR_COMBO_FORMAT_BOOL"},
        {RIR_GROUP_CHECKABLE, 2, "RIR_GROUP_CHECKABLE"},
        {VEX_PROPERTY_MOBILE_GUIDER, 0x6AF80001, "first product property kind"},
        {VEX_PROPERTY_TEMPLATE_LIST, 0x6AF80020, "VEX_PROPERTY_TEMPLATE_LIST"},
        {VEX_PROPERTY_CAPTURE_GUIDE, 0x6AF8002B, "last product property kind"},
        {RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT, 14, "RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT"},
        {RIR_ICON_TYPE_PRODUCT_BASE, VEX_ICON_TYPE_BASE, "product icon codes share the field"},
        {RIR_PROPERTY_PRODUCT_BASE, VEX_PROPERTY_TYPE_BASE, "product kinds share the field"},
        {VEX_ICON_TYPE_BGM, 0x38AF0001, "VEX_ICON_TYPE_BGM"},
        {VEX_ICON_TYPE_CAPTURE_CARD, 0x38AF0014, "VEX_ICON_TYPE_CAPTURE_CARD"},
        {VIDEO_FORMAT_NV12, 2, "VIDEO_FORMAT_NV12"},
        {VIDEO_FORMAT_BGRA, 7, "VIDEO_FORMAT_BGRA"},
        {VIDEO_FORMAT_I444, 10, "VIDEO_FORMAT_I444"},
        {VIDEO_FORMAT_P010, 18, "VIDEO_FORMAT_P010"},
        {VIDEO_FORMAT_P416, 23, "VIDEO_FORMAT_P416"},
        {RIR_VIDEO_CURRENTLY_ACTIVE, -4, "RIR_VIDEO_CURRENTLY_ACTIVE"},
        {RIR_OUTPUT_CONNECT_FAILED, -2, "RIR_OUTPUT_CONNECT_FAILED"},
        {RIR_OUTPUT_DISCONNECTED, -5, "RIR_OUTPUT_DISCONNECTED"},
        {RIR_OUTPUT_NO_SPACE, -7, "RIR_OUTPUT_NO_SPACE"},
        {RIR_OUTPUT_ENCODE_ERROR, -8, "RIR_OUTPUT_ENCODE_ERROR"},
        {RIR_OUTPUT_MULTI_TRACK, 16, "RIR_OUTPUT_MULTI_TRACK"},
        {RIR_SERVICE_CONNECT_INFO_SERVER_URL, 0, "connect info: url"},
        {RIR_SERVICE_CONNECT_INFO_STREAM_KEY, 2, "connect info: key"},
        {RIR_MONITORING_TYPE_MONITOR_ONLY, 1, "RIR_MONITORING_TYPE_MONITOR_ONLY"},
        {RIR_FADER_LOG, 2, "RIR_FADER_LOG"},
        {LIBRIR_API_VER, 0x1F000003, "interface version 31.0.3"},
        {RIR_STARTUP_FAILED_EXIT_CODE, 115, "start-up failure exit code"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Key names are written into hotkey bindings ("RIR_KEY_A"), so the table must match the enumeration.
TEST(InterfaceTest, KeyNamesRoundTripThroughTheTable)
{
    // A sample from different parts of the enumeration: the none value, letters, a digit, function
    // keys, the number pad, named keys and a mouse button. An entry missing from the table or out
    // of step with the enumeration shows up at the samples behind it.
    const std::vector<std::pair<rir_key_t, std::string>> cases = {
        {RIR_KEY_NONE, "RIR_KEY_NONE"},
        {RIR_KEY_A, "RIR_KEY_A"},
        {RIR_KEY_Z, "RIR_KEY_Z"},
        {RIR_KEY_1, "RIR_KEY_1"},
        {RIR_KEY_F12, "RIR_KEY_F12"},
        {RIR_KEY_F24, "RIR_KEY_F24"},
        {RIR_KEY_NUM5, "RIR_KEY_NUM5"},
        {RIR_KEY_NUMASTERISK, "RIR_KEY_NUMASTERISK"},
        {RIR_KEY_CAPSLOCK, "RIR_KEY_CAPSLOCK"},
        {RIR_KEY_ASCIITILDE, "RIR_KEY_ASCIITILDE"},
        {RIR_KEY_MOUSE29, "RIR_KEY_MOUSE29"},
    };
    // Each pair is checked from value to name, from name to value, and from value to name again
    // through the C unit.
    for (const auto &[key, name] : cases) {
        // The std::string on the right makes this compare the text; two plain char pointers would
        // be compared by address.
        EXPECT_EQ(rir_key_to_name(key), name);
        EXPECT_EQ(rir_key_from_name(name.c_str()), key) << name;
        EXPECT_STREQ(rir_interface_c_key_name(key), name.c_str());
    }
    // An unknown name and a null name both give RIR_KEY_NONE, so a caller cannot tell them from a
    // stored "RIR_KEY_NONE".
    EXPECT_EQ(rir_key_from_name("RIR_KEY_NOT_A_KEY"), RIR_KEY_NONE);
    EXPECT_EQ(rir_key_from_name(nullptr), RIR_KEY_NONE);
    // Values outside the table still give a printable name, not null, so a caller can use the
    // result as a string directly.
    EXPECT_STREQ(rir_key_to_name(RIR_KEY_LAST_VALUE), "RIR_KEY_NONE");
    EXPECT_STREQ(rir_key_to_name(static_cast<rir_key_t>(-1)), "RIR_KEY_NONE");
}

// The conversion is mul = 10^(dB / 20) and its inverse. So -6 dB gives 10^-0.3, about 0.501187,
// and a factor of 0.5 gives 20 * log10(0.5), about -6.0206 dB.
TEST(InterfaceTest, LevelConversions)
{
    EXPECT_FLOAT_EQ(rir_db_to_mul(0.0f), 1.0f);
    EXPECT_NEAR(rir_db_to_mul(-6.0f), 0.501187f, 1e-5);
    // Silence has no finite level: minus infinity maps to the factor 0, and the factor 0 maps back
    // to minus infinity.
    EXPECT_FLOAT_EQ(rir_db_to_mul(-INFINITY), 0.0f);
    EXPECT_FLOAT_EQ(rir_mul_to_db(1.0f), 0.0f);
    EXPECT_NEAR(rir_mul_to_db(0.5f), -6.0206f, 1e-3);
    // isinf accepts either sign, so the second test is needed to insist on the negative one.
    EXPECT_TRUE(std::isinf(rir_mul_to_db(0.0f)) && rir_mul_to_db(0.0f) < 0);
}

// Calls whose engine comes later answer with values a caller can treat as "nothing there".
TEST(InterfaceTest, UnimplementedCallsAnswerNeutrally)
{
    EXPECT_EQ(rir_hotkey_register_frontend(nullptr, "b", nullptr, nullptr), RIR_INVALID_HOTKEY_ID);
    // Both entries start at 7, so finding -1 proves that the call wrote to each of them, even for
    // a null scene item.
    int64_t ids[2] = {7, 7};
    vex_get_sceneitem_hotkey_ids(nullptr, ids);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], -1);

    rir_video_info ovi;
    // The struct is filled with 0xff beforehand, so a base_width of 0 shows that the failing call
    // cleared it and left no stale bytes for a caller that ignores the result.
    std::memset(&ovi, 0xff, sizeof(ovi));
    EXPECT_FALSE(rir_get_video_info(&ovi));
    EXPECT_EQ(ovi.base_width, 0u);

    EXPECT_EQ(rir_get_source_by_name("anything"), nullptr);
    EXPECT_EQ(vex_texture_get_max_size(), 16384);
}

// rir.hpp against a counted stand-in object, so the reference rules are visible.
struct Counted
{
    // Starts at 1 for the reference the test itself holds. Once the wrappers of a block are gone,
    // the count must be back at 1.
    int refs = 1;
    bool destroying = false;
};
// Shared state: a test that checks it must set it to 0 first. The objects live on the stack and
// nothing is freed at zero, so the counts stay readable after a release.
int released_to_zero = 0;
void counted_addref(Counted *c)
{
    ++c->refs;
}
void counted_release(Counted *c)
{
    if (--c->refs == 0)
        ++released_to_zero;
}
// Refuses an object that is being destroyed by returning null with the count untouched, so the
// caller then owes no release.
Counted *counted_get_ref(Counted *c)
{
    if (c->destroying)
        return nullptr;
    ++c->refs;
    return c;
}
using CountedRef = RIRRef<Counted *, counted_addref, counted_release>;
using CountedSafeRef = RIRSafeRef<Counted *, counted_get_ref, counted_release>;
using CountedAutoRelease = RIRRefAutoRelease<Counted *, counted_release>;

// Follows the count through copy, move, assignment, hand-over and Take. A count that is too high
// at the end of a block means a leaked reference, one that is too low means a double release.
TEST(InterfaceTest, HandleWrappersKeepReferenceCountsBalanced)
{
    released_to_zero = 0;
    Counted object;
    {
        CountedRef a(&object);
        EXPECT_EQ(object.refs, 2);
        // A copy holds its own reference: the test, a and b make 3.
        CountedRef b = a;
        EXPECT_EQ(object.refs, 3);
        // A move passes the reference along and leaves b null, so the count stays at 3 and b has
        // nothing to release later.
        CountedRef c = std::move(b);
        EXPECT_EQ(object.refs, 3);
        EXPECT_EQ(b.Get(), nullptr);
        a = &object; // self-assignment through the raw handle keeps the count
        EXPECT_EQ(object.refs, 3);
        // Assigning null releases what c held, 3 to 2, which leaves the test and a.
        c = nullptr;
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);

    // A new reference handed over is taken, not added to.
    counted_addref(&object);
    {
        // The reference added by hand above is the one handed over. If owner took another on top,
        // the count would read 3 here and stay at 2 after the block.
        CountedRef owner = CountedAutoRelease(&object);
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);

    counted_addref(&object);
    {
        CountedAutoRelease owned(&object);
        EXPECT_EQ(object.refs, 2);
        // Take empties the wrapper and gives its reference to the caller, who must release it. The
        // release below brings the count from 2 to 1, and the destructor of owned then finds null.
        Counted *taken = owned.Take();
        EXPECT_EQ(owned.Get(), nullptr);
        counted_release(taken);
    }
    EXPECT_EQ(object.refs, 1);

    // Handed a second reference to the object it holds, an owner keeps one of the two.
    counted_addref(&object);
    // Two references to hand over, so the count is 3 before the block.
    counted_addref(&object);
    {
        CountedAutoRelease owned(&object);
        // The assignment drops one of the two references, 3 to 2, and the destructor drops the
        // other, 2 to 1. Ignoring the assignment because the pointers are equal would leak one.
        owned = &object;
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);

    CountedRef empty;
    CountedRef copy = empty; // null handles are never passed to addref or release
    EXPECT_EQ(copy.Get(), nullptr);
    // The test's own reference was held throughout, so no release may have reached zero.
    EXPECT_EQ(released_to_zero, 0);
}

// CountedSafeRef acquires through counted_get_ref, which can refuse, so a wrapper built from a
// valid pointer may still be null and has to be checked.
TEST(InterfaceTest, SafeReferenceToAnObjectBeingDestroyedIsNull)
{
    Counted object;
    {
        CountedSafeRef live(&object);
        EXPECT_EQ(live.Get(), &object);
        EXPECT_EQ(object.refs, 2);
        // The flag blocks new references but not the release of existing ones, so live stays valid
        // and can still give its reference back.
        object.destroying = true;
        CountedSafeRef late(&object);
        EXPECT_EQ(late.Get(), nullptr);
        CountedSafeRef copy = live; // copying goes through get_ref too
        EXPECT_EQ(copy.Get(), nullptr);
        // late and copy hold null, so live is the one wrapper that releases at the end of the
        // block, 2 to 1.
        object.destroying = false;
    }
    EXPECT_EQ(object.refs, 1);
}

struct SignalProbe
{
    int calls = 0;
};
// data is the SignalProbe pointer given to the RIRSignal constructor; the signal's arguments are
// ignored.
void on_probe(void *data, calldata_t *)
{
    ++static_cast<SignalProbe *>(data)->calls;
}

TEST(InterfaceTest, SignalConnectionEndsWithItsWrapper)
{
    signal_handler_t *handler = signal_handler_create();
    ASSERT_NE(handler, nullptr);
    // The signal is declared on the handler before anything connects to it by name; the later
    // steps depend on this, hence ASSERT.
    ASSERT_TRUE(signal_handler_add(handler, "void ping(int value)"));
    SignalProbe probe;
    calldata_t cd;
    calldata_init(&cd);
    {
        RIRSignal connection(handler, "ping", on_probe, &probe);
        EXPECT_TRUE(connection.Connected());
        signal_handler_signal(handler, "ping", &cd);
        EXPECT_EQ(probe.calls, 1);

        // The move must carry over the one existing connection. The next signal raises calls from
        // 1 to 2; a lost connection would leave 1, a duplicated one would give 3.
        RIRSignal moved = std::move(connection);
        EXPECT_FALSE(connection.Connected());
        signal_handler_signal(handler, "ping", &cd);
        EXPECT_EQ(probe.calls, 2);
    }
    // moved has left its scope and its destructor has disconnected, so this signal must not reach
    // the probe and calls stays at 2.
    signal_handler_signal(handler, "ping", &cd);
    EXPECT_EQ(probe.calls, 2);

    // A null handler gives an unconnected wrapper instead of a crash. refused is destroyed after
    // the handler, at the end of the test, and has nothing to disconnect.
    RIRSignal refused(nullptr, "ping", on_probe, &probe);
    EXPECT_FALSE(refused.Connected());
    calldata_free(&cd);
    signal_handler_destroy(handler);
}

// A row cleared after its scene went disconnects from a handler its owner already destroyed: the
// connection keeps the handler alive until then (the memory is refilled in between, as the heap
// would by then).
TEST(InterfaceTest, SignalConnectionOutlivesTheHandlersOwner)
{
    signal_handler_t *handler = signal_handler_create();
    ASSERT_TRUE(signal_handler_add(handler, "void ping(int value)"));
    SignalProbe probe;
    // Held by pointer so that the test decides when the disconnect happens, here after the owner
    // has destroyed the handler.
    auto connection = std::make_unique<RIRSignal>(handler, "ping", on_probe, &probe);
    calldata_t cd;
    calldata_init(&cd);
    signal_handler_signal(handler, "ping", &cd);
    calldata_free(&cd);
    signal_handler_destroy(handler);
    std::vector<std::unique_ptr<char[]>> refill;
    // The 1000 blocks stay allocated until the test ends. If the handler's memory had been freed,
    // one of them would likely have overwritten it with 0xff, and the disconnect below would work
    // on garbage.
    for (int i = 0; i < 1000; ++i) {
        refill.emplace_back(new char[256]);
        std::memset(refill.back().get(), 0xff, 256);
    }
    // Runs the disconnect after the owner has let go. The probe must still show the single call
    // made earlier.
    connection.reset();
    EXPECT_EQ(probe.calls, 1);
}

// Every function a header of this interface declares must exist in the libraries, so that
// a program linking against the interface today finds each symbol.
TEST(InterfaceTest, EveryDeclaredFunctionIsExported)
{
    const std::string lib_dir = std::string(VEX_BUNDLE_DIR) + "/lib/";
    // RTLD_NOW resolves undefined functions while loading, so a library with an unresolved one
    // fails here and not at a later call.
    void *core = dlopen((lib_dir + "librir.so").c_str(), RTLD_NOW);
    void *frontend = dlopen((lib_dir + "librir-frontend-api.so").c_str(), RTLD_NOW);
    ASSERT_NE(core, nullptr) << dlerror();
    ASSERT_NE(frontend, nullptr) << dlerror();

    const std::string include_dir = std::string(VEX_TEST_SOURCE_DIR) + "/include/rir/";
    // The list is fixed: a new public header is checked after it has been added here.
    const std::vector<std::string> headers = {
        include_dir + "rir-audio.h",
        include_dir + "rir-core.h",
        include_dir + "rir-display.h",
        include_dir + "rir-encoder.h",
        include_dir + "rir-hotkey.h",
        include_dir + "rir-media-info.h",
        include_dir + "rir-missing-files.h",
        include_dir + "rir-output.h",
        include_dir + "rir-properties.h",
        include_dir + "rir-properties-vex.h",
        include_dir + "rir-scene.h",
        include_dir + "rir-sei.h",
        include_dir + "rir-serializer.h",
        include_dir + "rir-service.h",
        include_dir + "rir-source-info.h",
        include_dir + "rir-source.h",
        include_dir + "rir-transition.h",
        include_dir + "rir-vertical.h",
        include_dir + "rir-video.h",
        include_dir + "rir-view.h",
        std::string(VEX_TEST_SOURCE_DIR) + "/frontend-api/rir-frontend-api.h",
    };
    // Matches a line that starts with EXPORT and captures the identifier in front of its first
    // parenthesis, so "EXPORT const char *name(int key)" gives "name". Headers are read line by
    // line, so the name and its parenthesis must share a line with EXPORT to be found.
    const std::regex declaration(R"(^EXPORT\s+[^;(]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    size_t checked = 0;
    for (const std::string &header : headers) {
        std::ifstream in(header);
        // A header that cannot be opened ends the test; otherwise its functions would be left out
        // unnoticed.
        ASSERT_TRUE(in.good()) << header;
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, declaration))
                continue;
            const std::string name = match[1];
            ++checked;
            // Either library may provide the symbol. EXPECT_TRUE keeps going, so one run lists
            // each missing function with its header.
            EXPECT_TRUE(dlsym(core, name.c_str()) || dlsym(frontend, name.c_str())) << name << " in " << header;
        }
    }
    // Without this, a pattern that no longer matched the headers would check nothing and still
    // pass.
    EXPECT_GT(checked, 0u);
    dlclose(frontend);
    dlclose(core);
}

} // namespace
