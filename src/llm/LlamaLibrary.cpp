/*
 * Chooses at compile time whether linked() makes a new llama.cpp binding or gives null, which
 * callers must test for.
 */
#include "llm/LlamaLibrary.h"

#if VORSTEL_HAVE_LLAMA
#include "llm/LlamaCppLibrary.h"
#endif

namespace vorstel {

std::shared_ptr<LlamaLibrary> LlamaLibrary::linked() { return linked(Options()); }

std::shared_ptr<LlamaLibrary> LlamaLibrary::linked([[maybe_unused]] Options options) {
#if VORSTEL_HAVE_LLAMA
    return std::make_shared<LlamaCppLibrary>(options);
#else
    return nullptr;
#endif
}

}  // namespace vorstel
