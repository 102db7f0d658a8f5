// Zambor's start, from the start of the process to the log line of the
// finished start, beside a minimal Qt program (this one, with --minimal) from
// its start to its shown main window. Both run offscreen, in a fresh temporary
// program folder each time (a first start, which also registers the file
// types), and Zambor also in the folders of an earlier run (an ordinary
// start). The finished-start line comes after the start's fixed waits (the
// after-start timer, the parameter timer and the wait with the full splash);
// the start work is the time beside them, and that is what is set against
// the minimal program.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, double> seconds; // mean per run

// The intervals the start waits out before its finished-start line: the
// after-start timer fires 100 ms after the event loop starts, the parameter
// timer that it switches on 200 ms later, and the first handling waits
// 100 ms with the full splash before it closes it.
constexpr double AfterStartTimerSeconds = 0.100;
constexpr double ParameterTimerSeconds = 0.200;
constexpr double SplashWaitSeconds = 0.100;
constexpr double FixedTimerSeconds = AfterStartTimerSeconds + ParameterTimerSeconds + SplashWaitSeconds;

QProcessEnvironment environmentIn(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *sub : {"program", "registry", "run", "home/.local/share", "home/.local/state", "home/.config"})
        QDir().mkpath(root + "/" + sub);
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KAVOR_PROGRAM_DIR", root + "/program");
    env.insert("KAVOR_REGISTRY_DIR", root + "/registry");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("HOME", root + "/home");
    env.insert("XDG_DATA_HOME", root + "/home/.local/share");
    env.insert("XDG_STATE_HOME", root + "/home/.local/state");
    env.insert("XDG_CONFIG_HOME", root + "/home/.config");
    env.insert("KAVOR_LOG_ECHO", "1");
    return env;
}

// Seconds from the start of the program to the line; negative when it never
// came. The program runs in the folders under root.
double timeToLine(const QString &root, const QString &program, const QStringList &args, const QByteArray &line)
{
    QProcess p;
    p.setProcessEnvironment(environmentIn(root));
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    QByteArray seen;
    QDeadlineTimer deadline(30000);
    double result = -1;
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        if (p.waitForReadyRead(100))
            seen += p.readAll();
        if (seen.contains(line)) {
            result = clock.nsecsElapsed() / 1e9;
            break;
        }
    }
    p.kill();
    p.waitForFinished(5000);
    return result;
}

// Each run in fresh folders, or with `again` in the folders of a run before.
void run(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args,
         const QByteArray &line, bool again = false)
{
    QTemporaryDir kept;
    if (again && timeToLine(kept.path(), program, args, line) < 0) {
        state.SkipWithError("the line never came");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir fresh;
        const double s = timeToLine(again ? kept.path() : fresh.path(), program, args, line);
        if (s < 0) {
            state.SkipWithError("the line never came");
            return;
        }
        state.SetIterationTime(s);
        total += s;
        ++runs;
    }
    seconds[name] = runs ? total / runs : 0;
}

const QByteArray FinishedLine = "Inicializace aplikace dokon\xC4\x8D" "ena za: ";

void BM_ZamborStart(benchmark::State &state)
{
    run(state, "zambor", ZAMBOR_PROGRAM, {}, FinishedLine);
}

void BM_ZamborStartAgain(benchmark::State &state)
{
    run(state, "zambor-again", ZAMBOR_PROGRAM, {}, FinishedLine, true);
}

void BM_MinimalQtStart(benchmark::State &state)
{
    run(state, "minimal", QCoreApplication::applicationFilePath(), {"--minimal"}, "READY");
}

BENCHMARK(BM_ZamborStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ZamborStartAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MinimalQtStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--minimal") {
        QApplication app(argc, argv);
        QMainWindow w;
        w.resize(1024, 740);
        w.show();
        QTimer::singleShot(0, &app, [] {
            std::fputs("READY\n", stdout);
            std::fflush(stdout);
        });
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!seconds.count("minimal") || seconds["minimal"] <= 0)
        return 0;
    const double minimal = seconds["minimal"];
    std::printf("minimal Qt window shown: %.0f ms\n", minimal * 1000);
    for (const auto &[key, what] : {std::pair<std::string, const char *>{"zambor", "first start (fresh folders)"},
                                    {"zambor-again", "start in the folders of an earlier run"}}) {
        if (!seconds.count(key))
            continue;
        const double total = seconds[key], work = total - FixedTimerSeconds;
        std::printf("Zambor %s: %.0f ms to the finished-start line = %.0f ms fixed waits (after-start timer %.0f ms, "
                    "parameter timer %.0f ms, splash %.0f ms) + %.0f ms start work; start work / minimal = %.1f\n",
                    what, total * 1000, FixedTimerSeconds * 1000, AfterStartTimerSeconds * 1000,
                    ParameterTimerSeconds * 1000, SplashWaitSeconds * 1000, work * 1000, work / minimal);
    }
    return 0;
}
