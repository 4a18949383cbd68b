/*
 * Drives a side-by-side timing of Korvane against qimgv and feh on an X server. prepare writes the
 * JPEG and PNG pictures into files_ and builds a Korvane install whose catalogue lists them.
 * warmUp starts each chosen program once to learn where its picture shows, and for Korvane which
 * tab-caption pixels change when its opening is done. waitReady later polls those learned pixels
 * (tabPoints_, tabColours_) to time a fresh start, so prepare must run before warmUp, and
 * warmUpKorvane before waitReady.
 */
#include "Bench.h"

#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>

namespace sidebyside {
namespace {

// Layout of Korvane's main window, in its client coordinates: the brand box
// and the Mediatek tab, revealed when the opening is done.
constexpr Point kBrandBox{104, 21};
// Client-relative rectangle around the Mediatek tab caption, sampled to tell when the opening is
// done.
constexpr Rect kMediatekTab{2, 541, 88, 33};

} // namespace

// Takes a copy so sorting leaves the caller's vector alone; for {5, 1, 3, 2} it sorts to 1, 2, 3,
// 5 and returns (2 + 3) / 2 = 2.5.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// files_ must be filled first, since the install's catalogue names the pictures it lists.
void Bench::prepare() {
    if (!x_.ok())
        die(QStringLiteral("no X server with XTEST and a 24-bit screen"));
    const QString pics = o_.work + QStringLiteral("/pictures");
    for (const char* f : {"jpg", "png"})
        files_[QLatin1String(f)] = makePictures(pics + QLatin1Char('/') + f, o_.pictures, f);
    makeKorvaneInstall();
}

void Bench::warmUp() {
    if (o_.programs.contains(QStringLiteral("korvane")))
        warmUpKorvane();
    for (const QString& p : {QStringLiteral("qimgv"), QStringLiteral("feh")})
        if (o_.programs.contains(p))
            warmUpPeer(p);
}

QString Bench::configHome(const QString& program) const {
    return o_.work + QStringLiteral("/config/") + program;
}

void Bench::makeKorvaneInstall() {
    const QString root = o_.work + QStringLiteral("/korvane");
    // The old install is removed so the catalogue is built fresh each time.
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/src"));
    QJsonObject manifest;
    QJsonArray brands, models;
    const QStringList formats = {QStringLiteral("jpg"), QStringLiteral("png")};
    // Two brands, JPG (1) and PNG (2), each with o_.pictures models M00, M01 and so on, whose
    // pictures point back at the shared picture folders.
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
    // The dvc3 brand rows are the dev rows with Pic moved to a Logo key.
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
    // The tool gets two minutes; a timeout or a nonzero exit aborts with its standard error.
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
        die(QStringLiteral("korvane-catalogue failed: ") +
            QString::fromLocal8Bit(tool.readAllStandardError()));
    // Korvane finds `data` beside its own file.
    program_ = root + QStringLiteral("/korvane");
    if (!QFile::copy(o_.korvane, program_))
        die(QStringLiteral("cannot copy %1").arg(o_.korvane));
    QFile::setPermissions(program_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

// Polls every 2 ms; the timeout counts from the child's start, not from this call.
std::optional<Rect> Bench::waitWindow(const Child& c, double timeoutMs) {
    while (nowMs() - c.started < timeoutMs) {
        if (auto w = x_.windowOf(c.pid))
            return w;
        sleepMs(2);
    }
    return std::nullopt;
}

// Falls back to the last known rectangle when the window cannot be found now.
Rect Bench::windowNow(const Child& c, const Rect& last) {
    return x_.windowOf(c.pid).value_or(last);
}

std::unique_ptr<Child> Bench::startKorvane(const QByteArrayList& env) {
    return std::make_unique<Child>(QStringList{program_}, configHome(QStringLiteral("korvane")),
                                   o_.work + QStringLiteral("/korvane.log"), env);
}

// Returns when Return was sent, the moment a brand change starts; the sleeps let the list open and
// each key take effect.
double Bench::pickBrand(const Rect& w, int row) {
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

void Bench::warmUpKorvane() {
    auto c = startKorvane();
    const auto w = waitWindow(*c);
    if (!w)
        die(QStringLiteral("Korvane shows no window"));
    // Pixels of the tab (its caption) that change when the opening is done.
    const Rect tab{w->x + kMediatekTab.x, w->y + kMediatekTab.y, kMediatekTab.w, kMediatekTab.h};
    // Pixels are grabbed before and after a 4 s wait; those that changed mark the opening as done.
    const std::vector<Rgb> before = x_.grabRect(tab);
    sleepMs(4000);
    const Rect now = windowNow(*c, *w);
    const std::vector<Rgb> after =
        x_.grabRect({now.x + kMediatekTab.x, now.y + kMediatekTab.y, tab.w, tab.h});
    // Every 7th pixel, up to 12 points, stored relative to the client area: with a width of 88, i
    // = 91 gives (2 + 3, 541 + 1).
    for (size_t i = 0; i < after.size() && tabPoints_.size() < 12; i += 7)
        if (!near(before[i], after[i], kColourTolerance)) {
            tabPoints_.push_back(
                {kMediatekTab.x + int(i) % tab.w, kMediatekTab.y + int(i) / tab.w});
            tabColours_.push_back(after[i]);
        }
    if (tabPoints_.empty())
        die(QStringLiteral("cannot see Korvane's tabs appear"));
    // Picking the first brand (JPG) should show its first picture, which is searched for every 250
    // ms for up to 15 s.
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

QStringList Bench::peerCommand(const QString& program, const QString& format) const {
    const QString dir = o_.work + QStringLiteral("/pictures/") + format;
    // qimgv is given one file; feh gets the whole folder, scaled down and sorted by file name.
    if (program == QLatin1String("qimgv"))
        return {QStringLiteral("qimgv"), dir + QLatin1Char('/') + files_.at(format).first()};
    return {QStringLiteral("feh"), QStringLiteral("--scale-down"), QStringLiteral("-S"),
            QStringLiteral("filename"), dir};
}

void Bench::warmUpPeer(const QString& program) {
    auto c =
        std::make_unique<Child>(peerCommand(program, QStringLiteral("jpg")), configHome(program),
                                o_.work + QLatin1Char('/') + program + ".log");
    if (!waitWindow(*c))
        die(program + QStringLiteral(" shows no window"));
    // A fixed 3 s wait, then one search for the first JPEG's colour.
    sleepMs(3000);
    peerPicture_[program] = findPicture(x_, pictureColour(QStringLiteral("jpg"), 0));
    if (peerPicture_[program].empty())
        die(QStringLiteral("cannot find %1's picture on screen").arg(program));
}

// Polls every 1 ms until every learned tab pixel matches within tolerance, for up to 20 s from the
// child's start, following the window if it moves.
std::optional<double> Bench::waitReady(const Child& c, const Rect& w) {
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

} // namespace sidebyside
