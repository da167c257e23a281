#pragma once
// PictureImport: a picture the person picks for a contact or a profile, made small enough to keep
// in the books. The books (and every backup of them) hold the result, not the file as picked: a
// picture of any kind taken here (PNG, JPEG, TIFF, BMP, GIF, WebP) is decoded, laid on white where
// it is transparent, scaled down to at most kLongestSide pixels on its longer side (never up) and
// written as a JPEG.
//
// Refused, with kRefusal for the person: a file over kMaxFileBytes (unread), bytes that are no
// picture of a kind taken here, and a picture that does not decode or is past PageImage's limits.
//
// Thread-safe: each call works on its own data.

#include "kit/Result.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vorstel {

class PictureImport {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 20u << 20;
    static constexpr int kLongestSide = 512;
    static constexpr std::string_view kRefusal = "That file isn't a picture Vorstel can use.";

    enum class Refusal { unreadable, tooLarge, notAPicture };

    static Result<std::vector<std::uint8_t>, Refusal> fromBytes(std::string_view bytes);
    static Result<std::vector<std::uint8_t>, Refusal> readFile(const std::filesystem::path& path);
};

}  // namespace vorstel
