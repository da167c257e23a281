// Fuzz target for the column map a language model proposes for a statement: the model's reply (first
// part) cut to its first JSON object, decoded and tested against the statement's rows (second part:
// one row a line, cells separated by tabs), and the prompt written from those rows.
//
// What must hold: an accepted map keeps every index between -1 and the rows' width, has a date
// column and a money column, uses each column once and one money style, names no direction column,
// and is accepted again when written back as JSON; the prompt always starts with its first line.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "capture/BankStatementParser.h"
#include "capture/StatementColumnMapper.h"
#include "kit/JsonCoding.h"

#include <set>

namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

}  // namespace

VORSTEL_FUZZ_TARGET(ColumnMapReplyFuzz) {
    using namespace vorstel;
    fuzzing::silenceLog();
    static UnknownMerchantCategories categories;
    static BankStatementParser parser(categories, Calendar::make("Australia/Sydney").value(), "en_AU");

    const auto input = fuzzing::parts(fuzzing::inputText(data, size), 2);
    StatementColumnMapper::Rows rows;
    if (!input[1].empty())
        for (const std::string& line : split(input[1], '\n')) rows.push_back(split(line, '\t'));
    const int width = StatementColumnMapper::widthOf(rows);

    const std::string prompt = StatementColumnMapper::userPrompt({}, rows);
    VORSTEL_FUZZ_CHECK(prompt.rfind("Columns are numbered from 0.", 0) == 0);

    const std::optional<StatementColumnMap> map = StatementColumnMapper::readReply(input[0], rows, width, parser);
    if (!map) return 0;
    VORSTEL_FUZZ_CHECK(map->direction == -1);
    std::set<int> used;
    int inUse = 0;
    for (int index : {map->date, map->description, map->amount, map->debit, map->credit}) {
        VORSTEL_FUZZ_CHECK(index >= -1 && index < width);
        if (index >= 0) {
            used.insert(index);
            ++inUse;
        }
    }
    VORSTEL_FUZZ_CHECK(static_cast<int>(used.size()) == inUse);
    VORSTEL_FUZZ_CHECK(map->isUsable());
    VORSTEL_FUZZ_CHECK(!(map->amount >= 0 && (map->debit >= 0 || map->credit >= 0)));
    VORSTEL_FUZZ_CHECK(StatementColumnMapper::readReply(json::encode(*map).value().dump(), rows, width, parser) == map);
    return 0;
}
