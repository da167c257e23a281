#pragma once
// Cleaning a question before it is read by rule: fillers and polite openings go, white space is
// folded, and a few common misspellings are put right.
//
// normalizeSemanticQuery, in order:
//   1. 21 patterns, each without regard to case and each on the result of the one before, every
//      match replaced by one space: the leading fillers "um", "uh", "er", "ah", "like", "so",
//      "hey", "yo", "bro", "please" and the leading openings "can you tell me", "could you tell me",
//      "tell me", "i want to know", "can i check", "can you check", "what about", "how about",
//      "is there any" and the entry openings ("record that i spent", "put down", ...), each followed
//      by white space; then the fillers "um", "uh", "er", "ah", "you know", "so basically",
//      "sort of", "kind of" as whole words anywhere. A leading pattern matches only at the very
//      start, so once one filler became a space the next no longer does ("um so can i afford it"
//      loses "um " only).
//   2. every run of white space becomes one space; both ends are trimmed;
//   3. each word (split at spaces) whose text without the punctuation at its ends is one of 19
//      misspellings ("invoce", "expence", "owned", "fornight", ...) is replaced by the correction,
//      losing that punctuation; every other word stays as it was, punctuation included;
//   4. the words are joined with single spaces.
// The caller lower-cases first where it wants case-free matching. Never fails: empty, huge or
// malformed text (bytes that are not UTF-8 are searched as U+FFFD) gives a defined result.
//
// Thread-safety: any thread.

#include <string>
#include <string_view>

namespace vorstel {

std::string normalizeSemanticQuery(std::string_view text);

// True when the whole text is a bare "why" question: "why", "why so", "why is that",
// "why is this higher" or "why did it change", each with an optional question mark.
bool isFollowUpWhy(std::string_view text);

}  // namespace vorstel
