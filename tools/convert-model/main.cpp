// vorstel-convert-model SOURCE-FOLDER OUTPUT.gguf
//
// Converts the model in SOURCE-FOLDER (config.json, tokenizer.json and model.safetensors, as its
// publisher ships them) into OUTPUT.gguf. Exit status 0 when the file is in place; otherwise 1,
// with the reason on standard error and no output file left behind.

#include "llm/GgufModelConverter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE-FOLDER OUTPUT.gguf\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[2];
    auto converted = vorstel::GgufModelConverter::convert(vorstel::ModelSourceFiles::inFolder(argv[1]), output);
    if (!converted.ok()) {
        std::fprintf(stderr, "%s: %s\n", output.filename().c_str(), converted.error().message.c_str());
        return 1;
    }
    std::printf("%s written (%ju bytes)\n", output.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(output)));
    return 0;
}
