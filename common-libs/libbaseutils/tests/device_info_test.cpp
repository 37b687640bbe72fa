/*
 * Checks the device queries in two ways: functions that render or parse given values are compared
 * with exact text, while queries of the running machine are checked for figures that agree with
 * each other. The machine test also reads /proc/meminfo itself to recompute free memory. The
 * utilisation test builds a small card tree in a temporary folder, so its results do not depend on
 * the hardware present.
 */
#include "vex-device-info.h"

#include <gtest/gtest.h>
#include <vex-test-files.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

using vex::test::captureStdout;

} // namespace

TEST(DeviceInfo, ModelIdentifierSplit)
{
    struct Case
    {
        const char *identifier;
        bool ok;
        const char *name;
        int major;
        int minor;
    };
    // The name must be followed by a number and a comma. "Mac14" lacks the comma, and "Book,9" has
    // no digits before it. After the comma the parse is lenient: "14,x" gives minor 0, and "1,2,3"
    // gives 1 and 2 with the rest ignored.
    const Case cases[] = {
        {"MacBookPro18,3", true, "MacBookPro", 18, 3},
        {"Mac14", false, "", 0, 0},
        {"NoDigits", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"Mac14,x", true, "Mac", 14, 0},
        {"A1,2,3", true, "A", 1, 2},
        {"Book,9", false, "", 0, 0},
    };
    for (const Case &c : cases) {
        // The outputs start with values no case expects, which proves that a failed parse resets
        // them to "", 0 and 0 and does not leave them untouched.
        std::string name = "stale";
        int major = -1;
        int minor = -1;
        EXPECT_EQ(vex_parse_model_identifier(c.identifier, name, major, minor), c.ok) << c.identifier;
        EXPECT_EQ(name, c.name) << c.identifier;
        EXPECT_EQ(major, c.major) << c.identifier;
        EXPECT_EQ(minor, c.minor) << c.identifier;
    }
}

TEST(DeviceInfo, VendorNames)
{
    // The last two identifiers, one of them zero, have no name in the table and must give
    // "Unknown", not an empty string.
    const std::pair<uint32_t, const char *> cases[] = {{0x1002, "AMD"},      {0x106B, "Apple"},    {0x10DE, "NVidia"},
                                                       {0x14E4, "Broadcom"}, {0x17A0, "Qualcomm"}, {0x8086, "Intel"},
                                                       {0x1af4, "Unknown"},  {0, "Unknown"}};
    for (const auto &[id, name] : cases)
        EXPECT_EQ(vex_convert_vendor_id(id), name) << id;
}

