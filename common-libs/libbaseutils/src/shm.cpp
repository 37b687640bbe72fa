/*
 * Runs a one-way message channel between one sender and one receiver over a named segment, with an
 * optional spill file for when the receiver is away or the segment is full. Both stores share one
 * layout: capacity at 0, used bytes at 4, a flag byte per role at 8 and 9, and from 12 on records
 * of a 4-byte length and a payload. Create claims a role, send and receive passes append or drain
 * under two locks, and close gives the role back. The locks are taken in one order, pass_mutex and
 * then the segment.
 */
#include "vex-shm.h"

#include "shm-spill.h"

#include <QFile>
#include <vex-shm-segment.h>

#include <atomic>
#include <mutex>
#include <cstring>

namespace {

// Records start at 12 but 16 bytes are added to the capacity: with capacity 100 the store has 116
// bytes and records end by offset 112.
constexpr int kHeaderSize = 12;
constexpr int kSegmentExtra = 16;
constexpr int kSenderByte = 8;
constexpr int kReceiverByte = 9;

QString segmentKey(const QString &name)
{
    return QStringLiteral("vex_shm_sm_") + name;
}

int32_t readInt(const char *base, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, base + offset, 4);
    return value;
}

void writeInt(char *base, int offset, int32_t value)
{
    std::memcpy(base + offset, &value, 4);
}

// Acquire here and release in writeFlag() let the online queries read a flag without the segment
// lock.
char readFlag(const char *base, int offset)
{
    return __atomic_load_n(base + offset, __ATOMIC_ACQUIRE);
}

void writeFlag(char *base, int offset, char value)
{
    __atomic_store_n(base + offset, value, __ATOMIC_RELEASE);
}

} // namespace

struct vex_shm_t
{
    struct cache_t
    {
        QString path;
        vex::shm::SpillMapping mapping;
    };

    QString name;
    vex::shm::NamedSegment segment;
    cache_t cache;
    int32_t capacity = 0;
    bool for_send = false;
    // Receiver: the spill file has yet to be looked for.
    bool spill_pending = true;
    // Kept per object and not in the segment, so each side has to be told.
    bool spill_when_full = false;
    bool spill_has_records = false; // sender: the spill file holds records the receiver has not taken
    std::atomic<char> online{0};
    // The segment lock belongs to this object, not to a thread: a close from
    // another thread waits here instead of taking over a pass's lock.
    std::mutex pass_mutex;

    char *base() { return static_cast<char *>(segment.data()); }
    int roleByte() const { return for_send ? kSenderByte : kReceiverByte; }
};

namespace {

// Attaches and adopts the creator's capacity; false for a segment whose header
// does not fit its size.
bool attachExisting(vex_shm_t *shm)
{
    if (!shm->segment.attach())
        return false;
    if (!shm->segment.lock()) {
        shm->segment.detach();
        return false;
    }
    const int32_t capacity = readInt(shm->base(), 0);
    shm->segment.unlock();
    // Detaching as the last user also unlinks the misfit, which frees the name for createNew().
    if (capacity <= 0 || qint64(capacity) + kSegmentExtra > shm->segment.size()) {
        shm->segment.detach();
        return false;
    }
    shm->capacity = capacity;
    return true;
}

bool createNew(vex_shm_t *shm, int capacity)
{
    if (!shm->segment.create(capacity + kSegmentExtra))
        return false;
    if (!shm->segment.lock()) {
        shm->segment.detach();
        return false;
    }
    char *base = shm->base();
    writeInt(base, 0, capacity);
    writeInt(base, 4, 0);
    base[kSenderByte] = 0;
    base[kReceiverByte] = 0;
    shm->segment.unlock();
    shm->capacity = capacity;
    return true;
}

// The store of one pass: the segment or a mapped spill file.
struct Store
{
    char *base = nullptr;
    int32_t capacity = 0;
};

} // namespace

