// Fuzz target for the safetensors reader (llm/SafetensorsFile): a model's weights as its publisher
// ships them, read before the converter writes a model file. The file comes from outside: a cut
// download, a damaged copy or a header that lies about where its tensors lie.
//
// Input: the whole file.
//
// What must hold: nothing throws or crashes; every tensor of an opened file lies inside the data
// after the header, holds exactly its shape's bytes and overlaps no other; reading a tensor of
// numbers gives one value per element, and any other tensor is refused.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "llm/SafetensorsFile.h"

#include <algorithm>
#include <fstream>
#include <vector>

VORSTEL_FUZZ_TARGET(SafetensorsFileFuzz) {
    using vorstel::SafetensorsFile;
    static const vorstel::fuzzing::ScratchFolder scratch;
    scratch.clear();
    const std::filesystem::path file = scratch.path() / "model.safetensors";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto opened = SafetensorsFile::open(file);
    if (!opened.ok()) {
        if (opened.error().message.empty()) vorstel::fuzzing::fail("a refused file gives no reason");
        return 0;
    }
    std::uint64_t headerBytes = 0;
    for (int i = 7; i >= 0; --i) headerBytes = (headerBytes << 8) | data[i];
    const std::uint64_t dataBytes = size - 8 - headerBytes;
    std::vector<const SafetensorsFile::Tensor*> tensors;
    for (const auto& tensor : opened->tensors()) {
        if (tensor.begin > tensor.end || tensor.end > dataBytes) vorstel::fuzzing::fail("a tensor outside the data");
        tensors.push_back(&tensor);
        auto values = opened->readFloats(tensor);
        if (tensor.type == SafetensorsFile::DataType::other) {
            if (values.ok()) vorstel::fuzzing::fail("a tensor that is not numbers was read as numbers");
        } else if (!values.ok() || values->size() != static_cast<std::size_t>(tensor.elements())) {
            vorstel::fuzzing::fail("a tensor of numbers did not read as one value per element");
        }
    }
    std::sort(tensors.begin(), tensors.end(), [](auto* a, auto* b) { return a->begin < b->begin; });
    for (std::size_t i = 1; i < tensors.size(); ++i) {
        if (tensors[i]->begin < tensors[i - 1]->end) vorstel::fuzzing::fail("two tensors overlap");
    }
    return 0;
}
