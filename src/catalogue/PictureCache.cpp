/*
 * Decodes pictures on a small worker pool and keeps the results within a byte budget, keyed by
 * table, BLOB place and kind. Work comes in three ways: prefetch (work ahead), await (a show that
 * wants a callback) and obtain (a show that needs the result now and may decode on the GUI
 * thread). A Job goes Queued, Running, Done on the worker, or Queued to Taken when the GUI thread
 * takes it back. Its outcome returns to the GUI thread through collect, which keeps it and hands
 * it to waiting lanes via deliverLater. Lanes report which keys are near them, and trim and
 * setNeighbourhood drop entries and work no lane is near.
 */
#include "catalogue/PictureCache.h"

#include "catalogue/PictureDecoder.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvane::catalogue {

namespace {

// Cost is the stored bytes plus each decoded frame's image memory. A 2 MB BLOB that decodes to two
// 4 MB frames costs 10 MB.
qint64 costOf(const QByteArray& bytes, const DecodeOutcome& outcome) {
    qint64 cost = bytes.size();
    for (const QImage& frame : outcome.picture.frames)
        cost += frame.sizeInBytes();
    return cost;
}

// Bytes read against kept ones share their memory: no comparison needed.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // A size difference means unequal at once. The same data pointer means equal without reading.
    // Otherwise the contents are compared.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameOwner(const std::weak_ptr<const db::TableSource>& a,
               const std::shared_ptr<const db::TableSource>& b) {
    // Compares the owned object, not the address, so a new table that reuses an old one's address
    // is not mistaken for it.
    return !a.owner_before(b) && !b.owner_before(a);
}

// Work ahead must not hold up what is shown now: where the two meet on one
// core, the GUI thread goes first. A lower share, never a stop, so a show
// waiting for a decode under way is not starved.
void yieldToTheGuiThread() {
#if defined(__linux__)
    // Runs once per worker thread. On Linux, setpriority with the thread's gettid raises just this
    // thread's nice value to 5; other platforms keep the default.
    thread_local bool done = false;
    if (!std::exchange(done, true))
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
#endif
}

// The stored bytes as the decoder reads them; once the decode is not wanted
// any more every read fails, so the decoder gives up within a few rows.
class StoppableBytes : public QIODevice {
public:
    StoppableBytes(const QByteArray& bytes, const std::atomic<bool>& stop)
        : m_bytes(bytes), m_stop(stop) {
        // Holds references into the Job, which the worker task's shared_ptr keeps alive for the
        // whole decode.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Checked on every read, so setting stop ends the decode at its next read, as a read
        // error, not at once.
        if (m_stop.load(std::memory_order_relaxed)) {
            setErrorString(QStringLiteral("stopped"));
            return -1;
        }
        // Reads from the current position and returns 0 at the end.
        const qint64 n = std::min(maxSize, qint64(m_bytes.size()) - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& m_bytes;
    const std::atomic<bool>& m_stop;
};

// Before all work ahead.
constexpr int kAwaitedPriority = 1000;

} // namespace

std::size_t PictureKeyHash::operator()(const PictureKey& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.table);
    // Each field is mixed into the running hash with shifts and an added constant, so keys that
    // differ in only one field still spread.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.offset);
    mix(k.length);
    mix(k.modNumber);
    mix(std::size_t(k.kind));
    return h;
}

// Shared between the GUI thread and one worker task. state and stop are atomic, outcome and
// stopped are written under mutex before state becomes Done, and finished wakes obtain when it
// waits.
struct PictureCache::Job {
    enum State { Queued, Running, Done, Taken };
    PictureSource source;
    Decoder decoder;
    std::atomic<int> state{Queued};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    DecodeOutcome outcome;
    bool stopped = false; // its outcome says nothing about the picture
    // Shows awaiting it, by lane; GUI thread only.
    std::vector<std::pair<const void*, Arrived>> waiting;
};

PictureCache::PictureCache(qint64 budgetBytes, int workers) : m_budget(budgetBytes) {
    m_worker.setMaxThreadCount(std::max(1, workers));
    // An expiry of -1 keeps idle pool threads alive rather than letting them end.
    m_worker.setExpiryTimeout(-1);
}

