#pragma once
// ModelFileCheck: whether the file in the models folder is the model file its descriptor names,
// before the library is given it. The library parses whatever file it is handed, so a truncated
// download, a file of another model or a file someone altered is refused here, not loaded.
//
// - The size must equal the descriptor's expectedBytes (when it gives one, above 0).
// - The SHA-256 of the whole file, read in pieces of 1 MiB, must equal the descriptor's sha256
//   (when it gives one; an empty digest means the build has none for the file, and the size is then
//   all that is checked).
// - `stopped` is asked between pieces, so a long hash ends early when the model is being shut down.
//
// Thread-safety: touches only the file and local memory; any thread.

#include "kit/Result.h"
#include "llm/GemmaModelDescriptor.h"

#include <filesystem>
#include <functional>
#include <string>

namespace vorstel {

struct ModelFileError {
    enum class Kind { missing, unreadable, wrongSize, wrongDigest, stopped };
    Kind kind = Kind::missing;
    std::string message;  // for the log: names the file, never its content

    std::string description() const { return message; }
};

class ModelFileCheck {
public:
    static constexpr std::size_t kPieceBytes = 1 << 20;

    static Result<void, ModelFileError> verify(const std::filesystem::path& file, const GemmaModelDescriptor& expected,
                                               const std::function<bool()>& stopped = {});
};

}  // namespace vorstel
