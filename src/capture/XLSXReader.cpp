#include "capture/XLSXReader.h"

#include "kit/Log.h"

#include <fmt/format.h>
#include <zip.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace vorstel {
namespace {

constexpr std::string_view kXLSXReaderArea = "[XLSXReader]";

constexpr std::string_view kWorkbookFallback = "xl/workbook.xml";
constexpr std::string_view kSheetFallback = "xl/worksheets/sheet1.xml";
constexpr std::string_view kSharedStringsFallback = "xl/sharedStrings.xml";
constexpr std::string_view kStylesFallback = "xl/styles.xml";

// Serial day 25569 is 1970-01-01 in the 1900 date system; the 1904 system counts 1,462 days less.
constexpr double kUnixEpochSerial = 25569;
constexpr double k1904Offset = 1462;

// ---- The archive ---------------------------------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

class Archive {
public:
    static std::optional<Archive> openFile(const std::filesystem::path& path) {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (archive == nullptr) return std::nullopt;
        return Archive(archive);
    }

    static std::optional<Archive> openBytes(std::string_view bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source == nullptr) {
            zip_error_fini(&error);
            return std::nullopt;
        }
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_error_fini(&error);
        if (archive == nullptr) {
            zip_source_free(source);
            return std::nullopt;
        }
        return Archive(archive);
    }

    enum class Outcome { read, missing, refused };

    // The whole entry (part names compare without regard to case, as the format says); refused when
    // it unpacks past the limit or cannot be unpacked.
    Outcome read(const std::string& name, std::string& out) const {
        const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return Outcome::missing;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0) return Outcome::refused;
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > XLSXReader::kMaxEntryBytes) {
            log::warning(kXLSXReaderArea, "the part {} unpacks to {} bytes, past the limit", name, stat.size);
            return Outcome::refused;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file) return Outcome::refused;
        out.clear();
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0) return Outcome::refused;
            if (got == 0) break;
            // The directory's size may lie; the limit holds for what actually comes out.
            if (out.size() + static_cast<std::uint64_t>(got) > XLSXReader::kMaxEntryBytes) {
                log::warning(kXLSXReaderArea, "the part {} unpacks past the limit", name);
                return Outcome::refused;
            }
            out.append(buffer, static_cast<std::size_t>(got));
        }
        return Outcome::read;
    }

private:
    explicit Archive(zip_t* archive) : archive_(archive) {}
    std::unique_ptr<zip_t, ZipCloser> archive_;
};

// ---- XML helpers ---------------------------------------------------------------------------

// Element and attribute names without their namespace prefix: writers differ in the prefixes they
// use ("x:row" and "row" are the same element).
std::string_view localName(const char* name) {
    std::string_view view(name);
    const auto colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

bool named(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && localName(node.name()) == name;
}

pugi::xml_node child(const pugi::xml_node& parent, std::string_view name) {
    for (auto node = parent.first_child(); node; node = node.next_sibling())
        if (named(node, name)) return node;
    return {};
}

// The first element of that name at any depth below `parent` (document order).
pugi::xml_node descendant(const pugi::xml_node& parent, std::string_view name) {
    for (auto node = parent.first_child(); node; node = node.next_sibling()) {
        if (named(node, name)) return node;
        if (auto found = descendant(node, name)) return found;
    }
    return {};
}

std::optional<std::string_view> attribute(const pugi::xml_node& node, std::string_view name) {
    for (auto attr = node.first_attribute(); attr; attr = attr.next_attribute())
        if (localName(attr.name()) == name) return std::string_view(attr.value());
    return std::nullopt;
}

// The text of every "t" element below `node`, in document order, joined.
void appendTextRuns(const pugi::xml_node& node, std::string& out) {
    for (auto item = node.first_child(); item; item = item.next_sibling()) {
        if (named(item, "t")) {
            out += item.text().get();
        } else if (item.type() == pugi::node_element) {
            appendTextRuns(item, out);
        }
    }
}

// A document parsed in place from `text`, which must outlive it. Only whitespace-only text that is
// an element's single child is kept (a cell of one blank stays a blank).
bool parse(pugi::xml_document& document, std::string& text) {
    const auto result =
        document.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    return static_cast<bool>(result);
}

template <class Number>
std::optional<Number> wholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> decimalNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// ---- Package relationships -------------------------------------------------------------------

struct Relationship {
    std::string type;
    std::string target;  // a part name, resolved
};

// "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
std::string relationshipsPart(std::string_view part) {
    const auto slash = part.rfind('/');
    if (slash == std::string_view::npos) return fmt::format("_rels/{}.rels", part);
    return fmt::format("{}/_rels/{}.rels", part.substr(0, slash), part.substr(slash + 1));
}

// A target resolved against the folder of the part that names it; "/" starts at the package root.
// Nothing when ".." would climb out of the package.
std::optional<std::string> resolvePart(std::string_view sourcePart, std::string_view target) {
    std::vector<std::string_view> segments;
    const auto addPieces = [&segments](std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            const auto end = path.find('/', start);
            const auto piece = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
            if (piece == "..") {
                if (segments.empty()) return false;
                segments.pop_back();
            } else if (!piece.empty() && piece != ".") {
                segments.push_back(piece);
            }
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return true;
    };
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    } else {
        const auto slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos && !addPieces(sourcePart.substr(0, slash))) return std::nullopt;
    }
    if (!addPieces(target) || segments.empty()) return std::nullopt;
    std::string part;
    for (const auto piece : segments) {
        if (!part.empty()) part += '/';
        part += piece;
    }
    return part;
}

