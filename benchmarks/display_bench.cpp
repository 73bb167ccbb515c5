// Costs of the display update as the running program pays them: DispData on
// the real windows (16 fare windows and an 8-character name, the paint that
// follows included), and the frames of a scrolling name, at each panel size.

#include <app/application.h>
#include <app/frmctl.h>
#include <control/digitlist.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <widgets/chimeictl_c2.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A route of `rows` stops with 8-character names and fares in every window.
bool writeRoute(const QString& folder, int rows)
{
    std::vector<FareRow> table(static_cast<size_t>(rows));
    for (int r = 1; r <= rows; ++r) {
        FareRow& row = table[size_t(r - 1)];
        row.Chimei = QStringLiteral("市役所前東口%1号").arg(r % 10);
        row.SeiriNum = qint16(r);
        for (int i = 1; i <= 16; ++i)
            row.setCol(i, qint16(150 + 10 * ((r + i) % 30)));
    }
    return Hy3File::writeFile(folder + QStringLiteral("/1.hy3"), table).ok();
}

struct Program {
    QTemporaryDir dir;
    Application app{dir.path()};
    Program()
    {
        app.start();
        app.options().page0.Text2[0]->setText(dir.path());
        app.options().Command4->click();
        writeRoute(dir.path(), 20);
        frmCtl& ctl = app.controlPanel();
        ctl.List2[4]->setCurrentRow(1);
        ctl.Command1[0]->click();
        QCoreApplication::processEvents();
    }
    bool hasRoute() { return app.controlPanel().data().DataCount() == 20; }
};

// DispData and the paint it asks for: what one step of the bus costs the
// program. Kept out of line so a profiler can be pointed at it.
[[gnu::noinline]] void dispDataPainted(frmCtl& ctl, int n)
{
    ctl.DispData(n);
    QCoreApplication::processEvents();
}

void BM_DispData(benchmark::State& state)
{
    Program program;
    if (!program.hasRoute()) {
        state.SkipWithError("the route was not set");
        return;
    }
    program.app.displayPanel().setDisplaySize(int(state.range(0)));
    QCoreApplication::processEvents();
    frmCtl& ctl = program.app.controlPanel();
    int n = 1;
    for (auto _ : state) {
        dispDataPainted(ctl, n);
        n = n % 19 + 1;
    }
}
BENCHMARK(BM_DispData)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// One frame of a scrolling 30-character name: the step and its repaint.
void BM_ScrollFrame(benchmark::State& state)
{
    Program program;
    Form1& panel = program.app.displayPanel();
    panel.setDisplaySize(int(state.range(0)));
    ChimeiCtl_C2& name = *panel.ChimeiCtl;
    name.setScrollStartWait(0);
    name.setSpeed(1);
    name.SetChimei(QStringLiteral("市役所前東口").repeated(5));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        name.advanceFrame();
        name.repaint();
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
