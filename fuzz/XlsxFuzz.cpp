// Fuzz target for the spreadsheet reader. Input that starts like a zip archive ("PK") is read as
// the workbook itself. Any other input is cut at zero bytes into the parts of a workbook (the
// worksheet, shared strings, styles, the workbook and its relationships), which are packed into an
// archive first, so the mutations reach the XML rather than breaking the archive's checksums.
// Whatever is read must keep every row to at most 16,384 fields and stay within the text limit.
#include "DocumentFuzzSupport.h"
#include "FuzzTarget.h"
#include "capture/XLSXReader.h"

#include <zip.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vorstel;

constexpr std::array<const char*, 6> kPartNames = {
    "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",       "xl/styles.xml",
    "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "_rels/.rels",
};

// The parts packed (stored, not deflated) into an archive in memory; empty when libzip fails.
std::string packed(const std::vector<std::string_view>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (buffer == nullptr) return {};
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) {
        zip_source_free(buffer);
        return {};
    }
    for (std::size_t i = 0; i < parts.size() && i < kPartNames.size(); ++i) {
        zip_source_t* source = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
        const zip_int64_t index = zip_file_add(archive, kPartNames[i], source, ZIP_FL_OVERWRITE);
        if (index >= 0) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    std::string bytes;
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        char chunk[1 << 14];
        zip_int64_t got = 0;
        while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
        zip_source_close(buffer);
    } else {
        zip_discard(archive);
    }
    zip_source_free(buffer);
    return bytes;
}

}  // namespace

VORSTEL_FUZZ_TARGET(XlsxFuzz) {
    if (size > fuzzing::kMaxDocumentInput) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string archive;
    if (input.starts_with("PK")) {
        archive = std::string(input);
    } else {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= input.size(); ++i) {
            if (i == input.size() || input[i] == '\0') {
                parts.push_back(input.substr(start, i - start));
                start = i + 1;
            }
        }
        archive = packed(parts);
    }

    const auto text = XLSXReader::tabSeparatedTextOfBytes(archive);
    if (!text) return 0;
    if (text->size() > XLSXReader::kMaxTextBytes) fuzzing::failDocument("text past the limit");
    std::size_t tabs = 0;
    for (const char c : *text) {
        if (c == '\n') {
            tabs = 0;
        } else if (c == '\t' && ++tabs >= static_cast<std::size_t>(XLSXReader::kColumnCount)) {
            fuzzing::failDocument("a row past the last column");
        }
    }
    return 0;
}
