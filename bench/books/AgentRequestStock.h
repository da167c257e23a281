#pragma once
// AgentRequestStock: the outside agents' request folders of a benchmark, kept at a number of
// waiting files. A stock of request files is written beforehand into a spare folder, as an outside
// writer would have left them; refill() moves from it whatever a pass took, untimed, so every pass
// meets the same number of files without the disk being busy with writing while one runs.
//
// Each bill request is from its own supplier; each payment request pays 1 on the bill "BIG-1"
// from "Acme", which the benchmark posts first.
//
// Main thread only.

#include "agent/AgentRequestFiles.h"
#include "kit/Date.h"

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vorstel::bench {

// A fresh folder under /tmp, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = "/tmp/vorstel-bench-requests-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class AgentRequestStock {
public:
    // `stock` requests of each kind, requested a second apart from `now` on.
    AgentRequestStock(Date now, std::size_t stock) {
        const AgentRequestFolder<AgentBillRequest> bills(spare_.path());
        const AgentRequestFolder<AgentPaymentRequest> payments(spare_.path());
        for (std::size_t i = 0; i < stock; ++i) {
            const Date at = now.addingSeconds(static_cast<double>(i));
            const AgentBillRequest bill("Supplier " + std::to_string(i), "Parts", 10 + static_cast<double>(i % 90),
                                        std::nullopt, std::nullopt, at);
            const AgentPaymentRequest payment("BIG-1", "Acme", 1, std::nullopt, std::nullopt, at);
            if (!bills.save(bill).ok() || !payments.save(payment).ok())
                throw std::runtime_error("cannot write a request");
        }
    }

    // Brings both request folders in `applicationSupport` up to `waiting` files each.
    void refill(const std::filesystem::path& applicationSupport, std::size_t waiting) const {
        move(spare_.path() / std::string(AgentBillRequest::folder),
             applicationSupport / std::string(AgentBillRequest::folder), waiting);
        move(spare_.path() / std::string(AgentPaymentRequest::folder),
             applicationSupport / std::string(AgentPaymentRequest::folder), waiting);
    }

private:
    static void move(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t waiting) {
        std::filesystem::create_directories(to);
        std::size_t there = 0;
        for (const auto& entry : std::filesystem::directory_iterator(to)) there += entry.is_regular_file();
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            if (there >= waiting) break;
            std::filesystem::rename(entry.path(), to / entry.path().filename());
            ++there;
        }
    }

    TemporaryFolder spare_;
};

}  // namespace vorstel::bench
