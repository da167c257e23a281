// Fuzz target for the settings file: the bytes of settings.json are the user's, or another
// program's, and opening them must never crash or lose them. A file that reads must keep every
// value through the next change (which rewrites the file) and a reopen; a file that is not a
// settings file is moved aside byte for byte; a file from a newer version is never written.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using vorstel::FileSettings;

bool sameValue(const vorstel::Settings& a, const vorstel::Settings& b, const std::string& key) {
    return a.boolValue(key) == b.boolValue(key) && a.integerValue(key) == b.integerValue(key) &&
           a.doubleValue(key) == b.doubleValue(key) && a.textValue(key) == b.textValue(key) &&
           a.dataValue(key) == b.dataValue(key) && a.jsonValue(key) == b.jsonValue(key);
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) vorstel::fuzzing::fail("cannot write the input file");
}

}  // namespace

VORSTEL_FUZZ_TARGET(SettingsFileFuzz) {
    vorstel::fuzzing::silenceLog();
    static const vorstel::fuzzing::ScratchFolder folder;
    static const vorstel::FakeClock clock(vorstel::Date::fromReferenceSeconds(800000000.0));
    folder.clear();

    const std::string_view bytes = vorstel::fuzzing::inputText(data, size);
    const auto file = folder.path() / FileSettings::kStandardFileName;
    writeFile(file, bytes);

    FileSettings settings(file, clock);
    switch (settings.loadOutcome()) {
        case FileSettings::LoadOutcome::missing: vorstel::fuzzing::fail("a file that exists reads as missing");
        case FileSettings::LoadOutcome::unusable: {
            // Left alone: no change is saved over it.
            VORSTEL_FUZZ_CHECK(!settings.setText("fuzz.probe", "x"));
            VORSTEL_FUZZ_CHECK(vorstel::readFile(file).value() == bytes);
            return 0;
        }
        case FileSettings::LoadOutcome::movedAside: {
            // The store starts empty and the bytes are kept whole beside it.
            VORSTEL_FUZZ_CHECK(!std::filesystem::exists(file));
            std::size_t kept = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
                VORSTEL_FUZZ_CHECK(entry.path().filename().string().starts_with("settings.json.corrupt-"));
                VORSTEL_FUZZ_CHECK(vorstel::readFile(entry.path()).value() == bytes);
                ++kept;
            }
            VORSTEL_FUZZ_CHECK(kept == 1);
            return 0;
        }
        case FileSettings::LoadOutcome::loaded: break;
    }

    // Loaded: the file is an object with a "values" object; every key of it holds one value.
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    VORSTEL_FUZZ_CHECK(document.is_object() && document.contains("values") && document["values"].is_object());
    std::vector<std::string> keys;
    for (const auto& [key, entry] : document["values"].items()) {
        VORSTEL_FUZZ_CHECK(settings.contains(key));
        keys.push_back(key);
    }

    // A change rewrites the whole file; reopened, it holds every value it held before.
    const std::string probe = "fuzz.probe." + std::to_string(keys.size());
    VORSTEL_FUZZ_CHECK(settings.setInteger(probe, 7));
    FileSettings reopened(file, clock);
    VORSTEL_FUZZ_CHECK(reopened.loadOutcome() == FileSettings::LoadOutcome::loaded);
    for (const auto& key : keys) {
        if (key == probe) continue;
        VORSTEL_FUZZ_CHECK(sameValue(settings, reopened, key));
    }
    VORSTEL_FUZZ_CHECK(reopened.integerValue(probe) == 7);
    return 0;
}
