// Costs of the display widgets' drawing: one fare-window redraw, one dot cell,
// and laying out a stop name that fits and one that scrolls.

#include <reslib/desktopresourcelibrary.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString repeated(const QString& ch, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += ch;
    return s;
}

void BM_DigitRedraw(benchmark::State& state)
{
    M_DegitEm digit;
    // Size, digit count and style are set once, before the timed loop, so only the value change
    // and the reading of the picture are measured.
    digit.resize(63, 32);
    digit.setKeta(3);
    digit.setDegitStyle(qint16(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        digit.setValue(value);
        // 37 and 1000 share no factor, so the sequence 0, 37, ... 999, 36 passes through all 1000
        // values before it repeats, and no two redraws in a row get the same number.
        value = (value + 37) % 1000;
        benchmark::DoNotOptimize(digit.picture().constBits());
    }
}
BENCHMARK(BM_DigitRedraw)->Arg(0)->Arg(1)->Arg(2);

void BM_DrawDot54(benchmark::State& state)
{
    ChimeiCtl_C2 display;
    display.setFontBold(state.range(0) != 0);
    // One character drawn at the same cell each time, so the two runs differ only in the bold
    // setting.
    const QString station = QStringLiteral("駅");
    for (auto _ : state) {
        display.DrawDot54(0, 0, station);
        benchmark::DoNotOptimize(display.strip().constBits());
    }
}
BENCHMARK(BM_DrawDot54)->Arg(0)->Arg(1);

void BM_SetChimei(benchmark::State& state)
{
    ChimeiCtl_C2 display;
    display.setTsugiwaMode(0);
    // A long wait keeps the scroll of the long name from moving meanwhile.
    display.setScrollStartWait(600000);
    // Five copies of the seven-character text make 35 characters, enough for both arguments: 8
    // keeps one copy and one character more, 30 keeps four copies and two more.
    const QString name = repeated(QStringLiteral("市役所前駅東口"), 5).left(int(state.range(0)));
    for (auto _ : state) {
        display.SetChimei(name);
        benchmark::DoNotOptimize(display.strip().constBits());
    }
    // Taken from the display after the loop, so the report shows whether a length really fitted or
    // scrolled.
    state.SetLabel(display.isScrolling() ? "scrolls" : "fits");
}
BENCHMARK(BM_SetChimei)->Arg(8)->Arg(30);

} // namespace

int main(int argc, char** argv)
{
    // QApplication loads its platform plug-in when constructed, so the variable must be set before
    // that; a value from the caller's environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    reslib::install(std::make_unique<DesktopResourceLibrary>());
    // Initialize takes the flags it knows out of argv; what is left over is reported and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
