#pragma once
// GemmaModelDownloadManager: where installed model files live. Every model file, Gemma and Qwen
// alike, is kept in the models folder ("VorstelModels", AppPaths::models) under its descriptor's
// fileName; the back ends look for it there and the downloads install it there. The downloading
// itself is not built yet; these are the operations that need no manager.
//
// Thread-safety: every function may be called from any thread; they touch only the file system.

#include "llm/GemmaModelDescriptor.h"

#include <filesystem>

namespace vorstel {

class GemmaModelDownloadManager {
public:
    // Where the descriptor's file is installed: the models folder and its fileName.
    static std::filesystem::path installedModelURL(const std::filesystem::path& modelsFolder,
                                                   const GemmaModelDescriptor& descriptor);
    // A file (or a link to one) is at that place.
    static bool isInstalled(const std::filesystem::path& modelsFolder, const GemmaModelDescriptor& descriptor);
    // The Gemma file is installed.
    static bool isModelInstalled(const std::filesystem::path& modelsFolder);
};

}  // namespace vorstel