vex_shm_t *vex_shm_create(const QString &name, int capacity, bool for_send, const QString &spill_path)
{
    // The upper limit keeps capacity + 16 within an int.
    if (capacity <= 0 || capacity > (1 << 30))
        return nullptr;
    auto *shm = new vex_shm_t;
    shm->name = name;
    shm->for_send = for_send;
    shm->cache.path = spill_path;
    shm->segment.setKey(segmentKey(name));

    bool ready = attachExisting(shm);
    if (!ready) {
        ready = createNew(shm, capacity);
        // The other side may have created it in the meantime.
        if (!ready && shm->segment.error() == vex::shm::NamedSegment::Error::AlreadyExists)
            ready = attachExisting(shm);
    }
    if (!ready) {
        delete shm;
        return nullptr;
    }
    if (!shm->segment.lock()) {
        delete shm;
        return nullptr;
    }
    char *base = shm->base();
    // One object per role: a second sender or receiver on this name is refused. Test and claim
    // share one lock, so two can't both pass.
    if (base[shm->roleByte()] == 1) {
        shm->segment.unlock();
        delete shm;
        return nullptr;
    }
    writeFlag(base, shm->roleByte(), 1);
    shm->online = 1;
    shm->segment.unlock();
    return shm;
}

void vex_shm_close(vex_shm_t *shm)
{
    // The exchange lets one close through and turns away passes not yet begun, since beginPass()
    // tests online; the lock below then waits for a running one.
    if (!shm || shm->online.exchange(0) != 1)
        return;
    std::lock_guard<std::mutex> pass(shm->pass_mutex);
    if (!shm->segment.isAttached())
        return;
    const bool locked = shm->segment.lock();
    writeFlag(shm->base(), shm->roleByte(), 0);
    if (locked)
        shm->segment.unlock();
}

void vex_shm_destroy(vex_shm_t *shm)
{
    if (!shm)
        return;
    // The role byte lies in the segment, so it is cleared before the detach.
    vex_shm_close(shm);
    shm->segment.detach();
    vex::shm::spill_close(&shm->cache.mapping);
    delete shm;
}

namespace {

void reportCount(const vex_shm_result_cb_t &result_cb, int count)
{
    if (result_cb)
        result_cb(count);
}

// Takes the segment lock for a pass in one direction while the pass lock is
// held; on refusal lets the pass lock go and reports -1 (wrong direction or
// not open) or 0 (the segment lock was not had).
bool beginPass(vex_shm_t *shm, bool forSend, std::unique_lock<std::mutex> &pass, const vex_shm_result_cb_t &result_cb)
{
    if (shm->for_send != forSend || shm->online != 1 || !shm->segment.isAttached()) {
        pass.unlock();
        reportCount(result_cb, -1);
        return false;
    }
    if (!shm->segment.lock()) {
        pass.unlock();
        reportCount(result_cb, 0);
        return false;
    }
    return true;
}

} // namespace

// Pulls messages from next_cb until it returns false or offers one that doesn't fit, and calls
// sent_cb after each is stored. Both run with the two locks held, so they must not send, receive
// or close on this object; result_cb runs after the locks are let go.
void vex_shm_send_msg(vex_shm_t *shm, const vex_shm_sent_cb_t &sent_cb, const vex_shm_next_cb_t &next_cb,
                      const vex_shm_result_cb_t &result_cb)
{
    if (!shm || !sent_cb || !next_cb)
        return;
    std::unique_lock<std::mutex> pass(shm->pass_mutex);
    if (!beginPass(shm, true, pass, result_cb))
        return;

    Store store{shm->base(), shm->capacity};
    // With the receiver away the spill file takes the records; if it can't be opened, the segment
    // does.
    if (store.base[kReceiverByte] != 1 && !shm->cache.path.isEmpty()) {
        if (shm->cache.mapping.address ||
            vex::shm::spill_open_for_send(shm->cache.path, shm->capacity, &shm->cache.mapping))
            store = Store{shm->cache.mapping.address, shm->capacity};
    }

    int count = 0;
    for (;;) {
        const int32_t used = readInt(store.base, 4);
        // The 4 bytes are the record's length. With capacity 100 and 14 used, free is 82; with 98
        // used it is -2, and even an empty message is refused.
        const int free = store.capacity - used - 4;
        vex_shm_msg_t msg{0, nullptr};
        if (!next_cb(&msg, free, store.capacity))
            break;
        if (msg.length < 0 || msg.length > free || (msg.length > 0 && !msg.data))
            break;
        writeInt(store.base, kHeaderSize + used, msg.length);
        if (msg.length > 0)
            std::memcpy(store.base + kHeaderSize + used + 4, msg.data, static_cast<size_t>(msg.length));
        // Raised after the payload is in place, so that a sender killed midway leaves the old
        // count and its partial record is ignored.
        writeInt(store.base, 4, used + 4 + msg.length);
        sent_cb(&msg);
        ++count;
    }
    if (count > 0 && store.base != shm->base())
        shm->spill_has_records = true;

    if (shm->cache.mapping.address)
        vex::shm::spill_close(&shm->cache.mapping);
    shm->segment.unlock();
    pass.unlock();
    reportCount(result_cb, count);
}