// The relationships of a part, by id; empty when it has none or they cannot be read.
std::map<std::string, Relationship, std::less<>> relationshipsOf(const Archive& archive, std::string_view part) {
    std::map<std::string, Relationship, std::less<>> out;
    std::string text;
    if (archive.read(relationshipsPart(part), text) != Archive::Outcome::read) return out;
    pugi::xml_document document;
    if (!parse(document, text)) return out;
    const auto root = child(document, "Relationships");
    for (auto node = root.first_child(); node; node = node.next_sibling()) {
        if (!named(node, "Relationship")) continue;
        if (attribute(node, "TargetMode").value_or("") == "External") continue;
        const auto id = attribute(node, "Id");
        const auto target = attribute(node, "Target");
        if (!id || !target) continue;
        auto resolved = resolvePart(part, *target);
        if (!resolved) continue;
        out.emplace(std::string(*id),
                    Relationship{std::string(attribute(node, "Type").value_or("")), std::move(*resolved)});
    }
    return out;
}

bool typeEndsWith(const Relationship& relationship, std::string_view kind) {
    return relationship.type.size() > kind.size() && relationship.type.ends_with(kind) &&
           relationship.type[relationship.type.size() - kind.size() - 1] == '/';
}

// ---- The workbook ----------------------------------------------------------------------------

struct WorkbookParts {
    std::string sheet = std::string(kSheetFallback);
    std::string sharedStrings = std::string(kSharedStringsFallback);
    std::string styles = std::string(kStylesFallback);
    bool date1904 = false;
};

WorkbookParts findParts(const Archive& archive) {
    WorkbookParts parts;
    std::string workbookPart(kWorkbookFallback);
    for (const auto& [id, relationship] : relationshipsOf(archive, "")) {
        if (typeEndsWith(relationship, "officeDocument")) {
            workbookPart = relationship.target;
            break;
        }
    }

    const auto relationships = relationshipsOf(archive, workbookPart);
    for (const auto& [id, relationship] : relationships) {
        if (typeEndsWith(relationship, "sharedStrings")) parts.sharedStrings = relationship.target;
        if (typeEndsWith(relationship, "styles")) parts.styles = relationship.target;
    }

    std::string text;
    if (archive.read(workbookPart, text) != Archive::Outcome::read) return parts;
    pugi::xml_document document;
    if (!parse(document, text)) return parts;
    const auto workbook = child(document, "workbook");
    if (const auto properties = child(workbook, "workbookPr")) {
        const auto value = attribute(properties, "date1904").value_or("");
        parts.date1904 = value == "1" || value == "true";
    }

    std::optional<std::string> firstVisible;
    std::optional<std::string> firstAny;
    const auto sheets = child(workbook, "sheets");
    for (auto sheet = sheets.first_child(); sheet; sheet = sheet.next_sibling()) {
        if (!named(sheet, "sheet")) continue;
        const auto id = attribute(sheet, "id");  // r:id, whatever the prefix
        if (!id) continue;
        const auto found = relationships.find(*id);
        if (found == relationships.end() || !typeEndsWith(found->second, "worksheet")) continue;
        if (!firstAny) firstAny = found->second.target;
        const auto state = attribute(sheet, "state").value_or("visible");
        if (state != "hidden" && state != "veryHidden") {
            firstVisible = found->second.target;
            break;
        }
    }
    if (firstVisible) {
        parts.sheet = *firstVisible;
    } else if (firstAny) {
        parts.sheet = *firstAny;
    }
    return parts;
}

