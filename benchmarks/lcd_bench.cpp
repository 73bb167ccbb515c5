// The wide display's costs: a full repaint at the recording sizes (the goal
// is under 2 ms at 1920 × 1080), laying a new row out, and the processor
// time the window takes while nothing changes between turns (the goal is 0 %).

#include <lcd/lcdlayout.h>
#include <lcd/lcdwindow.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// A route of 40 stops, all its windows on one page, names in five languages.
struct Route {
    FareTable table;
    lcd::NameBook names;
    Route()
    {
        for (int r = 1; r <= 40; ++r) {
            FareRow& row = table.row(r);
            row.Chimei = QStringLiteral("港北ニュータウン中央%1").arg(r);
            row.SeiriNum = qint16(r);
            for (int c = 1; c <= r; ++c)
                row.setCol(c, qint16(180 + 10 * (r - c)));
            names.insert(row.Chimei,
                         {QStringLiteral("こうほくにゅーたうんちゅうおう"),
                          QStringLiteral("Kohoku New Town Chuo"), QStringLiteral("港北新城中央"),
                          QStringLiteral("고호쿠 뉴타운 중앙")});
        }
    }
    lcd::LcdScene scene(int n) const
    {
        return lcd::lcdScene(
            lcd::LcdRow{&table, 40, n, 1, true, lcd::ZeroRules(), 0, 0, 1, 3, &names});
    }
};

void BM_LcdRepaint(benchmark::State& state)
{
    const Route route;
    LcdWindow window;
    lcd::LcdSettings settings;
    settings.theme = lcd::LcdTheme(state.range(1));
    window.setSettings(settings);
    const QSize size = LcdWindow::recordingSizes[size_t(state.range(0))];
    window.resize(size);
    window.showScene(route.scene(35));
    QImage image(size, QImage::Format_RGB32);
    for (auto _ : state) {
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK(BM_LcdRepaint)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({3, 1})
    ->Unit(benchmark::kMicrosecond);

// A step on a shown window: the engine's scene, the window's layout of it and its picture.
void BM_LcdNewRow(benchmark::State& state)
{
    const Route route;
    LcdWindow window;
    window.resize(LcdWindow::recordingSizes[1]);
    window.show();
    int n = 1;
    for (auto _ : state) {
        window.showScene(route.scene(n));
        n = n % 40 + 1;
    }
}
BENCHMARK(BM_LcdNewRow)->Unit(benchmark::kMicrosecond);

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The window shown with a row that needs no turning, the event loop left to
// run for three seconds: the processor time spent meanwhile.
void BM_LcdIdle(benchmark::State& state)
{
    const Route route;
    FareTable plain = route.table;
    LcdWindow window;
    window.resize(LcdWindow::recordingSizes[1]);
    // Row 10 of a route without names fits one page and has one language.
    window.showScene(lcd::lcdScene(lcd::LcdRow{&plain, 10, 10, 1}));
    window.show();
    QCoreApplication::processEvents();
    double percent = 0;
    for (auto _ : state) {
        const double before = processSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        percent = 100.0 * (processSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_LcdIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
