#pragma once
// GroundedAnswerWriter: turns figures a calculation already produced into one or two plain
// sentences written by an on-device model, and keeps the model's text only when it passes a fixed
// chain of tests against those figures; otherwise the caller's fallback wording is the answer. The
// model only rephrases: it never computes, compares or judges here.
//
// The source every test runs against is the facts text: the headline, then the text form of each
// calculation line (CalculationLine::line, which marks a figure the person gave as "you provided"),
// joined by line feeds; the headline alone when there are no lines. The question is no part of it.
//
// write: no lines and no headline give the fallback at once, with no model call. Otherwise the
// prompt is `FACTS:\n<facts text>\n\nTHE PERSON ASKED: "<question>"` under the seven instruction
// lines (kInstructions); the reply of LocalProse is kept exactly as written when it is accepted and
// attributes the provided figures, and the fallback answers otherwise.
//
// The tests ("new" means the lower-cased text holds a phrase the lower-cased source does not):
//   accepted                  refuses text that is blank or not UTF-8, that changes or drops the
//                             source's figures or adds a verdict (LanguageService), shows arithmetic,
//                             grants permission (AnswerCheck::grantsPermission, the same test the
//                             agent's answers pass), says something was changed
//                             (AnswerCheck::claimsAction: rephrasing changes nothing) or asserts a
//                             conclusion;
//   showsArithmetic           an operator character (+ = × ÷ * /) the source does not hold, each
//                             judged by itself, or an arithmetic phrase ("plus", "comes to", ...)
//                             new in the text; a leading minus of a negative figure is none;
//   assertsAConclusion        a phrase of consequence or reassurance new in the text;
//   attributesProvidedFigures with no provided figure, no attribution phrase ("you told me", "you
//                             said", ...) anywhere; otherwise every sentence naming a provided value
//                             holds an attribution phrase. Sentences end at ".", "!" or "?" followed
//                             by white space or the end of the text, and at line feeds, so "$1,200.50"
//                             stays one figure.
// The tests are linear scans and never fail, on any text (a megabyte of it included).
//
// Thread-safety: the tests are pure functions, any thread; write runs on the main thread.

#include "finance/CalculationLine.h"
#include "language/LanguageService.h"
#include "platform/Task.h"

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorstel {

class GroundedAnswerWriter {
public:
    GroundedAnswerWriter() = delete;

    static const std::string kInstructions;

    static Task<std::string> write(LanguageService& language, std::string question, std::string headline,
                                   std::vector<CalculationLine> facts, std::string fallback, std::stop_token stop = {});

    static std::string factsText(std::string_view headline, const std::vector<CalculationLine>& facts);
    static std::string prompt(std::string_view question, std::string_view factsText);

    static bool accepted(std::string_view text, std::string_view source);
    static bool showsArithmetic(std::string_view text, std::string_view source);
    static bool assertsAConclusion(std::string_view text, std::string_view source);
    static bool attributesProvidedFigures(std::string_view text, const std::vector<CalculationLine>& facts);

    // The sentences of a text as the attribution test cuts it, empty pieces left out.
    static std::vector<std::string_view> sentences(std::string_view text);
};

}  // namespace vorstel
