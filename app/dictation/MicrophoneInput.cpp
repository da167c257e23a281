/*
 * Captures from the default input by letting a QAudioSource push bytes into a write-only
 * QIODevice, which converts each write and calls the handler. start settles on a format, builds
 * source and sink together, and keeps them only once the source runs without error. stop undoes
 * this in a fixed order, source before sink. Without Qt Multimedia the same members are compiled
 * as stubs, so callers need no conditional code.
 */
#include "dictation/MicrophoneInput.h"

#include "dictation/MicrophoneSamples.h"
#include "kit/Log.h"

#if VORSTEL_HAVE_QT_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#endif

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorstel {

#if VORSTEL_HAVE_QT_MULTIMEDIA

namespace {

constexpr std::string_view kMicrophoneArea = "[Dictation]";

// The device's sample format as the samples' reader knows it; nothing for one it cannot read.
std::optional<MicrophoneSamples::Format> microphoneFormat(QAudioFormat::SampleFormat format) {
    switch (format) {
        case QAudioFormat::Int16: return MicrophoneSamples::Format::int16;
        case QAudioFormat::Int32: return MicrophoneSamples::Format::int32;
        case QAudioFormat::Float: return MicrophoneSamples::Format::float32;
        default: return std::nullopt;
    }
}

// Where the device writes what it captured: each write is converted and handed on at once.
class MicrophoneSink final : public QIODevice {
public:
    MicrophoneSink(MicrophoneSamples::Format format, const QAudioFormat& device, AudioInput::BufferHandler onBuffer)
        : samples_(format, device.sampleRate(), device.channelCount()), onBuffer_(std::move(onBuffer)) {}

    bool converts() const { return samples_.isValid(); }
    // Drops the handler first, so a write that still arrives is swallowed by writeData and not
    // handed on.
    void close() override {
        onBuffer_ = nullptr;
        QIODevice::close();
    }

protected:
    // The sink is only written to, so a read reports an error.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        // The full length is returned even when nothing is handed on, so the device counts the
        // bytes as taken and does not offer them again.
        if (!onBuffer_ || length <= 0) return length;
        const std::vector<std::int16_t> heard = samples_.take(std::span(data, static_cast<std::size_t>(length)));
        // A short write may complete no sample; the handler is not called with an empty buffer.
        if (!heard.empty()) onBuffer_(heard);
        return length;
    }

private:
    MicrophoneSamples samples_;
    AudioInput::BufferHandler onBuffer_;
};

}  // namespace

// Members are destroyed in reverse order, so the sink goes before the source that writes to it.
// The source must therefore be stopped before a Capture is let go.
struct MicrophoneInput::Capture {
    std::unique_ptr<QAudioSource> source;
    std::unique_ptr<MicrophoneSink> sink;
};

bool MicrophoneInput::isBuilt() { return true; }

bool MicrophoneInput::present() { return !QMediaDevices::defaultAudioInput().isNull(); }

MicrophoneInput::MicrophoneInput() = default;

MicrophoneInput::~MicrophoneInput() { stop(); }

bool MicrophoneInput::start(BufferHandler onBuffer) {
    // Ends any earlier capture, so at most one exists and a failed start leaves none running.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        log::info(kMicrophoneArea, "no audio input device");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(DictationAudioConverter::kRecognitionRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) format = device.preferredFormat();
    // The preferred format may use a sample type the reader lacks. Its rate and channels are then
    // kept and only the type is changed: 44100 Hz stereo in UInt8 is tried again as 44100 Hz
    // stereo in Int16.
    if (!microphoneFormat(format.sampleFormat())) {
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) {
            log::info(kMicrophoneArea, "the audio input offers no sample format dictation reads");
            return false;
        }
    }
    auto capture = std::make_unique<Capture>();
    // The optional holds a value here: the format was either readable already or has just been set
    // to Int16.
    capture->sink =
        std::make_unique<MicrophoneSink>(*microphoneFormat(format.sampleFormat()), format, std::move(onBuffer));
    if (!capture->sink->converts()) {
        log::info(kMicrophoneArea, "the audio input's rate or channels cannot be converted");
        return false;
    }
    // The sink has to be open for writing before the source starts to push into it.
    capture->sink->open(QIODevice::WriteOnly);
    capture->source = std::make_unique<QAudioSource>(device, format);
    capture->source->start(capture->sink.get());
    if (capture->source->error() != QAudio::NoError) {
        log::info(kMicrophoneArea, "the audio input did not start");
        capture->source->stop();
        capture->sink->close();
        return false;
    }
    // Stored only after a good start; on the failing paths above, capture_ stays empty.
    capture_ = std::move(capture);
    return true;
}

// A capture can be held while its source has stopped by itself, so the source's state is asked as
// well.
bool MicrophoneInput::isRunning() const { return capture_ && capture_->source->state() != QAudio::StoppedState; }

void MicrophoneInput::stop() {
    if (!capture_) return;
    capture_->source->stop();
    capture_->sink->close();
    capture_.reset();
}

#else

struct MicrophoneInput::Capture {};

bool MicrophoneInput::isBuilt() { return false; }
bool MicrophoneInput::present() { return false; }
MicrophoneInput::MicrophoneInput() = default;
MicrophoneInput::~MicrophoneInput() = default;
bool MicrophoneInput::start(BufferHandler) { return false; }
bool MicrophoneInput::isRunning() const { return false; }
void MicrophoneInput::stop() {}

#endif

}  // namespace vorstel