namespace {

// Hands every record of a store to msg_cb and empties the store; returns the count.
int drainStore(const Store &store, const vex_shm_msg_cb_t &msg_cb)
{
    int count = 0;
    const int32_t used = qBound<int32_t>(0, readInt(store.base, 4), store.capacity);
    int32_t offset = kHeaderSize;
    const int32_t end = kHeaderSize + used;
    while (offset + 4 <= end) {
        const int32_t length = readInt(store.base, offset);
        // A damaged length ends the walk instead of reading past the store.
        if (length < 0 || length > end - offset - 4)
            break;
        vex_shm_msg_t msg{length, store.base + offset + 4};
        msg_cb(&msg);
        ++count;
        offset += 4 + length;
    }
    // Drops everything, also what lay behind a damaged length.
    writeInt(store.base, 4, 0);
    return count;
}

// The spill file's own header says how much record space it has; never past its end.
Store spillStore(const vex::shm::SpillMapping &mapping)
{
    const int32_t fileCapacity = readInt(mapping.address, 0);
    // A 116-byte file has room for 100, so a header claiming 500 is cut to 100.
    const qint64 room = mapping.size - kSegmentExtra;
    return Store{mapping.address, int32_t(qBound(qint64(0), qint64(fileCapacity), room))};
}

} // namespace

void vex_shm_receive_msg(vex_shm_t *shm, const vex_shm_msg_cb_t &msg_cb, const vex_shm_result_cb_t &result_cb)
{
    if (!shm || !msg_cb)
        return;
    std::unique_lock<std::mutex> pass(shm->pass_mutex);
    if (!beginPass(shm, false, pass, result_cb))
        return;

    int count = 0;
    if (shm->spill_when_full) {
        // The sender never writes the segment while the spill file holds
        // records, so the segment's records are the older ones.
        shm->spill_pending = false;
        count = drainStore(Store{shm->base(), shm->capacity}, msg_cb);
        if (!shm->cache.path.isEmpty() && vex::shm::spill_open_for_receive(shm->cache.path, &shm->cache.mapping)) {
            count += drainStore(spillStore(shm->cache.mapping), msg_cb);
            vex::shm::spill_close(&shm->cache.mapping);
            // Removal tells vex_shm_send_batch() that the records were taken. The segment lock is
            // still held, so no sender is writing the file.
            QFile::remove(shm->cache.path);
        }
    } else {
        Store store{shm->base(), shm->capacity};
        bool fromSpill = false;
        // Only the first pass of this kind looks for a spill file. When one opens, the pass drains
        // it alone and the segment's records wait for the next.
        if (shm->spill_pending) {
            shm->spill_pending = false;
            if (!shm->cache.path.isEmpty() && vex::shm::spill_open_for_receive(shm->cache.path, &shm->cache.mapping)) {
                store = spillStore(shm->cache.mapping);
                fromSpill = true;
            }
        }
        count = drainStore(store, msg_cb);
        if (fromSpill) {
            vex::shm::spill_close(&shm->cache.mapping);
            QFile::remove(shm->cache.path);
        }
    }
    shm->segment.unlock();
    pass.unlock();
    reportCount(result_cb, count);
}