std::vector<std::string> readSharedStrings(const Archive& archive, const std::string& part) {
    std::vector<std::string> strings;
    std::string text;
    if (archive.read(part, text) != Archive::Outcome::read) return strings;
    pugi::xml_document document;
    if (!parse(document, text)) return strings;
    const auto table = child(document, "sst");
    for (auto item = table.first_child(); item; item = item.next_sibling()) {
        if (!named(item, "si")) continue;
        std::string value;
        appendTextRuns(item, value);
        strings.push_back(std::move(value));
    }
    return strings;
}

// Positions in the cell-format list whose number format shows a date.
std::set<long long> readDateStyles(const Archive& archive, const std::string& part) {
    std::set<long long> styles;
    std::string text;
    if (archive.read(part, text) != Archive::Outcome::read) return styles;
    pugi::xml_document document;
    if (!parse(document, text)) return styles;
    const auto sheet = child(document, "styleSheet");

    std::set<long long> customDateFormats;
    for (auto format = child(child(sheet, "numFmts"), "numFmt"); format; format = format.next_sibling()) {
        if (!named(format, "numFmt")) continue;
        const auto id = wholeNumber<long long>(attribute(format, "numFmtId").value_or(""));
        if (id && XLSXReader::isDateFormatCode(attribute(format, "formatCode").value_or("")))
            customDateFormats.insert(*id);
    }

    long long position = 0;
    const auto formats = child(sheet, "cellXfs");
    for (auto xf = formats.first_child(); xf; xf = xf.next_sibling()) {
        if (!named(xf, "xf")) continue;
        // The built-in formats 14-22 and 45-47 show dates and times.
        const auto id = wholeNumber<long long>(attribute(xf, "numFmtId").value_or(""));
        if (id && ((*id >= 14 && *id <= 22) || (*id >= 45 && *id <= 47) || customDateFormats.contains(*id)))
            styles.insert(position);
        ++position;
    }
    return styles;
}

// ---- The worksheet ---------------------------------------------------------------------------

struct SheetContext {
    const std::vector<std::string>& sharedStrings;
    const std::set<long long>& dateStyles;
    bool date1904 = false;
};

std::string cellText(const pugi::xml_node& cell, const SheetContext& context) {
    const std::string_view raw = child(cell, "v").text().get();
    const auto type = attribute(cell, "t");
    std::string value;
    if (type == "s") {
        const auto index = wholeNumber<long long>(raw);
        if (index && *index >= 0 && static_cast<unsigned long long>(*index) < context.sharedStrings.size())
            value = context.sharedStrings[static_cast<std::size_t>(*index)];
    } else if (type == "inlineStr") {
        appendTextRuns(child(cell, "is"), value);
    } else {
        value = raw;
        const auto style = wholeNumber<long long>(attribute(cell, "s").value_or(""));
        if (style && context.dateStyles.contains(*style)) {
            if (const auto serial = decimalNumber(raw)) {
                if (auto date = XLSXReader::isoDate(*serial, context.date1904)) value = std::move(*date);
            }
        }
    }
    for (char& c : value)
        if (c == '\t' || c == '\n') c = ' ';
    return value;
}

