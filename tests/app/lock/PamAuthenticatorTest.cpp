/*
 * Checks how PamAuthenticator turns a typed password, a cancel or a missing service into a
 * DeviceAuthResult. A request opens the shared PasswordPrompt, the test submits or cancels it, and
 * a submitted password is checked on a worker. The answer comes back through the event loop, so
 * tests must keep processing events until it arrives, which waitFor does.
 */
#include "lock/PamAuthenticator.h"

#include "lock/PasswordPrompt.h"
#include "support/HeldSaveQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace vorstel {
namespace {

// PAM under libpam_wrapper (with-pam-wrapper.sh): its services over pam_matrix, whose password
// file knows "alice" with the password "correct horse".
class PamAuthenticatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* wrapped = std::getenv("PAM_WRAPPER");
        const char* folder = std::getenv("PAM_WRAPPER_SERVICE_DIR");
        // The null test comes first because a string_view cannot be built from a null pointer.
        // Skipping in SetUp also keeps the test body from running, so no request reaches the
        // computer's own PAM setup.
        if (!wrapped || std::string_view(wrapped) != "1" || !folder)
            GTEST_SKIP() << "PAM is not wrapped here: run through tests/app/with-pam-wrapper.sh";
        services = folder;
    }

    PamAuthenticator::Options options(std::string service = "vorstel-test") const {
        return {std::move(service), services, "alice"};
    }

    // Starts a request and waits for its answer, typing `password` into the dialog (or cancelling
    // it when none).
    std::optional<DeviceAuthResult> authenticate(PamAuthenticator& authenticator, std::optional<QString> password) {
        std::optional<DeviceAuthResult> result;
        authenticator.authenticate("Unlock Vorstel to see your numbers.", [&](DeviceAuthResult r) { result = r; });
        // An unavailable service opens no dialog, so there is nothing to submit or cancel and the
        // answer comes without either.
        if (prompt.isOpen()) {
            if (password) prompt.submit(*password);
            else prompt.cancel();
        }
        waitFor(result);
        return result;
    }
    static void waitFor(const std::optional<DeviceAuthResult>& result) {
        // After 20 seconds the result is left empty, which fails the caller's comparison instead
        // of hanging the run.
        QDeadlineTimer deadline(20'000);
        while (!result && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    std::filesystem::path services;
    // Belongs to the fixture, so it outlives the authenticators that the tests create over it.
    PasswordPrompt prompt;
};

TEST_F(PamAuthenticatorTest, ThePasswordDecidesAndCancelStopsBeforePAM) {
    PamAuthenticator authenticator(prompt, options());
    ASSERT_TRUE(authenticator.isAvailable());
    QSignalSpy shown(&prompt, &PasswordPrompt::changed);
    EXPECT_EQ(authenticate(authenticator, QStringLiteral("correct horse")), DeviceAuthResult::success);
    EXPECT_EQ(prompt.reason(), "Unlock Vorstel to see your numbers.");
    // The trailing space makes this a different password: the text must reach PAM untrimmed.
    EXPECT_EQ(authenticate(authenticator, QStringLiteral("correct horse ")), DeviceAuthResult::failed);
    // An empty password is still an answer, so it is refused as failed; only putting the dialog
    // away counts as cancelled.
    EXPECT_EQ(authenticate(authenticator, QStringLiteral("")), DeviceAuthResult::failed);
    EXPECT_EQ(authenticate(authenticator, std::nullopt), DeviceAuthResult::cancelled);
    EXPECT_FALSE(prompt.isOpen());
    // Four requests with an opening and a closing each give 4 x 2 = 8 signals; the check is for at
    // least that many, so further changes in between do no harm.
    EXPECT_GE(shown.count(), 8);  // each request opened and closed the dialog
}

TEST_F(PamAuthenticatorTest, WithoutTheServiceFileItIsUnavailableAndShowsNoDialog) {
    PamAuthenticator authenticator(prompt, options("vorstel-missing"));
    EXPECT_FALSE(authenticator.isAvailable());
    QSignalSpy shown(&prompt, &PasswordPrompt::changed);
    EXPECT_EQ(authenticate(authenticator, QStringLiteral("correct horse")), DeviceAuthResult::unavailable);
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(PamAuthenticatorTest, AQuestionAskedInTheOpenFails) {
    // The password is the right one, so the failure comes from the way the service asks and not
    // from the answer.
    PamAuthenticator authenticator(prompt, options("vorstel-echo"));
    EXPECT_EQ(authenticate(authenticator, QStringLiteral("correct horse")), DeviceAuthResult::failed);
}

TEST_F(PamAuthenticatorTest, ASecondRequestWhileTheDialogIsOpenShowsNoSecondDialog) {
    PamAuthenticator authenticator(prompt, options());
    std::optional<DeviceAuthResult> first, second, reset;
    authenticator.authenticate("Unlock Vorstel to see your numbers.", [&](DeviceAuthResult r) { first = r; });
    authenticator.authenticate("Unlock Vorstel to see your numbers.", [&](DeviceAuthResult r) { second = r; });
    // A request with the open dialog's reason shares its answer, while one with another reason is
    // cancelled at once. That is why reset is waited for before anything is submitted.
    authenticator.authenticate("Reset your Vorstel PIN.", [&](DeviceAuthResult r) { reset = r; });
    waitFor(reset);
    EXPECT_EQ(reset, DeviceAuthResult::cancelled);
    ASSERT_TRUE(prompt.isOpen());
    EXPECT_EQ(prompt.reason(), "Unlock Vorstel to see your numbers.");
    prompt.submit(QStringLiteral("correct horse"));
    // Only the second answer is waited for, so the first request must be answered no later than
    // the second.
    waitFor(second);
    EXPECT_EQ(first, DeviceAuthResult::success);
    EXPECT_EQ(second, DeviceAuthResult::success);
}

// The check runs on the password worker, the prompt saying so; an authenticator that goes while it
// runs is never answered, and the prompt stops saying it is checking.
TEST_F(PamAuthenticatorTest, AnAuthenticatorGoneWhileItsCheckRunsIsNotAnswered) {
    // Declared outside the block because the callback refers to it and the check may end after the
    // authenticator has gone.
    std::optional<DeviceAuthResult> result;
    {
        PamAuthenticator authenticator(prompt, options());
        // Holding the worker keeps the check unfinished, so the checking state can be observed.
        // Declared after the authenticator, it is destroyed before it.
        testing::HeldSaveQueue held(PamAuthenticator::worker());
        authenticator.authenticate("Unlock Vorstel to see your numbers.", [&](DeviceAuthResult r) { result = r; });
        ASSERT_TRUE(prompt.isOpen());
        prompt.submit(QStringLiteral("correct horse"));
        EXPECT_TRUE(prompt.checking());
        EXPECT_FALSE(prompt.isOpen());
        EXPECT_FALSE(prompt.ask(QStringLiteral("Reset your Vorstel PIN."), [](std::string*) {}))
            << "one question at a time, the one being checked included";
    }
    EXPECT_FALSE(prompt.checking());
    // The order matters: the worker finishes first, then events are processed, so an answer it had
    // posted would be delivered by now. Without both steps an empty result would prove nothing.
    PamAuthenticator::worker().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());
}

}  // namespace
}  // namespace vorstel
