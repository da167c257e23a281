// The sign-up and sync opt-out group. It runs against the account service and settings the suite
// was given (in memory in every caller), and leaves the sync switch as it found it: an evaluation
// must never turn cloud sync on behind the person's back.

#include "evaluation/FinancialRegressionSuite.h"

#include "accounts/AuthService.h"

namespace vorstel {

namespace {

constexpr std::string_view kTestOwnerEmail = "test.owner@evaluation.invalid";

}  // namespace

// The token is read the way the service keeps it: from its secret store, under its token key.
EvaluationMetricResult FinancialRegressionSuite::evaluateCloudAuthSecurity() {
    EvaluationTally tally;
    Settings& settings = services_.settings;
    const std::optional<bool> syncSwitchBefore = settings.boolValue(kCloudSyncEnabledKey);

    static_cast<void>(services_.accounts.signUp(kTestOwnerEmail, std::nullopt, "Test Bakery", "Australia",
                                                "Cafe / Restaurant", AppUsageMode::business, std::nullopt,
                                                std::nullopt));
    tally.check(!services_.accounts.getAuthToken().has_value(), "PASS: local sign-up mints no self-asserted auth token",
                "FAIL: sign-up produced an auth token without a server session");

    static_cast<void>(settings.setBool(kCloudSyncEnabledKey, false));
    tally.check(!isCloudSyncEnabled(settings), "PASS: CloudSyncService honors opt-out setting",
                "FAIL: CloudSyncService did not honor opt-out setting");

    if (syncSwitchBefore) {
        static_cast<void>(settings.setBool(kCloudSyncEnabledKey, *syncSwitchBefore));
    } else {
        static_cast<void>(settings.remove(kCloudSyncEnabledKey));
    }

    return tally.finish("Cloud Auth & Security Isolation", 2);
}

}  // namespace vorstel