void vex_shm_set_spill_when_full(vex_shm_t *shm, bool on)
{
    if (!shm)
        return;
    std::lock_guard<std::mutex> pass(shm->pass_mutex);
    shm->spill_when_full = on;
}

// Stores messages in order and returns how many from the front went in, so the caller can go on at
// msgs[result]. It stops at the first one that is invalid or doesn't fit; -1 means bad arguments,
// the wrong direction or a closed channel.
int vex_shm_send_batch(vex_shm_t *shm, const vex_shm_msg_t *msgs, int count)
{
    if (!shm || count < 0 || (count > 0 && !msgs))
        return -1;
    int result = -1;
    std::unique_lock<std::mutex> pass(shm->pass_mutex);
    if (!beginPass(shm, true, pass, [&](int n) { result = n; }))
        return result;

    const bool receiverOnline = shm->base()[kReceiverByte] == 1;
    if (shm->spill_has_records && !QFile::exists(shm->cache.path))
        shm->spill_has_records = false; // the receiver has taken them
    auto openSpill = [shm] {
        return !shm->cache.path.isEmpty() &&
               (shm->cache.mapping.address ||
                vex::shm::spill_open_for_send(shm->cache.path, shm->capacity, &shm->cache.mapping));
    };
    Store store{shm->base(), shm->capacity};
    bool inSpill = false;
    // Once the file holds records, newer ones follow them there even with room in the segment, to
    // keep the order.
    if (!receiverOnline || (shm->spill_when_full && shm->spill_has_records)) {
        if (openSpill()) {
            store = Store{shm->cache.mapping.address, shm->capacity};
            inSpill = true;
        }
    }

    int written = 0;
    while (written < count) {
        const vex_shm_msg_t &msg = msgs[written];
        const int32_t used = readInt(store.base, 4);
        const int free = store.capacity - used - 4;
        if (msg.length < 0 || (msg.length > 0 && !msg.data))
            break;
        // With capacity 100 and 60 used, a 30-byte message fits the free 36 and brings used to 94.
        // A 20-byte one then finds 2 free, so the batch moves to the spill file and tries the same
        // message again there. It moves at most once.
        if (msg.length > free) {
            if (inSpill || !shm->spill_when_full || !openSpill())
                break;
            store = Store{shm->cache.mapping.address, shm->capacity};
            inSpill = true;
            continue;
        }
        writeInt(store.base, kHeaderSize + used, msg.length);
        if (msg.length > 0)
            std::memcpy(store.base + kHeaderSize + used + 4, msg.data, static_cast<size_t>(msg.length));
        writeInt(store.base, 4, used + 4 + msg.length);
        if (inSpill)
            shm->spill_has_records = true;
        ++written;
    }

    if (shm->cache.mapping.address)
        vex::shm::spill_close(&shm->cache.mapping);
    shm->segment.unlock();
    return written;
}

bool vex_shm_is_for_send(vex_shm_t *shm)
{
    return shm && shm->for_send;
}

bool vex_shm_is_for_receive(vex_shm_t *shm)
{
    return shm && !shm->for_send;
}

// The whole record space, which includes the 4-byte length of each record.
int vex_shm_get_max_data_size(vex_shm_t *shm)
{
    return shm ? shm->capacity : 0;
}

bool vex_shm_is_online(vex_shm_t *shm)
{
    return shm && shm->online == 1;
}

// Also false once this side is closed, whatever the sender's flag says.
bool vex_shm_is_sender_online(vex_shm_t *shm)
{
    return vex_shm_is_online(shm) && shm->segment.isAttached() && readFlag(shm->base(), kSenderByte) == 1;
}

bool vex_shm_is_receiver_online(vex_shm_t *shm)
{
    return vex_shm_is_online(shm) && shm->segment.isAttached() && readFlag(shm->base(), kReceiverByte) == 1;
}