std::optional<std::string> readSheet(const Archive& archive) {
    const WorkbookParts parts = findParts(archive);
    std::string sheetText;
    const auto outcome = archive.read(parts.sheet, sheetText);
    if (outcome != Archive::Outcome::read) {
        if (outcome == Archive::Outcome::missing)
            log::info(kXLSXReaderArea, "the workbook has no worksheet part {}", parts.sheet);
        return std::nullopt;
    }
    const auto sharedStrings = readSharedStrings(archive, parts.sharedStrings);
    const auto dateStyles = readDateStyles(archive, parts.styles);
    const SheetContext context{sharedStrings, dateStyles, parts.date1904};

    pugi::xml_document document;
    if (!parse(document, sheetText)) {
        log::info(kXLSXReaderArea, "the worksheet is not well-formed XML");
        return std::nullopt;
    }
    const auto data = descendant(child(document, "worksheet"), "sheetData");

    std::string out;
    bool madeLine = false;
    std::size_t cells = 0;
    std::map<int, std::string> row;
    for (auto rowNode = data.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
        if (!named(rowNode, "row")) continue;
        row.clear();
        int nextColumn = 0;
        for (auto cell = rowNode.first_child(); cell; cell = cell.next_sibling()) {
            if (!named(cell, "c")) continue;
            if (++cells > XLSXReader::kMaxCells) {
                log::warning(kXLSXReaderArea, "the worksheet has more than {} cells", XLSXReader::kMaxCells);
                return std::nullopt;
            }
            std::optional<int> column;
            if (const auto reference = attribute(cell, "r")) {
                column = XLSXReader::column(*reference);
            } else if (nextColumn < XLSXReader::kColumnCount) {
                column = nextColumn;
            }
            if (!column) continue;
            nextColumn = *column + 1;
            row[*column] = cellText(cell, context);
        }
        if (row.empty()) continue;

        std::size_t lineBytes = static_cast<std::size_t>(row.rbegin()->first);  // the tabs
        for (const auto& [column, text] : row) lineBytes += text.size();
        if (out.size() + lineBytes + 1 > XLSXReader::kMaxTextBytes) {
            log::warning(kXLSXReaderArea, "the worksheet's text passes {} bytes", XLSXReader::kMaxTextBytes);
            return std::nullopt;
        }
        if (madeLine) out += '\n';
        madeLine = true;
        int written = 0;
        for (const auto& [column, text] : row) {
            out.append(static_cast<std::size_t>(column - written), '\t');
            out += text;
            written = column;
        }
    }
    if (!madeLine) return std::nullopt;
    return out;
}

}  // namespace

std::optional<int> XLSXReader::column(std::string_view reference) {
    int value = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        int digit = 0;
        if (c >= 'A' && c <= 'Z') {
            digit = c - 'A' + 1;
        } else if (c >= 'a' && c <= 'z') {
            digit = c - 'a' + 1;
        } else {
            break;
        }
        value = value * 26 + digit;
        ++letters;
        if (value > kColumnCount) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return value - 1;
}

bool XLSXReader::isDateFormatCode(std::string_view formatCode) {
    std::string lower(formatCode);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find('y') != std::string::npos || lower.find("d/") != std::string::npos ||
           lower.find("dd") != std::string::npos;
}

std::optional<std::string> XLSXReader::isoDate(double serial, bool date1904) {
    if (!std::isfinite(serial)) return std::nullopt;
    const double fromEpoch = std::floor(serial + (date1904 ? k1904Offset : 0) - kUnixEpochSerial);
    // 1900-01-01 is 25,567 days before 1970; 9999-12-31 is 2,932,896 days after.
    if (fromEpoch < -25567 || fromEpoch > 2932896) return std::nullopt;
    // Days to a civil date (proleptic Gregorian), after H. Hinnant's "days_from_civil" inverse.
    long long z = static_cast<long long>(fromEpoch) + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::optional<std::string> XLSXReader::tabSeparatedText(const std::filesystem::path& file) {
    const auto archive = Archive::openFile(file);
    if (!archive) {
        log::info(kXLSXReaderArea, "the file is not a zip archive");
        return std::nullopt;
    }
    return readSheet(*archive);
}

std::optional<std::string> XLSXReader::tabSeparatedTextOfBytes(std::string_view archiveBytes) {
    const auto archive = Archive::openBytes(archiveBytes);
    if (!archive) {
        log::info(kXLSXReaderArea, "the bytes are not a zip archive");
        return std::nullopt;
    }
    return readSheet(*archive);
}

}  // namespace vorstel
