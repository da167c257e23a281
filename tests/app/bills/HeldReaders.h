#pragma once
// Document readers for tests that answer when the test says: `HeldReader` holds each reading of a
// file's text and suggests what it was given for any text; `HeldImports` holds each PDF import.

#include "bills/BillReader.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorstel::testing {

class HeldReader final : public BillReader {
public:
    void readText(const std::filesystem::path& file, TextRead done) override {
        files.push_back(file);
        pending.push_back(std::move(done));
    }
    BillSuggestion suggest(const std::string& text) override {
        texts.push_back(text);
        return suggestion;
    }
    void importPDF(const std::filesystem::path&, Imported done) override { done(0, 0, {}); }
    // Ends the oldest reading still running.
    void finish(std::optional<std::string> text) {
        TextRead done = std::move(pending.front());
        pending.pop_front();
        done(std::move(text));
    }

    std::vector<std::filesystem::path> files;
    std::deque<TextRead> pending;
    std::vector<std::string> texts;
    BillSuggestion suggestion;
};

class HeldImports final : public BillReader {
public:
    void readText(const std::filesystem::path&, TextRead done) override { done(std::nullopt); }
    BillSuggestion suggest(const std::string&) override { return {}; }
    void importPDF(const std::filesystem::path& file, Imported done) override {
        files.push_back(file);
        pending.push_back(std::move(done));
    }
    // Ends the oldest import still running.
    void finish(int made, int unread, std::vector<std::string> notes = {}) {
        Imported done = std::move(pending.front());
        pending.pop_front();
        done(made, unread, std::move(notes));
    }

    std::vector<std::filesystem::path> files;
    std::deque<Imported> pending;
};

}  // namespace vorstel::testing
