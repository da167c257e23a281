#include "ledger/LedgerSnapshot.h"

#include "kit/JsonCodingText.h"
#include "kit/TextFieldWriter.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace vorstel {

Result<std::string, json::CodingError> LedgerSnapshot::encode() const {
    // Text that is not valid UTF-8 cannot go into the document; refusing keeps the last good
    // snapshot rather than writing a mangled one.
    return json::writeObject(codingName, [&](json::TextFieldWriter& f) { fields(*this, f); });
}

namespace {

// The element texts of the list under `key` when there are enough to share out; none when the
// key is absent, null, not a list or short; nothing when the walk cannot follow the list.
std::optional<std::vector<std::string_view>> sharedElements(const std::vector<json::MemberText>& members,
                                                            std::string_view key, std::size_t minimumRecords) {
    // A repeated key keeps its last value, as when the document is parsed whole.
    auto last = std::find_if(members.rbegin(), members.rend(), [&](const auto& m) { return m.key == key; });
    if (last == members.rend() || last->value.front() != '[') return std::vector<std::string_view>{};
    auto elements = json::arrayElements(last->value);
    if (!elements) return std::nullopt;
    if (elements->size() < minimumRecords) return std::vector<std::string_view>{};
    return elements;
}

constexpr std::array<std::string_view, 4> kLists{"transactions", "stockMovements", "invoices", "bills"};

// The members, each long list decoded in runs on several threads and the rest of the document the
// ordinary way. Any doubt (a part that does not parse or decode) gives nothing.
std::optional<LedgerSnapshot> decodeMemberTexts(const std::vector<json::MemberText>& members,
                                                std::array<std::vector<std::string_view>, kLists.size()>& elements,
                                                const json::CodingOptions& options,
                                                const LedgerSnapshot::Sharing& sharing) {
    // Every member but the shared lists, parsed one by one and decoded as one document.
    json::Json rest(json::Json::value_t::object);
    for (auto member = members.begin(); member != members.end(); ++member) {
        const auto list = std::find(kLists.begin(), kLists.end(), member->key);
        if (list != kLists.end() && !elements[static_cast<std::size_t>(list - kLists.begin())].empty()) {
            // An earlier copy of a shared list is overridden, but must still be JSON, as it must be
            // when the document is parsed whole; the last copy is read element by element below.
            const bool last = std::none_of(std::next(member), members.end(),
                                           [&](const json::MemberText& later) { return later.key == member->key; });
            if (!last && !json::Json::accept(member->value.begin(), member->value.end())) return std::nullopt;
            continue;
        }
        json::Json value = json::parseText(member->value);
        if (value.is_discarded()) return std::nullopt;
        rest[std::string(member->key)] = std::move(value);
    }
    auto snapshot = json::decode<LedgerSnapshot>(rest, options);
    if (!snapshot) return std::nullopt;

    auto fill = [&](const std::vector<std::string_view>& texts, auto& list) {
        if (texts.empty()) return true;
        using Record = typename std::decay_t<decltype(list)>::value_type;
        auto decoded = json::decodeElementsInParallel<Record>(texts, options, sharing.threads, sharing.recordsPerRun);
        if (!decoded) return false;
        list = std::move(*decoded);
        return true;
    };
    if (!fill(elements[0], snapshot->transactions) || !fill(elements[1], snapshot->stockMovements) ||
        !fill(elements[2], snapshot->invoices) || !fill(elements[3], snapshot->bills))
        return std::nullopt;
    return std::move(snapshot).value();
}

// The element texts of each long list, or nothing when the walk cannot follow one.
std::optional<std::array<std::vector<std::string_view>, kLists.size()>> sharedLists(
    const std::vector<json::MemberText>& members, std::size_t minimumRecords) {
    std::array<std::vector<std::string_view>, kLists.size()> elements;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        auto found = sharedElements(members, kLists[i], minimumRecords);
        if (!found) return std::nullopt;
        elements[i] = std::move(*found);
    }
    return elements;
}

// The whole text with its large lists (the transactions above all) decoded on several threads.
// Any doubt (a text the quick walk cannot follow, a part that does not parse or decode) gives
// nothing, and the whole document then takes the ordinary path: the result and every error are
// exactly what that path gives.
std::optional<LedgerSnapshot> decodeShared(std::string_view bytes, const json::CodingOptions& options,
                                           const LedgerSnapshot::Sharing& sharing) {
    if (bytes.size() < sharing.minimumBytes) return std::nullopt;  // too small to be worth a thread
    auto members = json::objectMembers(bytes);
    if (!members) return std::nullopt;
    auto elements = sharedLists(*members, sharing.minimumRecords);
    if (!elements) return std::nullopt;
    if (std::all_of(elements->begin(), elements->end(), [](const auto& texts) { return texts.empty(); }))
        return std::nullopt;
    return decodeMemberTexts(*members, *elements, options, sharing);
}

}  // namespace

Result<LedgerSnapshot, json::CodingError> LedgerSnapshot::decode(std::string_view bytes, Date now) {
    return decode(bytes, now, Sharing{});
}

Result<LedgerSnapshot, json::CodingError> LedgerSnapshot::decode(std::string_view bytes, Date now,
                                                                 const Sharing& sharing) {
    json::CodingOptions options;
    options.now = now;
    if (auto shared = decodeShared(bytes, options, sharing)) return std::move(*shared);
    return json::decodeText<LedgerSnapshot>(bytes, options);
}

std::optional<LedgerSnapshot> LedgerSnapshot::decodeMembers(const std::vector<json::MemberText>& members, Date now,
                                                            const Sharing& sharing) {
    json::CodingOptions options;
    options.now = now;
    auto elements = sharedLists(members, sharing.minimumRecords);
    if (!elements) return std::nullopt;
    return decodeMemberTexts(members, *elements, options, sharing);
}

}  // namespace vorstel
