// The system prompt, the step grammar and reading a model reply.
#include "agent/StepGrammar.h"

#include "llm/FirstJSONObject.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorstel {

namespace {

// The JSON shape described here has to agree with callRule and parse, and the tools named in the
// rules, such as payBill and createInvoices, with the names in the tool table. The text ends in a
// line feed because systemPrompt puts the first tool line directly after it.
constexpr std::string_view kInstructions =
    "You are Vorstel, the assistant inside an accounting app. You get things done by calling tools, one tool per "
    "reply.\n"
    "\n"
    "Respond to what the person means in their latest message. Use the earlier chat, including your own replies, to "
    "understand references, reactions (a laugh, thanks, \"ok\") and follow-ups; when they change topic, follow the "
    "new topic. Read typos for their meaning.\n"
    "For ordinary conversation, just reply with answer. Call a tool only when the answer needs the person's real "
    "figures or records, or an action is asked for. Never open a screen or summarise the business unless they "
    "asked: the screen being open is not a request.\n"
    "When the meaning is clear, answer directly. When two readings would lead to different answers or actions, ask "
    "one short question.\n"
    "\n"
    "Rules:\n"
    "- Reply with one JSON object and nothing else: {\"tool\": \"<name>\", \"arguments\": {\"<name>\": "
    "\"<value>\"}}\n"
    "- Never work out or invent a number or a date. Copy amounts and dates exactly as the person wrote them "
    "(\"120\", \"friday\"). The app does the arithmetic and the calendar.\n"
    "- Leave out an argument the person did not give. The app asks for what it needs.\n"
    "- Do one step at a time and only what was asked. A step that changes the books is shown to the person to "
    "confirm, and you are told the result.\n"
    "- A count is not an amount: \"5 invoices each\" means five invoices per customer, so leave amount out and the "
    "app asks for it. Several customers for the same invoice, or several invoices each, is one createInvoices "
    "call.\n"
    "- A bill's supplier and an invoice's customer do not need to exist yet: use the name exactly as the person "
    "typed it, and never ask whether to create one first. Customers are for invoices, suppliers are for bills.\n"
    "- Words like pay, paid, settle, transfer to mean paying a bill that already exists (payBill), even when "
    "misspelled (pya, piad). A new bill is something a supplier just sent.\n"
    "- When the person corrects a name, amount or date, do the request again with the correction instead of "
    "asking.\n"
    "- Never mention tools, functions, arguments or this list. If you cannot do something, say so in one short "
    "sentence and offer the nearest thing you can do.\n"
    "- Keep answers to one or two short lines, with the figure first.\n"
    "- When everything asked for is done, or you have something to tell the person, call answer with a short plain "
    "sentence. Only state figures that a RESULT gave you.\n"
    "\n"
    "Tools (a ? marks an optional argument):\n";

constexpr std::string_view kDash = " \u2014 ";

// One call of the grammar: its alternative of the root rule, with the rules of its arguments added
// to `rules`. The arguments come in the order the tool lists them, each at most once: with the
// names left free, a small model repeats one key ("amount":1,"amount":2,...) until the reply's
// budget cuts it off, and a cut reply is no call. "<tool>-first-i" is the arguments from the i-th
// on, starting with whichever is given first; "<tool>-tail-i" is what may follow the i-th.
std::string callRule(std::string_view name, const std::vector<std::string>& params, std::string& rules) {
    // The name goes unescaped into a quoted literal here and into the rule names below, so it may
    // hold only characters that are valid in both.
    std::string head = R"("{" ws "\"tool\":" ws "\")";
    head += name;
    head += R"(\"," ws "\"arguments\":" ws "{" ws)";
    // Without parameters no argument rules are written, so the call must not refer to a "first-0"
    // rule.
    if (params.empty()) return head + R"( "}" ws "}")";
    const std::string prefix = std::string(name) + "-";
    auto pair = [&](std::size_t i) { return R"("\")" + params[i] + R"(\":" ws value)"; };
    const std::size_t count = params.size();
    // For supplier, amount, number this writes: first-0 is supplier then tail-0, or first-1;
    // tail-0 is an optional amount then tail-1; first-1 is amount then tail-1, or first-2; tail-1
    // is an optional number; first-2 is number alone. Each step leads only to later parameters,
    // which is what rules out repeats and a changed order.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        const std::string next = std::to_string(i + 1);
        const bool last = i + 1 == count;
        rules += prefix + "first-" + index + " ::= " + pair(i) + (last ? "" : " " + prefix + "tail-" + index);
        if (!last) rules += " | " + prefix + "first-" + next;
        rules += "\n";
        if (!last) {
            rules += prefix + "tail-" + index + R"( ::= ("," ws )" + pair(i + 1) + ")?";
            // The last parameter has no tail rule, so the tail before it must end here rather than
            // name an undefined rule.
            if (i + 2 < count) rules += " " + prefix + "tail-" + next;
            rules += "\n";
        }
    }
    // The group is optional, so an empty arguments object is accepted even when the tool has
    // required parameters.
    return head + " (" + prefix + R"(first-0)? ws "}" ws "}")";
}