TEST(DeviceInfo, MachineQueriesGiveConsistentFigures)
{
    vex_cpu_info info;
    // This overload prints the clock figures to standard output as it runs, so the call is made
    // inside the capture and the text is compared below.
    const QByteArray printed = captureStdout([&] { EXPECT_TRUE(vex_get_cpu_info(info)); });
    EXPECT_GT(info.hz, 0);
    // The tick is the length of one clock period in whole microseconds: 100 Hz gives 1000000 / 100
    // = 10000.
    EXPECT_EQ(info.tick, 1000000 / info.hz);
    EXPECT_EQ(printed, QStringLiteral("clockinfo.hz: %1\nclockinfo.tick: %2\n").arg(info.hz).arg(info.tick).toUtf8());
    EXPECT_GT(info.total_memory, 0.0f);
    EXPECT_GE(info.free_memory, 0.0f);
    EXPECT_LE(info.free_memory, info.total_memory);
    EXPECT_GE(info.physical_cores, 1u);
    EXPECT_GE(info.logical_cores, 1u);
    // Mind the direction: logical_cores may not exceed physical_cores, and it is physical_cores
    // that appears in the one-line description checked next.
    EXPECT_LE(info.logical_cores, info.physical_cores);

    const std::string line = vex_get_cpu_info();
    EXPECT_EQ(line, info.name + " " + std::to_string(info.physical_cores) + "-Core Processor");

    const double usage = vex_get_gpu_device_usage();
    EXPECT_GE(usage, 0.0);
    EXPECT_LE(usage, 100.0);

    vex_gpu_basic_info graphics;
    graphics.devices.push_back({1, 1}); // replaced, not appended to
    const bool found = vex_get_basic_graphics_info(graphics);
    // The return value says whether a device was found. The placeholder pushed above must be gone
    // in either case, or an empty machine would count as having one.
    EXPECT_EQ(found, !graphics.devices.empty());
    for (const auto &device : graphics.devices) {
        EXPECT_NE(device.vendor_id, 0u);
        EXPECT_NE(device.device_id, 0u);
        EXPECT_FALSE(device.vendor_id == 1 && device.device_id == 1);
    }
    EXPECT_NE(graphics.model_version.find('.'), std::string::npos);

    // Without an accelerator the name is empty, whatever PCI display controllers there are.
    if (!QDir(QStringLiteral("/sys/class/drm")).exists()) {
        EXPECT_EQ(vex_get_gpu_info(), "");
    }

    // Free memory is the total less the active, inactive and wired (unevictable) pages.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    double usedMiB = 0;
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        // simplified() folds the padding into single spaces, so "Active:   2048 kB" splits into
        // "Active:", "2048" and "kB", and 2048 / 1024 adds 2 MiB.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && (fields[0] == "Active:" || fields[0] == "Inactive:" || fields[0] == "Unevictable:"))
            usedMiB += fields[1].toDouble() / 1024;
    }
    float freeMiB = 0;
    float totalMiB = 0;
    vex_get_memory_info(freeMiB, totalMiB);
    // The file and the query are read at different moments, so the two figures may differ by up to
    // 256 MiB.
    EXPECT_NEAR(freeMiB, totalMiB - usedMiB, 256.0) << "a moving figure, read twice";

    std::vector<vex_monitor_info> monitors;
    EXPECT_TRUE(vex_get_monitors_info(monitors));
    EXPECT_TRUE(monitors.empty()) << "no screens without a GUI application";
}

TEST(DeviceInfo, TextRenderings)
{
    vex_cpu_info cpu;
    cpu.name = "Test CPU";
    cpu.hz = 100;
    // Rendering does not check the fields against each other. 10000 is simply what 100 Hz would
    // give, and the core counts are printed as they stand.
    cpu.tick = 10000;
    cpu.free_memory = 1024.5f;
    cpu.total_memory = 16384;
    cpu.logical_cores = 8;
    cpu.physical_cores = 10;
    EXPECT_EQ(vex_print_cpu_info(cpu), "CPU Info: \nCPU Name: Test CPU\nHZ: 100\nMicro Seconds: 10000\n"
                                       "Free Memory:1024.500000 MB\nTotal Memory: 16384.000000 MB\n"
                                       "Logical Cores: 8\nPhysical Cores:10");

    vex_gpu_basic_info gpu;
    gpu.model_name = "MacBookPro";
    gpu.model_version = "18.3";
    // The identifiers are written in hex here and printed in decimal, device before vendor: 0x0d57
    // is 3415 and 0x8086 is 32902.
    gpu.devices = {{0x8086, 0x0d57}, {0x1af4, 0x1045}};
    EXPECT_EQ(vex_print_basic_graphics_info(gpu), "GPU Info: \nMachine Model Name is MacBookPro\n"
                                                  "Machine Model Version is 18.3\n"
                                                  "GPU device id: 3415, vendor id: 32902\n"
                                                  "GPU device id: 4165, vendor id: 6900\n");

    EXPECT_EQ(vex_print_monitors_info({}), "Monitors Info:\n");
    vex_monitor_info a;
    a.scale = 2;
    a.left = -1920;
    a.top = 0;
    a.width = 1920;
    a.height = 1080;
    a.id = 3;
    a.builtin = true;
    // Only the scale and the identifier are set, so the expected text also fixes the defaults:
    // zero bounds and not built in.
    vex_monitor_info b;
    b.scale = 1.5f;
    b.id = 4;
    EXPECT_EQ(vex_print_monitors_info({a, b}), "Monitors Info:\n"
                                               "Monitor ID: 3\nBounds: -1920, 0, 1920, 1080\nDip to pixel scale: 2\n"
                                               "Is builtin: 1\n"
                                               "Monitor ID: 4\nBounds: 0, 0, 0, 0\nDip to pixel scale: 1.5\n"
                                               "Is builtin: 0\n");
}

