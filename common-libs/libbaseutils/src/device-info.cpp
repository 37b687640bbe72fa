/*
 * Gathers facts about the machine from sysfs, procfs, sysconf and Qt's screen list, and formats
 * them as text. Small readers turn a sysfs file into bytes or a hex number, two enumerators build
 * device lists from those, and the graphics queries pick from the lists. Figures that cannot be
 * read become zero or an empty string, so a caller sees a missing value and not an error. The
 * functions that fill a struct or list run first, and the vex_print functions then turn the result
 * into text.
 */
#include "vex-device-info.h"

#include "vex-mac-api.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <unistd.h>

namespace {

// A file that cannot be opened and an empty one both give empty bytes. Trimming drops the newline
// that ends a sysfs value.
QByteArray read_sys(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

// Returns 0 for a missing or malformed number, which callers take to mean "no id". Base 16 accepts
// the "0x" prefix, so "0x8086" gives 32902.
uint32_t read_hex(const QString &path)
{
    bool ok = false;
    const uint32_t value = read_sys(path).toUInt(&ok, 16); // "0x8086"
    return ok ? value : 0;
}

// A device as its sysfs folder describes it. An id or class left at 0 could not be read.
struct pci_device_t
{
    QString path;
    uint32_t vendor = 0;
    uint32_t device = 0;
    uint32_t pci_class = 0;
};

std::vector<pci_device_t> pci_devices()
{
    std::vector<pci_device_t> devices;
    const QDir dir(QStringLiteral("/sys/bus/pci/devices"));
    // Sorting by name keeps the order stable between calls, which decides the device
    // vex_get_gpu_info finds first. A missing folder gives an empty list.
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = dir.filePath(entry);
        devices.push_back({path, read_hex(path + QStringLiteral("/vendor")), read_hex(path + QStringLiteral("/device")),
                           read_hex(path + QStringLiteral("/class"))});
    }
    return devices;
}

const QString kDrmClassFolder = QStringLiteral("/sys/class/drm");

// The devices behind <folder>/cardN, the graphics accelerators, in card order.
std::vector<pci_device_t> drm_devices(const QString &folder = kDrmClassFolder)
{
    std::vector<pci_device_t> devices;
    const QDir dir(folder);
    // The pattern also matches connector entries such as card0-eDP-1, which the hyphen test then
    // drops.
    for (const QString &entry : dir.entryList({QStringLiteral("card*")}, QDir::Dirs | QDir::System, QDir::Name)) {
        if (entry.contains(QLatin1Char('-')))
            continue; // a connector, not a card
        // The ids belong to the hardware behind the card, reached through its "device" entry;
        // where those files are absent the ids stay 0 but the card is still listed.
        const QString path = dir.filePath(entry) + QStringLiteral("/device");
        devices.push_back({path, read_hex(path + QStringLiteral("/vendor")), read_hex(path + QStringLiteral("/device")),
                           read_hex(path + QStringLiteral("/class"))});
    }
    return devices;
}

std::string device_name(const pci_device_t &device)
{
    // Holds "0x", up to eight hex digits and the terminator, 11 characters at most. Short ids are
    // padded to four digits, so Intel device 0x46 reads "Intel 0x0046".
    char id[16];
    std::snprintf(id, sizeof id, "0x%04x", device.device);
    return vex_convert_vendor_id(device.vendor) + " " + id;
}

} // namespace

std::string vex_convert_vendor_id(uint32_t vendorId)
{
    switch (vendorId) {
    case 0x1002:
        return "AMD";
    case 0x106B:
        return "Apple";
    case 0x10DE:
        return "NVidia";
    case 0x14E4:
        return "Broadcom";
    case 0x17A0:
        return "Qualcomm";
    case 0x8086:
        return "Intel";
    default:
        return "Unknown";
    }
}

// Reads the bytes as a little-endian number and writes it in hex with leading zeros removed. The
// bytes 86 80 00 00 reverse to 00 00 80 86, the hex text is "00008086", four zeros go, and the
// result is "0x8086". Empty data gives no value.
std::optional<QString> vex_hex_string_with_data(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QByteArray reversed(data.size(), Qt::Uninitialized);
    std::reverse_copy(data.cbegin(), data.cend(), reversed.begin());
    QString hex = QString::fromLatin1(reversed.toHex());
    const QLatin1String zeros("00000000");
    qsizetype prefix = 0;
    // Zeros are counted by digit, not by byte, so a single byte 0A becomes "0xa". At most eight
    // are removed; longer data keeps any zeros after that.
    while (prefix < hex.size() && prefix < zeros.size() && hex.at(prefix) == zeros.at(prefix))
        ++prefix;
    return QStringLiteral("0x") + hex.mid(prefix);
}

