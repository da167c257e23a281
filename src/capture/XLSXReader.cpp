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
        out.clear();
        return unpack(name, [&out](std::string_view piece) {
            out.append(piece);
            return true;
        });
    }

    // The entry handed over piece by piece as it unpacks, never held whole; `take` returns false to
    // stop (the outcome is then `refused`).
    template <class Take>
    Outcome unpack(const std::string& name, Take take) const {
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
        std::uint64_t total = 0;
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0) return Outcome::refused;
            if (got == 0) break;
            total += static_cast<std::uint64_t>(got);
            // The directory's size may lie; the limit holds for what actually comes out.
            if (total > XLSXReader::kMaxEntryBytes) {
                log::warning(kXLSXReaderArea, "the part {} unpacks past the limit", name);
                return Outcome::refused;
            }
            if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return Outcome::refused;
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

// A single element cut out of a part, parsed on its own (its prefix needs no declaration here).
bool parseFragment(pugi::xml_document& document, std::string& text) {
    const auto result = document.load_buffer_inplace(
        text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment);
    return static_cast<bool>(result);
}

// Cuts the elements of one name (whatever their prefix) out of XML text arriving in pieces, so a
// large part is never held or parsed whole: each element goes to `take` once it is complete, and
// only the text of the element being read is kept. Elements of that name do not nest (rows,
// shared-string items). An element longer than `largest` stops the reading.
class ElementStream {
public:
    ElementStream(std::string_view name, std::size_t largest) : name_(name), largest_(largest) {}

    // False once an element grew past the limit or `take` said stop.
    template <class Take>
    bool feed(std::string_view piece, Take& take) {
        pending_.append(piece);
        std::size_t at = 0;
        for (;;) {
            std::size_t keep = std::string::npos;
            const std::size_t start = findStart(at, keep);
            if (start == std::string::npos) {
                pending_.erase(0, keep == std::string::npos ? pending_.size() : keep);
                return true;
            }
            const std::size_t end = findEnd(start);
            if (end == std::string::npos) {
                pending_.erase(0, start);
                return pending_.size() <= largest_;
            }
            if (end - start > largest_ || !take(std::string_view(pending_).substr(start, end - start))) return false;
            at = end;
        }
    }

private:
    static constexpr std::string_view kNameEnds = " \t\r\n/>";

    bool isName(std::string_view tag) const {
        const auto colon = tag.rfind(':');
        return (colon == std::string_view::npos ? tag : tag.substr(colon + 1)) == name_;
    }

    // Where the next start tag of the name begins; `keep` is where a tag cut off by the end of the
    // text so far begins.
    std::size_t findStart(std::size_t from, std::size_t& keep) const {
        for (std::size_t open = pending_.find('<', from); open != std::string::npos;
             open = pending_.find('<', open + 1)) {
            const std::size_t nameEnd = pending_.find_first_of(kNameEnds, open + 1);
            if (nameEnd == std::string::npos) {
                keep = open;
                return std::string::npos;
            }
            if (isName(std::string_view(pending_).substr(open + 1, nameEnd - open - 1))) return open;
        }
        return std::string::npos;
    }

    // Just past the element that starts at `start`; npos while it is not complete.
    std::size_t findEnd(std::size_t start) const {
        const std::size_t tagEnd = pending_.find('>', start);
        if (tagEnd == std::string::npos) return std::string::npos;
        if (pending_[tagEnd - 1] == '/') return tagEnd + 1;
        for (std::size_t close = pending_.find("</", tagEnd); close != std::string::npos;
             close = pending_.find("</", close + 2)) {
            const std::size_t closeEnd = pending_.find('>', close);
            if (closeEnd == std::string::npos) return std::string::npos;
            std::string_view tag = std::string_view(pending_).substr(close + 2, closeEnd - close - 2);
            while (!tag.empty() &&
                   (tag.back() == ' ' || tag.back() == '\t' || tag.back() == '\r' || tag.back() == '\n'))
                tag.remove_suffix(1);
            if (isName(tag)) return closeEnd + 1;
        }
        return std::string::npos;
    }

    std::string_view name_;
    std::size_t largest_;
    std::string pending_;
};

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

