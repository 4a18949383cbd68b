#include "catalogue/PictureCache.h"

#include "catalogue/PictureDecoder.h"

#include <QCoreApplication>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace korvane::catalogue {

namespace {

qint64 costOf(const QByteArray& bytes, const DecodeOutcome& outcome) {
    qint64 cost = bytes.size();
    for (const QImage& frame : outcome.picture.frames)
        cost += frame.sizeInBytes();
    return cost;
}

// Bytes read against kept ones share their memory: no comparison needed.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameOwner(const std::weak_ptr<const db::TableSource>& a,
               const std::shared_ptr<const db::TableSource>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Work ahead must not hold up what is shown now: where the two meet on one
// core, the GUI thread goes first. A lower share, never a stop, so a show
// waiting for a decode under way is not starved.
void yieldToTheGuiThread() {
#if defined(__linux__)
    thread_local bool done = false;
    if (!std::exchange(done, true))
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5);
#endif
}

} // namespace

std::size_t PictureKeyHash::operator()(const PictureKey& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.table);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(k.offset);
    mix(k.length);
    mix(k.modNumber);
    mix(std::size_t(k.kind));
    return h;
}

struct PictureCache::Job {
    enum State { Queued, Running, Done, Taken };
    PictureSource source;
    std::atomic<int> state{Queued};
    std::mutex mutex;
    std::condition_variable finished;
    DecodeOutcome outcome;
};

PictureCache::PictureCache(qint64 budgetBytes) : m_budget(budgetBytes) {
    // One worker: the GUI thread keeps the other core.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

PictureCache::~PictureCache() {
    clear();
    m_worker.waitForDone();
}

PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

const PictureCache::Entry* PictureCache::find(const PictureSource& source) {
    const auto it = m_entries.find(source.key());
    if (it == m_entries.end())
        return nullptr;
    Entry& e = it->second;
    if (e.owner.expired() || !sameOwner(e.owner, source.table) ||
        !sameBytes(e.bytes, source.bytes)) {
        m_bytes -= e.cost;
        m_entries.erase(it);
        return nullptr;
    }
    e.used = ++m_clock;
    return &e;
}

bool PictureCache::holds(const PictureKey& key) const {
    const auto it = m_entries.find(key);
    return it != m_entries.end() && !it->second.owner.expired();
}

QByteArray PictureCache::keptBytes(const std::shared_ptr<const db::TableSource>& table,
                                   const db::BlobRef& ref) const {
    for (const auto& [key, entry] : m_entries) {
        if (key.table == table.get() && key.offset == ref.offset && key.length == ref.length &&
            key.modNumber == ref.modNumber && sameOwner(entry.owner, table))
            return entry.bytes;
    }
    return {};
}

bool PictureCache::decoding(const PictureKey& key) const {
    const auto it = m_jobs.find(key);
    return it != m_jobs.end() && it->second->state.load() == Job::Running;
}

DecodeOutcome PictureCache::obtain(const PictureSource& source,
                                   const std::function<ui::Picture()>& decodeHere) {
    if (const Entry* e = find(source)) {
        ++m_counts.hits;
        return e->outcome;
    }
    const PictureKey key = source.key();
    if (const auto it = m_jobs.find(key); it != m_jobs.end()) {
        const std::shared_ptr<Job> job = it->second;
        m_jobs.erase(it);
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
            DecodeOutcome outcome = job->outcome;
            lock.unlock();
            keep(source, outcome);
            return outcome;
        }
    }
    DecodeOutcome outcome;
    try {
        outcome.picture = decodeHere();
    } catch (const PictureError& e) {
        outcome.failed = true;
        outcome.error = e.message();
    }
    ++m_counts.decodesHere;
    keep(source, outcome);
    return outcome;
}

void PictureCache::prefetch(PictureSource source) {
    if (m_budget <= 0)
        return; // nothing could be kept
    const PictureKey key = source.key();
    if (find(source) || m_jobs.count(key))
        return;
    auto job = std::make_shared<Job>();
    job->source = std::move(source);
    m_jobs.emplace(key, job);
    m_worker.start([this, job] {
        yieldToTheGuiThread();
        int queued = Job::Queued;
        if (!job->state.compare_exchange_strong(queued, Job::Running))
            return;
        DecodeOutcome outcome;
        try {
            outcome.picture = decodePicture(job->source.bytes, job->source.kind);
        } catch (const PictureError& e) {
            outcome.failed = true;
            outcome.error = e.message();
        } catch (const std::exception&) {
            // Out of memory and the like: nothing is kept, the show decodes again.
            outcome = {};
        }
        {
            std::lock_guard lock(job->mutex);
            job->outcome = std::move(outcome);
            job->state = Job::Done;
        }
        job->finished.notify_all();
        QMetaObject::invokeMethod(
            &m_context, [this, job] { collect(job); }, Qt::QueuedConnection);
    });
}

void PictureCache::collect(const std::shared_ptr<Job>& job) {
    const auto it = m_jobs.find(job->source.key());
    if (it == m_jobs.end() || it->second != job)
        return; // taken by a show, or forgotten
    m_jobs.erase(it);
    ++m_counts.workerDecodes;
    if (job->source.table && (job->outcome.failed || !job->outcome.picture.isNull()))
        keep(job->source, job->outcome);
}

void PictureCache::keep(const PictureSource& source, DecodeOutcome outcome) {
    const PictureKey key = source.key();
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
    if (e.cost > m_budget)
        return;
    m_bytes += e.cost;
    m_entries.emplace(key, std::move(e));
    trim();
}

int PictureCache::distance(const PictureKey& key) const {
    int best = INT_MAX;
    for (const auto& [lane, keys] : m_lanes) {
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
        if (it != newest && (it->second.owner.expired() || distance(it->first) == INT_MAX)) {
            m_bytes -= it->second.cost;
            it = m_entries.erase(it);
        } else
            ++it;
    }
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
    m_lanes[lane] = std::move(nearestFirst);
    // Work queued for pictures no viewer is near any more is dropped, so a
    // key held down never leaves the worker behind.
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        int queued = Job::Queued;
        if (distance(it->first) == INT_MAX &&
            it->second->state.compare_exchange_strong(queued, Job::Taken))
            it = m_jobs.erase(it);
        else
            ++it;
    }
    trim();
}

void PictureCache::setBudget(qint64 bytes) {
    m_budget = bytes;
    trim();
}

void PictureCache::clear() {
    for (auto& [key, job] : m_jobs) {
        int queued = Job::Queued;
        job->state.compare_exchange_strong(queued, Job::Taken);
    }
    m_jobs.clear();
    m_entries.clear();
    m_lanes.clear();
    m_bytes = 0;
}

void PictureCache::waitForWorker() {
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(&m_context, QEvent::MetaCall);
}

} // namespace korvane::catalogue
