// The desktop application's start-up in a real X display, on empty books and on synthetic books of
// 100,000 transactions (bench/books): the time from starting the process to its first frame on
// screen, and to its books being open. Each iteration starts the built `vorstel` program on a
// scratch data folder, reads its start-up log as it comes, and ends it with SIGTERM.
//
// Needs a display with Qt's defaults (the threaded render loop): run it under Xvfb, e.g.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_AppStartupBench
//
// Figures per iteration, as counters (milliseconds): first_frame and books_open as seen from
// outside (process start to the log line arriving), app_first_frame and app_books_open as the
// program measures them from its main(). The iteration time is books_open.
#include "books/SyntheticBooks.h"
#include "kit/DateCoding.h"
#include "ledger/AccountingDatabase.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace vorstel {
namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path applicationBinary() {
    // bench/bench_AppStartupBench beside app/vorstel in the build folder.
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "vorstel";
}

std::filesystem::path homeFor(int transactions) {
    return std::filesystem::temp_directory_path() / ("vorstel-startup-bench-" + std::to_string(transactions));
}

// A scratch home whose data folder holds books of `transactions` (none: empty books, made by the
// program's own first start).
std::optional<std::string> prepareHome(int transactions) {
    const auto home = homeFor(transactions);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "data" / "Vorstel");
    if (transactions == 0) return std::nullopt;
    bench::SyntheticBooksOptions options;
    options.transactions = transactions;
    const Date end = *parseDatabaseText("2026-06-30 23:00:00.000");
    const auto staging = home / "staging";
    if (auto problem = bench::writeSyntheticBooks(bench::generateSyntheticBooks(options, end), staging)) return problem;
    std::filesystem::rename(staging / "books.sqlite",
                            home / "data" / "Vorstel" / std::string(AccountingDatabase::kFileName));
    std::filesystem::remove_all(staging);
    return std::nullopt;
}

struct StartupTimes {
    double firstFrame = 0;  // ms, from outside
    double booksOpen = 0;
    double booksChecked = 0;   // when the whole chain check reported (only when waited for)
    double appFirstFrame = 0;  // ms, as the program logs them
    double appBooksOpen = 0;
};

// "[Startup] first frame after 812 ms" → 812.
double loggedMilliseconds(const std::string& line, const std::string& after) {
    const auto at = line.find(after);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + after.size());
}

// How a start is made and how far it is followed.
struct StartOptions {
    // The ledger key kept in a file beside the books (as without a desktop keyring), so the
    // journal's chain is made and checked.
    bool fileKeys = false;
    // Followed on past the books being open until their whole check has reported.
    bool untilChecked = false;
};

// One start of the program: up to its books being open (or checked), then SIGTERM and its end.
std::optional<StartupTimes> startOnce(const std::filesystem::path& home, std::string& problem, StartOptions how = {}) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_RUNTIME_DIR"] = home.string();
    env.erase("QT_QPA_PLATFORM");
    env.erase("QT_QUICK_BACKEND");
    env.erase("QSG_RENDER_LOOP");
    if (how.fileKeys) env["VORSTEL_SECRET_STORE"] = "file";
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        problem = "no pipe";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string binary = applicationBinary().string();
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    pid_t pid = 0;
    const auto started = Clock::now();
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        problem = "cannot start " + binary;
        return std::nullopt;
    }

    StartupTimes times;
    std::string buffer;
    bool open = false;
    bool checked = false;
    const auto deadline = started + std::chrono::minutes(3);
    while (!(open && (checked || !how.untilChecked)) && Clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0) continue;
        char chunk[4096];
        const ssize_t got = ::read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        const auto now = Clock::now();
        buffer.append(chunk, std::size_t(got));
        std::size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            const double since = std::chrono::duration<double, std::milli>(now - started).count();
            if (line.find("first frame after") != std::string::npos) {
                times.firstFrame = since;
                times.appFirstFrame = loggedMilliseconds(line, "first frame after ");
            } else if (line.find("books open after") != std::string::npos) {
                times.booksOpen = since;
                times.appBooksOpen = loggedMilliseconds(line, "books open after ");
                open = true;
            } else if (line.find("books checked after") != std::string::npos) {
                times.booksChecked = since;
                checked = true;
            }
        }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    if (!open || (how.untilChecked && !checked)) {
        problem = "the books did not open and check; the program said: " + buffer;
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "the program did not end cleanly on SIGTERM";
        return std::nullopt;
    }
    return times;
}

// A display, the built program and a scratch home with the books: false, with the benchmark
// skipped and why, when one of them is missing.
bool readyToStart(benchmark::State& state, int transactions) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!std::filesystem::exists(applicationBinary())) {
        state.SkipWithError("build the vorstel program first");
        return false;
    }
    if (auto problem = prepareHome(transactions)) {
        state.SkipWithError(problem->c_str());
        return false;
    }
    return true;
}

void BM_StartToFirstFrameAndBooksOpen(benchmark::State& state) {
    const int transactions = int(state.range(0));
    if (!readyToStart(state, transactions)) return;
    const auto home = homeFor(transactions);
    std::string problem;
    // One start that is not counted: the empty books are made, the files are in the page cache.
    if (!startOnce(home, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    StartupTimes sum;
    int runs = 0;
    for (auto _ : state) {
        const auto times = startOnce(home, problem);
        if (!times) {
            state.SkipWithError(problem.c_str());
            return;
        }
        state.SetIterationTime(times->booksOpen / 1000.0);
        sum.firstFrame += times->firstFrame;
        sum.booksOpen += times->booksOpen;
        sum.appFirstFrame += times->appFirstFrame;
        sum.appBooksOpen += times->appBooksOpen;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["first_frame_ms"] = sum.firstFrame / runs;
    state.counters["books_open_ms"] = sum.booksOpen / runs;
    state.counters["app_first_frame_ms"] = sum.appFirstFrame / runs;
    state.counters["app_books_open_ms"] = sum.appBooksOpen / runs;
    std::filesystem::remove_all(home);
}

BENCHMARK(BM_StartToFirstFrameAndBooksOpen)
    ->Arg(0)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Books whose chain was verified at an earlier start: they open after the links since the last
// verified checkpoint are checked, and the whole chain is checked again on a worker while the
// window works. Changes made until it reports wait for it: check_wait_ms is that wait, from the
// books being open to the check's outcome.
void BM_ChangesWaitForTheCheckAfterOpening(benchmark::State& state) {
    const int transactions = int(state.range(0));
    if (!readyToStart(state, transactions)) return;
    const auto home = homeFor(transactions);
    const StartOptions how{.fileKeys = true, .untilChecked = true};
    std::string problem;
    // Two starts that are not counted: the first links the journal and keeps the whole chain as
    // the verified checkpoint, the second is a start like every later one.
    for (int warm = 0; warm < 2; ++warm)
        if (!startOnce(home, problem, how)) {
            state.SkipWithError(problem.c_str());
            return;
        }
    double opened = 0;
    double waited = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto times = startOnce(home, problem, how);
        if (!times) {
            state.SkipWithError(problem.c_str());
            return;
        }
        state.SetIterationTime(times->booksChecked / 1000.0);
        opened += times->booksOpen;
        waited += times->booksChecked - times->booksOpen;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["books_open_ms"] = opened / runs;
    state.counters["check_wait_ms"] = waited / runs;
    std::filesystem::remove_all(home);
}

BENCHMARK(BM_ChangesWaitForTheCheckAfterOpening)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorstel
