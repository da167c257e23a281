#pragma once
// GemmaModelDescriptor: one downloadable model file. Despite the name it describes every model
// file alike: the Gemma file and the two sizes of the Qwen file.
//
//   displayName    the name shown to the person
//   fileName       the file's name in the models folder (and the last segment of its address)
//   url            the file's address on the model-file host, as a path at a pinned revision of
//                  the publisher's repository (the segment before the file name is that revision)
//                  on huggingface.co; the downloader puts the host it is configured with in front
//   sha256         the expected SHA-256 of the whole file, 64 lowercase hexadecimal characters;
//                  empty when this build has no digest for the file
//   expectedBytes  the file's size, used only to show progress when the host announces no length
//
// Thread-safety: plain values; qwenForThisMachine reads the machine through its readers.

#include "llm/MachineFacts.h"

#include <cstdint>
#include <string>

namespace vorstel {

struct GemmaModelDescriptor {
    std::string displayName;
    std::string fileName;
    std::string url;
    std::string sha256;
    std::int64_t expectedBytes = 0;

    bool operator==(const GemmaModelDescriptor&) const = default;

    static const GemmaModelDescriptor gemma4E2B;
    static const GemmaModelDescriptor qwen35_9B;
    static const GemmaModelDescriptor qwen35_4B;

    // The machine has this much memory or more: the larger Qwen file (16 GiB).
    static constexpr std::uint64_t kMemoryForTheLargerQwen = 17'179'869'184;

    // The Qwen file that suits this machine: the 4B file when VORSTEL_QWEN_MODEL is exactly "4b",
    // else the 9B file with 16 GiB of memory or more, else the 4B file. Read anew on every call.
    static GemmaModelDescriptor qwenForThisMachine(const MachineFacts& machine);
};

// The digests are not pinned yet: the host did not serve these files at their revisions where this
// build was made, so there was no digest of the host's to copy. Until one is filled in, the download
// manager refuses the file before fetching any of it, and a file put in the models folder by hand is
// checked by its size alone (ModelFileCheck).
inline const GemmaModelDescriptor GemmaModelDescriptor::gemma4E2B{
    "Gemma 4 E2B (LiteRT)", "gemma-4-E2B-it.litertlm",
    "/litert-community/gemma-4-E2B-it-litert-lm/resolve/b3ca0d2f076785a8f4b2219ddbd2bdb99954eae1/"
    "gemma-4-E2B-it.litertlm",
    "", 2'588'147'712};

inline const GemmaModelDescriptor GemmaModelDescriptor::qwen35_9B{
    "Qwen3.5 9B", "Qwen3.5-9B-Q4_K_M.gguf",
    "/unsloth/Qwen3.5-9B-GGUF/resolve/3885219b6810b007914f3a7950a8d1b469d598a5/Qwen3.5-9B-Q4_K_M.gguf", "",
    5'680'522'464};

inline const GemmaModelDescriptor GemmaModelDescriptor::qwen35_4B{
    "Qwen3.5 4B", "Qwen3.5-4B-Q4_K_M.gguf",
    "/unsloth/Qwen3.5-4B-GGUF/resolve/e87f176479d0855a907a41277aca2f8ee7a09523/Qwen3.5-4B-Q4_K_M.gguf", "",
    2'740'937'888};

}  // namespace vorstel
