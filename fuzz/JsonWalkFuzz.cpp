// Fuzz target for the quick walk over JSON text that large documents are split with: whatever it
// delimits must parse, part by part, to exactly what the whole text parses to, and a text whose
// parts do not all parse must not parse whole either. Also checks that the project's own parser
// gives the values (and refusals) of the library's parser.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "kit/JsonCoding.h"

using vorstel::json::Json;

namespace {

// The value the parts make, assembled as the whole-document parser does: a repeated key keeps its
// first place and its last value. Discarded when a part does not parse.
template <class Parts, class Add>
Json assemble(const Parts& parts, Json result, Add add) {
    for (const auto& part : parts) {
        if (!add(result, part)) return Json(Json::value_t::discarded);
    }
    return result;
}

void checkAgainstWhole(const Json& whole, const Json& assembled) {
    if (assembled.is_discarded()) {
        VORSTEL_FUZZ_CHECK(whole.is_discarded());
    } else {
        VORSTEL_FUZZ_CHECK(!whole.is_discarded());
        VORSTEL_FUZZ_CHECK(whole == assembled);
    }
}

}  // namespace

VORSTEL_FUZZ_TARGET(JsonWalkFuzz) {
    namespace json = vorstel::json;
    const std::string_view text = vorstel::fuzzing::inputText(data, size);

    const Json whole = json::parseText(text);
    const Json library = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    VORSTEL_FUZZ_CHECK(whole.is_discarded() == library.is_discarded());
    if (!whole.is_discarded()) VORSTEL_FUZZ_CHECK(whole == library);

    if (const auto members = json::objectMembers(text)) {
        checkAgainstWhole(whole, assemble(*members, Json::object(), [](Json& object, const json::MemberText& m) {
                              Json value = json::parseText(m.value);
                              if (value.is_discarded()) return false;
                              object[std::string(m.key)] = std::move(value);
                              return true;
                          }));
    }
    if (const auto elements = json::arrayElements(text)) {
        checkAgainstWhole(whole, assemble(*elements, Json::array(), [](Json& array, std::string_view element) {
                              Json value = json::parseText(element);
                              if (value.is_discarded()) return false;
                              array.push_back(std::move(value));
                              return true;
                          }));
    }
    return 0;
}
