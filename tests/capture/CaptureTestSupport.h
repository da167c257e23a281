#pragma once
// What the document readers' tests share: where the drawn fixtures are, a recognition engine that
// gives canned pages and records what it was shown, a draft-bill list standing in for the books,
// and a way to wait for a worker's completion on a manual main queue.
#include "capture/BillDraftWriter.h"
#include "capture/TextRecognizer.h"
#include "kit/Calendar.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace vorstel::testing {

inline std::filesystem::path captureFixture(const std::string& name) {
    return std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / name;
}

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A recognised page whose lines are the given texts, one word each, stacked down the picture.
inline RecognizedPage pageOfLines(const std::vector<std::string>& lines) {
    RecognizedPage page;
    page.width = 1000;
    page.height = 40 * static_cast<int>(lines.size() + 1);
    int top = 10;
    for (const auto& text : lines) {
        const PixelBox box{10, top, 900, 20};
        page.lines.push_back(RecognizedLine{{RecognizedWord{text, box}}, box});
        top += 40;
    }
    return page;
}

// Answers every picture with `answer(image)` and records the widths it was shown.
class ScriptedRecognizer final : public TextRecognizer {
public:
    using Answer = std::function<std::optional<RecognizedPage>(const PageImage&)>;
    explicit ScriptedRecognizer(Answer answer) : answer_(std::move(answer)) {}

    std::optional<RecognizedPage> recognize(const PageImage& image) override {
        {
            std::lock_guard lock(mutex_);
            widths_.push_back(image.width);
        }
        return answer_(image);
    }
    std::vector<int> widths() const {
        std::lock_guard lock(mutex_);
        return widths_;
    }

private:
    Answer answer_;
    mutable std::mutex mutex_;
    std::vector<int> widths_;
};

// The books' bills as a list; refuses the ids it is told to.
class DraftList final : public BillDraftWriter {
public:
    Result<Bill, std::string> saveBillDraft(const Bill& bill) override {
        if (refuseNext > 0) {
            --refuseNext;
            return makeFailure(std::string("This bill is no longer a draft."));
        }
        Bill stored = bill;
        stored.lifecycle = BillLifecycle::draft;
        bills.insert(bills.begin(), stored);
        return stored;
    }
    void attachToBill(const Uuid& billId, const std::string& filename) override {
        for (auto& bill : bills)
            if (bill.id == billId) bill.attachmentNames.push_back(filename);
    }

    std::optional<Bill> possibleDuplicate(const Bill& bill) const override {
        if (const Bill* match = findPossibleDuplicate(bill, bills, 0.1, Calendar::utc())) return *match;
        return std::nullopt;
    }

    int refuseNext = 0;
    std::vector<Bill> bills;  // newest first, as the store keeps them
};

// Runs the main queue until `done` holds, waiting for posts from workers; fails the test after
// the timeout.
inline void drainUntil(ManualMainQueue& main, const std::function<bool()>& done,
                       std::chrono::seconds timeout = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        main.runPending();
        if (done()) return;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the worker did not complete in time";
            return;
        }
        main.waitForPosts(std::chrono::milliseconds(200));
    }
}

}  // namespace vorstel::testing