std::string vex_get_cpu_info()
{
    // sysconf returns -1 on failure, which is reported as 0 cores.
    const long cores = ::sysconf(_SC_NPROCESSORS_CONF);
    return vex_libutil_api_mac::vex_get_cpu_name() + " " + std::to_string(cores > 0 ? cores : 0) + "-Core Processor";
}

std::string vex_get_gpu_info()
{
    // The accelerators are the DRM cards; with none, there is no graphics name.
    const std::vector<pci_device_t> accelerators = drm_devices();
    if (accelerators.empty())
        return {};
    // The first card's model; a card without a PCI identity (a virtual one) gives none.
    if (accelerators.front().vendor != 0)
        return device_name(accelerators.front());
    // Then the first PCI display controller (class 0x03xxxx).
    for (const pci_device_t &device : pci_devices()) {
        // The class is a 24-bit number with the base class in its top byte: 0x030000 >> 16 is
        // 0x03, whatever the subclass and interface bytes hold.
        if ((device.pci_class >> 16) == 0x03 && device.vendor != 0)
            return device_name(device);
    }
    return {};
}

double vex_get_gpu_device_usage()
{
    return vex_gpu_device_usage_in(kDrmClassFolder);
}

// Returns a percentage from 0 to 100. No card, no gpu_busy_percent file and an unparsable figure
// all give 0, so 0 can mean idle or unknown.
double vex_gpu_device_usage_in(const QString &drmClassFolder)
{
    // The first accelerator's figure only; a later card does not stand in for it.
    const std::vector<pci_device_t> accelerators = drm_devices(drmClassFolder);
    if (accelerators.empty())
        return 0;
    bool ok = false;
    const double busy = read_sys(accelerators.front().path + QStringLiteral("/gpu_busy_percent")).toDouble(&ok);
    // The text "nan" parses successfully, and clamp would pass it through because comparisons with
    // NaN are false, hence the separate test.
    return ok && !std::isnan(busy) ? std::clamp(busy, 0.0, 100.0) : 0;
}

// Splits an identifier at its first digit and the first comma after it: "MacBookPro18,3" gives
// "MacBookPro", 18 and 3. The outputs are reset first, so a failed parse leaves an empty name and
// two zeros.
bool vex_parse_model_identifier(const std::string &identifier, std::string &name, int &major, int &minor)
{
    name.clear();
    major = 0;
    minor = 0;
    const size_t digit = identifier.find_first_of("0123456789");
    if (digit == std::string::npos)
        return false;
    const size_t comma = identifier.find(',', digit);
    if (comma == std::string::npos)
        return false;
    name = identifier.substr(0, digit);
    // atoi stops at the first character that is not a digit, so the comma ends the major number
    // without a copy of the substring.
    major = std::atoi(identifier.c_str() + digit);
    minor = std::atoi(identifier.c_str() + comma + 1);
    return true;
}

bool vex_get_basic_graphics_info(vex_gpu_basic_info &info)
{
    const std::string model = read_sys(QStringLiteral("/sys/class/dmi/id/product_name")).toStdString();
    std::string name;
    int major = 0;
    int minor = 0;
    // The result is ignored on purpose of the defaults: a product name without the digit and comma
    // form leaves an empty model name and version "0.0".
    vex_parse_model_identifier(model, name, major, minor);
    info.model_name = name;
    info.model_version = std::to_string(major) + "." + std::to_string(minor);

    // The list is rebuilt from nothing, so a reused info keeps no devices from an earlier call.
    // The return value tells whether the list got an entry, not whether the model name was parsed.
    info.devices.clear();
    for (const pci_device_t &device : pci_devices()) {
        if (device.vendor != 0 && device.device != 0)
            info.devices.push_back({device.vendor, device.device});
    }
    return !info.devices.empty();
}

// Gives the kernel's clock ticks per second and the length of one tick in microseconds, and prints
// both to standard output. With 100 ticks per second, tick is 1000000 / 100 = 10000.
void vex_get_cpu_frequency(long long &hz, long long &tick)
{
    const long ticks = ::sysconf(_SC_CLK_TCK);
    hz = ticks > 0 ? ticks : 0;
    // A failed sysconf makes hz 0, and this test then avoids the division by zero.
    tick = hz > 0 ? 1000000 / hz : 0;
    std::printf("clockinfo.hz: %d\n", static_cast<int>(hz));
    std::printf("clockinfo.tick: %d\n", static_cast<int>(tick));
}

