#pragma once
// The account service as the fuzz targets run it: in-memory settings and secrets, a fixed clock, a
// manual main queue, no widget folder and no workspace services. Fill `settings` first, then
// start(): the service restores its session from them as the application does at launch.

#include "FuzzSupport.h"

#include "accounts/AuthService.h"

#include <memory>

namespace vorstel::fuzzing {

class AccountsHarness {
public:
    explicit AccountsHarness(HttpClient& http) : http_(http) {}

    AuthService& start() {
        auth_ = std::make_unique<AuthService>(
            AuthService::Dependencies{settings, secrets, clock(), http_, queue, services(), widgets_},
            AuthService::Options{});
        return *auth_;
    }

    static const FakeClock& clock() {
        static const FakeClock fixed(Date::fromReferenceSeconds(790'000'000));
        return fixed;
    }

    InMemorySettings settings;
    InMemorySecretStore secrets;
    ManualMainQueue queue;

private:
    class NoServices final : public WorkspaceServices {
    public:
        void enrollSyncKey() override {}
        void clearLastSyncedAt() override {}
        void resetLearningMemory() override {}
    };
    static NoServices& services() {
        static NoServices none;
        return none;
    }
    static WidgetReloader& reloader() {
        static DesktopWidgetReloader desktop;
        return desktop;
    }

    HttpClient& http_;
    WidgetDataManager widgets_{nullptr, settings, std::nullopt, reloader(), clock()};
    std::unique_ptr<AuthService> auth_;
};

}  // namespace vorstel::fuzzing