PictureCache::~PictureCache() {
    // Queued work is taken back first, so waitForDone waits only for decodes already under way.
    clear();
    m_worker.waitForDone();
}

PictureCache& PictureCache::instance() {
    // The GUI thread mostly waits for input while the workers decode; their
    // lower priority keeps it first where they meet.
    static PictureCache cache(kDefaultBudgetBytes, std::clamp(QThread::idealThreadCount(), 1, 2));
    return cache;
}

const PictureCache::Entry* PictureCache::find(const PictureSource& source) {
    const auto it = m_entries.find(source.key());
    if (it == m_entries.end())
        return nullptr;
    Entry& e = it->second;
    // A kept entry is stale when its table is gone, another table owns the key, or the bytes
    // differ. It is dropped and its cost returned, so a rewritten BLOB is decoded afresh.
    if (e.owner.expired() || !sameOwner(e.owner, source.table) ||
        !sameBytes(e.bytes, source.bytes)) {
        m_bytes -= e.cost;
        m_entries.erase(it);
        return nullptr;
    }
    // m_clock orders uses. trim spares the highest value and, among entries at equal distance,
    // evicts lower values first.
    e.used = ++m_clock;
    return &e;
}

bool PictureCache::holds(const PictureKey& key) const {
    const auto it = m_entries.find(key);
    return it != m_entries.end() && !it->second.owner.expired();
}

QByteArray PictureCache::keptBytes(const std::shared_ptr<const db::TableSource>& table,
                                   const db::BlobRef& ref) const {
    // A linear scan over all entries that does not compare kind, so the bytes of any kept decode
    // of this BLOB are returned, or an empty array when none is kept.
    for (const auto& [key, entry] : m_entries) {
        if (key.table == table.get() && key.offset == ref.offset && key.length == ref.length &&
            key.modNumber == ref.modNumber && sameOwner(entry.owner, table))
            return entry.bytes;
    }
    return {};
}

bool PictureCache::decoding(const PictureKey& key) const {
    const auto it = m_jobs.find(key);
    // True only while a worker is inside the decode, not while the job is queued or done.
    return it != m_jobs.end() && it->second->state.load() == Job::Running;
}

DecodeOutcome PictureCache::obtain(const PictureSource& source,
                                   const std::function<ui::Picture()>& decodeHere) {
    if (const Entry* e = find(source)) {
        ++m_counts.hits;
        return e->outcome;
    }
    const PictureKey key = source.key();
    std::vector<std::pair<const void*, Arrived>> waiting;
    // Either way, the job leaves m_jobs here, and its waiting lanes receive whatever this call
    // ends with.
    if (const auto it = m_jobs.find(key); it != m_jobs.end()) {
        const std::shared_ptr<Job> job = it->second;
        m_jobs.erase(it);
        waiting = std::move(job->waiting);
        // The exchange succeeds only if no worker has started, and then the decode below runs
        // here. If it fails, the job is running or done: with matching bytes and table its result
        // is awaited under the mutex, and a stopped job's outcome is not used.
        int queued = Job::Queued;
        // Not started: decoding here is sooner than waiting behind other work.
        if (!job->state.compare_exchange_strong(queued, Job::Taken) &&
            sameBytes(job->source.bytes, source.bytes) &&
            sameOwner(job->source.table, source.table)) {
            std::unique_lock lock(job->mutex);
            if (job->state.load() != Job::Done) {
                ++m_counts.waits;
                job->finished.wait(lock, [&job] { return job->state.load() == Job::Done; });
            }
            if (!job->stopped) {
                DecodeOutcome outcome = job->outcome;
                lock.unlock();
                keep(source, outcome);
                deliverLater(std::move(waiting), outcome);
                return outcome;
            }
        }
    }
    // Only PictureError becomes a failed outcome; any other exception from decodeHere leaves this
    // call before anything is kept or delivered.
    DecodeOutcome outcome;
    try {
        outcome.picture = decodeHere();
    } catch (const PictureError& e) {
        outcome.failed = true;
        outcome.error = e.message();
    }
    ++m_counts.decodesHere;
    keep(source, outcome);
    deliverLater(std::move(waiting), outcome);
    return outcome;
}

