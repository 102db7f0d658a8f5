// Zambor's start, from the start of the process to the log line of the
// finished start, beside a minimal Qt program (this one, with --minimal) from
// its start to its shown main window. Both run offscreen in a fresh temporary
// program folder each time. At the end the ratio is printed.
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

// Seconds from the start of the program to the line; negative when it never came.
double timeToLine(const QString &program, const QStringList &args, const QByteArray &line)
{
    QTemporaryDir dir;
    QProcess p;
    p.setProcessEnvironment(environmentIn(dir.path()));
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

void run(benchmark::State &state, const std::string &name, const QString &program, const QStringList &args,
         const QByteArray &line)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double s = timeToLine(program, args, line);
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

void BM_ZamborStart(benchmark::State &state)
{
    run(state, "zambor", ZAMBOR_PROGRAM, {}, "Inicializace aplikace dokon\xC4\x8D" "ena za: ");
}

void BM_MinimalQtStart(benchmark::State &state)
{
    run(state, "minimal", QCoreApplication::applicationFilePath(), {"--minimal"}, "READY");
}

BENCHMARK(BM_ZamborStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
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
    if (seconds.count("zambor") && seconds.count("minimal") && seconds["minimal"] > 0)
        std::printf("Zambor start / minimal Qt start: %.1f (%.0f ms / %.0f ms)\n", seconds["zambor"] / seconds["minimal"],
                    seconds["zambor"] * 1000, seconds["minimal"] * 1000);
    return 0;
}