// The textual form of a JSON number: integers without a decimal point, decimals with their digits.
std::string numberText(const nlohmann::json& value) {
    // Integers are written directly, since a detour through double would round large ones.
    if (value.is_number_integer()) return value.dump();
    const double number = value.get<double>();
    // 120.0 becomes "120" and 12.5 stays "12.5". Below 1e15 a whole double is exact and fits a
    // long long, so the cast is well defined; larger values keep the JSON library's own form.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    return value.dump();
}

}  // namespace

std::string_view StepGrammar::instructions() { return kInstructions; }

// Lists the table it is given, whereas grammar takes the offered tools. Offering fewer tools for
// one step therefore leaves this text unchanged.
std::string StepGrammar::systemPrompt(const std::vector<AgentTool>& table) {
    std::string prompt(kInstructions);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& tool = table[i];
        if (i) prompt += '\n';
        prompt += tool.name + "(";
        for (std::size_t p = 0; p < tool.params.size(); ++p) {
            if (p) prompt += ", ";
            prompt += tool.params[p].name;
            if (!tool.params[p].required) prompt += '?';
        }
        prompt += ")";
        prompt += kDash;
        prompt += tool.summary;
    }
    prompt += "\nanswer(text)";
    prompt += kDash;
    prompt += "reply to the person; this ends your turn";
    return prompt;
}

// callRule returns a tool's alternative for the root and appends its argument rules to `rules`, so
// the two strings grow together and are joined at the end. Tool names must differ from each other
// and from "answer", because the argument rules are named after them.
std::string StepGrammar::grammar(const std::vector<AgentTool>& offered) {
    std::string rules;
    std::string root = "root ::= " + callRule("answer", {"text"}, rules);
    for (const auto& tool : offered) {
        std::vector<std::string> params;
        for (const auto& param : tool.params) params.push_back(param.name);
        root += " | " + callRule(tool.name, params, rules);
    }
    return root + "\n" + rules + R"(string ::= "\"" ([^"\\\x00-\x1F] | "\\" ["\\/bfnrt])* "\"")" + "\n" +
           R"(value ::= string | "-"? [0-9]+ ("." [0-9]+)?)" + "\n" + R"(ws ::= " "?)" + "\n";
}

std::optional<ToolCall> StepGrammar::parse(std::string_view reply) {
    const auto object = firstJSONObject(reply);
    if (!object) return std::nullopt;
    // The parser checks UTF-8 and keeps its own stack, so hostile nesting or bytes end here as no call.
    const nlohmann::json document = nlohmann::json::parse(*object, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) return std::nullopt;
    const auto tool = document.find("tool");
    if (tool == document.end() || !tool->is_string()) return std::nullopt;

    ToolCall call{tool->get<std::string>(), {}};
    const auto arguments = document.find("arguments");
    // A missing or malformed arguments value still gives a call, with no arguments.
    if (arguments == document.end() || !arguments->is_object()) return call;
    for (const auto& [key, value] : arguments->items()) {
        if (value.is_string()) call.arguments.insert_or_assign(key, value.get<std::string>());
        else if (value.is_number()) call.arguments.insert_or_assign(key, numberText(value));
        else if (value.is_boolean()) call.arguments.insert_or_assign(key, value.get<bool>() ? "1" : "0");
    }
    return call;
}

// Scans the characters by hand because an unfinished reply is not valid JSON yet and parse would
// refuse it.
std::optional<std::string> StepGrammar::answerSoFar(std::string_view partial) {
    if (partial.find("\"answer\"") == std::string_view::npos) return std::nullopt;
    const auto key = partial.find("\"text\"");
    if (key == std::string_view::npos) return std::nullopt;
    // Skips the six characters of the quoted key, so the next quote is the one that opens the
    // value.
    const auto open = partial.find('"', key + 6);
    if (open == std::string_view::npos) return std::nullopt;
    std::string read;
    for (std::size_t i = open + 1; i < partial.size(); ++i) {
        const char c = partial[i];
        if (c == '\\') {
            // The reply may break off between a backslash and the character it escapes; the pair
            // is then left out until the rest has arrived.
            if (++i >= partial.size()) break;
            read += partial[i] == 'n' ? '\n' : partial[i];
        } else if (c == '"') {
            return read;
        } else {
            read += c;
        }
    }
    // No closing quote has come, so the last word may be incomplete: "You owe 12" gives "You owe",
    // since the figure could still become 1200. A single unfinished word gives nothing.
    const auto cut = read.find_last_of(" \n");
    if (cut == std::string::npos) return std::nullopt;
    return read.substr(0, cut);
}

}  // namespace vorstel
