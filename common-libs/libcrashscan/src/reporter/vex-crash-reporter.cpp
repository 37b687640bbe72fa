/*
 * Writes JSON reports of crashes, uncaught C++ exceptions and on-demand requests into the
 * configured folder. set_base_folder must come first, because without a folder no report is
 * written; install then hooks the crash signals and std::terminate. Each trigger takes its own
 * backtrace and hands it to write_report, which interrupts the other threads with a real-time
 * signal so that each records its own frames in a shared slot. The report is written under a
 * temporary name and renamed when complete. Atomic flags let one crashing thread write while
 * others wait, and a mutex puts on-demand reports in sequence.
 */
#include "vex-crash-reporter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

// Everything the handlers touch is allocated before a crash: fixed buffers,
// no heap, output through write(2).

namespace vex::reporter {
namespace {

// Frames and threads beyond these limits are left out of a report. The limits also fix the size of
// the static slots and of the arrays the handlers put on their stack.
constexpr int kMaxFrames = 128;
constexpr int kMaxThreads = 64;
constexpr int kThreadFrames = 64;
constexpr size_t kPathMax = 4096;
constexpr size_t kAltStackSize = 128 * 1024;
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// An empty string means no folder is set, and write_report then refuses to work. The three strings
// are filled in by set_base_folder so that a handler only has to read them.
char g_reports_dir[kPathMax];
char g_process_name[256];
char g_exe_path[kPathMax];
std::atomic<bool> g_installed{false};
std::atomic<ReportWrittenCallback> g_written_callback{nullptr};
// The three flags work together: the first thread to set g_crash_entered becomes the writer,
// g_crash_tid tells a second fault in that thread from a crash in another, and g_report_done
// releases the threads that wait.
std::atomic<int> g_crash_entered{0};
std::atomic<pid_t> g_crash_tid{0};
std::atomic<bool> g_report_done{false};
// Indexed by signal number; install fills the entries of kCrashSignals and restore_and_raise reads
// them.
struct sigaction g_previous[NSIG];
void *g_alt_stack = nullptr;
std::terminate_handler g_previous_terminate = nullptr;
// On-demand reports share the slot set g_slots[1], so only one may be under way at a time.
std::mutex g_user_lock;

// The sampling thread moves a slot from idle to requested, and the handler in the sampled thread
// moves it to done. A request that gets no answer goes back to idle.
enum SlotState { SlotIdle = 0, SlotRequested = 1, SlotDone = 2 };
// The handler fills count and frames before it stores SlotDone, so they may be read only after
// that state was seen.
struct ThreadSlot
{
    std::atomic<pid_t> tid{0};
    std::atomic<int> state{SlotIdle};
    int count = 0;
    void *frames[kThreadFrames];
};
// One set for crashes, one for on-demand reports.
ThreadSlot g_slots[2][kMaxThreads];
// Stays 0 until the handler is in place; sample_threads then signals nobody.
int g_sample_signal = 0;

// This is the kernel's thread id, the number that tgkill and /proc/self/task use, which
// pthread_self does not give. For the main thread it equals the process id.
pid_t current_tid()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

uintptr_t context_pc(void *context)
{
    // A result of 0 stands for "unknown" and makes skip_to_pc keep all frames.
    if (!context)
        return 0;
    auto *uc = static_cast<ucontext_t *>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#else
    return 0;
#endif
}

// Drops the handler's own frames: the interrupted code starts at the frame whose
// address is the context's program counter.
int skip_to_pc(void **frames, int count, uintptr_t pc)
{
    if (pc == 0)
        return 0;
    // With the frames handler, trampoline, pc, caller the result is 2. If no frame matches,
    // nothing is dropped, since extra frames are better than lost ones.
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<uintptr_t>(frames[i]) == pc)
            return i;
    }
    return 0;
}

// Copies at most size - 1 characters and terminates the result, so size must be at least 1; a null
// text gives an empty string. "abcdef" into 4 bytes gives "abc" and returns 3.
size_t copy_text(char *out, size_t size, const char *text)
{
    size_t n = 0;
    while (text && text[n] && n + 1 < size) {
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
    return n;
}

// Returns a pointer into `path`, so nothing is allocated and the result lives as long as its
// argument. "/usr/lib/libc.so" gives "libc.so", and a name without a slash comes back whole.
const char *base_name(const char *path)
{
    if (!path)
        return "";
    const char *last = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/')
            last = p + 1;
    }
    return last;
}

