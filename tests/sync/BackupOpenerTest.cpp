/*
 * Checks that a backup is opened off the calling thread, that its answer arrives only when the
 * main queue is pumped, and that a stop or a close keeps the answer back. sealed() makes the file,
 * open() hands it to the worker, and deliver() waits for the posted answer and runs it. Files with
 * 1000 rounds open quickly; those with 5,000,000 keep the worker busy long enough to be
 * interrupted.
 */
#include "sync/BackupOpener.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace vorstel {
namespace {

using namespace std::chrono_literals;
using Failure = EncryptedBackup::Failure;

constexpr std::string_view kRecoveryKey = "QX7M-2KHP-9TZR-WB4N-J6CD-YF3A-8LVE-5GSU-HM2Q-PX9K-RT7W-NB4J-ZC6D";

// The cast wraps past 0xFF. The two starting values used below differ by 0x80, so the two keys
// differ in every byte.
crypto::SymmetricKey keyOf(std::uint8_t first) {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(first + i);
    return key;
}
const crypto::SymmetricKey kThisDevice = keyOf(0x10);
const crypto::SymmetricKey kOtherDevice = keyOf(0x90);

std::string sealed(std::uint32_t recoveryRounds = 1000) {
    auto wrap = EncryptedBackup::makeRecoveryWrap(kRecoveryKey, kThisDevice, "mk1", 1000).value();
    auto file = EncryptedBackup::seal(crypto::bytesOf("the book"), "W", kThisDevice, "mk1", std::nullopt, wrap,
                                      Date::fromReferenceSeconds(0))
                    .value();
    if (recoveryRounds == 1000) return file;
    // The same wrap asking for more rounds: still derived (it is usable), then fails to open.
    auto document = nlohmann::json::parse(file);
    // Another round count derives another key from the same recovery key, so it no longer matches
    // the one this wrap was made with. The copy appended next gives the worker a second derivation
    // to go through.
    document["wraps"][1]["iterations"] = recoveryRounds;
    document["wraps"].push_back(document["wraps"][1]);
    return document.dump();
}

// Waits for the worker's completion to reach the main queue and runs it.
void deliver(ManualMainQueue& main) {
    // ASSERT_TRUE returns from this helper only, so the calling test goes on after a timeout;
    // callers therefore check their outcome before reading it.
    ASSERT_TRUE(main.waitForPosts(10s)) << "no completion reached the main queue";
    main.runPending();
}

TEST(BackupOpener, OpensOnTheWorkerAndAnswersOnTheMainQueue) {
    ManualMainQueue main;
    BackupOpener opener(main);
    std::optional<BackupOpener::Outcome> outcome;
    opener.open(sealed(), kOtherDevice, std::string(kRecoveryKey),
                [&](BackupOpener::Outcome o) { outcome = std::move(o); });
    EXPECT_FALSE(outcome.has_value()) << "open() must not do the work on the calling thread";
    deliver(main);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->ok());
    EXPECT_EQ((*outcome)->plaintext,
              crypto::Bytes(crypto::bytesOf("the book").begin(), crypto::bytesOf("the book").end()));

    outcome.reset();
    // Neither way in works here: the device key is another one, and the recovery key is not the
    // one the file was sealed with.
    opener.open(sealed(), kOtherDevice, std::string("ABCD-EFGH"),
                [&](BackupOpener::Outcome o) { outcome = std::move(o); });
    deliver(main);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error(), Failure::wrongKey);
}

TEST(BackupOpener, AStoppedOpeningNeverAnswersAndFreesTheWorkerAtOnce) {
    ManualMainQueue main;
    BackupOpener opener(main);
    int stoppedAnswers = 0;
    // Two usable wraps of 5,000,000 rounds: seconds of derivation if it ran out.
    auto stop = opener.open(sealed(5'000'000), kOtherDevice, std::string(kRecoveryKey),
                            [&](BackupOpener::Outcome) { ++stoppedAnswers; });
    // Gives the worker time to get into the derivation, so that the stop lands in the middle of
    // it.
    std::this_thread::sleep_for(50ms);
    const auto stoppedAt = std::chrono::steady_clock::now();
    stop.request_stop();

    std::optional<BackupOpener::Outcome> next;
    opener.open(sealed(), kThisDevice, std::nullopt, [&](BackupOpener::Outcome o) { next = std::move(o); });
    deliver(main);
    const auto waited = std::chrono::steady_clock::now() - stoppedAt;
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(next->ok());
    EXPECT_EQ(stoppedAnswers, 0);
    EXPECT_LT(waited, 1500ms) << "the stopped derivation ran on";
}

TEST(BackupOpener, AStopAfterTheAnswerWasPostedStillDropsIt) {
    ManualMainQueue main;
    BackupOpener opener(main);
    int answers = 0;
    auto stop = opener.open(sealed(), kThisDevice, std::nullopt, [&](BackupOpener::Outcome) { ++answers; });
    // Waits without running anything: the answer now sits in the queue, so the stop has to be
    // noticed when the posted answer runs, not just in the worker.
    ASSERT_TRUE(main.waitForPosts(10s));
    stop.request_stop();  // on the main thread, before the posted answer runs
    main.runPending();
    EXPECT_EQ(answers, 0);
}

TEST(BackupOpener, ClosingStopsWhatIsRunningAndDropsItsAnswer) {
    ManualMainQueue main;
    int answers = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the opener while its openings are still outstanding; main and
        // answers are declared outside because they are read afterwards.
        BackupOpener opener(main);
        opener.open(sealed(5'000'000), kOtherDevice, std::string(kRecoveryKey),
                    [&](BackupOpener::Outcome) { ++answers; });
        opener.open(sealed(), kThisDevice, std::nullopt, [&](BackupOpener::Outcome) { ++answers; });
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms) << "closing waited for the derivation";
    main.runPending();
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace vorstel
