#pragma once
// DictationLanguageModel: how an entry is said aloud, as a small trigram model in the ARPA text form
// the offline recogniser decodes with.
//
// It is counted from sentences made from templates of money phrases, for money out ("spent AMOUNT on
// THING", "paid AMOUNT for THING", "AMOUNT for THING", "bought THING for AMOUNT", ...) and money in
// ("got paid AMOUNT from THING", "received AMOUNT", "sold THING for AMOUNT", ...), most of them with a
// time after them ("today", "yesterday", "last week", ...). AMOUNT runs through the amounts in words
// from "one" to the thousands, with or without "dollars" or "bucks", with cents ("twelve dollars and
// fifty cents") and in the price form ("forty five fifty"). THING runs through every word the entry
// parser reads as a category (its keyword tables and the category names), alone or after "the", "a"
// or "my", and the names the person uses (merchants, categories), always alone. Templates and things
// are taken in turn and the amounts, articles and times drawn from a fixed pseudo-random sequence,
// so the model is the same on every run and favours no one phrase. Questions asked in the chat
// ("how much did I spend on THING this month", "what is my profit", ...) are counted too, fewer.
//
// The counts are smoothed by absolute discounting with back-off (each order gives up kDiscount of
// every count to the order below), so a sentence the templates never made keeps a probability and
// the words of the person's own names can follow any word.
//
// Words are lower-case letters and apostrophes; a name's other characters split it into words, and
// a part with a digit is left out (a recogniser cannot say "e10" from a dictionary of words).
//
// Thread-safety: values only; the functions may run on any thread.

#include <string>
#include <vector>

namespace vorstel {

class DictationLanguageModel {
public:
    static constexpr double kDiscount = 0.2;

    // The model's sentences for the person's `names`, each a list of words.
    static std::vector<std::vector<std::string>> sentences(const std::vector<std::string>& names);

    // The model counted from `sentences(names)`, in the ARPA text form: "\data\", the n-gram counts,
    // then each order's lines of log10 probability, words and (for a history) log10 back-off weight.
    static std::string arpaText(const std::vector<std::string>& names);

    // `name` as the model's words: lower-cased, split at anything but a letter or an apostrophe,
    // parts with a digit left out.
    static std::vector<std::string> wordsOf(const std::string& name);
};

}  // namespace vorstel
