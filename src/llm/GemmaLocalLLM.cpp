/*
 * Reads a model's reply in steps that can each end in nothing: cut the object out, decode it as
 * RawVoiceParse, test the amount, then fill in the defaults.
 */
#include "llm/GemmaLocalLLM.h"

#include "kit/JsonCoding.h"
#include "llm/FirstJSONObject.h"

#include <cmath>

namespace vorstel {
namespace {

// The object the model is asked for.
struct RawVoiceParse {
    static constexpr std::string_view codingName = "RawVoiceParse";
    double amount = 0;
    // Optional, so a text left out differs from an empty one: a missing frequency becomes
    // "oneTime", an empty one stays empty.
    std::optional<std::string> merchant;
    std::optional<std::string> category;
    std::optional<std::string> frequency;
    std::optional<bool> isTaxDeductible;

    template <class Fields>
    void coding(Fields& f) {
        f.required("amount", amount);
        f.optional("merchant", merchant);
        f.optional("category", category);
        f.optional("frequency", frequency);
        f.optional("isTaxDeductible", isTaxDeductible);
    }
};

}  // namespace

Task<std::optional<std::string>> GemmaLocalLLM::respond(std::string, std::string) { co_return std::nullopt; }

Task<std::optional<LocalVoiceParse>> GemmaLocalLLM::parseVoice(std::string, bool) { co_return std::nullopt; }

std::optional<LocalVoiceParse> GemmaLocalLLM::readVoiceReply(std::string_view reply) {
    const std::optional<std::string> object = firstJSONObject(reply);
    if (!object) return std::nullopt;
    auto decoded = json::decodeText<RawVoiceParse>(*object);
    if (!decoded.ok()) return std::nullopt;
    const RawVoiceParse& raw = *decoded;
    // The isfinite test is needed beside the comparison: infinity is above 0, and NaN makes `<= 0`
    // false, so both would pass without it.
    if (!std::isfinite(raw.amount) || raw.amount <= 0) return std::nullopt;
    LocalVoiceParse parse;
    parse.amount = raw.amount;
    parse.merchant = raw.merchant.value_or("");
    parse.category = raw.category.value_or("");
    parse.frequency = raw.frequency.value_or("oneTime");
    parse.isTaxDeductible = raw.isTaxDeductible.value_or(false);
    return parse;
}

}  // namespace vorstel
