/*
 * Tests a model file from the cheapest check to the dearest: presence, size, then SHA-256. The
 * first failure ends the check with its own kind of error, and a value the descriptor leaves out
 * skips its test.
 */
#include "llm/ModelFileCheck.h"

#include "llm/GemmaModelDownloadManager.h"

#include <fmt/format.h>

#include <cstdint>
#include <system_error>

namespace vorstel {
namespace {

Failure<ModelFileError> refused(ModelFileError::Kind kind, std::string message) {
    return makeFailure(ModelFileError{kind, std::move(message)});
}

}  // namespace

Result<void, ModelFileError> ModelFileCheck::verify(const std::filesystem::path& file,
                                                    const GemmaModelDescriptor& expected,
                                                    const std::function<bool()>& stopped) {
    const std::string name = file.filename().string();
    std::error_code error;
    // A folder, or a path whose status cannot be read, also gives false here and is reported as
    // missing.
    if (!std::filesystem::is_regular_file(file, error)) {
        return refused(ModelFileError::Kind::missing, fmt::format("{} is not in the models folder", name));
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The file can still vanish between the two calls.
    if (error) return refused(ModelFileError::Kind::unreadable, fmt::format("{} cannot be read", name));
    if (expected.expectedBytes > 0 && size != static_cast<std::uintmax_t>(expected.expectedBytes)) {
        return refused(ModelFileError::Kind::wrongSize,
                       fmt::format("{} is {} bytes, not {}", name, size, expected.expectedBytes));
    }
    if (expected.sha256.empty()) return {};

    auto digest = GemmaModelDownloadManager::sha256Hex(file, stopped);
    // A hash that was not completed keeps its own error and is not reported as a mismatch.
    if (!digest.ok()) return makeFailure(digest.error());
    const std::string& found = *digest;
    // Compared character by character, so the descriptor must use sha256Hex's letter case.
    if (found != expected.sha256) {
        return refused(
            ModelFileError::Kind::wrongDigest,
            fmt::format("{} does not match its SHA-256 (found {}, expected {})", name, found, expected.sha256));
    }
    return {};
}

}  // namespace vorstel
