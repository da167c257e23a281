/*
 * Reads and replaces one file whole, and keeps an unreadable one under another name. Setting aside
 * takes two steps: setAsideBeforeNextWrite() picks a free name and remembers it, and the next
 * write() does the rename before it puts new content in place. Without a folder there is no path,
 * and each operation returns early.
 */
#include "memory/MemoryFile.h"

#include "kit/DateCoding.h"
#include "kit/Log.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace vorstel {

namespace {

// "2026-03-01 10:15:30.123" → "20260301-101530".
std::string compactStamp(Date now) {
    std::string stamp;
    // The first 19 characters hold the date and time down to the second, which drops the fraction.
    for (char c : databaseText(now).substr(0, 19)) {
        if (c == ' ') stamp += '-';
        else if (c != '-' && c != ':') stamp += c;
    }
    return stamp;
}

}  // namespace

MemoryFile::MemoryFile(std::optional<std::filesystem::path> folder, std::string_view fileName, std::string area,
                       const AtomicFileWriter* writer)
    : area_(std::move(area)), writer_(writer) {
    if (!folder) return;
    if (auto made = ensureDirectory(*folder, 0700); !made)
        log::warning(area_, "cannot make the folder for {}: {}", fileName, made.error().message);
    // The path is set even when making the folder failed, so later reads and writes still try it
    // and report their own errors.
    path_ = *folder / fileName;
}

std::optional<std::string> MemoryFile::read(Date now) {
    if (!path_) return std::nullopt;
    auto content = readFile(*path_);
    if (content) return std::move(content.value());
    // A missing file is the normal first start, so it is neither logged nor set aside.
    if (content.error().isNotFound()) return std::nullopt;
    const std::string aside = setAsideBeforeNextWrite(now);
    log::warning(area_, "{} cannot be read ({}); it will be kept as {} before the next save",
                 path_->filename().string(), content.error().message, aside);
    return std::nullopt;
}

std::string MemoryFile::setAsideBeforeNextWrite(Date now) {
    if (!path_) return {};
    const std::string stem = path_->stem().string() + ".unreadable-" + compactStamp(now);
    const std::string extension = path_->extension().string();
    std::filesystem::path candidate = path_->parent_path() / (stem + extension);
    std::error_code ignored;
    // A failed existence check returns false, so it ends the search with the current candidate.
    for (int n = 2; std::filesystem::exists(candidate, ignored); ++n)
        candidate = path_->parent_path() / (stem + "-" + std::to_string(n) + extension);
    pendingAside_ = candidate;
    return candidate.filename().string();
}

Result<void, std::string> MemoryFile::write(std::string_view bytes) {
    if (!path_) return {};
    if (pendingAside_) {
        // ENOENT means there is nothing left to preserve, so the write goes ahead. Any other error
        // stops it, because replacing the file would destroy the old content.
        if (std::rename(path_->c_str(), pendingAside_->c_str()) != 0 && errno != ENOENT) {
            const std::string reason = std::error_code(errno, std::generic_category()).message();
            return makeFailure("the unreadable " + path_->filename().string() + " could not be kept as " +
                               pendingAside_->filename().string() + " (" + reason + "), so it was not replaced");
        }
        // Cleared only once the old file is out of the way, so later writes do not move good
        // content aside.
        pendingAside_.reset();
    }
    auto written = writer_ ? writer_->write(*path_, bytes, kOwnerOnlyFileMode)
                           : writeFileAtomically(*path_, bytes, kOwnerOnlyFileMode);
    if (!written) return makeFailure(written.error().message);
    return {};
}

}  // namespace vorstel