// Buffered output to a file descriptor.
class Writer
{
public:
    explicit Writer(int fd) : m_fd(fd) {}
    ~Writer() { flush(); }
    void raw(const char *text, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            // A full buffer is written out first, so the length of a report is not bound by the
            // buffer.
            if (m_used == sizeof(m_buffer))
                flush();
            m_buffer[m_used++] = text[i];
        }
    }
    void raw(const char *text) { raw(text, strlen(text)); }
    void number(uint64_t value)
    {
        // The largest 64-bit value has 20 digits. They come out lowest first and are written in
        // reverse; the do loop runs at least once, so 0 gives "0".
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        while (n)
            raw(&digits[--n], 1);
    }
    void signedNumber(int64_t value)
    {
        if (value < 0) {
            raw("-", 1);
            // Negating the smallest int64_t directly would overflow, so one is added before the
            // sign changes and again afterwards: -5 becomes -4, then 4, then 5.
            number(static_cast<uint64_t>(-(value + 1)) + 1);
        } else {
            number(static_cast<uint64_t>(value));
        }
    }
    void string(const char *text)
    {
        raw("\"", 1);
        for (const char *p = text ? text : ""; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\') {
                raw("\\", 1);
                raw(p, 1);
            } else if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                raw(escape, 6);
            } else {
                raw(p, 1);
            }
        }
        raw("\"", 1);
    }
    void key(const char *name)
    {
        string(name);
        raw(":", 1);
    }
    bool failed() const { return m_failed; }
    // write(2) may take only part of the data or be interrupted by a signal, so the loop goes on
    // from where it stopped. An error drops the buffer and sets a lasting flag, which spares the
    // callers a check after each piece; write_report asks for it once at the end.
    void flush()
    {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failed = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
    bool m_failed = false;
};

// A count of 0 still writes an empty contents array, so every thread entry has the same shape.
void write_frames(Writer &w, void *const *frames, int count)
{
    w.key("backtrace");
    w.raw("{");
    w.key("contents");
    w.raw("[");
    for (int i = 0; i < count; ++i) {
        if (i)
            w.raw(",");
        const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
        w.raw("{");
        w.key("instruction_addr");
        w.number(address);
        Dl_info info;
        memset(&info, 0, sizeof info);
        // A return address points behind the call: look up the byte before it.
        const void *lookup = i == 0 ? frames[i] : reinterpret_cast<const void *>(address - 1);
        // An address that belongs to no loaded object leaves the entry with instruction_addr
        // alone, and the reader has to cope with the missing fields.
        if (address && dladdr(lookup, &info)) {
            if (info.dli_fname && info.dli_fname[0]) {
                w.raw(",");
                w.key("object_name");
                w.string(base_name(info.dli_fname));
            }
            w.raw(",");
            w.key("object_addr");
            w.number(reinterpret_cast<uintptr_t>(info.dli_fbase));
            // Symbol name and address are written as a pair, so whoever finds symbol_name can rely
            // on symbol_addr.
            if (info.dli_sname && info.dli_sname[0]) {
                w.raw(",");
                w.key("symbol_name");
                w.string(info.dli_sname);
                w.raw(",");
                w.key("symbol_addr");
                w.number(reinterpret_cast<uintptr_t>(info.dli_saddr));
            }
        }
        w.raw("}");
    }
    w.raw("]}");
}