// Never blocks. It answers from the kept entries, or from a job already Done for the same bytes
// and table, and otherwise returns nullopt and leaves any job running.
std::optional<DecodeOutcome> PictureCache::ready(const PictureSource& source) {
    if (const Entry* e = find(source)) {
        ++m_counts.hits;
        return e->outcome;
    }
    const auto it = m_jobs.find(source.key());
    if (it == m_jobs.end() || it->second->state.load() != Job::Done)
        return std::nullopt;
    const std::shared_ptr<Job> job = it->second;
    std::unique_lock lock(job->mutex);
    if (job->stopped || !sameBytes(job->source.bytes, source.bytes) ||
        !sameOwner(job->source.table, source.table))
        return std::nullopt;
    DecodeOutcome outcome = job->outcome;
    lock.unlock();
    m_jobs.erase(it);
    ++m_counts.workerDecodes;
    keep(source, outcome);
    deliverLater(std::move(job->waiting), outcome);
    return outcome;
}

void PictureCache::await(const void* lane, PictureSource source, Arrived arrived) {
    // The earlier picture of this lane is not awaited any more: its decode is
    // dropped, or stopped, once no viewer is near it.
    if (const auto prev = m_awaited.find(lane); prev != m_awaited.end()) {
        // Only this lane's callback is removed; other lanes waiting on the same job keep theirs.
        if (const auto it = m_jobs.find(prev->second); it != m_jobs.end()) {
            auto& w = it->second->waiting;
            w.erase(std::remove_if(w.begin(), w.end(),
                                   [lane](const auto& p) { return p.first == lane; }),
                    w.end());
        }
    }
    const PictureKey key = source.key();
    m_awaited[lane] = key;
    // Even a hit is delivered through the event loop, so arrived never runs inside await.
    if (const Entry* e = find(source)) {
        ++m_counts.hits;
        deliverLater({{lane, std::move(arrived)}}, e->outcome);
        return;
    }
    std::shared_ptr<Job> job;
    if (const auto it = m_jobs.find(key); it != m_jobs.end()) {
        const std::shared_ptr<Job>& old = it->second;
        // A matching job still queued is taken back and started again at kAwaitedPriority with its
        // waiters. One that is running, or done but not yet collected, is joined as it is.
        if (sameBytes(old->source.bytes, source.bytes) &&
            sameOwner(old->source.table, source.table)) {
            int queued = Job::Queued;
            if (old->state.compare_exchange_strong(queued, Job::Taken)) {
                // Queued behind work ahead: queued again in front of it.
                auto waiting = std::move(old->waiting);
                m_jobs.erase(it);
                job = start(std::move(source), kAwaitedPriority);
                job->waiting = std::move(waiting);
            } else
                job = old;
        } else {
            // A job for the same key but other bytes or table is cancelled if queued, told to stop
            // if running, and forgotten. Its collect then finds that it is no longer current.
            int queued = Job::Queued;
            old->state.compare_exchange_strong(queued, Job::Taken);
            old->stop = true;
            m_jobs.erase(it);
        }
    }
    if (!job)
        job = start(std::move(source), kAwaitedPriority);
    job->waiting.emplace_back(lane, std::move(arrived));
}

void PictureCache::deliverLater(std::vector<std::pair<const void*, Arrived>> waiting,
                                const DecodeOutcome& outcome) {
    if (waiting.empty())
        return;
    // Runs on m_context's thread at a later turn of the event loop with a copy of the outcome.
    // Nothing runs if m_context is destroyed first.
    QTimer::singleShot(0, &m_context, [waiting = std::move(waiting), outcome] {
        for (const auto& entry : waiting)
            entry.second(outcome);
    });
}

void PictureCache::setDecoder(Decoder decoder) {
    m_decoder = std::move(decoder);
}

