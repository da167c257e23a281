#pragma once
// PocketSphinxDictation: the recogniser that runs on this computer, over Debian's pocketsphinx and
// its US-English model. Every locale is heard with that model (the English fallback); no audio
// leaves the computer and none is written anywhere.
//
// A recognition: `begin` opens an utterance, `append` queues 16 kHz, 16-bit mono samples, `endAudio`
// closes it. Each utterance is fed 0.3 s of faint quiet before the first sample, so the first word
// is heard whole however soon it is said. A worker thread decodes: it reports the words heard so far (isFinal false) whenever
// they change, at most every kPartialEvery samples, and the final words on `endAudio`; with nothing
// heard the recognition ends in kNothingHeardMessage through the error handler instead. The model
// is loaded on the worker the first time a recognition begins, so no call waits for it.
//
// What it listens for: entries said aloud. It decodes with DictationLanguageModel, a small trigram
// model of money phrases whose things are the entry parser's category words and the request's names
// (the person's merchants and categories), made again whenever the names change and read from
// memory. Words outside that model are not heard: the general English model, which misheard most
// amounts as words that sound like them, is kept only for a decoder whose entries' model could not
// be made. A name word the pronunciation dictionary does not know cannot be heard either.
//
// Built without pocketsphinx (`isBuilt` false) the recogniser exists but is unavailable, and a
// recognition begun anyway ends in kUnavailableMessage.
//
// Thread-safety: as DictationService. `append` may come from the audio thread; handlers run on
// the worker, never after `cancel` or the next `begin` returned, nor after destruction.

#include "capture/DictationService.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace vorstel {

class PocketSphinxDictation final : public DictationService {
public:
    static constexpr std::string_view kNothingHeardMessage = "No speech was heard.";
    static constexpr std::string_view kUnavailableMessage = "Offline dictation isn't available on this computer.";
    static constexpr std::string_view kModelFailedMessage = "The offline speech model could not be loaded.";
    // A partial text at most every 0.25 s of audio.
    static constexpr std::size_t kPartialEvery = 4000;

    // Where the model's three parts are.
    struct Model {
        std::filesystem::path acousticModel;  // a folder
        std::filesystem::path languageModel;
        std::filesystem::path dictionary;

        // The US-English model as the Debian package installs it.
        static Model installed();
        bool exists() const;
    };

    // Whether this build carries the recogniser at all.
    static bool isBuilt();

    explicit PocketSphinxDictation(Model model = Model::installed());
    ~PocketSphinxDictation() override;
    PocketSphinxDictation(const PocketSphinxDictation&) = delete;
    PocketSphinxDictation& operator=(const PocketSphinxDictation&) = delete;

    // Built, and the model's files are there.
    bool isAvailable() const override;
    bool runsOnDevice() const override { return true; }
    // Nothing on this platform asks the person: the answer is yes.
    void requestAuthorization(std::function<void(DictationAuthorization)> answer) override;

    void begin(const DictationRequest& request, DictationHandlers handlers) override;
    void append(std::span<const std::int16_t> samples) override;
    void endAudio() override;
    void cancel() override;

private:
    struct Worker;
    Model model_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace vorstel