TEST(DeviceInfo, HexTextOfDataReadsTheBytesBackwards)
{
    // Empty data gives no value at all, which differs from the bare "0x" that four zero bytes
    // give.
    EXPECT_FALSE(vex_hex_string_with_data(QByteArray()).has_value());
    // The bytes are reversed, written as hex and stripped of at most eight leading zeros. 86 80 00
    // 00 becomes "00008086" and then "8086"; 10 00 00 00 00 becomes "0000000010", loses eight
    // zeros and keeps "10".
    const struct
    {
        QByteArray data;
        const char *text;
    } cases[] = {
        {QByteArray::fromHex("86800000"), "0x8086"},
        {QByteArray::fromHex("0a"), "0xa"},
        {QByteArray::fromHex("AB12"), "0x12ab"},
        {QByteArray::fromHex("00000000"), "0x"},
        // At most eight zeros go, the ninth stays.
        {QByteArray::fromHex("1000000000"), "0x10"},
        {QByteArray::fromHex("0100000000"), "0x01"},
        {QByteArray::fromHex("000000000000"), "0x0000"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> text = vex_hex_string_with_data(c.data);
        // Ends the test before the next line would dereference an empty optional.
        ASSERT_TRUE(text.has_value()) << c.data.toHex().constData();
        EXPECT_EQ(text->toStdString(), c.text) << c.data.toHex().constData();
    }
}

// The utilisation is the first card's own figure: a connector or a later card never stands in for it.
TEST(DeviceInfo, GraphicsUtilisationComesFromTheFirstCard)
{
    // One entry of the fake card folder. The entry is created even when busy is null, so "card
    // without a figure" and "no card" are distinct cases.
    struct Card
    {
        const char *entry;
        const char *busy; // nullptr: the card reports no figure
    };
    // A first card without a usable figure gives 0 and the search does not move on. Figures are
    // clamped to 0 through 100, so "150" reads as 100 and "-5" as 0.
    const struct
    {
        const char *what;
        std::vector<Card> cards;
        double usage;
    } cases[] = {
        {"no card", {}, 0},
        {"first card without a figure, second with one", {{"card0", nullptr}, {"card1", "40"}}, 0},
        {"first card's figure", {{"card0", "55"}, {"card1", "10"}}, 55},
        {"cards in name order", {{"card1", "10"}, {"card0", "25"}}, 25},
        {"a connector is no card", {{"card0-HDMI-A-1", "70"}}, 0},
        {"above 100 is 100", {{"card0", "150"}}, 100},
        {"below 0 is 0", {{"card0", "-5"}}, 0},
        {"not a number", {{"card0", "busy"}}, 0},
    };
    for (const auto &c : cases) {
        // A new folder for every case, so that cards of an earlier case cannot be picked up.
        QTemporaryDir drm;
        ASSERT_TRUE(drm.isValid());
        for (const Card &card : c.cards) {
            const QString device = drm.filePath(QString::fromLatin1(card.entry) + QStringLiteral("/device"));
            ASSERT_TRUE(QDir().mkpath(device));
            if (!card.busy)
                continue;
            QFile figure(device + QStringLiteral("/gpu_busy_percent"));
            ASSERT_TRUE(figure.open(QIODevice::WriteOnly));
            // The figure ends in a newline, which the reader has to tolerate when it converts the
            // text to a number.
            figure.write(QByteArray(card.busy) + '\n');
        }
        EXPECT_DOUBLE_EQ(vex_gpu_device_usage_in(drm.path()), c.usage) << c.what;
    }
}
