#pragma once
// The after-scroll loaders and the deferred ISP timers: one body each, driven
// by a member table. A loader shows the test-point picture of its dataset's new
// record at once or, while its page's ISP switch is on, arms its one-shot
// timer; the tick decodes the ISP picture of the record current at tick time,
// so any number of moves before a tick lead to one decode.

#include "catalogue/LateShows.h"
#include "catalogue/PictureCache.h"
#include "catalogue/ShowRecordPicture.h"
#include "db/dataset/Dataset.h"
#include "ui/BrowsingPace.h"
#include "ui/ChipsetPageWidgets.h"
#include "ui/EventGuard.h"
#include "ui/RadioButton.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QStringView>
#include <QTimer>
#include <functional>
#include <unordered_map>
#include <vector>

namespace korvane::catalogue {

// No sooner than this after the first arming of a series.
inline constexpr int kIspDelayMs = 10;
// Work ahead taken before the picture a move awaits.
inline constexpr int kBeforeAwaited = 2000;

// The after-scroll loaders, one for each dataset whose record shows a model's
// picture; named after that dataset.
enum class LoaderId {
    MediatekPictureTable,
    MediatekModels,
    CondorModels,
    OppoModels,
    MediatekHuaweiModels,
    QualcommPictureTable,
    QualcommModels,
    QualcommHuaweiModels,
    XiaomiModels,
    LgModels,
    SonyModels,
    VivoModels,
};

template <class Source> struct LoaderRow {
    LoaderId id;
    Source* dataset = nullptr;
    ui::PictureViewer* viewer = nullptr;
    const QAbstractButton* ispSwitch = nullptr; // none: the test-point picture always
    QTimer* timer = nullptr;                    // armed while the switch is on
    bool browsed = false; // a model list moves it: its neighbours are decoded ahead
};

// The deferred ISP timer of a loader that has a TP/ISP switch, named after
// that loader.
template <class Source> struct IspTimerRow {
    LoaderId id;
    QTimer* timer = nullptr;
    Source* dataset = nullptr;
    ui::PictureViewer* viewer = nullptr;
    const PictureCodes* codes = nullptr;
};

// What the loaders and timers act on: the catalogue's picture datasets, both
// pages' controls and the ISP timers.
template <class Source> struct PictureComponents {
    Source *mediatekPictureTable = nullptr, *mediatekModels = nullptr, *condorModels = nullptr,
           *oppoModels = nullptr, *mediatekHuaweiModels = nullptr, *qualcommPictureTable = nullptr,
           *qualcommModels = nullptr, *qualcommHuaweiModels = nullptr, *xiaomiModels = nullptr,
           *lgModels = nullptr, *sonyModels = nullptr, *vivoModels = nullptr;
    ui::ChipsetPageWidgets mediatek;
    ui::ChipsetPageWidgets qualcomm;
    QTimer *pictureTableIspTimer = nullptr, *mediatekModelsIspTimer = nullptr,
           *condorIspTimer = nullptr, *oppoIspTimer = nullptr, *mediatekHuaweiIspTimer = nullptr,
           *qualcommPictureTableIspTimer = nullptr, *qualcommModelsIspTimer = nullptr;
};

// Unconstrained in its declaration so that it can be declared ahead.
template <class Source> class BasicPictureLoaders {
    static_assert(PictureRecordSource<Source>);

public:
    using Loader = LoaderRow<Source>;
    using IspTimer = IspTimerRow<Source>;
    using Components = PictureComponents<Source>;
    // Runs a tick's body where the platform would report its error.
    using Boundary = std::function<void(const std::function<void()>&)>;

    static std::vector<Loader> loaderTable(const Components& c) {
        return {
            {LoaderId::MediatekPictureTable, c.mediatekPictureTable, c.mediatek.viewer,
             c.mediatek.ispRadio, c.pictureTableIspTimer},
            {LoaderId::MediatekModels, c.mediatekModels, c.mediatek.viewer, c.mediatek.ispRadio,
             c.mediatekModelsIspTimer, true},
            {LoaderId::CondorModels, c.condorModels, c.mediatek.viewer, c.mediatek.ispRadio,
             c.condorIspTimer},
            {LoaderId::OppoModels, c.oppoModels, c.mediatek.viewer, c.mediatek.ispRadio,
             c.oppoIspTimer},
            {LoaderId::MediatekHuaweiModels, c.mediatekHuaweiModels, c.mediatek.viewer,
             c.mediatek.ispRadio, c.mediatekHuaweiIspTimer},
            {LoaderId::QualcommPictureTable, c.qualcommPictureTable, c.qualcomm.viewer,
             c.qualcomm.ispRadio, c.qualcommPictureTableIspTimer},
            {LoaderId::QualcommModels, c.qualcommModels, c.qualcomm.viewer, c.qualcomm.ispRadio,
             c.qualcommModelsIspTimer, true},
            {LoaderId::QualcommHuaweiModels, c.qualcommHuaweiModels, c.qualcomm.viewer, nullptr,
             nullptr},
            {LoaderId::XiaomiModels, c.xiaomiModels, c.qualcomm.viewer, nullptr, nullptr},
            {LoaderId::LgModels, c.lgModels, c.qualcomm.viewer, nullptr, nullptr, true},
            {LoaderId::SonyModels, c.sonyModels, c.qualcomm.viewer, nullptr, nullptr, true},
            {LoaderId::VivoModels, c.vivoModels, c.qualcomm.viewer, nullptr, nullptr},
        };
    }

    static std::vector<IspTimer> timerTable(const Components& c) {
        const PictureCodes* plain = &PictureCodes::formatCodes();
        return {
            {LoaderId::MediatekPictureTable, c.pictureTableIspTimer, c.mediatekPictureTable,
             c.mediatek.viewer, plain},
            {LoaderId::MediatekModels, c.mediatekModelsIspTimer, c.mediatekModels,
             c.mediatek.viewer, plain},
            {LoaderId::CondorModels, c.condorIspTimer, c.condorModels, c.mediatek.viewer, plain},
            {LoaderId::OppoModels, c.oppoIspTimer, c.oppoModels, c.mediatek.viewer, plain},
            {LoaderId::MediatekHuaweiModels, c.mediatekHuaweiIspTimer, c.mediatekHuaweiModels,
             c.mediatek.viewer, plain},
            {LoaderId::QualcommPictureTable, c.qualcommPictureTableIspTimer, c.qualcommPictureTable,
             c.qualcomm.viewer, plain},
            {LoaderId::QualcommModels, c.qualcommModelsIspTimer, c.qualcommModels,
             c.qualcomm.viewer, &PictureCodes::ispCodesOfModels(QStringLiteral("dvc3_p"))},
        };
    }

    BasicPictureLoaders(const Components& components, SyncBlink syncBlinkTimer)
        : BasicPictureLoaders(loaderTable(components), timerTable(components),
                              std::move(syncBlinkTimer)) {}
    BasicPictureLoaders(std::vector<Loader> loaders, std::vector<IspTimer> timers,
                        SyncBlink syncBlinkTimer)
        : m_loaders(std::move(loaders)), m_timers(std::move(timers)),
          m_sync(std::move(syncBlinkTimer)) {
        for (const IspTimer& row : m_timers) {
            if (!row.timer)
                continue;
            row.timer->setSingleShot(true);
            row.timer->setTimerType(Qt::PreciseTimer);
            row.timer->setInterval(kIspDelayMs);
        }
    }

    BasicPictureLoaders(const BasicPictureLoaders&) = delete;
    BasicPictureLoaders& operator=(const BasicPictureLoaders&) = delete;
    ~BasicPictureLoaders() {
        if constexpr (requires(Source * d) { d->setAfterScrollHandler({}); }) {
            for (const QPointer<Source>& dataset : m_handled) {
                if (dataset)
                    dataset->setAfterScrollHandler({});
            }
        }
    }

    // The loader body. Arming an armed timer neither restarts its wait nor
    // queues a second tick.
    void afterScroll(const Loader& row) const {
        const ui::MovePace pace = ui::BrowsingPace::current();
        if (row.ispSwitch && row.ispSwitch->isChecked()) {
            if (row.timer && !row.timer->isActive())
                row.timer->start();
            if (row.timer)
                m_armedBy[row.timer] = pace;
            return;
        }
        show(*row.viewer, *row.dataset, PictureFields::testPoint(), PictureCodes::typeCodes(),
             pace);
        aheadOf(row.browsed ? row.dataset : nullptr, row.viewer, PictureFields::testPoint(),
                PictureCodes::typeCodes(), pace);
    }

    // The tick body: idle first, so an error is reported once and never repeats.
    void tick(const IspTimer& row) const {
        row.timer->stop();
        const ui::MovePace pace = std::exchange(m_armedBy[row.timer], ui::MovePace::Code);
        show(*row.viewer, *row.dataset, PictureFields::isp(), *row.codes, pace);
        bool browsed = false;
        for (const Loader& l : m_loaders)
            browsed = browsed || (l.dataset == row.dataset && l.browsed);
        aheadOf(browsed ? row.dataset : nullptr, row.viewer, PictureFields::isp(), *row.codes,
                pace);
    }

    const Loader* loader(LoaderId id) const { return find(m_loaders, id); }
    const IspTimer* ispTimer(LoaderId id) const { return find(m_timers, id); }
    const std::vector<Loader>& loaders() const { return m_loaders; }
    const std::vector<IspTimer>& ispTimers() const { return m_timers; }

    // Runs a loader or a timer's tick as its event or timeout would, errors
    // included; false when this set has no such row.
    bool run(LoaderId id) const {
        const Loader* row = loader(id);
        if (row)
            report(row->viewer, [this, row] { afterScroll(*row); });
        return row != nullptr;
    }

    // Binds every loader to its dataset's after-scroll event and every tick to
    // its timer. Their errors run through `boundary`, by default the controls'
    // event guard, which shows each message once per user action. A loader's
    // error belongs to the record, not to the operation that moved to it: the
    // brand choice, switch or search that moved goes on, so one damaged
    // picture never leaves a brand's models out of reach.
    void wire(Boundary boundary = {}) {
        m_boundary = std::move(boundary);
        for (const Loader& row : m_loaders) {
            if (!row.dataset)
                continue;
            const auto loader = [this, &row] {
                report(row.viewer, [this, &row] { afterScroll(row); });
            };
            if constexpr (requires { row.dataset->setAfterScrollHandler([](Source*) {}); }) {
                row.dataset->setAfterScrollHandler([loader](Source*) { loader(); });
                m_handled.emplace_back(row.dataset);
            } else
                QObject::connect(row.dataset, &Source::afterScroll, &m_context, loader);
        }
        for (const IspTimer& row : m_timers) {
            if (!row.timer)
                continue;
            QObject::connect(row.timer, &QTimer::timeout, &m_context,
                             [this, &row] { report(row.viewer, [this, &row] { tick(row); }); });
        }
    }

    // Some move's picture is still awaited by `viewer`.
    bool awaiting(const ui::PictureViewer* viewer) const { return m_late.awaiting(viewer); }

private:
    // A move at a held key's pace leaves a picture that is not decoded yet to
    // come later, and the error of a model it passes over unshown.
    void show(ui::PictureViewer& viewer, const Source& dataset, const PictureFields& fields,
              const PictureCodes& codes, ui::MovePace pace) const {
        m_late.moving(&viewer);
        ShowEffect effect;
        if (pace != ui::MovePace::Held) {
            effect = ShowRecordPicture(dataset, fields, codes, viewer, m_sync);
        } else {
            const AwaitPicture await = [this, &viewer](PictureSource& source) {
                m_late.await(&viewer, std::move(source));
                return true;
            };
            try {
                effect = ShowRecordPicture(dataset, fields, codes, viewer, m_sync, await);
            } catch (...) {
                m_late.failed(&viewer, ui::currentExceptionMessage());
                return;
            }
        }
        if (effect == ShowEffect::Shown || effect == ShowEffect::Hidden)
            m_late.settled(&viewer);
    }

    // What a viewer showed last; its neighbours are decoded ahead once the
    // event loop is free, so a run of moves asks only for the last one's.
    struct Ahead {
        Source* dataset = nullptr;
        const PictureFields* fields = nullptr;
        const PictureCodes* codes = nullptr;
        qint64 lastRow = -1;
        bool armed = false;
        bool held = false; // moved at a held key's pace
    };

    void aheadOf(Source* dataset, ui::PictureViewer* viewer, const PictureFields& fields,
                 const PictureCodes& codes, ui::MovePace pace) const {
        if constexpr (requires(const Source& s) { s.createBlobStreamAt(0, QString()); }) {
            Ahead& a = m_ahead[viewer];
            a.dataset = dataset;
            a.fields = &fields;
            a.codes = &codes;
            a.held = pace == ui::MovePace::Held;
            if (!dataset || a.armed)
                return;
            a.armed = true;
            QTimer::singleShot(0, &m_context, [this, viewer] { decodeAhead(viewer); });
        }
    }

    void decodeAhead(ui::PictureViewer* viewer) const {
        if constexpr (requires(const Source& s) { s.createBlobStreamAt(0, QString()); }) {
            Ahead& a = m_ahead[viewer];
            a.armed = false;
            Source* dataset = a.dataset;
            if (!dataset || !dataset->isActive() || dataset->recNo() < 0)
                return;
            const qint64 at = dataset->recNo(), count = dataset->recordCount();
            const qint64 dir = at > 0 && at < a.lastRow ? -1 : 1; // a new list starts at its top
            a.lastRow = at;
            std::vector<PictureKey> keys;
            std::vector<std::pair<PictureSource, int>> wanted;
            // In the direction of travel first: a held key needs the next two,
            // and the one behind only a single step back.
            int priority = 100;
            const qint64 back = a.held ? 0 : -dir;
            for (const qint64 offset : {qint64(0), dir, 2 * dir, back}) {
                if (offset == 0 && priority < 100)
                    continue;
                const qint64 r = at + offset;
                --priority;
                if (r < 0 || r >= count)
                    continue;
                try {
                    const auto kind = a.codes->match(dataset->asStringAt(r, a.fields->code));
                    if (!kind)
                        continue;
                    const auto stream = dataset->createBlobStreamAt(r, a.fields->picture);
                    if (!stream->ref() || !stream->table())
                        continue;
                    PictureSource source{stream->table(), *stream->ref(), *kind, {}};
                    keys.push_back(source.key());
                    if (offset != 0 && !PictureCache::instance().holds(source.key())) {
                        source.bytes = stream->bytes();
                        // A held key is on the next model before the current
                        // one's picture could be shown: that one goes first.
                        wanted.emplace_back(std::move(source),
                                            a.held && offset == dir ? kBeforeAwaited : priority);
                    }
                } catch (const std::exception&) {
                    // The show of that record meets the same error at its moment.
                }
            }
            PictureCache& cache = PictureCache::instance();
            cache.setNeighbourhood(viewer, std::move(keys));
            for (auto& [source, rank] : wanted)
                cache.prefetch(std::move(source), rank);
        }
    }

    template <class F> void report(ui::PictureViewer* viewer, F body) const {
        if (m_boundary)
            m_boundary(body);
        else
            ui::runEvent(viewer, body);
    }

    template <class Row, class Id> static const Row* find(const std::vector<Row>& rows, Id id) {
        for (const Row& row : rows) {
            if (row.id == id)
                return &row;
        }
        return nullptr;
    }

    std::vector<Loader> m_loaders;
    std::vector<IspTimer> m_timers;
    std::vector<QPointer<Source>> m_handled; // datasets whose handler is ours
    SyncBlink m_sync;
    mutable std::unordered_map<const ui::PictureViewer*, Ahead> m_ahead;
    // Who made the move that armed an ISP timer last.
    mutable std::unordered_map<const QTimer*, ui::MovePace> m_armedBy;
    Boundary m_boundary;
    mutable LateShows m_late{m_sync,
                             [this](ui::PictureViewer* viewer, const std::function<void()>& body) {
                                 report(viewer, body);
                             }};
    QObject m_context; // ends the connections with the loaders
};

using PictureLoaders = BasicPictureLoaders<db::Dataset>;

class CatalogueDatasets;

// What the program's loaders act on: the catalogue's picture datasets, both
// pages' controls, and the ISP timer of each loader that has one (`ispTimer`
// gives nullptr for the others).
PictureLoaders::Components pictureComponents(const CatalogueDatasets& datasets,
                                             const ui::ChipsetPageWidgets& mediatek,
                                             const ui::ChipsetPageWidgets& qualcomm,
                                             const std::function<QTimer*(LoaderId)>& ispTimer);

} // namespace korvane::catalogue
