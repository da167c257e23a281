/*
 * Reads delimited text into new contacts and counts the lines it leaves out. importRecords cuts
 * the text into records with their quotes kept, since BankStatementParser::tokenize splits each
 * one into cells later. The first record settles the delimiter and the columns, and both then hold
 * for every other record. Two sets of lower-case e-mails and names start from the existing people
 * and grow with each contact taken, so the order of the lines decides which of two matching ones
 * is kept.
 */
#include "capture/CustomerImport.h"

#include "capture/BankStatementParser.h"
#include "kit/Text.h"
#include "kit/Uuid.h"

#include <array>
#include <optional>
#include <set>
#include <string>

namespace vorstel {
namespace {

// The fields a column can give, in the order of importAliases().
enum class ImportField { name, business, email, phone, address, type };

// Per field, the header texts (lower case, trimmed) that name its column.
const std::array<std::vector<std::string_view>, 6>& importAliases() {
    // The rows must stay in the order of ImportField, whose value is the index used by the column
    // lookup. Headers are lowered and then compared exactly, so an entry with a capital would
    // never match.
    static const std::array<std::vector<std::string_view>, 6> aliases{{
        {"name", "full name", "customer", "customer name", "contact", "display name", "supplier"},
        {"business", "business name", "company", "company name", "organisation", "organization"},
        {"email", "e-mail", "email address"},
        {"phone", "mobile", "telephone", "phone number", "tel"},
        {"address", "street address", "location"},
        {"type", "role"},
    }};
    return aliases;
}

// The records of the text: a line break ends a record unless it is inside double quotes. Blank records are dropped.
std::vector<std::string> importRecords(std::string_view text) {
    std::vector<std::string> records;
    std::string record;
    bool quoted = false;
    // Runs at each record's end and once more after the loop, for a last line without a line
    // break. As blank records go, the header is the first line with any text.
    const auto finish = [&] {
        if (!text::isBlank(record)) records.push_back(record);
        record.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR LF is read as LF, inside quotes too.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // A doubled quote inside a field flips this twice and so changes nothing. The quote itself
        // is still added to the record below. After a quote that is never closed, the rest of the
        // text stays in one record.
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '\n' || c == '\r')) {
            finish();
            continue;
        }
        record.push_back(c);
    }
    finish();
    return records;
}

std::string withoutByteOrderMarks(std::string_view line) {
    static constexpr std::string_view mark = "\xEF\xBB\xBF";
    std::string out(line);
    // Searching again from the same place finds marks that stand side by side, as the erase has
    // moved the following text there.
    for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark, at)) out.erase(at, mark.size());
    return out;
}

// The type arrives trimmed from the cell lookup, so only its case is levelled here. A type such as
// "Staff" falls through to customer, like a missing one.
PersonRole importedRole(const std::optional<std::string>& type) {
    if (!type) return PersonRole::customer;
    const std::string lowered = text::lowercased(*type);
    if (lowered == "supplier") return PersonRole::supplier;
    if (lowered == "other") return PersonRole::other;
    return PersonRole::customer;
}

}  // namespace

CustomerImport::Result CustomerImport::parse(std::string_view text, const std::vector<Person>& existing, Date now) {
    Result result;
    const std::vector<std::string> records = importRecords(text);
    if (records.size() < 2) {
        result.noNameColumn = true;
        return result;
    }

    const std::string headerLine = withoutByteOrderMarks(records.front());
    using Delimiter = BankStatementParser::Delimiter;
    Delimiter delimiter = Delimiter::comma;
    std::size_t most = 0;
    for (Delimiter candidate : {Delimiter::comma, Delimiter::semicolon, Delimiter::tab}) {
        const std::size_t count = BankStatementParser::tokenize(headerLine, candidate).size();
        // Strictly greater, so the earlier candidate keeps a tie. "Name;Email;Phone" counts 1 by
        // comma, 3 by semicolon and 1 by tab, so semicolon is taken.
        if (count > most) {
            most = count;
            delimiter = candidate;
        }
    }
    std::vector<std::string> headers = BankStatementParser::tokenize(headerLine, delimiter);
    for (auto& header : headers) header = text::lowercased(text::trimmed(header));

    const auto column = [&](ImportField field) -> std::optional<std::size_t> {
        const auto& aliases = importAliases()[static_cast<std::size_t>(field)];
        // Headers form the outer loop, so the column's place decides and not the order of the
        // aliases: in "Customer,Name" column 0 is the name.
        for (std::size_t i = 0; i < headers.size(); ++i)
            for (std::string_view alias : aliases)
                if (headers[i] == alias) return i;
        return std::nullopt;
    };
    const auto nameColumn = column(ImportField::name) ? column(ImportField::name) : column(ImportField::business);
    if (!nameColumn) {
        result.noNameColumn = true;
        return result;
    }
    const auto businessColumn = column(ImportField::business);
    const auto emailColumn = column(ImportField::email);
    const auto phoneColumn = column(ImportField::phone);
    const auto addressColumn = column(ImportField::address);
    const auto typeColumn = column(ImportField::type);

    std::set<std::string> knownEmails;
    std::set<std::string> knownNames;
    for (const Person& person : existing) {
        if (person.email) knownEmails.insert(text::lowercased(*person.email));
        knownNames.insert(text::lowercased(person.displayName));
    }

    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string> fields = BankStatementParser::tokenize(records[r], delimiter);
        const auto cell = [&](std::optional<std::size_t> position) -> std::optional<std::string> {
            // A line may have fewer cells than the header; what is missing counts as absent, just
            // like a blank cell.
            if (!position || *position >= fields.size()) return std::nullopt;
            std::string value = text::trimmed(fields[*position]);
            if (value.empty()) return std::nullopt;
            return value;
        };
        const auto business = cell(businessColumn);
        auto name = cell(nameColumn);
        if (!name) name = business;
        if (!name) {
            ++result.skipped;
            continue;
        }
        const auto email = cell(emailColumn);
        const std::string loweredName = text::lowercased(*name);
        if (email) {
            // The insert both tests and records the e-mail. A new e-mail skips the name test
            // below, so two people called "Ann" with different e-mails both come in.
            if (!knownEmails.insert(text::lowercased(*email)).second) {
                ++result.duplicates;
                continue;
            }
        } else if (knownNames.contains(loweredName)) {
            ++result.duplicates;
            continue;
        }
        // Recorded for lines with an e-mail too: after "Ann" with an e-mail, a later "Ann" without
        // one is a duplicate.
        knownNames.insert(loweredName);

        Person person;
        person.id = Uuid::random();
        person.displayName = *name;
        // When the name was taken from the business cell the two are equal, and the business name
        // is left unset instead of repeated.
        if (business && *business != *name) person.businessName = business;
        person.email = email;
        person.phone = cell(phoneColumn);
        person.address = cell(addressColumn);
        person.roles = {importedRole(cell(typeColumn))};
        person.createdAt = person.updatedAt = now;
        result.people.push_back(std::move(person));
    }
    return result;
}

}  // namespace vorstel
