#pragma once
// SafetensorsFile: reads the tensors of a .safetensors file, the form model weights are published in.
//
// The format:
//   bytes 0..7      N, the length of the header, unsigned 64-bit little-endian
//   bytes 8..8+N    a JSON object: for each tensor name {"dtype": "BF16"|"F16"|"F32"|..., "shape": [d0, d1, ...],
//                   "data_offsets": [begin, end]}, offsets relative to the first byte after the header;
//                   an optional "__metadata__" object of strings
//   the rest        the tensors' bytes, row-major (the last dimension varies fastest), little-endian
//
// Opening checks the whole header against the file before any tensor is read: every tensor's byte
// range lies inside the data, holds exactly its shape's elements, and overlaps no other. A file
// that fails is refused with the reason, so a truncated download or a header that lies about its
// offsets never yields a tensor of garbage.
//
// Thread-safety: an open file is read from one thread at a time; it holds no state shared with others.

#include "kit/Result.h"
#include "llm/ModelConversionError.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorstel {

class SafetensorsFile {
public:
    enum class DataType { f32, f16, bf16, other };

    struct Tensor {
        std::string name;
        DataType type = DataType::other;
        std::string typeName;             // as the header spells it ("BF16")
        std::vector<std::int64_t> shape;  // outermost dimension first, as the header gives it
        std::uint64_t begin = 0;          // offsets into the data section
        std::uint64_t end = 0;

        std::int64_t elements() const;
    };

    // The longest header accepted: real ones are a few tens of kilobytes.
    static constexpr std::uint64_t kMaximumHeaderBytes = 100u << 20;

    static Result<SafetensorsFile, ModelConversionError> open(const std::filesystem::path& file);

    const std::vector<Tensor>& tensors() const { return tensors_; }
    const Tensor* find(const std::string& name) const;

    // The tensor's elements widened to 32-bit floats; refused for types other than F32, F16 and BF16.
    Result<std::vector<float>, ModelConversionError> readFloats(const Tensor& tensor) const;

private:
    std::filesystem::path path_;
    std::uint64_t dataStart_ = 0;
    std::vector<Tensor> tensors_;
};

}  // namespace vorstel
