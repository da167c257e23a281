/*
 * Opens a safetensors file, checks its header in full, and later reads single tensors from it as
 * floats. open() turns the JSON header into a list of tensors whose offsets count from the end of
 * the header, and returns a file object only if each entry passes. readFloats depends on those
 * checks: it sizes its buffers and indexes from the shape and offsets without testing them again.
 * Between calls just the path and the list are kept, not an open stream, so the file must stay in
 * place and unchanged. Problems come back as a ModelConversionError with a message.
 */
#include "llm/SafetensorsFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace vorstel {
namespace {

Failure<ModelConversionError> refused(std::string message) {
    return makeFailure(ModelConversionError{std::move(message)});
}

struct TypeName {
    const char* name;
    SafetensorsFile::DataType type;
    int bytes;
};

// Types marked other have a known width, so a file holding them still opens and their sizes are
// checked, but readFloats refuses them. A new type needs its exact width here, because open()
// compares it with the offsets.
constexpr TypeName kTypes[] = {
    {"F32", SafetensorsFile::DataType::f32, 4},   {"F16", SafetensorsFile::DataType::f16, 2},
    {"BF16", SafetensorsFile::DataType::bf16, 2}, {"F64", SafetensorsFile::DataType::other, 8},
    {"I64", SafetensorsFile::DataType::other, 8}, {"I32", SafetensorsFile::DataType::other, 4},
    {"I16", SafetensorsFile::DataType::other, 2}, {"I8", SafetensorsFile::DataType::other, 1},
    {"U8", SafetensorsFile::DataType::other, 1},  {"BOOL", SafetensorsFile::DataType::other, 1},
};

const TypeName* typeNamed(const std::string& name) {
    for (const TypeName& type : kTypes) {
        if (name == type.name) return &type;
    }
    return nullptr;
}

// Rebuilds a half-precision number as the bits of a float, without loss. The exponent bias grows
// from 15 to 127, hence the 112, and the mantissa from 10 bits to 23, hence the shift by 13. For
// example 0x3C00 has exponent 15 and mantissa 0, which gives exponent 127, the float 1.0.
float widenHalf(std::uint16_t bits) {
    const std::uint32_t sign = static_cast<std::uint32_t>(bits & 0x8000u) << 16;
    std::uint32_t exponent = (bits >> 10) & 0x1Fu;
    std::uint32_t mantissa = bits & 0x3FFu;
    std::uint32_t out = 0;
    if (exponent == 0x1F) {
        out = sign | 0x7F800000u | (mantissa << 13);  // infinity or NaN
    } else if (exponent != 0) {
        out = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa != 0) {
        // Subnormal: shift the mantissa up until its leading one is the implicit bit.
        exponent = 113;
        // For 0x0001 this takes ten shifts and brings the exponent from 113 to 103, which is
        // 2^-24. It ends because the mantissa is not zero here.
        while ((mantissa & 0x400u) == 0) {
            mantissa <<= 1;
            --exponent;
        }
        out = sign | (exponent << 23) | ((mantissa & 0x3FFu) << 13);
    } else {
        // Zero keeps its sign, so 0x8000 becomes -0.0.
        out = sign;
    }
    float value = 0;
    std::memcpy(&value, &out, sizeof value);
    return value;
}

// A bfloat16 is the upper half of a float, so a shift is enough: 0x3F80 becomes 0x3F800000, which
// is 1.0.
float widenBfloat16(std::uint16_t bits) {
    const std::uint32_t out = static_cast<std::uint32_t>(bits) << 16;
    float value = 0;
    std::memcpy(&value, &out, sizeof value);
    return value;
}

}  // namespace

// An empty shape counts as one element (a scalar), and a dimension of zero gives none.
std::int64_t SafetensorsFile::Tensor::elements() const {
    std::int64_t count = 1;
    for (std::int64_t dimension : shape) count *= dimension;
    return count;
}

