// The view-model tests need a QGuiApplication (for the event loop and fonts), offscreen.
//
// A crash in the window program kills every test of its share at once, and a crash that comes
// only now and then under load leaves nothing to go on: the program prints the test that was
// running and the stack before it dies, so the log of the run that crashed tells where.
#include "shell/WindowLoader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <QGuiApplication>

#include <execinfo.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORSTEL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VORSTEL_SANITIZED 1
#endif
#endif

namespace {

void writeText(const char* text) {
    if (text) (void)!write(STDERR_FILENO, text, std::strlen(text));
}

void writeCrashLine(int signal) {
    writeText("\n*** the test program crashed (");
    writeText(strsignal(signal));
    writeText(") in ");
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        writeText(test->test_suite_name());
        writeText(".");
        writeText(test->name());
    } else {
        writeText("no test (before the first or after the last)");
    }
    // The thread's name tells a pool's thread, the keyring's or one of Qt's own from the window's.
    char thread[17] = {};
    if (prctl(PR_GET_NAME, thread) == 0) {
        writeText(", on the thread \"");
        writeText(thread);
        writeText("\"");
    }
    writeText("\n");
}

// The line goes out before the stack and again after it: a log cut in the middle keeps one.
void reportCrash(int signal) {
    writeCrashLine(signal);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    writeCrashLine(signal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
#ifndef VORSTEL_SANITIZED  // a sanitizer reports a crash better itself
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, reportCrash);
#endif
    // The desktop's cache folder (where the send sheet writes invoice PDFs) is the run's own,
    // removed when the run ends.
    const vorstel::testing::TempFolder cache("vorstel-test-cache");
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.path().string()));
    QGuiApplication app(argc, argv);
    // The display's render loop, chosen as the application chooses it, before any test's window.
    vorstel::WindowLoader::prepareDisplay();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
