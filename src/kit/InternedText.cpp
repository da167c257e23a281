#include "kit/InternedText.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <ostream>
#include <unordered_map>

namespace vorstel {

namespace {

using Block = InternedText::Block;

std::size_t blockBytes(std::size_t size) { return offsetof(Block, bytes) + size; }

Block* newBlock(std::string_view text) {
    auto* block = static_cast<Block*>(::operator new(blockBytes(text.size())));
    block->size = text.size();
    if (!text.empty()) std::memcpy(block->bytes, text.data(), text.size());
    return block;
}

// The texts kept once for the whole program, in parts of their own lock each, so threads reading
// books at once seldom wait for one another. Never destroyed: records made at any time, and texts
// a thread remembered, point into it until the program ends.
class SharedTexts {
public:
    static SharedTexts& instance() {
        static auto* texts = new SharedTexts;
        return *texts;
    }

    // The shared block for `text`, or none once the table is full.
    const Block* find(std::string_view text, std::size_t hash) {
        Part& part = parts_[hash % kParts];
        const std::lock_guard lock(part.mutex);
        if (auto found = part.blocks.find(text); found != part.blocks.end()) return found->second;
        const std::size_t bytes = blockBytes(text.size());
        if (held_.fetch_add(bytes, std::memory_order_relaxed) + bytes > InternedText::kSharedBytes) {
            held_.fetch_sub(bytes, std::memory_order_relaxed);
            return nullptr;
        }
        const Block* block = newBlock(text);
        part.blocks.emplace(std::string_view(block->bytes, block->size), block);
        return block;
    }

private:
    static constexpr std::size_t kParts = 16;
    struct Part {
        std::mutex mutex;
        std::unordered_map<std::string_view, const Block*> blocks;
    };
    std::array<Part, kParts> parts_;
    std::atomic<std::size_t> held_{0};
};

// The blocks this thread met last, by hash: a text read again finds its block without a lock.
const Block* remembered(std::string_view text, std::size_t hash) {
    constexpr std::size_t kRemembered = 64;
    thread_local std::array<const Block*, kRemembered> seen{};
    const Block*& slot = seen[(hash >> 7) % kRemembered];
    if (slot && std::string_view(slot->bytes, slot->size) == text) return slot;
    const Block* block = SharedTexts::instance().find(text, hash);
    if (block) slot = block;
    return block;
}

}  // namespace

std::uint64_t InternedText::make(std::string_view text, std::size_t longestShared) {
    if (text.size() <= inlineCapacity) {
        std::uint64_t word = 0;
        if (!text.empty()) std::memcpy(reinterpret_cast<char*>(&word) + 1, text.data(), text.size());
        return word | (static_cast<std::uint64_t>(text.size()) << 1) | kInlineMark;
    }
    if (text.size() <= longestShared) {
        if (const Block* shared = remembered(text, std::hash<std::string_view>{}(text)))
            return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(shared));
    }
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(newBlock(text))) | kOwnMark;
}

void InternedText::release() noexcept {
    if (ownsBlock()) ::operator delete(const_cast<Block*>(blockOf(word_)));
    word_ = kEmpty;
}

std::ostream& operator<<(std::ostream& out, const InternedText& text) { return out << text.view(); }

}  // namespace vorstel