ui::Picture PictureCache::decode(QIODevice& stream, PictureKind kind) const {
    // A decoder set with setDecoder replaces decodePicture, both here and in jobs started after it
    // was set.
    return m_decoder ? m_decoder(stream, kind) : decodePicture(stream, kind);
}

void PictureCache::prefetch(PictureSource source, int priority) {
    if (m_budget <= 0)
        return; // nothing could be kept
    const PictureKey key = source.key();
    // Nothing is started when the picture is kept or any job exists for the key, whatever that
    // job's bytes.
    if (find(source) || m_jobs.count(key))
        return;
    start(std::move(source), priority);
}

std::shared_ptr<PictureCache::Job> PictureCache::start(PictureSource source, int priority) {
    auto job = std::make_shared<Job>();
    const PictureKey key = source.key();
    job->source = std::move(source);
    // Copied into the job, so a later setDecoder does not change work already queued.
    job->decoder = m_decoder;
    m_jobs[key] = job;
    m_worker.start(
        [this, job] {
            yieldToTheGuiThread();
            int queued = Job::Queued;
            // The exchange fails when the GUI thread took the job back (Taken) before it began,
            // and the task then ends without touching it.
            if (!job->state.compare_exchange_strong(queued, Job::Running))
                return;
            DecodeOutcome outcome;
            try {
                StoppableBytes device(job->source.bytes, job->stop);
                // The decoder reads through StoppableBytes, so a stop during the decode shows up
                // as a read failure. stopped records this, so such a failure is not taken as the
                // picture's own.
                outcome.picture = job->decoder ? job->decoder(device, job->source.kind)
                                               : decodePicture(device, job->source.kind);
            } catch (const PictureError& e) {
                outcome.failed = true;
                outcome.error = e.message();
            } catch (const std::exception&) {
                // Out of memory and the like: nothing is kept, the show decodes again.
                outcome = {};
            }
            {
                std::lock_guard lock(job->mutex);
                // stopped is set before Done is published, under the mutex that obtain and ready
                // lock, so they never see an outcome without its stopped flag.
                job->stopped = job->stop.load();
                job->outcome = std::move(outcome);
                job->state = Job::Done;
            }
            job->finished.notify_all();
            // collect runs later on m_context's thread. The captured shared_ptr keeps the job
            // alive even after m_jobs has let it go.
            QMetaObject::invokeMethod(
                &m_context, [this, job] { collect(job); }, Qt::QueuedConnection);
        },
        priority);
    return job;
}

void PictureCache::collect(const std::shared_ptr<Job>& job) {
    const auto it = m_jobs.find(job->source.key());
    // current means this job is still the one registered for its key; obtain, await,
    // setNeighbourhood and clear may have removed or replaced it.
    const bool current = it != m_jobs.end() && it->second == job;
    if (current)
        m_jobs.erase(it);
    if (job->stopped) {
        ++m_counts.stopped;
        // A stopped job that lanes still wait on is started again at awaited priority with the
        // same source and waiters. Otherwise its result is dropped.
        if (current && !job->waiting.empty()) {
            // Wanted again after it was given up: decoded anew.
            auto waiting = std::move(job->waiting);
            start(std::move(job->source), kAwaitedPriority)->waiting = std::move(waiting);
        }
        return;
    }
    if (!current && job->waiting.empty())
        return; // taken by a show, or forgotten
    if (current) {
        ++m_counts.workerDecodes;
        // An outcome with neither a picture nor a failure (from an exception other than
        // PictureError) is delivered but not kept. So is any outcome whose source has no table.
        if (job->source.table && (job->outcome.failed || !job->outcome.picture.isNull()))
            keep(job->source, job->outcome);
    }
    deliverLater(std::move(job->waiting), job->outcome);
}

