#pragma once
// ModelConversionError: why a model in its published form (safetensors weights with their
// config.json and tokenizer.json) could not be turned into a model file the runtime loads. The
// message names the file or tensor at fault and what is wrong with it, never the weights' content.

#include <string>

namespace vorstel {

struct ModelConversionError {
    std::string message;

    std::string description() const { return message; }
};

}  // namespace vorstel
