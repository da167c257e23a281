#pragma once
// The sound server dictation's microphone tests run beside, and an input on it that plays a voice.
//
// tests/app/with-sound-server.sh starts the server (PulseAudio, in a folder of its own, with no
// sound card and no input) and names that folder in VORSTEL_TEST_SOUND_SERVER; the desktop's audio
// reaches it through PULSE_SERVER. Qt's audio connects to a server once per process, so the server
// lasts the whole program and each test adds the input it needs (a PipeSource) and takes it away
// again. Outside the script the tests skip.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorstel::testing {

// The server's folder; empty outside tests/app/with-sound-server.sh.
inline std::string testSoundServerFolder() {
    const char* folder = std::getenv("VORSTEL_TEST_SOUND_SERVER");
    return folder ? folder : "";
}

#define skipWithoutTestSoundServer()                                                                            \
    if (testSoundServerFolder().empty())                                                                        \
    GTEST_SKIP() << "No sound server of the tests' own; CTest runs this inside tests/app/with-sound-server.sh " \
                    "(the pulseaudio and pulseaudio-utils packages)"

// pactl against the tests' server: what it printed, or nothing when it failed.
inline std::optional<std::string> pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed().toStdString();
}

// Runs the thread's events until `done` holds; false when it still does not after `ms`.
inline bool eventsUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// An input on the tests' server at `rate` (16-bit mono), the server's default while it lasts. It
// hears what `play` writes into its pipe: the voice at the input's own rate, then quiet.
class PipeSource {
public:
    PipeSource(std::string name, int rate) : name_(std::move(name)), rate_(rate) {
        pipe_ = testSoundServerFolder() + "/" + name_ + ".fifo";
        const auto module = pactl({"load-module", "module-pipe-source", QString::fromStdString("source_name=" + name_),
                                   QString::fromStdString("file=" + pipe_), "format=s16le",
                                   QStringLiteral("rate=%1").arg(rate_), "channels=1"});
        if (!module) return;
        module_ = *module;
        loaded_ = pactl({"set-default-source", QString::fromStdString(name_)}).has_value();
    }
    ~PipeSource() {
        stopping_ = true;
        if (player_.joinable()) player_.join();
        if (!module_.empty()) pactl({"unload-module", QString::fromStdString(module_)});
    }
    PipeSource(const PipeSource&) = delete;
    PipeSource& operator=(const PipeSource&) = delete;

    // Loaded and made the default input.
    bool loaded() const { return loaded_; }
    const std::string& name() const { return name_; }

    // Writes `voice` (16 kHz) brought to the input's rate, then `quietSeconds` of quiet, on a
    // thread of its own, as fast as the server reads it; the pipe stays open until the input goes.
    void play(const std::vector<std::int16_t>& voice, double quietSeconds = 1.0) {
        std::vector<std::int16_t> samples = atRate(voice);
        samples.resize(samples.size() + static_cast<std::size_t>(quietSeconds * rate_), 0);
        player_ = std::thread([this, samples = std::move(samples)] {
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            const char* at = reinterpret_cast<const char*>(samples.data());
            std::size_t left = samples.size() * sizeof(std::int16_t);
            while (left > 0 && !stopping_) {
                const ssize_t written = ::write(fd, at, left);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) break;
                at += written;
                left -= static_cast<std::size_t>(written);
            }
            played_ = left == 0;
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::close(fd);
        });
    }
    // Everything was written (the server has read all but the pipe's last few kilobytes).
    bool played() const { return played_; }

private:
    // Linear interpolation between the 16 kHz samples.
    std::vector<std::int16_t> atRate(const std::vector<std::int16_t>& voice) const {
        if (voice.empty()) return {};
        const std::size_t count = voice.size() * static_cast<std::size_t>(rate_) / 16000;
        std::vector<std::int16_t> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) * 16000.0 / rate_;
            const std::size_t k = static_cast<std::size_t>(t);
            const double next = k + 1 < voice.size() ? voice[k + 1] : voice[k];
            out[i] =
                static_cast<std::int16_t>(std::lround(voice[k] + (next - voice[k]) * (t - static_cast<double>(k))));
        }
        return out;
    }

    std::string name_;
    int rate_;
    std::string pipe_;
    std::string module_;
    bool loaded_ = false;
    std::thread player_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> played_{false};
};

}  // namespace vorstel::testing
