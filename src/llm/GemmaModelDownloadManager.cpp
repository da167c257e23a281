#include "llm/GemmaModelDownloadManager.h"

#include <system_error>

namespace vorstel {

std::filesystem::path GemmaModelDownloadManager::installedModelURL(const std::filesystem::path& modelsFolder,
                                                                   const GemmaModelDescriptor& descriptor) {
    return modelsFolder / descriptor.fileName;
}

bool GemmaModelDownloadManager::isInstalled(const std::filesystem::path& modelsFolder,
                                            const GemmaModelDescriptor& descriptor) {
    std::error_code error;
    return std::filesystem::is_regular_file(installedModelURL(modelsFolder, descriptor), error);
}

bool GemmaModelDownloadManager::isModelInstalled(const std::filesystem::path& modelsFolder) {
    return isInstalled(modelsFolder, GemmaModelDescriptor::gemma4E2B);
}

}  // namespace vorstel