void vex_get_memory_info(float &freeMiB, float &totalMiB)
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // The factors are widened to double before multiplying, so the product cannot overflow a long.
    const double totalBytes = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0;

    // Used = active + inactive + wired pages; the kernel's unevictable pages stand for the wired ones.
    // 0 when the figures cannot be read.
    double usedBytes = 0;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        // -1 marks a figure not yet seen, which differs from a real 0. Both must be found before
        // usage is computed, while a missing unevictable figure just counts as 0.
        double active = -1;
        double inactive = -1;
        double wired = 0;
        for (const QByteArray &line : meminfo.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 2)
                continue;
            // Comparing the whole field keeps out similar lines such as "Active(anon):". The
            // values are in units of 1024 bytes.
            if (fields[0] == "Active:")
                active = fields[1].toDouble() * 1024;
            else if (fields[0] == "Inactive:")
                inactive = fields[1].toDouble() * 1024;
            else if (fields[0] == "Unevictable:")
                wired = fields[1].toDouble() * 1024;
        }
        if (active >= 0 && inactive >= 0)
            usedBytes = active + inactive + wired;
    }
    totalMiB = static_cast<float>(totalBytes / 1048576);
    // The lower bound keeps free memory from going negative if the used pages exceed the total.
    // When usage is unknown it is 0, so free equals total.
    freeMiB = static_cast<float>(std::max(0.0, totalBytes - usedBytes) / 1048576);
}

bool vex_get_cpu_info(vex_cpu_info &info)
{
    info.name = vex_libutil_api_mac::vex_get_cpu_name();
    long long hz = 0;
    long long tick = 0;
    vex_get_cpu_frequency(hz, tick);
    info.hz = hz;
    info.tick = tick;
    vex_get_memory_info(info.free_memory, info.total_memory);
    const long configured = ::sysconf(_SC_NPROCESSORS_CONF);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // The sign is tested before the cast, since a -1 from sysconf would become a huge unsigned
    // number.
    info.physical_cores = configured > 0 ? static_cast<uint64_t>(configured) : 0;
    info.logical_cores = online > 0 ? static_cast<uint64_t>(online) : 0;
    return true;
}

bool vex_get_monitors_info(std::vector<vex_monitor_info> &monitors)
{
    // Screens exist only under a GUI application. Without one the call still succeeds and leaves
    // the list as it was.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen *screen = screens[i];
        const QRect frame = screen->geometry();
        vex_monitor_info info;
        // A ratio that is not positive falls back to 1, so dividing or multiplying by the scale
        // stays meaningful.
        info.scale = screen->devicePixelRatio() > 0 ? static_cast<float>(screen->devicePixelRatio()) : 1.0f;
        info.left = frame.x();
        info.top = frame.y();
        info.width = frame.width();
        info.height = frame.height();
        // Ids are positions in Qt's screen list counted from 1, so they can change when screens
        // are added or removed.
        info.id = static_cast<uint32_t>(i + 1);
        const QString name = screen->name();
        // Internal panels are recognised by the connector type that begins the screen name, for
        // example "eDP-1".
        info.builtin = name.startsWith(QLatin1String("eDP")) || name.startsWith(QLatin1String("LVDS")) ||
                       name.startsWith(QLatin1String("DSI"));
        // Entries are appended, so a caller that reuses the vector must clear it first.
        monitors.push_back(info);
    }
    return true;
}

std::string vex_print_cpu_info(const vex_cpu_info &info)
{
    return "CPU Info: \nCPU Name: " + info.name + "\nHZ: " + std::to_string(info.hz) +
           "\nMicro Seconds: " + std::to_string(info.tick) + "\nFree Memory:" + std::to_string(info.free_memory) +
           " MB\nTotal Memory: " + std::to_string(info.total_memory) +
           " MB\nLogical Cores: " + std::to_string(info.logical_cores) +
           "\nPhysical Cores:" + std::to_string(info.physical_cores);
}

std::string vex_print_basic_graphics_info(const vex_gpu_basic_info &info)
{
    std::string text = "GPU Info: \nMachine Model Name is " + info.model_name + "\n" + "Machine Model Version is " +
                       info.model_version + "\n";
    for (const vex_gpu_basic_info::vex_gpu_device &device : info.devices) {
        // Ids are printed in decimal here, unlike in device_name: vendor 0x8086 appears as 32902.
        text += "GPU device id: " + std::to_string(device.device_id) +
                ", vendor id: " + std::to_string(device.vendor_id) + "\n";
    }
    return text;
}

std::string vex_print_monitors_info(const std::vector<vex_monitor_info> &monitors)
{
    std::ostringstream out;
    out << "Monitors Info:" << std::endl;
    for (const vex_monitor_info &monitor : monitors) {
        out << "Monitor ID: " << monitor.id << std::endl;
        out << "Bounds: " << monitor.left << ", " << monitor.top << ", " << monitor.width << ", " << monitor.height
            << std::endl;
        out << "Dip to pixel scale: " << monitor.scale << std::endl;
        out << "Is builtin: " << (monitor.builtin ? 1 : 0) << std::endl;
    }
    return out.str();
}