Result<SafetensorsFile, ModelConversionError> SafetensorsFile::open(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return refused(fmt::format("{} cannot be read: {}", name, error.message()));
    // This also keeps size - 8 below from wrapping round.
    if (size < 8) return refused(fmt::format("{} is {} bytes, too short for a safetensors header", name, size));

    std::ifstream in(file, std::ios::binary);
    unsigned char lengthBytes[8] = {};
    if (!in.read(reinterpret_cast<char*>(lengthBytes), 8)) return refused(fmt::format("{} cannot be read", name));
    std::uint64_t headerBytes = 0;
    // The length is stored lowest byte first, so the loop starts at the last byte: 10 01 followed
    // by six zero bytes gives 0x110, or 272.
    for (int i = 7; i >= 0; --i) headerBytes = (headerBytes << 8) | lengthBytes[i];
    // Both limits are tested before the header's memory is allocated. The 8 is subtracted from the
    // size rather than added to headerBytes, where a huge value could wrap and pass.
    if (headerBytes > kMaximumHeaderBytes || headerBytes > size - 8) {
        return refused(
            fmt::format("{} gives a header of {} bytes, longer than the file's {} bytes", name, headerBytes, size));
    }
    std::string header(headerBytes, '\0');
    if (!in.read(header.data(), static_cast<std::streamsize>(headerBytes))) {
        return refused(fmt::format("{} cannot be read", name));
    }
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
    // is refused on the next line.
    const nlohmann::json json = nlohmann::json::parse(header, nullptr, false);
    if (!json.is_object()) return refused(fmt::format("{} has a header that is not a JSON object", name));

    SafetensorsFile opened;
    opened.path_ = file;
    opened.dataStart_ = 8 + headerBytes;
    const std::uint64_t dataBytes = size - opened.dataStart_;
    for (const auto& [tensorName, entry] : json.items()) {
        if (tensorName == "__metadata__") continue;
        // find() on a value that is not an object returns end(), so these lookups may come before
        // the is_object test.
        const auto dtype = entry.find("dtype");
        const auto shape = entry.find("shape");
        const auto offsets = entry.find("data_offsets");
        if (!entry.is_object() || dtype == entry.end() || !dtype->is_string() || shape == entry.end() ||
            !shape->is_array() || offsets == entry.end() || !offsets->is_array() || offsets->size() != 2 ||
            !(*offsets)[0].is_number_unsigned() || !(*offsets)[1].is_number_unsigned()) {
            return refused(
                fmt::format("{}: the header's entry for {} lacks its dtype, shape or data offsets", name, tensorName));
        }
        Tensor tensor;
        tensor.name = tensorName;
        tensor.typeName = dtype->get<std::string>();
        const TypeName* type = typeNamed(tensor.typeName);
        if (type == nullptr) {
            return refused(fmt::format("{}: {} has the unknown type {}", name, tensorName, tensor.typeName));
        }
        tensor.type = type->type;
        std::uint64_t elements = 1;
        for (const auto& dimension : *shape) {
            if (!dimension.is_number_unsigned()) {
                return refused(fmt::format("{}: {} has a shape that is not a list of sizes", name, tensorName));
            }
            const std::uint64_t extent = dimension.get<std::uint64_t>();
            // Dividing first keeps the product from overflowing: for 65536 × 65536 the quotient is
            // 65535, and 65536 exceeds it, so the tensor is refused. The count thus stays within
            // 32 bits, and multiplying it by a width of at most 8 fits in 64. A zero extent skips
            // the division.
            if (extent != 0 && elements > std::numeric_limits<std::uint32_t>::max() / extent) {
                return refused(fmt::format("{}: {} is too large", name, tensorName));
            }
            elements *= extent;
            tensor.shape.push_back(static_cast<std::int64_t>(extent));
        }
        tensor.begin = (*offsets)[0].get<std::uint64_t>();
        tensor.end = (*offsets)[1].get<std::uint64_t>();
        // With the order of the two offsets settled here, the subtraction below cannot wrap.
        if (tensor.end < tensor.begin || tensor.end > dataBytes) {
            return refused(fmt::format("{}: {} lies at bytes {}–{}, outside the file's {} bytes of data", name,
                                       tensorName, tensor.begin, tensor.end, dataBytes));
        }
        // An F16 tensor of shape [2, 3] must span exactly 12 bytes.
        if (tensor.end - tensor.begin != elements * static_cast<std::uint64_t>(type->bytes)) {
            return refused(fmt::format("{}: {} takes {} bytes but its shape needs {}", name, tensorName,
                                       tensor.end - tensor.begin, elements * static_cast<std::uint64_t>(type->bytes)));
        }
        opened.tensors_.push_back(std::move(tensor));
    }
    // Pointers into tensors_ are valid here because the list no longer grows.
    std::vector<const Tensor*> byOffset;
    for (const Tensor& tensor : opened.tensors_) byOffset.push_back(&tensor);
    std::sort(byOffset.begin(), byOffset.end(), [](const Tensor* a, const Tensor* b) { return a->begin < b->begin; });
    // Once sorted by start, comparing neighbours is enough: if each begins at or after the end of
    // the one before, no two overlap. Ranges may touch (0–12 and 12–20), and gaps are accepted.
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        if (byOffset[i]->begin < byOffset[i - 1]->end) {
            return refused(fmt::format("{}: {} and {} overlap", name, byOffset[i - 1]->name, byOffset[i]->name));
        }
    }
    return opened;
}

// The name must match exactly; null means there is no such tensor. The pointer leads into this
// object's own list and must not outlive it.
const SafetensorsFile::Tensor* SafetensorsFile::find(const std::string& name) const {
    for (const Tensor& tensor : tensors_) {
        if (tensor.name == name) return &tensor;
    }
    return nullptr;
}

// The tensor must come from this same file object, since its offsets are added to this file's
// dataStart_.
Result<std::vector<float>, ModelConversionError> SafetensorsFile::readFloats(const Tensor& tensor) const {
    if (tensor.type == DataType::other) {
        return refused(fmt::format("{} is of type {}, which is not read as numbers", tensor.name, tensor.typeName));
    }
    const std::size_t bytes = tensor.end - tensor.begin;
    std::vector<unsigned char> raw(bytes);
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(dataStart_ + tensor.begin));
    // A file that no longer opens is caught here too, as is one that has become too short.
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(bytes))) {
        return refused(fmt::format("{} cannot be read from {}", tensor.name, path_.filename().string()));
    }
    const std::size_t count = static_cast<std::size_t>(tensor.elements());
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (tensor.type) {
            case DataType::f32: {
                // Putting the bytes together by hand gives the same value whatever the machine's
                // byte order: 00 00 80 3F becomes 0x3F800000, which is 1.0.
                std::uint32_t bits = static_cast<std::uint32_t>(raw[4 * i]) |
                                     (static_cast<std::uint32_t>(raw[4 * i + 1]) << 8) |
                                     (static_cast<std::uint32_t>(raw[4 * i + 2]) << 16) |
                                     (static_cast<std::uint32_t>(raw[4 * i + 3]) << 24);
                std::memcpy(&values[i], &bits, sizeof bits);
                break;
            }
            case DataType::f16:
                values[i] = widenHalf(static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
                break;
            case DataType::bf16:
                values[i] = widenBfloat16(static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)));
                break;
            // Already refused at the top.
            case DataType::other: break;
        }
    }
    return values;
}

}  // namespace vorstel