// The shared-string table, item by item as the part unpacks; nothing when it passes a limit (more
// items than cells may be read, or more text than may come out). A part that is missing or
// cannot be read gives an empty table.
std::optional<std::vector<std::string>> readSharedStrings(const Archive& archive, const std::string& part) {
    std::vector<std::string> strings;
    std::size_t bytes = 0;
    ElementStream items("si", XLSXReader::kMaxElementBytes);
    std::string copy;
    auto take = [&](std::string_view element) {
        copy.assign(element);
        pugi::xml_document document;
        std::string value;
        if (parseFragment(document, copy)) appendTextRuns(document.first_child(), value);
        bytes += value.size();
        if (strings.size() >= XLSXReader::kMaxCells || bytes > XLSXReader::kMaxTextBytes) {
            log::warning(kXLSXReaderArea, "the shared strings pass the limits");
            return false;
        }
        strings.push_back(std::move(value));
        return true;
    };
    bool tooLarge = false;
    const auto outcome = archive.unpack(part, [&](std::string_view piece) {
        tooLarge = !items.feed(piece, take);
        return !tooLarge;
    });
    if (tooLarge) return std::nullopt;
    if (outcome != Archive::Outcome::read) strings.clear();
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

// The worksheet's rows as lines, read row by row as the part unpacks: only one row is parsed at a
// time, and the limits stop the reading as soon as they are passed.
class SheetLines {
public:
    explicit SheetLines(const SheetContext& context) : context_(context) {}

    // False once the row is not XML or a limit is passed.
    bool take(std::string_view element) {
        copy_.assign(element);
        pugi::xml_document document;
        if (!parseFragment(document, copy_)) {
            log::info(kXLSXReaderArea, "a row of the worksheet is not well-formed XML");
            return false;
        }
        row_.clear();
        int nextColumn = 0;
        for (auto cell = document.first_child().first_child(); cell; cell = cell.next_sibling()) {
            if (!named(cell, "c")) continue;
            if (++cells_ > XLSXReader::kMaxCells) return tooLarge("too many cells");
            std::optional<int> column;
            if (const auto reference = attribute(cell, "r")) {
                column = XLSXReader::column(*reference);
            } else if (nextColumn < XLSXReader::kColumnCount) {
                column = nextColumn;
            }
            if (!column) continue;
            nextColumn = *column + 1;
            row_[*column] = cellText(cell, context_);
        }
        if (row_.empty()) return true;

        // A row counts as wide as its last cell: a sparse row still becomes a line of that many fields.
        const auto width = static_cast<std::size_t>(row_.rbegin()->first) + 1;
        claimed_ += width;
        if (claimed_ > XLSXReader::kMaxCells) return tooLarge("rows claiming too many cells");
        std::size_t lineBytes = width - 1;  // the tabs
        for (const auto& [column, text] : row_) lineBytes += text.size();
        if (out_.size() + lineBytes + 1 > XLSXReader::kMaxTextBytes) return tooLarge("too much text");
        if (madeLine_) out_ += '\n';
        madeLine_ = true;
        int written = 0;
        for (const auto& [column, text] : row_) {
            out_.append(static_cast<std::size_t>(column - written), '\t');
            out_ += text;
            written = column;
        }
        return true;
    }

    std::optional<std::string> text() && {
        if (!madeLine_) return std::nullopt;
        return std::move(out_);
    }

private:
    static bool tooLarge(std::string_view what) {
        log::warning(kXLSXReaderArea, "the worksheet passes a limit: {}", what);
        return false;
    }

    const SheetContext& context_;
    std::string copy_;
    std::map<int, std::string> row_;
    std::string out_;
    bool madeLine_ = false;
    std::size_t cells_ = 0;
    std::size_t claimed_ = 0;
};

std::optional<std::string> readSheet(const Archive& archive) {
    const WorkbookParts parts = findParts(archive);
    const auto sharedStrings = readSharedStrings(archive, parts.sharedStrings);
    if (!sharedStrings) return std::nullopt;
    const auto dateStyles = readDateStyles(archive, parts.styles);
    const SheetContext context{*sharedStrings, dateStyles, parts.date1904};

    SheetLines lines(context);
    ElementStream rows("row", XLSXReader::kMaxElementBytes);
    auto take = [&lines](std::string_view element) { return lines.take(element); };
    const auto outcome = archive.unpack(parts.sheet, [&](std::string_view piece) { return rows.feed(piece, take); });
    if (outcome != Archive::Outcome::read) {
        if (outcome == Archive::Outcome::missing)
            log::info(kXLSXReaderArea, "the workbook has no worksheet part {}", parts.sheet);
        return std::nullopt;
    }
    return std::move(lines).text();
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
