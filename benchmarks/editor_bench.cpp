// Costs of the route editor's model operations on a full route of 301 stops:
// opening it, a fill tool over the whole triangle, undoing and redoing that
// fill, saving, and drawing the cells of one screenful of the table.

#include <editor/farecolumns.h>
#include <editor/filltools.h>
#include <editor/routedocument.h>
#include <editor/routefiles.h>
#include <fare/hy3file.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A route of 301 stops with names and ticket numbers 1 to 16 and on, written
// by the program's own writer.
QString writeFullRoute(const QTemporaryDir& dir)
{
    std::vector<RouteRow> rows(farelimits::rows);
    for (int r = 0; r < farelimits::rows; ++r) {
        rows[std::size_t(r)].fare.Chimei = QStringLiteral("市立みなと総合病院前%1").arg(r + 1);
        rows[std::size_t(r)].fare.SeiriNum = qint16(r + 1);
    }
    const QString path = dir.filePath(QStringLiteral("301.hy3"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(routefiles::writeRoute(rows, {}).bytes);
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString path = writeFullRoute(dir);
    RouteDocument document;
    Fixture() { document.open(path); }
};

void fill(RouteDocument& document, qint16 fare)
{
    std::vector<FareRow> rows = document.fares().fareRows();
    filltools::sectionFares(rows, {fare, qint16(fare + 20), qint16(fare + 40)});
    document.fares().setFareRows(0, std::move(rows), QStringLiteral("区間制"));
}

void BM_Open301(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        const RouteDocument::OpenResult opened = fixture.document.open(fixture.path);
        benchmark::DoNotOptimize(opened.error.isEmpty());
    }
}
BENCHMARK(BM_Open301)->Unit(benchmark::kMillisecond);

void BM_Fill301(benchmark::State& state)
{
    Fixture fixture;
    qint16 fare = 100;
    for (auto _ : state) {
        fill(fixture.document, fare);
        fare = qint16(fare == 100 ? 200 : 100);
    }
}
BENCHMARK(BM_Fill301)->Unit(benchmark::kMillisecond);

// One undo and one redo of a fill over the whole route.
void BM_UndoRedoFill301(benchmark::State& state)
{
    Fixture fixture;
    fill(fixture.document, 150);
    QUndoStack& undo = fixture.document.undoStack();
    for (auto _ : state) {
        undo.undo();
        undo.redo();
    }
}
BENCHMARK(BM_UndoRedoFill301)->Unit(benchmark::kMillisecond);

void BM_Save301(benchmark::State& state)
{
    Fixture fixture;
    fill(fixture.document, 150);
    for (auto _ : state) {
        const QString error = fixture.document.save();
        benchmark::DoNotOptimize(error.isEmpty());
    }
}
BENCHMARK(BM_Save301)->Unit(benchmark::kMillisecond);

// What the table asks of the model to paint 30 rows of the name, the ticket
// number and the 16 fare windows.
void BM_PaintScreenful(benchmark::State& state)
{
    Fixture fixture;
    const FareModel& model = fixture.document.fares();
    int top = 0;
    for (auto _ : state) {
        for (int r = top; r < top + 30; ++r)
            for (int c = 0; c < farecolumns::ofCol(17); ++c)
                for (int role : {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole})
                    benchmark::DoNotOptimize(model.data(model.index(r, c), role));
        top = (top + 30) % 270;
    }
}
BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
