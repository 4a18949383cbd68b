#pragma once
// The measurements themselves: the catalogue and pictures they share, the
// programs started and driven on one X server, and the tables printed. The
// browsing sessions, the magnifier's CPU cost and the driving they share
// each sit in a file of their own.

#include "Child.h"
#include "XWatch.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sidebyside {

inline constexpr uint32_t kRight = 0xff53, kDown = 0xff54, kReturn = 0xff0d;

struct Options {
    QString korvane, catalogueTool, work;
    int sessions = 3;
    int pictures = 20;
    double paceMs = 700;
    QStringList programs{QStringLiteral("korvane"), QStringLiteral("qimgv"), QStringLiteral("feh")};
};

double median(std::vector<double> v);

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

    void prepare();
    void warmUp();

    // The magnifier's cost in the real window: Korvane's CPU time over
    // `seconds` with the pointer moving over the picture (a step every `steps`
    // ms, each rate in turn) and resting, with the magnifier closed and open,
    // `runs` times; medians in per cent of a core. Korvane reading the screen,
    // then drawing its own windows (as under Wayland), then KMag's whole cost
    // over the same picture and pointer path.
    void magnifierCpu(int runs, double seconds, const std::vector<int>& steps);

    void run();
    void print() const;

private:
    // Magnifier CPU measurement.
    static QStringList magnifierStates(const std::vector<int>& steps);
    // Korvane started with `env`, the magnifier enabled from the viewer's
    // menu; phases as magnifierCpu says, into pct["<name>, <state>, closed|open"].
    void magnifierCpuOf(const char* name, const QByteArrayList& env, int runs, double seconds,
                        const std::vector<int>& steps, std::map<QString, std::vector<double>>& pct);
    // `c`'s CPU time in per cent of a core over `seconds`, the pointer going
    // back and forth over `centre` a step every `stepMs` (resting: 0).
    double cpuOver(const Child& c, double seconds, Point centre, int stepMs);
    // KMag in its default settings (following the mouse, default refresh)
    // beside Korvane's window, the pointer on the same path over Korvane's
    // picture: KMag's whole process, into pct["kmag, moving every N ms"].
    void kmagCpu(int runs, double seconds, const std::vector<int>& steps,
                 std::map<QString, std::vector<double>>& pct);

    // Browsing sessions.
    static QByteArray cell(double v, int n, const char* unit);
    // Steps through the remaining pictures at browsing pace; then records
    // the resident memory.
    void browse(const QString& program, const QString& format, const Child& c,
                const std::vector<Point>& points, uint32_t key, double lastKey);
    void korvaneSession(const QString& format);
    void peerSession(const QString& program, const QString& format);
    // From the first picture, at rest, keys as a held key repeats them: the
    // time from the last key until the last picture is on screen.
    void heldSession(const QString& program, const QString& format);

    // Setting up and driving the programs.
    QString configHome(const QString& program) const;
    void makeKorvaneInstall();
    std::optional<Rect> waitWindow(const Child& c, double timeoutMs = 20000);
    // Where the window is now: Korvane centres itself again once the window
    // manager has framed it, so its first place does not last.
    Rect windowNow(const Child& c, const Rect& last);
    std::unique_ptr<Child> startKorvane(const QByteArrayList& env = {});
    // Opens the brand box and picks brand `row` with the keyboard; returns
    // the time the pick was sent.
    double pickBrand(const Rect& w, int row);
    void warmUpKorvane();
    QStringList peerCommand(const QString& program, const QString& format) const;
    void warmUpPeer(const QString& program);
    // When Korvane's tabs show: the opening is done.
    std::optional<double> waitReady(const Child& c, const Rect& w);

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

} // namespace sidebyside
