#pragma once
// AppPaths: the folders the application keeps its files in, worked out from environment
// variables in the usual desktop way. Working them out creates nothing; whoever writes a file
// makes its folder (ensureDirectory in AtomicFile.h).
//
//   applicationSupport  $XDG_DATA_HOME/Vorstel        else $HOME/.local/share/Vorstel
//   models              $XDG_DATA_HOME/VorstelModels  else $HOME/.local/share/VorstelModels
//   receipts            $XDG_DOCUMENTS_DIR/Receipts   else $HOME/Documents/Receipts
//   backups             $XDG_DOCUMENTS_DIR/Backups    else $HOME/Documents/Backups
//   config              $XDG_CONFIG_HOME/vorstel      else $HOME/.config/vorstel
//   secrets             applicationSupport/Secrets
//
// An XDG variable that is empty or not an absolute path counts as unset, as the desktop rules
// say. Thread-safety: plain values; fromProcessEnvironment reads the environment and should be
// called before other threads start changing it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

struct AppPaths {
    std::filesystem::path applicationSupport;
    std::filesystem::path models;
    std::filesystem::path receipts;
    std::filesystem::path config;
    std::filesystem::path secrets;
    std::filesystem::path backups;

    // Looks up one environment variable; nothing when it is not set.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // Nothing when a folder cannot be placed: no usable XDG variable and no HOME either.
    static std::optional<AppPaths> fromEnvironment(const Environment& environment);

    // The process's own environment. When HOME is unset the account's home folder is used.
    static std::optional<AppPaths> fromProcessEnvironment();
};

}  // namespace vorstel
