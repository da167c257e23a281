// Fuzz target for the names of the files in the backup folder, which anything may put there: the
// archive's own names are told apart from every other name, and the retention rule keeps what it
// promises whatever the names and dates. The input is up to eight names, each followed by two
// bytes of its age in hours, then the retention setting's text.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "kit/Calendar.h"
#include "sync/BackupArchive.h"

#include <algorithm>
#include <cctype>

namespace {

bool isUpperUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

}  // namespace

VORSTEL_FUZZ_TARGET(BackupNamesFuzz) {
    vorstel::fuzzing::silenceLog();
    static const vorstel::Calendar calendar = vorstel::Calendar::make("Australia/Sydney").value();
    const vorstel::Date now = vorstel::Date::fromReferenceSeconds(820'000'000);
    const auto parts = vorstel::fuzzing::parts(vorstel::fuzzing::inputText(data, size), 9);

    std::vector<vorstel::BackupArchive::DatedFile> files;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].size() < 2) continue;
        const std::string name(parts[i].substr(0, parts[i].size() - 2));
        const auto high = static_cast<std::uint8_t>(parts[i][parts[i].size() - 2]);
        const auto low = static_cast<std::uint8_t>(parts[i].back());
        const double hours = (high << 8) | low;

        const auto business = vorstel::BackupArchive::archiveBusiness(name);
        if (!business) continue;
        VORSTEL_FUZZ_CHECK(isUpperUuid(*business));
        VORSTEL_FUZZ_CHECK(name.starts_with("Vorstel_Backup_") && name.ends_with(".vorstel"));
        VORSTEL_FUZZ_CHECK(name.find("_" + *business + "_") != std::string::npos);
        VORSTEL_FUZZ_CHECK(name.find('/') == std::string::npos);
        files.push_back({std::filesystem::path("/backups") / name, now.addingSeconds(-hours * 3600)});
    }
    const std::string keep(parts.back());
    const auto kept = vorstel::BackupArchive::retained(files, now, calendar, keep);
    for (const auto& path : kept)
        VORSTEL_FUZZ_CHECK(std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.path == path; }));
    for (const auto& file : files) {
        const bool young = now.secondsSince(file.date) < vorstel::BackupArchive::youngSeconds;
        if (keep == "all" || young) VORSTEL_FUZZ_CHECK(kept.contains(file.path));
    }
    if (!files.empty()) {
        const auto newest =
            std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
        VORSTEL_FUZZ_CHECK(kept.contains(newest->path));
    }
    return 0;
}
