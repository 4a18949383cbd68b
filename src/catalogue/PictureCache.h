#pragma once
// Decoded catalogue pictures kept for the next show, and one worker thread
// that decodes the neighbours of the current models ahead of time.
//
// A picture is found by the table snapshot it was stored in, its BLOB
// reference and the decoder kind, and is served only when the stored bytes
// read now equal the bytes it was decoded from: a stale picture can never be
// shown. A decoding error is kept like a picture and raised again, with the
// same message, when that record is shown. Everything but the decode itself
// runs on the GUI thread. The workers take the
// pictures a show awaits first, then the neighbours nearest first; a decode
// nobody wants any more is stopped.

#include "catalogue/PictureCodes.h"
#include "db/paradox/ParadoxTypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvane::db {
class TableSource;
}

namespace korvane::catalogue {

struct PictureKey {
    const db::TableSource* table = nullptr;
    quint32 offset = 0;
    quint32 length = 0;
    quint16 modNumber = 0;
    PictureKind kind = PictureKind::Bitmap;

    PictureKey() = default;
    PictureKey(const db::TableSource* t, const db::BlobRef& ref, PictureKind k)
        : table(t), offset(ref.offset), length(ref.length), modNumber(ref.modNumber), kind(k) {}
    bool operator==(const PictureKey&) const = default;
};

struct PictureKeyHash {
    std::size_t operator()(const PictureKey& k) const noexcept;
};

// What one decode gave: the picture, or the decoder's message.
struct DecodeOutcome {
    ui::Picture picture;
    QString error;
    bool failed = false;
};

// The stored picture of one record field: where it lives and its bytes.
struct PictureSource {
    std::shared_ptr<const db::TableSource> table;
    db::BlobRef ref;
    PictureKind kind = PictureKind::Bitmap;
    QByteArray bytes;

    PictureKey key() const { return {table.get(), ref, kind}; }
};

class PictureCache {
public:
    // Reads a picture of the given kind from the device; throws PictureError.
    // Runs on the workers and on the GUI thread.
    using Decoder = std::function<ui::Picture(QIODevice&, PictureKind)>;
    using Arrived = std::function<void(const DecodeOutcome&)>;

    // Enough for the shown picture and three neighbours of 2000 x 1500.
    static constexpr qint64 kDefaultBudgetBytes = 56LL << 20;

    explicit PictureCache(qint64 budgetBytes = kDefaultBudgetBytes, int workers = 1);
    ~PictureCache(); // waits for the worker
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The one the page viewers use, with a worker per core (at most two).
    static PictureCache& instance();

    // The outcome for `source`: kept, or taken from the worker (waiting when
    // it is decoding it right now), or made by `decodeHere` on this thread
    // when the worker has not started on it. `decodeHere` may throw
    // PictureError, which is kept and rethrown; any other error passes
    // through and nothing is kept.
    DecodeOutcome obtain(const PictureSource& source,
                         const std::function<ui::Picture()>& decodeHere);

    // Queues `source` for the workers unless it is kept or under way; work of
    // a higher `priority` is taken first.
    void prefetch(PictureSource source, int priority = 0);

    // The outcome for `source` when it is kept or already decoded; never waits.
    std::optional<DecodeOutcome> ready(const PictureSource& source);

    // Decodes `source` before all work ahead and calls `arrived` with its
    // outcome on this thread once done (from the event loop, also when it is
    // kept). Each `lane` awaits one picture: a later call drops the earlier
    // one's call, so the workers never fall behind on pictures passed over.
    void await(const void* lane, PictureSource source, Arrived arrived);

    // The decoder the workers and the shows use; empty for the real one.
    void setDecoder(Decoder decoder);
    ui::Picture decode(QIODevice& stream, PictureKind kind) const;

    // The pictures a viewer (`lane`) wants kept, nearest first, its current one
    // at the front. What no lane wants goes first when over budget, then what
    // lies farthest from a lane's current picture.
    void setNeighbourhood(const void* lane, std::vector<PictureKey> nearestFirst);

    // Zero turns the cache off: nothing is kept or decoded ahead.
    void setBudget(qint64 bytes);
    qint64 budget() const { return m_budget; }
    qint64 bytesHeld() const { return m_bytes; }
    int entryCount() const { return int(m_entries.size()); }
    bool holds(const PictureKey& key) const;
    // The bytes a picture of that stored value was decoded from, whatever
    // its kind; empty when none is kept.
    QByteArray keptBytes(const std::shared_ptr<const db::TableSource>& table,
                         const db::BlobRef& ref) const;
    // The worker is decoding it right now.
    bool decoding(const PictureKey& key) const;
    // Drops everything kept; work under way is forgotten.
    void clear();
    // Waits until the worker has nothing left; for tests and benchmarks.
    void waitForWorker();

    struct Counts {
        int hits = 0;        // served from what was kept
        int decodesHere = 0; // decoded on the calling thread
        int workerDecodes = 0;
        int waits = 0;   // waited for the worker's decode under way
        int stopped = 0; // decodes stopped half-way, nobody wanting them any more
    };
    const Counts& counts() const { return m_counts; }
    void resetCounts() { m_counts = {}; }

private:
    struct Job;
    struct Entry {
        std::weak_ptr<const db::TableSource> owner;
        QByteArray bytes;
        DecodeOutcome outcome;
        qint64 cost = 0;
        quint64 used = 0;
    };

    const Entry* find(const PictureSource& source);
    void keep(const PictureSource& source, DecodeOutcome outcome);
    std::shared_ptr<Job> start(PictureSource source, int priority);
    void collect(const std::shared_ptr<Job>& job);
    void deliverLater(std::vector<std::pair<const void*, Arrived>> waiting,
                      const DecodeOutcome& outcome);
    void trim();
    int distance(const PictureKey& key) const;

    qint64 m_budget;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
    std::unordered_map<PictureKey, Entry, PictureKeyHash> m_entries;
    std::unordered_map<PictureKey, std::shared_ptr<Job>, PictureKeyHash> m_jobs;
    std::unordered_map<const void*, std::vector<PictureKey>> m_lanes;
    std::unordered_map<const void*, PictureKey> m_awaited;
    Decoder m_decoder;
    Counts m_counts;
    QThreadPool m_worker;
    QObject m_context; // receives the worker's results on the GUI thread
};

} // namespace korvane::catalogue