int write_image(struct dl_phdr_info *info, size_t, void *data)
{
    // `data` carries the writer and the number of images written so far, which decides about the
    // comma. Every path returns 0, because any other value would end dl_iterate_phdr early.
    auto *state = static_cast<std::pair<Writer *, int> *>(data);
    Writer &w = *state->first;
    uintptr_t lowest = UINTPTR_MAX;
    uintptr_t highest = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        // The image spans from the lowest to the highest loaded byte, gaps included. With load
        // base 0x1000 and segments at 0 (size 0x800) and 0x2000 (size 0x100), it starts at 0x1000
        // and its size is 0x2100.
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (start < lowest)
            lowest = start;
        if (start + ph.p_memsz > highest)
            highest = start + ph.p_memsz;
    }
    // No loadable segment was found, so there is no range to report.
    if (lowest == UINTPTR_MAX)
        return 0;
    const char *name = info->dlpi_name;
    // The dynamic linker lists the main program first and without a name, so the first nameless
    // image gets the executable's path. Later nameless ones are skipped.
    if (!name || !name[0])
        name = state->second == 0 ? g_exe_path : "";
    if (!name[0])
        return 0;
    if (state->second++)
        w.raw(",");
    w.raw("{");
    w.key("name");
    w.string(name);
    w.raw(",");
    w.key("image_addr");
    w.number(lowest);
    w.raw(",");
    w.key("image_size");
    w.number(highest - lowest);
    w.raw("}");
    return 0;
}

// Covers the entries of kCrashSignals; a signal added there but not here would be written as
// UNKNOWN.
const char *signal_name(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "UNKNOWN";
    }
}

// Uses the wall clock in nanoseconds as the id, but keeps ids rising within the process even if
// two calls read the same time or the clock is set back.
int64_t new_report_id()
{
    static std::atomic<int64_t> last{0};
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t id = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    int64_t previous = last.load();
    while (true) {
        // With 100 as the last id handed out, a clock reading of 100 or less gives 101. When
        // another thread gets in between, the exchange fails and loads that thread's id into
        // `previous`, and the test is made again.
        if (id <= previous)
            id = previous + 1;
        if (last.compare_exchange_weak(previous, id))
            return id;
    }
}

