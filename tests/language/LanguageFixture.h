#pragma once
// A language service of its own for each test: in-memory settings, the manual main queue and a fake
// Qwen model whose availability the test sets before making the service.

#include "language/LanguageService.h"
#include "platform/MainQueue.h"
#include "platform/Settings.h"
#include "support/FakeModelBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorstel::testing {

struct LanguageFixture {
    InMemorySettings settings;
    ManualMainQueue queue;
    FakeModelBackend qwen{queue};

    std::unique_ptr<LanguageService> makeService() {
        return std::make_unique<LanguageService>(LanguageService::Services{settings, queue, qwen});
    }
};

// For tests that need only the service, with Qwen available.
class LanguageServiceTest : public ::testing::Test {
protected:
    LanguageFixture fixture;
    std::unique_ptr<LanguageService> service = fixture.makeService();
};

}  // namespace vorstel::testing
