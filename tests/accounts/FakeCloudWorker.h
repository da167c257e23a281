#pragma once
// A stand-in for the cloud worker's sign-in endpoint on 127.0.0.1, answering POST /auth/apple
// with whatever the test sets and remembering what it was sent.

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace vorstel::testing {

class FakeCloudWorker {
public:
    struct Seen {
        nlohmann::json body;
        std::string contentType;
        std::string authorization;
    };

    FakeCloudWorker() {
        server_.Post("/auth/apple", [this](const httplib::Request& request, httplib::Response& response) {
            std::chrono::milliseconds delay{};
            {
                std::lock_guard lock(mutex_);
                ++requests_;
                seen_.body = nlohmann::json::parse(request.body, nullptr, false);
                seen_.contentType = request.get_header_value("Content-Type");
                seen_.authorization = request.get_header_value("Authorization");
                response.status = status_;
                response.set_content(body_, "application/json");
                delay = delay_;
            }
            if (delay.count() > 0) std::this_thread::sleep_for(delay);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeCloudWorker() {
        server_.stop();
        thread_.join();
    }
    FakeCloudWorker(const FakeCloudWorker&) = delete;
    FakeCloudWorker& operator=(const FakeCloudWorker&) = delete;

    void answer(int status, std::string body, std::chrono::milliseconds delay = {}) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        delay_ = delay;
    }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    Seen seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    std::chrono::milliseconds delay_{};
    int requests_ = 0;
    Seen seen_;
};

}  // namespace vorstel::testing
