// Korvane against qimgv and feh, measured from outside on one X server: each
// program is started on the same generated pictures, driven with fake key
// presses and clicks, and timed by watching a few of its pixels until the
// expected picture is on screen. Prints medians over the sessions and the
// ratios Korvane/qimgv and Korvane/feh. Run through run.sh (Xvfb + openbox).

#include "Pictures.h"
#include "XWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sidebyside {
namespace {

constexpr uint32_t kRight = 0xff53, kDown = 0xff54, kReturn = 0xff0d;
// A held key's repeat interval.
constexpr double kHeldKeyGapMs = 40;

struct Options {
    QString korvane, catalogueTool, work;
    int sessions = 3;
    int pictures = 20;
    double paceMs = 700;
    QStringList programs{QStringLiteral("korvane"), QStringLiteral("qimgv"), QStringLiteral("feh")};
};

// Layout of Korvane's main window, in its client coordinates: the brand box
// and the Mediatek tab, revealed when the opening is done.
constexpr Point kBrandBox{104, 21};
constexpr Rect kMediatekTab{2, 541, 88, 33};

[[noreturn]] void die(const QString& why) {
    std::fprintf(stderr, "sidebyside: %s\n", qPrintable(why));
    std::exit(2);
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class Child {
public:
    Child(const QStringList& argv, const QString& configHome, const QString& log,
          const QByteArrayList& extraEnv = {}) {
        std::vector<QByteArray> args;
        for (const QString& a : argv)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argp;
        for (QByteArray& a : args)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<QByteArray> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const QByteArray entry(*e);
            if (!entry.startsWith("XDG_CONFIG_HOME=") && !entry.startsWith("XDG_CACHE_HOME="))
                env.push_back(entry);
        }
        env.push_back("XDG_CONFIG_HOME=" + configHome.toLocal8Bit());
        env.push_back("XDG_CACHE_HOME=" + configHome.toLocal8Bit() + "/cache");
        for (const QByteArray& e : extraEnv)
            env.push_back(e);
        std::vector<char*> envp;
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const QByteArray logPath = log.toLocal8Bit();
        posix_spawn_file_actions_addopen(&files, 1, logPath.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        started = nowMs();
        if (posix_spawnp(&pid, argp[0], &files, nullptr, argp.data(), envp.data()) != 0)
            die(QStringLiteral("cannot start %1").arg(argv.first()));
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() {
        kill(pid, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            sleepMs(10);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    double residentMb() const {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        return 0;
    }

    // User and system time so far, from /proc/<pid>/stat.
    double cpuSeconds() const {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = f.readAll();
        // Fields after the command's closing parenthesis; utime and stime are
        // the 14th and 15th of the whole line.
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return (rest.value(11).toDouble() + rest.value(12).toDouble()) /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    pid_t pid = 0;
    double started = 0;
};

// Sample points inside the largest area of `colour` on screen: its middle
// and four points around it, each checked to show the colour.
std::vector<Point> findPicture(XWatch& x, Rgb colour) {
    const std::vector<Rgb> screen = x.grabRoot();
    std::vector<int> xs, ys;
    for (int y = 0; y < x.screenHeight(); y += 2)
        for (int i = 0; i < x.screenWidth(); i += 2)
            if (near(screen[size_t(y * x.screenWidth() + i)], colour, kColourTolerance)) {
                xs.push_back(i);
                ys.push_back(y);
            }
    if (xs.size() < 1000)
        return {};
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const auto at = [](const std::vector<int>& v, double q) {
        return v[size_t(q * (v.size() - 1))];
    };
    const int x0 = at(xs, 0.1), x1 = at(xs, 0.9), y0 = at(ys, 0.1), y1 = at(ys, 0.9);
    std::vector<Point> points;
    for (const auto& [fx, fy] : std::vector<std::pair<double, double>>{
             {0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
        const Point p{x0 + int(fx * (x1 - x0)), y0 + int(fy * (y1 - y0))};
        if (near(screen[size_t(p.y * x.screenWidth() + p.x)], colour, kColourTolerance))
            points.push_back(p);
    }
    return points.size() >= 3 ? points : std::vector<Point>{};
}

std::vector<Point> shifted(const std::vector<Point>& points, int dx, int dy) {
    std::vector<Point> out;
    for (const Point& p : points)
        out.push_back({p.x + dx, p.y + dy});
    return out;
}

struct Results {
    std::map<QString, std::vector<double>> values; // "program/measure/format"
    void add(const QString& key, double v) { values[key].push_back(v); }
    double get(const QString& key) const {
        auto it = values.find(key);
        return it == values.end() ? 0 : median(it->second);
    }
    int count(const QString& key) const {
        auto it = values.find(key);
        return it == values.end() ? 0 : int(it->second.size());
    }
};

class Bench {
public:
    explicit Bench(Options o) : o_(std::move(o)) {}

    void prepare() {
        if (!x_.ok())
            die(QStringLiteral("no X server with XTEST and a 24-bit screen"));
        const QString pics = o_.work + QStringLiteral("/pictures");
        for (const char* f : {"jpg", "png"})
            files_[QLatin1String(f)] = makePictures(pics + QLatin1Char('/') + f, o_.pictures, f);
        makeKorvaneInstall();
    }

    void warmUp() {
        if (o_.programs.contains(QStringLiteral("korvane")))
            warmUpKorvane();
        for (const QString& p : {QStringLiteral("qimgv"), QStringLiteral("feh")})
            if (o_.programs.contains(p))
                warmUpPeer(p);
    }

    // The magnifier's cost in the real window: Korvane's CPU time over
    // `seconds` with the pointer moving over the picture (a step every `steps`
    // ms, each rate in turn) and resting, with the magnifier closed and open,
    // `runs` times; medians in per cent of a core. Korvane reading the screen,
    // then drawing its own windows (as under Wayland), then KMag's whole cost
    // over the same picture and pointer path.
    void magnifierCpu(int runs, double seconds, const std::vector<int>& steps) {
        struct Variant {
            const char* name;
            QByteArrayList env;
        };
        const Variant variants[] = {{"reading the screen", {}},
                                    {"drawing its own windows", {"KORVANE_OWN_PIXELS=1"}}};
        std::map<QString, std::vector<double>> pct;
        for (const Variant& v : variants)
            magnifierCpuOf(v.name, v.env, runs, seconds, steps, pct);
        if (o_.programs.contains(QStringLiteral("kmag")))
            kmagCpu(runs, seconds, steps, pct);
        std::printf("\nCPU time in the real window, %% of one core over %.0f s, medians of %d "
                    "runs:\n\n| magnifier | pointer | closed | open | added by opening it |\n"
                    "|---|---|---|---|---|\n",
                    seconds, runs);
        for (const Variant& v : variants) {
            for (const QString& state : magnifierStates(steps)) {
                const QString key = QLatin1String(v.name) + QStringLiteral(", ") + state;
                const double closed = median(pct[key + QStringLiteral(", closed")]);
                const double open = median(pct[key + QStringLiteral(", open")]);
                std::printf("| Korvane, %s | %s | %.2f %% | %.2f %% | %.2f %% |\n", v.name,
                            qPrintable(state), closed, open, open - closed);
            }
        }
        for (int step : steps) {
            const QString key = QStringLiteral("kmag, moving every %1 ms").arg(step);
            if (pct.count(key) != 0)
                std::printf("| KMag (follow mouse, default refresh) | moving every %d ms | | "
                            "%.2f %% (its whole process) | %.2f %% |\n",
                            step, median(pct[key]), median(pct[key]));
        }
        std::printf("\nEach run:\n");
        for (const auto& [key, values] : pct) {
            std::printf("  %s:", qPrintable(key));
            for (double v : values)
                std::printf(" %.2f", v);
            std::printf("\n");
        }
    }

    static QStringList magnifierStates(const std::vector<int>& steps) {
        QStringList states;
        for (int step : steps)
            states << QStringLiteral("moving every %1 ms").arg(step);
        states << QStringLiteral("resting");
        return states;
    }

    // Korvane started with `env`, the magnifier enabled from the viewer's
    // menu; phases as magnifierCpu says, into pct["<name>, <state>, closed|open"].
    void magnifierCpuOf(const char* name, const QByteArrayList& env, int runs, double seconds,
                        const std::vector<int>& steps,
                        std::map<QString, std::vector<double>>& pct) {
        std::fprintf(stderr, "Korvane %s\n", name);
        auto c = startKorvane(env);
        const auto w = waitWindow(*c);
        if (!w)
            die(QStringLiteral("Korvane shows no window"));
        // A loaded machine opens slower than any fixed wait.
        if (!waitReady(*c, *w))
            die(QStringLiteral("Korvane never became ready"));
        sleepMs(500);
        const Rect now = windowNow(*c, *w);
        pickBrand(now, 0);
        const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
        if (!x_.waitFor(picture, pictureColour(QStringLiteral("jpg"), 0), kColourTolerance, 10000))
            die(QStringLiteral("Korvane's picture never showed"));
        sleepMs(1000);
        const Point centre = picture.front();
        x_.click(centre); // focus, and the magnifier stays closed: the item is not ticked yet
        sleepMs(500);
        // "&Enable Magnifier" in the viewer's context menu.
        x_.click(centre, 3);
        sleepMs(1000);
        x_.key(0x65); // e
        sleepMs(1000);
        // The disc opens beside the main window; a run where it did not is worthless.
        const Rect disc{std::min(now.x + now.w + 40, x_.screenWidth() - 40), now.y + 40, 30, 30};
        const std::vector<Rgb> closedLook = x_.grabRect(disc);
        const QString prefix = QLatin1String(name) + QStringLiteral(", ");
        const auto measureAll = [&](const char* look) {
            for (int step : steps) {
                x_.movePointer(centre);
                sleepMs(500);
                pct[prefix + QStringLiteral("moving every %1 ms, ").arg(step) + QLatin1String(look)]
                    .push_back(cpuOver(*c, seconds, centre, step));
            }
            x_.movePointer(centre);
            sleepMs(500);
            pct[prefix + QStringLiteral("resting, ") + QLatin1String(look)].push_back(
                cpuOver(*c, seconds, centre, 0));
        };
        for (int r = 0; r < runs; ++r) {
            std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
            measureAll("closed");
            x_.click(centre); // opens it
            sleepMs(500);
            const std::vector<Rgb> openLook = x_.grabRect(disc);
            bool same = true;
            for (size_t i = 0; i < openLook.size() && i < closedLook.size(); ++i)
                same = same && near(openLook[i], closedLook[i], 0);
            if (same)
                std::fprintf(stderr, "  the magnifier did not open in run %d\n", r + 1);
            measureAll("open");
            x_.click(centre); // closes it
            sleepMs(500);
        }
    }

    // `c`'s CPU time in per cent of a core over `seconds`, the pointer going
    // back and forth over `centre` a step every `stepMs` (resting: 0).
    double cpuOver(const Child& c, double seconds, Point centre, int stepMs) {
        const double cpu0 = c.cpuSeconds();
        const double t0 = nowMs();
        int step = 0;
        while (nowMs() - t0 < seconds * 1000) {
            if (stepMs > 0)
                x_.movePointer({centre.x - 80 + 40 * (step++ % 5), centre.y});
            sleepMs(stepMs > 0 ? stepMs : 20);
        }
        return 100.0 * (c.cpuSeconds() - cpu0) / ((nowMs() - t0) / 1000);
    }

    // KMag in its default settings (following the mouse, default refresh)
    // beside Korvane's window, the pointer on the same path over Korvane's
    // picture: KMag's whole process, into pct["kmag, moving every N ms"].
    void kmagCpu(int runs, double seconds, const std::vector<int>& steps,
                 std::map<QString, std::vector<double>>& pct) {
        std::fprintf(stderr, "KMag\n");
        auto k = startKorvane({});
        const auto w = waitWindow(*k);
        if (!w || !waitReady(*k, *w))
            die(QStringLiteral("Korvane never became ready"));
        sleepMs(500);
        const Rect now = windowNow(*k, *w);
        pickBrand(now, 0);
        const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
        if (!x_.waitFor(picture, pictureColour(QStringLiteral("jpg"), 0), kColourTolerance, 10000))
            die(QStringLiteral("Korvane's picture never showed"));
        const Point centre = picture.front();
        Child kmag(QStringList{QStringLiteral("kmag")}, configHome(QStringLiteral("kmag")),
                   o_.work + QStringLiteral("/kmag.log"));
        if (!waitWindow(kmag))
            die(QStringLiteral("KMag shows no window"));
        sleepMs(2000);
        for (int r = 0; r < runs; ++r) {
            std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
            for (int step : steps) {
                x_.movePointer(centre);
                sleepMs(500);
                pct[QStringLiteral("kmag, moving every %1 ms").arg(step)].push_back(
                    cpuOver(kmag, seconds, centre, step));
            }
        }
    }

    void run() {
        for (int s = 0; s < o_.sessions; ++s) {
            std::fprintf(stderr, "session %d of %d\n", s + 1, o_.sessions);
            for (const QString& f : {QStringLiteral("jpg"), QStringLiteral("png")})
                for (const QString& p : o_.programs) {
                    p == QLatin1String("korvane") ? korvaneSession(f) : peerSession(p, f);
                    heldSession(p, f);
                }
        }
    }

    void print() const {
        const QStringList peers = {QStringLiteral("qimgv"), QStringLiteral("feh")};
        std::printf("\nSide by side, medians of %d sessions of %d pictures (%.1f s each), "
                    "Korvane against qimgv and feh:\n\n",
                    o_.sessions, o_.pictures, o_.paceMs / 1000);
        std::printf("| measure | Korvane | qimgv | feh | Korvane/qimgv | Korvane/feh |\n");
        std::printf("|---|---|---|---|---|---|\n");
        const auto row = [&](const char* title, const QString& measure, const QString& f,
                             const char* unit, const QString& korvaneMeasure = {}) {
            const QString k = QStringLiteral("korvane/%1/%2")
                                  .arg(korvaneMeasure.isEmpty() ? measure : korvaneMeasure, f);
            const double kv = r_.get(k);
            std::printf("| %s | %s |", title, cell(kv, r_.count(k), unit).constData());
            for (const QString& p : peers) {
                const QString key = QStringLiteral("%1/%2/%3").arg(p, measure, f);
                std::printf(" %s |", cell(r_.get(key), r_.count(key), unit).constData());
            }
            for (const QString& p : peers) {
                const double pv = r_.get(QStringLiteral("%1/%2/%3").arg(p, measure, f));
                std::printf(kv > 0 && pv > 0 ? " %.2fx |" : " |", kv / pv);
            }
            std::printf("\n");
        };
        row("next model / next image, JPEG: key → new picture on screen", "next", "jpg", "ms");
        row("the same, PNG", "next", "png", "ms");
        row("launch → ready (Korvane: tabs shown; peers: first picture), JPEG", "launch", "jpg",
            "ms", QStringLiteral("ready"));
        row("the same, PNG", "launch", "png", "ms", QStringLiteral("ready"));
        row("Korvane: brand picked → first model's picture, JPEG", "brand", "jpg", "ms");
        row("the same, PNG", "brand", "png", "ms");
        row("key held: the last of 19 keys 40 ms apart → the 20th picture on screen, JPEG", "held",
            "jpg", "ms");
        row("the same, PNG", "held", "png", "ms");
        row("resident memory after the pictures, JPEG", "rss", "jpg", "MB");
        row("the same, PNG", "rss", "png", "MB");
        std::printf("\nMissed (no expected picture within the time limit): %d\n", missed_);
    }

private:
    static QByteArray cell(double v, int n, const char* unit) {
        if (n == 0)
            return "";
        return QStringLiteral("%1 %2").arg(v, 0, 'f', v < 100 ? 1 : 0).arg(unit).toUtf8();
    }

    QString configHome(const QString& program) const {
        return o_.work + QStringLiteral("/config/") + program;
    }

    void makeKorvaneInstall() {
        const QString root = o_.work + QStringLiteral("/korvane");
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("/src"));
        QJsonObject manifest;
        QJsonArray brands, models;
        const QStringList formats = {QStringLiteral("jpg"), QStringLiteral("png")};
        for (int b = 0; b < 2; ++b) {
            const QString brand = formats[b].toUpper();
            brands.append(QJsonObject{{QStringLiteral("Num_D"), b + 1},
                                      {QStringLiteral("Nom_D"), brand},
                                      {QStringLiteral("Pic"), QStringLiteral("logo.png")}});
            for (int m = 0; m < o_.pictures; ++m)
                models.append(QJsonObject{
                    {QStringLiteral("Num_D"), b + 1},
                    {QStringLiteral("Nom_D"), brand},
                    {QStringLiteral("Model"), QStringLiteral("M%1").arg(m, 2, 10, QChar('0'))},
                    {QStringLiteral("Pic"),
                     QStringLiteral("../../pictures/%1/%2").arg(formats[b], files_[formats[b]][m])},
                    {QStringLiteral("Type"), b == 0 ? QStringLiteral("J") : QStringLiteral("P")},
                    {QStringLiteral("Chipset"), QStringLiteral("MT6765")},
                    {QStringLiteral("Fullname"), brand + QStringLiteral(" M%1").arg(m)}});
        }
        QImage logo(120, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(root + QStringLiteral("/src/logo.png"));
        manifest[QStringLiteral("dev")] = brands;
        manifest[QStringLiteral("dev_pin")] = models;
        QJsonArray qBrands;
        for (const auto& b : brands) {
            QJsonObject o = b.toObject();
            o[QStringLiteral("Logo")] = o.take(QStringLiteral("Pic"));
            qBrands.append(o);
        }
        manifest[QStringLiteral("dvc3")] = qBrands;
        manifest[QStringLiteral("dvc3_p")] = models;
        QFile mf(root + QStringLiteral("/src/manifest.json"));
        if (!mf.open(QIODevice::WriteOnly))
            die(QStringLiteral("cannot write the manifest"));
        mf.write(QJsonDocument(manifest).toJson());
        mf.close();
        QProcess tool;
        tool.start(o_.catalogueTool,
                   {QStringLiteral("build"), mf.fileName(), root + QStringLiteral("/data")});
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
            die(QStringLiteral("korvane-catalogue failed: ") +
                QString::fromLocal8Bit(tool.readAllStandardError()));
        // Korvane finds `data` beside its own file.
        program_ = root + QStringLiteral("/korvane");
        if (!QFile::copy(o_.korvane, program_))
            die(QStringLiteral("cannot copy %1").arg(o_.korvane));
        QFile::setPermissions(program_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    std::optional<Rect> waitWindow(const Child& c, double timeoutMs = 20000) {
        while (nowMs() - c.started < timeoutMs) {
            if (auto w = x_.windowOf(c.pid))
                return w;
            sleepMs(2);
        }
        return std::nullopt;
    }

    // Where the window is now: Korvane centres itself again once the window
    // manager has framed it, so its first place does not last.
    Rect windowNow(const Child& c, const Rect& last) { return x_.windowOf(c.pid).value_or(last); }

    std::unique_ptr<Child> startKorvane(const QByteArrayList& env = {}) {
        return std::make_unique<Child>(QStringList{program_}, configHome(QStringLiteral("korvane")),
                                       o_.work + QStringLiteral("/korvane.log"), env);
    }

    // Opens the brand box and picks brand `row` with the keyboard; returns
    // the time the pick was sent.
    double pickBrand(const Rect& w, int row) {
        x_.click({w.x + kBrandBox.x, w.y + kBrandBox.y});
        sleepMs(400);
        // The list opens on the first brand.
        for (int i = 0; i < row; ++i) {
            x_.key(kDown);
            sleepMs(60);
        }
        sleepMs(200);
        x_.key(kReturn);
        return nowMs();
    }

    void warmUpKorvane() {
        auto c = startKorvane();
        const auto w = waitWindow(*c);
        if (!w)
            die(QStringLiteral("Korvane shows no window"));
        // Pixels of the tab (its caption) that change when the opening is done.
        const Rect tab{w->x + kMediatekTab.x, w->y + kMediatekTab.y, kMediatekTab.w,
                       kMediatekTab.h};
        const std::vector<Rgb> before = x_.grabRect(tab);
        sleepMs(4000);
        const Rect now = windowNow(*c, *w);
        const std::vector<Rgb> after =
            x_.grabRect({now.x + kMediatekTab.x, now.y + kMediatekTab.y, tab.w, tab.h});
        for (size_t i = 0; i < after.size() && tabPoints_.size() < 12; i += 7)
            if (!near(before[i], after[i], kColourTolerance)) {
                tabPoints_.push_back(
                    {kMediatekTab.x + int(i) % tab.w, kMediatekTab.y + int(i) / tab.w});
                tabColours_.push_back(after[i]);
            }
        if (tabPoints_.empty())
            die(QStringLiteral("cannot see Korvane's tabs appear"));
        pickBrand(now, 0);
        // A loaded machine shows it later than any fixed wait.
        for (const double t0 = nowMs(); korvanePicture_.empty() && nowMs() - t0 < 15000;) {
            sleepMs(250);
            korvanePicture_ =
                shifted(findPicture(x_, pictureColour(QStringLiteral("jpg"), 0)), -now.x, -now.y);
        }
        if (korvanePicture_.empty())
            die(QStringLiteral("cannot find Korvane's picture on screen"));
    }

    QStringList peerCommand(const QString& program, const QString& format) const {
        const QString dir = o_.work + QStringLiteral("/pictures/") + format;
        if (program == QLatin1String("qimgv"))
            return {QStringLiteral("qimgv"), dir + QLatin1Char('/') + files_.at(format).first()};
        return {QStringLiteral("feh"), QStringLiteral("--scale-down"), QStringLiteral("-S"),
                QStringLiteral("filename"), dir};
    }

    void warmUpPeer(const QString& program) {
        auto c = std::make_unique<Child>(peerCommand(program, QStringLiteral("jpg")),
                                         configHome(program),
                                         o_.work + QLatin1Char('/') + program + ".log");
        if (!waitWindow(*c))
            die(program + QStringLiteral(" shows no window"));
        sleepMs(3000);
        peerPicture_[program] = findPicture(x_, pictureColour(QStringLiteral("jpg"), 0));
        if (peerPicture_[program].empty())
            die(QStringLiteral("cannot find %1's picture on screen").arg(program));
    }

    // Steps through the remaining pictures at browsing pace; then records
    // the resident memory.
    void browse(const QString& program, const QString& format, const Child& c,
                const std::vector<Point>& points, uint32_t key, double lastKey) {
        for (int i = 1; i < o_.pictures; ++i) {
            sleepMs(lastKey + o_.paceMs - nowMs());
            x_.key(key);
            lastKey = nowMs();
            const auto seen =
                x_.waitFor(points, pictureColour(format, i, o_.pictures), kColourTolerance, 5000);
            if (!seen) {
                ++missed_;
                std::fprintf(stderr, "  %s %s: picture %d not seen\n", qPrintable(program),
                             qPrintable(format), i);
                return;
            }
            r_.add(QStringLiteral("%1/next/%2").arg(program, format), *seen - lastKey);
        }
        sleepMs(300);
        r_.add(QStringLiteral("%1/rss/%2").arg(program, format), c.residentMb());
    }

    // When Korvane's tabs show: the opening is done.
    std::optional<double> waitReady(const Child& c, const Rect& w) {
        while (nowMs() - c.started < 20000) {
            const Rect now = windowNow(c, w);
            const std::vector<Rgb> px = x_.sample(shifted(tabPoints_, now.x, now.y));
            bool all = true;
            for (size_t i = 0; i < px.size(); ++i)
                all = all && near(px[i], tabColours_[i], kColourTolerance);
            if (all)
                return nowMs();
            sleepMs(1);
        }
        return std::nullopt;
    }

    void korvaneSession(const QString& format) {
        auto c = startKorvane();
        const auto w = waitWindow(*c);
        if (!w)
            die(QStringLiteral("Korvane shows no window"));
        const std::optional<double> ready = waitReady(*c, *w);
        if (!ready) {
            ++missed_;
            return;
        }
        r_.add(QStringLiteral("korvane/ready/") + format, *ready - c->started);
        sleepMs(500);
        const Rect now = windowNow(*c, *w);
        const std::vector<Point> picture = shifted(korvanePicture_, now.x, now.y);
        const double picked = pickBrand(now, format == QLatin1String("jpg") ? 0 : 1);
        const auto seen = x_.waitFor(picture, pictureColour(format, 0), kColourTolerance, 5000);
        if (!seen) {
            ++missed_;
            std::fprintf(stderr, "  korvane %s: brand picture not seen\n", qPrintable(format));
            return;
        }
        r_.add(QStringLiteral("korvane/brand/") + format, *seen - picked);
        browse(QStringLiteral("korvane"), format, *c, picture, kDown, picked);
    }

    void peerSession(const QString& program, const QString& format) {
        auto c = std::make_unique<Child>(peerCommand(program, format), configHome(program),
                                         o_.work + QLatin1Char('/') + program + ".log");
        const std::vector<Point>& points = peerPicture_[program];
        const auto seen = x_.waitFor(points, pictureColour(format, 0), kColourTolerance, 20000);
        if (!seen) {
            ++missed_;
            std::fprintf(stderr, "  %s %s: first picture not seen\n", qPrintable(program),
                         qPrintable(format));
            return;
        }
        r_.add(QStringLiteral("%1/launch/%2").arg(program, format), *seen - c->started);
        sleepMs(500);
        browse(program, format, *c, points, kRight, nowMs() - o_.paceMs);
    }

    // From the first picture, at rest, keys as a held key repeats them: the
    // time from the last key until the last picture is on screen.
    void heldSession(const QString& program, const QString& format) {
        std::unique_ptr<Child> c;
        std::vector<Point> points;
        uint32_t key = kRight;
        if (program == QLatin1String("korvane")) {
            c = startKorvane();
            const auto w = waitWindow(*c);
            if (!w || !waitReady(*c, *w)) {
                ++missed_;
                return;
            }
            sleepMs(500);
            const Rect now = windowNow(*c, *w);
            points = shifted(korvanePicture_, now.x, now.y);
            pickBrand(now, format == QLatin1String("jpg") ? 0 : 1);
            key = kDown;
        } else {
            c = std::make_unique<Child>(peerCommand(program, format), configHome(program),
                                        o_.work + QLatin1Char('/') + program + ".log");
            points = peerPicture_[program];
        }
        if (!x_.waitFor(points, pictureColour(format, 0), kColourTolerance, 20000)) {
            ++missed_;
            return;
        }
        sleepMs(1000);
        double lastKey = nowMs();
        for (int i = 1; i < o_.pictures; ++i) {
            sleepMs(lastKey + kHeldKeyGapMs - nowMs());
            x_.key(key);
            lastKey = nowMs();
        }
        const auto seen = x_.waitFor(points, pictureColour(format, o_.pictures - 1, o_.pictures),
                                     kColourTolerance, 5000);
        if (!seen) {
            ++missed_;
            std::fprintf(stderr, "  %s %s: the held key's last picture not seen\n",
                         qPrintable(program), qPrintable(format));
            return;
        }
        r_.add(QStringLiteral("%1/held/%2").arg(program, format), *seen - lastKey);
    }

    Options o_;
    XWatch x_;
    Results r_;
    int missed_ = 0;
    QString program_;
    std::map<QString, QStringList> files_;
    std::vector<Point> tabPoints_;
    std::vector<Rgb> tabColours_;
    std::vector<Point> korvanePicture_;
    std::map<QString, std::vector<Point>> peerPicture_;
};

} // namespace
} // namespace sidebyside

int main(int argc, char** argv) {
    using namespace sidebyside;
    QCoreApplication app(argc, argv); // image writers are plug-ins
    Options o;
    int magnifierRuns = 0;
    double magnifierSeconds = 10;
    std::vector<int> magnifierSteps{20, 100};
    bool programsGiven = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (k == QLatin1String("--korvane"))
            o.korvane = v;
        else if (k == QLatin1String("--catalogue-tool"))
            o.catalogueTool = v;
        else if (k == QLatin1String("--work"))
            o.work = v;
        else if (k == QLatin1String("--sessions"))
            o.sessions = std::max(1, v.toInt());
        else if (k == QLatin1String("--pictures"))
            o.pictures = std::clamp(v.toInt(), 2, 99);
        else if (k == QLatin1String("--pace-ms"))
            o.paceMs = v.toDouble();
        else if (k == QLatin1String("--magnifier-runs"))
            magnifierRuns = v.toInt();
        else if (k == QLatin1String("--magnifier-seconds"))
            magnifierSeconds = v.toDouble();
        else if (k == QLatin1String("--magnifier-steps")) {
            magnifierSteps.clear();
            for (const QString& ms : v.split(QLatin1Char(',')))
                magnifierSteps.push_back(std::max(1, ms.toInt()));
        } else if (k == QLatin1String("--programs")) {
            o.programs = v.split(QLatin1Char(','));
            programsGiven = true;
        } else
            die(QStringLiteral("unknown option %1").arg(k));
    }
    if (o.korvane.isEmpty() || o.catalogueTool.isEmpty() || o.work.isEmpty())
        die(QStringLiteral(
            "usage: sidebyside --korvane PATH --catalogue-tool PATH --work DIR "
            "[--sessions N] [--pictures N] [--pace-ms MS] "
            "[--programs korvane,qimgv,feh] | "
            "[--magnifier-runs N [--magnifier-seconds S] [--magnifier-steps MS,MS] [--programs "
            "korvane,kmag]]"));
    if (magnifierRuns > 0) {
        // KMag beside Korvane unless the programs named leave it out.
        const bool kmag = !programsGiven || o.programs.contains(QStringLiteral("kmag"));
        o.programs = QStringList{QStringLiteral("korvane")};
        if (kmag)
            o.programs << QStringLiteral("kmag");
    }
    Bench bench(o);
    bench.prepare();
    if (magnifierRuns > 0) {
        bench.warmUp();
        bench.magnifierCpu(magnifierRuns, magnifierSeconds, magnifierSteps);
        return 0;
    }
    bench.warmUp();
    bench.run();
    bench.print();
    return 0;
}
