#include "capture/PocketSphinxDictation.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>
#include "capture/DictationLanguageModel.h"
#include "kit/Log.h"

#if VORSTEL_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/feat.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifndef VORSTEL_POCKETSPHINX_MODEL_DIR
#define VORSTEL_POCKETSPHINX_MODEL_DIR "/usr/share/pocketsphinx/model"
#endif

namespace vorstel {

namespace {

constexpr std::string_view kArea = "[Dictation]";

#if VORSTEL_HAVE_POCKETSPHINX

// The decoder and its model, on the worker only.
class Decoder {
public:
    static std::unique_ptr<Decoder> open(const PocketSphinxDictation::Model& model) {
        const std::string hmm = model.acousticModel.string();
        const std::string lm = model.languageModel.string();
        const std::string dict = model.dictionary.string();
        // The library's own notes go nowhere: they are not for the person, and they would name the
        // model's files on every start.
        cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                                       dict.c_str(), "-samprate", "16000", "-logfn", "/dev/null", nullptr);
        if (!config) return nullptr;
        ps_decoder_t* decoder = ps_init(config);
        cmd_ln_free_r(config);
        if (!decoder) return nullptr;
        startFromATypicalVoice(decoder);
        return std::unique_ptr<Decoder>(new Decoder(decoder));
    }
    ~Decoder() {
        if (inUtterance_) ps_end_utt(decoder_);
        ps_free(decoder_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Ends any utterance left open, then decodes with the entries' model made for `names` (made again
    // only when the names change).
    void prime(const std::vector<std::string>& names) {
        finish();
        if (entriesSearch_ && names == primedNames_) return;
        primedNames_ = names;
        useEntriesModel(names);
    }

    // Decodes with the entries' model made for `names`, read from memory: nothing of it is written
    // to disk. Without it the general model decodes, as it does where the entries' model cannot be
    // read.
    void useEntriesModel(const std::vector<std::string>& names) {
        const int memory = memfd_create("vorstel-entries", MFD_CLOEXEC);
        if (memory < 0) {
            log::warning(kArea, "the entries' model could not be made");
            return;
        }
        const std::string text = DictationLanguageModel::arpaText(names);
        const bool written = write(memory, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        const std::string path = "/proc/self/fd/" + std::to_string(memory);
        ngram_model_t* entries =
            written ? ngram_model_read(ps_get_config(decoder_), path.c_str(), NGRAM_ARPA, ps_get_logmath(decoder_))
                    : nullptr;
        close(memory);
        if (!entries) {
            log::warning(kArea, "the entries' model could not be read");
            return;
        }
        // Two searches take turns: a search replaced while it is the decoder's would be freed under
        // it, so the new model goes into the one not in use.
        const char* next = entriesSearch_ == kEntriesSearches[0] ? kEntriesSearches[1] : kEntriesSearches[0];
        if (ps_set_lm(decoder_, next, entries) == 0 && ps_set_search(decoder_, next) == 0) {
            entriesSearch_ = next;
        } else {
            log::warning(kArea, "the entries' model could not be searched");
            if (entriesSearch_) ps_set_search(decoder_, entriesSearch_);
        }
        ngram_model_free(entries);  // the search holds it now
    }

    bool start() {
        finish();
        inUtterance_ = ps_start_utt(decoder_) == 0;
        if (inUtterance_) ps_process_raw(decoder_, leadIn().data(), leadIn().size(), FALSE, FALSE);
        return inUtterance_;
    }
    void process(const std::vector<std::int16_t>& samples) {
        if (inUtterance_ && !samples.empty()) ps_process_raw(decoder_, samples.data(), samples.size(), FALSE, FALSE);
    }
    std::string hypothesis() {
        int32 score = 0;
        const char* text = ps_get_hyp(decoder_, &score);
        return text ? std::string(text) : std::string();
    }
    // Ends the utterance; its final words.
    std::string finish() {
        if (!inUtterance_) return {};
        ps_end_utt(decoder_);
        inUtterance_ = false;
        return hypothesis();
    }

private:
    // The front end subtracts a running mean of the voice's cepstrum (the sound of the voice and the
    // microphone) and learns it as it hears. The model's own starting mean is far from a phrase
    // said at a full input level (its loudness term alone by about 20), so the first dictation after
    // the start was heard worse than the later ones. It starts instead from the mean measured on
    // such phrases in two voices (where it settled after some twenty of them, rounded), and goes on
    // learning from there.
    static constexpr std::array<float, 13> kTypicalVoiceMean{63, -1, 2, 19, -12, 3, -15, -14, -7, 0, 2, -1, -1};

    static void startFromATypicalVoice(ps_decoder_t* decoder) {
        feat_t* features = ps_get_feat(decoder);
        cmn_t* mean = features ? features->cmn_struct : nullptr;
        if (!mean || mean->veclen != static_cast<int32>(kTypicalVoiceMean.size())) {
            log::warning(kArea, "the model's voice measure is not the expected one; its own start is kept");
            return;
        }
        std::array<mfcc_t, kTypicalVoiceMean.size()> start{};
        for (std::size_t i = 0; i < start.size(); ++i) start[i] = FLOAT2MFCC(kTypicalVoiceMean[i]);
        cmn_live_set(mean, start.data());
    }

    static constexpr std::array<const char*, 2> kEntriesSearches{"entries-a", "entries-b"};
    // 0.3 s of near silence.
    static constexpr std::size_t kLeadInSamples = 4800;

    // What every utterance begins with, before the microphone's first sample: the front end measures
    // the quiet and finds where speech starts from what comes before it, so a word said as the
    // microphone opens would otherwise lose its first sounds ("got paid" heard as "paid"). A faint
    // fixed hiss rather than zeros, whose energy has no logarithm.
    static const std::vector<std::int16_t>& leadIn() {
        static const std::vector<std::int16_t> samples = [] {
            std::vector<std::int16_t> out(kLeadInSamples);
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(i * 7919 % 61) - 30;
            return out;
        }();
        return samples;
    }

    explicit Decoder(ps_decoder_t* decoder) : decoder_(decoder) {}
    ps_decoder_t* decoder_;
    bool inUtterance_ = false;
    const char* entriesSearch_ = nullptr;  // the entries' search in use, if any
    std::vector<std::string> primedNames_;
};

#else

// A build without the library: no decoder ever opens.
class Decoder {
public:
    static std::unique_ptr<Decoder> open(const PocketSphinxDictation::Model&) { return nullptr; }
    void prime(const std::vector<std::string>&) {}
    bool start() { return false; }
    void process(const std::vector<std::int16_t>&) {}
    std::string hypothesis() { return {}; }
    std::string finish() { return {}; }
};

#endif

// Single spaces between the words, none around them.
std::string tidy(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    std::string out;
    while (words >> word) {
        if (!out.empty()) out.push_back(' ');
        out += word;
    }
    return out;
}

}  // namespace

struct PocketSphinxDictation::Worker {
    struct Begin {
        std::vector<std::string> names;
    };
    struct Audio {
        std::vector<std::int16_t> samples;
    };
    struct End {};
    struct Job {
        std::uint64_t recognition;
        std::variant<Begin, Audio, End> what;
    };

    explicit Worker(Model model) : model(std::move(model)), thread([this] { run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            handlers = {};
            jobs.clear();
        }
        wake.notify_all();
        thread.join();
    }

    void post(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }

    // Calls a handler of `recognition` unless it was cancelled or followed by another.
    template <class Call>
    void report(std::uint64_t recognition, Call call) {
        std::lock_guard lock(mutex);
        if (recognition != current || stopping || !handlers.result || !handlers.error) return;
        call(handlers);
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            handle(job);
        }
    }

    void handle(Job& job) {
        if (auto* begin = std::get_if<Begin>(&job.what)) {
            utterance = job.recognition;
            failure.reset();
            lastPartial.clear();
            sinceHypothesis = 0;
            if (!decoder) decoder = Decoder::open(model);
            if (!decoder) {
                const bool built = PocketSphinxDictation::isBuilt();
                if (built) log::error(kArea, "the offline speech model could not be loaded");
                failure = std::string(built ? kModelFailedMessage : kUnavailableMessage);
            } else {
                decoder->prime(begin->names);
                if (!decoder->start()) failure = std::string(kModelFailedMessage);
            }
            if (failure) report(job.recognition, [this](DictationHandlers& h) { h.error(*failure); });
            return;
        }
        // Audio an earlier recognition queued as this one began.
        if (job.recognition != utterance) return;
        if (auto* audio = std::get_if<Audio>(&job.what)) {
            if (failure || !decoder) return;
            decoder->process(audio->samples);
            sinceHypothesis += audio->samples.size();
            if (sinceHypothesis < kPartialEvery) return;
            sinceHypothesis = 0;
            std::string heard = tidy(decoder->hypothesis());
            if (heard.empty() || heard == lastPartial) return;
            lastPartial = heard;
            report(job.recognition, [&heard](DictationHandlers& h) { h.result(heard, false); });
            return;
        }
        // End of the audio.
        if (failure || !decoder) {
            const std::string why = failure.value_or(std::string(kUnavailableMessage));
            report(job.recognition, [&why](DictationHandlers& h) { h.error(why); });
            return;
        }
        const std::string heard = tidy(decoder->finish());
        if (heard.empty()) {
            report(job.recognition, [](DictationHandlers& h) { h.error(std::string(kNothingHeardMessage)); });
        } else {
            report(job.recognition, [&heard](DictationHandlers& h) { h.result(heard, true); });
        }
    }

    const Model model;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    DictationHandlers handlers;
    // The recognition whose handlers may be called (0: none).
    std::uint64_t current = 0;
    std::uint64_t last = 0;

    // The worker's own.
    std::unique_ptr<Decoder> decoder;
    std::uint64_t utterance = 0;  // the recognition the decoder's utterance belongs to
    std::optional<std::string> failure;
    std::string lastPartial;
    std::size_t sinceHypothesis = 0;

    std::thread thread;
};

PocketSphinxDictation::Model PocketSphinxDictation::Model::installed() {
    const std::filesystem::path folder = std::filesystem::path(VORSTEL_POCKETSPHINX_MODEL_DIR) / "en-us";
    return {folder / "en-us", folder / "en-us.lm.bin", folder / "cmudict-en-us.dict"};
}

bool PocketSphinxDictation::Model::exists() const {
    std::error_code error;
    return std::filesystem::is_directory(acousticModel, error) &&
           std::filesystem::is_regular_file(languageModel, error) &&
           std::filesystem::is_regular_file(dictionary, error);
}

bool PocketSphinxDictation::isBuilt() {
#if VORSTEL_HAVE_POCKETSPHINX
    return true;
#else
    return false;
#endif
}

PocketSphinxDictation::PocketSphinxDictation(Model model)
    : model_(std::move(model)), worker_(std::make_unique<Worker>(model_)) {}

PocketSphinxDictation::~PocketSphinxDictation() = default;

bool PocketSphinxDictation::isAvailable() const { return isBuilt() && model_.exists(); }

void PocketSphinxDictation::requestAuthorization(std::function<void(DictationAuthorization)> answer) {
    answer(DictationAuthorization::authorized);
}

void PocketSphinxDictation::begin(const DictationRequest& request, DictationHandlers handlers) {
    std::uint64_t recognition = 0;
    {
        std::lock_guard lock(worker_->mutex);
        recognition = ++worker_->last;
        worker_->current = recognition;
        worker_->handlers = std::move(handlers);
        worker_->jobs.clear();
    }
    worker_->post({recognition, Worker::Begin{request.contextualWords}});
}

void PocketSphinxDictation::append(std::span<const std::int16_t> samples) {
    std::uint64_t recognition = 0;
    {
        std::lock_guard lock(worker_->mutex);
        recognition = worker_->current;
    }
    if (recognition == 0 || samples.empty()) return;
    worker_->post({recognition, Worker::Audio{std::vector<std::int16_t>(samples.begin(), samples.end())}});
}

void PocketSphinxDictation::endAudio() {
    std::uint64_t recognition = 0;
    {
        std::lock_guard lock(worker_->mutex);
        recognition = worker_->current;
    }
    if (recognition != 0) worker_->post({recognition, Worker::End{}});
}

void PocketSphinxDictation::cancel() {
    std::lock_guard lock(worker_->mutex);
    worker_->current = 0;
    worker_->handlers = {};
    worker_->jobs.clear();
}

}  // namespace vorstel