void PictureCache::keep(const PictureSource& source, DecodeOutcome outcome) {
    const PictureKey key = source.key();
    // A newer outcome for the key replaces the old entry and returns its cost.
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        m_bytes -= it->second.cost;
        m_entries.erase(it);
    }
    Entry e;
    e.owner = source.table;
    e.bytes = source.bytes;
    e.cost = costOf(source.bytes, outcome);
    e.outcome = std::move(outcome);
    e.used = ++m_clock;
    // An entry that costs more than the whole budget is not kept, and any older entry for its key
    // is already gone.
    if (e.cost > m_budget)
        return;
    m_bytes += e.cost;
    m_entries.emplace(key, std::move(e));
    trim();
}

int PictureCache::distance(const PictureKey& key) const {
    int best = INT_MAX;
    for (const auto& [lane, keys] : m_lanes) {
        // The inner loop stops at the best index found so far. Example: a key at index 3 in one
        // lane and index 1 in another has distance 1; a key in no lane has INT_MAX.
        for (std::size_t i = 0; i < keys.size() && int(i) < best; ++i) {
            if (keys[i] == key)
                best = int(i);
        }
    }
    return best;
}

void PictureCache::trim() {
    if (m_entries.empty())
        return;
    // The picture used last is the one on show: it stays whatever its rank.
    auto newest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.used > newest->second.used)
            newest = it;
    }
    // Nobody will ask again for what no viewer is near, nor for pictures of
    // tables that are gone.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // This first pass drops everything whose table has expired or that no lane lists, except
        // the most recently used entry.
        if (it != newest && (it->second.owner.expired() || distance(it->first) == INT_MAX)) {
            m_bytes -= it->second.cost;
            it = m_entries.erase(it);
        } else
            ++it;
    }
    // While still over budget, the farthest entry goes first and, among equals, the least recently
    // used. victimDistance starts at -1, so the first candidate is always taken, and the newest is
    // skipped, so one entry always stays.
    while (m_bytes > m_budget && m_entries.size() > 1) {
        auto victim = m_entries.end();
        int victimDistance = -1;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it == newest)
                continue;
            const int d = distance(it->first);
            if (d > victimDistance ||
                (d == victimDistance && it->second.used < victim->second.used)) {
                victim = it;
                victimDistance = d;
            }
        }
        m_bytes -= victim->second.cost;
        m_entries.erase(victim);
    }
}

void PictureCache::setNeighbourhood(const void* lane, std::vector<PictureKey> nearestFirst) {
    // Replaces this lane's whole list. An empty list removes its interest but not the lane itself.
    m_lanes[lane] = std::move(nearestFirst);
    // Work for pictures no viewer is near any more, and no show awaits, is
    // dropped, and stopped when under way, so a key held down never leaves
    // the workers behind.
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job& job = *it->second;
        if (distance(it->first) != INT_MAX || !job.waiting.empty()) {
            ++it;
            continue;
        }
        int queued = Job::Queued;
        // Queued work is taken back and forgotten. Running work is told to stop but stays in
        // m_jobs, so collect counts it as stopped and starts it again only if a show has come to
        // wait on it by then.
        if (job.state.compare_exchange_strong(queued, Job::Taken)) {
            it = m_jobs.erase(it);
            continue;
        }
        if (job.state.load() == Job::Running)
            job.stop = true;
        ++it;
    }
    trim();
}

void PictureCache::setBudget(qint64 bytes) {
    // Lowering the budget evicts entries at once through trim.
    m_budget = bytes;
    trim();
}

void PictureCache::clear() {
    for (auto& [key, job] : m_jobs) {
        int queued = Job::Queued;
        // Queued jobs are taken back. Running ones finish, but they have left m_jobs with no
        // waiters, so their collect does nothing.
        job->state.compare_exchange_strong(queued, Job::Taken);
        job->waiting.clear();
    }
    m_jobs.clear();
    m_awaited.clear();
    m_entries.clear();
    m_lanes.clear();
    m_bytes = 0;
}

void PictureCache::waitForWorker() {
    m_worker.waitForDone();
    // Runs the collect calls that finished jobs queued on m_context now, so their results are kept
    // or delivered before this returns.
    QCoreApplication::sendPostedEvents(&m_context, QEvent::MetaCall);
}

} // namespace korvane::catalogue