// "<dir>/<id>.json" (suffix ".tmp" while it is being written).
void build_path(char *out, size_t size, int64_t id, bool temporary)
{
    size_t n = copy_text(out, size, g_reports_dir);
    char digits[24];
    int d = 0;
    uint64_t value = static_cast<uint64_t>(id);
    do {
        digits[d++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    // Each step leaves one byte free for the terminator, so a path that is too long is cut and not
    // written past the buffer.
    if (n + 1 < size)
        out[n++] = '/';
    while (d && n + 1 < size)
        out[n++] = digits[--d];
    out[n] = 0;
    copy_text(out + n, size - n, temporary ? ".json.tmp" : ".json");
}

void make_folder_chain(const char *path)
{
    char partial[kPathMax];
    size_t n = copy_text(partial, sizeof partial, path);
    // Ends the copy at each slash in turn: "/a/b" creates "/a" and then "/a/b". Starting at 1
    // skips the root slash, and i <= n includes the terminator, which stands for the last folder.
    for (size_t i = 1; i <= n; ++i) {
        if (partial[i] == '/' || partial[i] == 0) {
            const char saved = partial[i];
            partial[i] = 0;
            // The result is ignored because existing levels fail here as a matter of course. A
            // real failure shows up when the caller uses the folder. Only the owner gets access.
            mkdir(partial, 0700);
            partial[i] = saved;
        }
    }
}

void sample_handler(int, siginfo_t *, void *context)
{
    // The handler interrupts arbitrary code, which may be about to read errno, so the value is put
    // back at the end.
    const int saved_errno = errno;
    const pid_t self = current_tid();
    for (auto &set : g_slots) {
        for (auto &slot : set) {
            // The signal does not say which set asked, so both are searched for a request to this
            // very thread. A signal that arrives after its request was withdrawn finds no match
            // and does nothing.
            if (slot.tid.load() == self && slot.state.load() == SlotRequested) {
                void *frames[kThreadFrames];
                const int count = backtrace(frames, kThreadFrames);
                const int skip = skip_to_pc(frames, count, context_pc(context));
                slot.count = count - skip;
                memcpy(slot.frames, frames + skip, sizeof(void *) * static_cast<size_t>(slot.count));
                // Must come last: it tells the waiting thread that count and frames can be read.
                slot.state.store(SlotDone);
            }
        }
    }
    errno = saved_errno;
}

// Fills the slots with the frames of every thread except the caller; returns the number of slots used.
int sample_threads(ThreadSlot *slots, pid_t self)
{
    for (int i = 0; i < kMaxThreads; ++i) {
        // Clears what an earlier report left, so old frames cannot appear in this one.
        slots[i].state.store(SlotIdle);
        slots[i].tid.store(0);
        slots[i].count = 0;
    }
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without a handler the real-time signal would end the process by its default action, so no
    // thread is signalled; the report then holds just the calling thread.
    if (fd < 0 || g_sample_signal == 0) {
        if (fd >= 0)
            close(fd);
        return 0;
    }
    int used = 0;
    char buffer[4096];
    while (used < kMaxThreads) {
        // The directory is read by system call because opendir allocates memory, which a crash
        // handler must avoid.
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long offset = 0; offset < n && used < kMaxThreads;) {
            struct Entry
            {
                uint64_t ino;
                int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto *entry = reinterpret_cast<const Entry *>(buffer + offset);
            // Moved on before any `continue`, since reclen is the sole link to the next entry.
            offset += entry->reclen;
            pid_t tid = 0;
            // Thread folders are named by their id; "." and ".." fail the digit test and are
            // skipped.
            bool numeric = entry->name[0] != 0;
            for (const char *p = entry->name; *p; ++p) {
                if (*p < '0' || *p > '9') {
                    numeric = false;
                    break;
                }
                tid = tid * 10 + (*p - '0');
            }
            // The caller takes its own backtrace and passes it to write_report, so it must not
            // signal itself here.
            if (!numeric || tid == self)
                continue;
            slots[used].tid.store(tid);
            ++used;
        }
    }
    close(fd);
    const pid_t pid = getpid();
    for (int i = 0; i < used; ++i) {
        // The request is stored before the signal goes out, because the handler may run at once
        // and answers only a requested slot. If the thread has ended meanwhile, the slot goes back
        // to idle so that nobody waits for it; it is still listed, without frames.
        slots[i].state.store(SlotRequested);
        if (syscall(SYS_tgkill, pid, slots[i].tid.load(), g_sample_signal) != 0)
            slots[i].state.store(SlotIdle);
    }
    // Wait up to a second for the answers; a thread that blocks the signal stays without frames.
    struct timespec pause = {0, 2000000};
    // 500 rounds of 2 ms each; the loop ends early once no request is open.
    for (int round = 0; round < 500; ++round) {
        bool pending = false;
        for (int i = 0; i < used; ++i)
            pending = pending || slots[i].state.load() == SlotRequested;
        if (!pending)
            break;
        nanosleep(&pause, nullptr);
    }
    for (int i = 0; i < used; ++i) {
        int expected = SlotRequested;
        // An exchange and not a plain store, so an answer that arrives at this moment keeps its
        // SlotDone.
        slots[i].state.compare_exchange_strong(expected, SlotIdle);
    }
    return used;
}

void write_thread(Writer &w, int index, pid_t tid, bool crashed, bool current, void *const *frames, int count)
{
    w.raw("{");
    w.key("index");
    w.number(static_cast<uint64_t>(index));
    w.raw(",");
    w.key("tid");
    w.number(static_cast<uint64_t>(tid));
    w.raw(",");
    w.key("crashed");
    w.raw(crashed ? "true" : "false");
    w.raw(",");
    w.key("current_thread");
    w.raw(current ? "true" : "false");
    w.raw(",");
    write_frames(w, frames, count);
    w.raw("}");
}

// The pointers are borrowed and must stay valid until write_report returns. A sig of 0 leaves out
// the signal entry and the address, and a null name or reason is left out as well. The type "user"
// means that no thread is marked as crashed.
struct ErrorDescription
{
    const char *type = "signal"; // "signal", "cpp_exception" or "user"
    int sig = 0;
    int code = 0;
    uintptr_t address = 0;
    const char *name = nullptr;
    const char *reason = nullptr;
};

// Writes one report; main_first puts the process's main thread first (on-demand reports).
int64_t write_report(const ErrorDescription &error, void *const *frames, int count, ThreadSlot *slots, bool main_first)
{
    if (!g_reports_dir[0])
        return -1;
    // The folder was created when it was set, but may have been removed since.
    make_folder_chain(g_reports_dir);
    const int64_t id = new_report_id();
    char temporary[kPathMax];
    char final_path[kPathMax];
    // Both names carry the same id, which also goes into the report, so report_path can find the
    // file from the returned id.
    build_path(temporary, sizeof temporary, id, true);
    build_path(final_path, sizeof final_path, id, false);
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const pid_t self = current_tid();
    const pid_t pid = getpid();
    const int sampled = sample_threads(slots, self);
    bool failed = false;
    {
        // The inner block ends the writer before fsync and close, since its destructor still
        // flushes to this descriptor.
        Writer w(fd);
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        w.raw("{");
        w.key("report");
        w.raw("{");
        w.key("id");
        w.signedNumber(id);
        w.raw(",");
        w.key("timestamp");
        w.number(static_cast<uint64_t>(now.tv_sec));
        w.raw(",");
        w.key("process_name");
        w.string(g_process_name);
        w.raw(",");
        w.key("pid");
        w.number(static_cast<uint64_t>(pid));
        w.raw(",");
        w.key("executable");
        w.string(g_exe_path);
        w.raw("},");
        w.key("crash");
        w.raw("{");
        w.key("error");
        w.raw("{");
        w.key("type");
        w.string(error.type);
        if (error.sig) {
            w.raw(",");
            w.key("signal");
            w.raw("{");
            w.key("signal");
            w.number(static_cast<uint64_t>(error.sig));
            w.raw(",");
            w.key("name");
            w.string(signal_name(error.sig));
            w.raw(",");
            w.key("code");
            w.signedNumber(error.code);
            w.raw("},");
            w.key("address");
            w.number(error.address);
        }
        if (error.name) {
            w.raw(",");
            w.key("name");
            w.string(error.name);
        }
        if (error.reason) {
            w.raw(",");
            w.key("reason");
            w.string(error.reason);
        }
        w.raw("},");
        w.key("threads");
        w.raw("[");
        int index = 0;
        const bool crashed = std::strcmp(error.type, "user") != 0;
        bool selfWritten = false;
        // In a crash report the calling thread comes first. In an on-demand report it does so only
        // if it is the main thread, whose id equals the process id.
        if (!main_first || self == pid) {
            write_thread(w, index++, self, crashed, true, frames, count);
            selfWritten = true;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < sampled; ++i) {
                const pid_t tid = slots[i].tid.load();
                const bool isMain = tid == pid;
                // With main_first, pass 0 writes the main thread and pass 1 the rest, with the
                // caller in between. In process 10, caller 12 and another thread 11 give the order
                // 10, 12, 11. Without main_first, pass 0 writes nothing.
                if ((pass == 0) != (main_first && isMain))
                    continue;
                if (index)
                    w.raw(",");
                // A slot that is not done may hold nothing of use, so its thread is listed with an
                // empty backtrace.
                const bool done = slots[i].state.load() == SlotDone;
                write_thread(w, index++, tid, false, false, slots[i].frames, done ? slots[i].count : 0);
            }
            if (pass == 0 && !selfWritten) {
                if (index)
                    w.raw(",");
                write_thread(w, index++, self, false, true, frames, count);
                selfWritten = true;
            }
        }
        w.raw("]},");
        w.key("binary_images");
        w.raw("[");
        std::pair<Writer *, int> state(&w, 0);
        dl_iterate_phdr(write_image, &state);
        w.raw("]}\n");
        // The last part must be written before failed() is read, or an error in it would go
        // unnoticed.
        w.flush();
        failed = w.failed();
    }
    // The data is forced to disk before the rename, so the final name is given only to content
    // that was stored. After any failure the temporary file is removed and the result is -1.
    if (fsync(fd) != 0)
        failed = true;
    close(fd);
    if (failed || rename(temporary, final_path) != 0) {
        unlink(temporary);
        return -1;
    }
    // Only on-demand reports go to the callback: crash reports stay where the
    // analysis looks for them, and no callback runs inside a signal handler.
    if (ReportWrittenCallback callback = g_written_callback.load(); callback && std::strcmp(error.type, "user") == 0)
        callback(id);
    return id;
}

void restore_and_raise(int sig)
{
    // Puts the former action back, but keeps it only if it was a handler installed with
    // SA_SIGINFO. In the other cases the default action takes over, which ends the process for
    // these signals.
    sigaction(sig, &g_previous[sig], nullptr);
    if (g_previous[sig].sa_handler == SIG_IGN || g_previous[sig].sa_handler == SIG_DFL ||
        (g_previous[sig].sa_flags & SA_SIGINFO) == 0) {
        signal(sig, SIG_DFL);
    }
    // The signal is blocked while its own handler runs, so the raised one is delivered when
    // crash_handler returns.
    raise(sig);
}

void crash_handler(int sig, siginfo_t *info, void *context)
{
    const pid_t self = current_tid();
    // The exchange lets exactly one thread see 0 and write, however many crash at the same time.
    if (g_crash_entered.exchange(1) != 0) {
        // A crash inside the writer: give up on the report.
        if (g_crash_tid.load() == self) {
            signal(sig, SIG_DFL);
            raise(sig);
            return;
        }
        // Another thread crashed meanwhile: wait for the writer to end the process.
        for (int i = 0; i < 100 && !g_report_done.load(); ++i) {
            // At most 100 rounds of 50 ms, so a waiting thread gives the writer five seconds
            // before it ends the process itself.
            struct timespec pause = {0, 50000000};
            nanosleep(&pause, nullptr);
        }
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_crash_tid.store(self);
    // Already true when terminate_handler has written its report; a signal after that only ends
    // the process.
    if (!g_report_done.load()) {
        void *frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        const int skip = skip_to_pc(frames, count, context_pc(context));
        ErrorDescription error;
        error.sig = sig;
        error.code = info ? info->si_code : 0;
        error.address = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        write_report(error, frames + skip, count - skip, g_slots[0], false);
    }
    // Set whether or not the report could be written, since waiting threads must be released in
    // both cases.
    g_report_done.store(true);
    restore_and_raise(sig);
}

void terminate_handler()
{
    // If a crash report is already under way, no second one is started and the process goes
    // straight to abort().
    if (g_crash_entered.exchange(1) == 0) {
        g_crash_tid.store(current_tid());
        const char *type_name = "unknown";
        const char *what = "";
        char reason[1024] = {0};
        // The name is stored in its mangled form; demangling here would allocate memory, and the
        // reader does it when it builds the dump text.
        if (std::type_info *type = abi::__cxa_current_exception_type())
            type_name = type->name();
        if (std::exception_ptr current = std::current_exception()) {
            try {
                // Throwing the exception again is the way to reach its what() text. The text is
                // copied, cut to 1023 characters, because it belongs to the exception object.
                // Types not derived from std::exception leave the reason empty.
                std::rethrow_exception(current);
            } catch (const std::exception &e) {
                copy_text(reason, sizeof reason, e.what());
                what = reason;
            } catch (...) {
            }
        }
        void *frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        ErrorDescription error;
        error.type = "cpp_exception";
        error.name = type_name;
        error.reason = what;
        // Frame 0 is this handler.
        const int skip = count > 1 ? 1 : 0;
        write_report(error, frames + skip, count - skip, g_slots[0], false);
        g_report_done.store(true);
        // Let abort() end the process without a second report.
        g_crash_entered.store(0);
    }
    // Takes crash_handler off SIGABRT, so the abort() below ends the process directly.
    signal(SIGABRT, SIG_DFL);
    abort();
}

} // namespace

// Fills the fixed strings the handlers read, so it has to run before a report can be written. An
// empty folder turns reporting off, while a path that is too long leaves the former folder in
// force.
bool set_base_folder(const std::string &folder, const std::string &process_name, std::string *error)
{
    if (folder.empty()) {
        g_reports_dir[0] = 0;
        if (error)
            *error = "no report folder";
        return false;
    }
    const std::string reports = folder + "/Reports";
    // The 32 bytes leave room for what build_path adds: a slash, up to 20 digits, ".json.tmp" and
    // the terminator, 31 in all.
    if (reports.size() + 32 >= kPathMax) {
        if (error)
            *error = "report folder path too long";
        return false;
    }
    make_folder_chain(reports.c_str());
    copy_text(g_reports_dir, sizeof g_reports_dir, reports.c_str());
    copy_text(g_process_name, sizeof g_process_name, process_name.c_str());
    const ssize_t n = readlink("/proc/self/exe", g_exe_path, sizeof g_exe_path - 1);
    // readlink does not terminate its result, which is why one byte was held back above; on
    // failure the path becomes empty.
    g_exe_path[n > 0 ? n : 0] = 0;
    struct stat st;
    // make_folder_chain reports no errors, so this is where a folder that could not be created is
    // noticed.
    if (stat(g_reports_dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error)
            *error = "cannot create " + reports + ": " + strerror(errno);
        return false;
    }
    return true;
}

std::string base_folder()
{
    std::string reports = g_reports_dir;
    // Takes off the last part that set_base_folder added: "/x/y/Reports" gives "/x/y". With no
    // folder set the result is empty.
    const size_t slash = reports.rfind('/');
    return slash == std::string::npos ? std::string() : reports.substr(0, slash);
}

static bool install_sample_handler()
{
    // Called by install and again by each on-demand report, so sampling also works when install
    // was never called; the work is done once.
    if (g_sample_signal)
        return true;
    // Loads the unwinder now rather than inside a handler.
    void *warm[4];
    backtrace(warm, 4);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = sample_handler;
    // SA_RESTART lets many interrupted system calls of the sampled threads go on instead of
    // failing with EINTR.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    const int sig = SIGRTMIN + 7;
    if (sig > SIGRTMAX || sigaction(sig, &action, nullptr) != 0)
        return false;
    // Stored only after the handler is in place, since a nonzero value allows sample_threads to
    // send the signal.
    g_sample_signal = sig;
    return true;
}

bool install(std::string *error)
{
    if (g_installed.load())
        return true;
    // The result is not tested: without sampling, crash reports still hold the frames of the
    // crashing thread.
    install_sample_handler();
    if (!g_alt_stack) {
        // After a stack overflow the normal stack has no room for a handler, so SA_ONSTACK moves
        // it here. sigaltstack applies to the calling thread. The memory must stay for the life of
        // the process, and a failure is noted in `error` without stopping the installation.
        g_alt_stack = ::operator new(kAltStackSize, std::nothrow);
        if (g_alt_stack) {
            stack_t stack;
            memset(&stack, 0, sizeof stack);
            stack.ss_sp = g_alt_stack;
            stack.ss_size = kAltStackSize;
            if (sigaltstack(&stack, nullptr) != 0 && error)
                *error = std::string("sigaltstack: ") + strerror(errno);
        }
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = crash_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kCrashSignals) {
        // Keeps the former action of each signal for restore_and_raise.
        if (sigaction(sig, &action, &g_previous[sig]) != 0) {
            if (error)
                *error = std::string("sigaction: ") + strerror(errno);
            return false;
        }
    }
    g_previous_terminate = std::set_terminate(terminate_handler);
    g_installed.store(true);
    return true;
}

bool installed()
{
    return g_installed.load();
}

void set_report_written_callback(ReportWrittenCallback callback)
{
    g_written_callback.store(callback);
}

// Only builds the name; it does not check that the report exists.
std::string report_path(int64_t id)
{
    char path[kPathMax];
    build_path(path, sizeof path, id, false);
    return path;
}

int64_t write_user_report(const std::string &name, const std::string &reason, std::string *error)
{
    // Held until the report is finished, including the written callback, so that callback must not
    // call this function again. The lock also guards g_slots[1]; a crash during an on-demand
    // report uses the other set.
    std::lock_guard<std::mutex> lock(g_user_lock);
    if (!g_reports_dir[0]) {
        if (error)
            *error = "no report folder";
        return -1;
    }
    if (!install_sample_handler()) {
        // Not fatal: the report is still written, without the other threads. `error` can thus hold
        // text although a valid id is returned, so success has to be judged by the id.
        if (error)
            *error = "no signal for sampling threads";
    }
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    ErrorDescription description;
    description.type = "user";
    description.name = name.c_str();
    description.reason = reason.c_str();
    // Skip this function's own frame.
    const int skip = count > 1 ? 1 : 0;
    // The main thread is put first because a reader finds no crashed thread in a "user" report and
    // takes the first one for its location.
    const int64_t id = write_report(description, frames + skip, count - skip, g_slots[1], true);
    if (id < 0 && error)
        *error = "cannot write the report into " + std::string(g_reports_dir);
    return id;
}

} // namespace vex::reporter
