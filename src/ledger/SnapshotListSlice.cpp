#include "ledger/SnapshotListSlice.h"

#include "kit/JsonCodingText.h"
#include "kit/NewestFirst.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace vorstel {

namespace {

// A run is as long as a chunk of the list the records end up in, which then keeps it as it is.
constexpr std::size_t kRecordsPerRun = NewestFirst<Transaction>::kChunk;

bool isListSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text in hand: bytes appended at the end and let go from the front, never cleared to zeros
// first (a window is written over at once).
class HeldText {
public:
    char* room(std::size_t bytes) {
        if (size_ + bytes > capacity_) {
            const std::size_t capacity = std::max(size_ + bytes, capacity_ * 2);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
            bytes_ = std::move(grown);
            capacity_ = capacity;
        }
        char* at = bytes_.get() + size_;
        size_ += bytes;
        return at;
    }
    // Lets `bytes` bytes go from `from` on, the rest moving up.
    void erase(std::size_t from, std::size_t bytes) {
        std::memmove(bytes_.get() + from, bytes_.get() + from + bytes, size_ - from - bytes);
        size_ -= bytes;
    }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class SliceWalk {
public:
    SliceWalk(std::size_t start, bool opening, std::size_t target, const json::CodingOptions& options)
        : options_(options), target_(target), heldAt_(start), stage_(opening ? Stage::opening : Stage::element) {
        slice_.start = start;
    }

    // Before the first window: the read starts `skip` bytes before the run does.
    void skipFirst(std::size_t skip) { skip_ = skip; }
    char* room(std::size_t bytes) { return held_.room(bytes); }
    // False once the run is decided (or refused): the rest is not wanted.
    bool took(std::size_t bytes) {
        if (skip_ > 0) {
            const std::size_t dropped = std::min(skip_, bytes);
            held_.erase(held_.size() - bytes, dropped);
            skip_ -= dropped;
        }
        const bool more = walk(false);
        if (decided_ == Decided::refused) return false;
        // What was walked past is decoded: only the element under way stays.
        held_.erase(0, at_);
        heldAt_ += at_;
        at_ = 0;
        return more;
    }
    // Once the read has handed over everything it will.
    SnapshotListSlice finish(bool whole) {
        if (whole && decided_ == Decided::no) (void)walk(true);
        if (!run_.empty()) slice_.runs.push_back(std::move(run_));
        if (decided_ != Decided::yes) {
            slice_.outcome = SnapshotListSlice::Outcome::refused;
            slice_.runs.clear();
        }
        return std::move(slice_);
    }

private:
    enum class Stage { opening, element, nextElement };
    enum class Decided { no, yes, refused };

    // Walks as far as the text in hand allows; false once the run is decided.
    bool walk(bool whole) {
        const std::string_view text = held_.view();
        auto end = [&](SnapshotListSlice::Outcome outcome) {
            slice_.outcome = outcome;
            slice_.end = heldAt_ + at_;
            decided_ = Decided::yes;
            return false;
        };
        auto refuse = [&] {
            decided_ = Decided::refused;
            return false;
        };
        while (true) {
            while (at_ < text.size() && isListSpace(text[at_])) ++at_;
            if (at_ == text.size()) return whole ? refuse() : true;
            const char c = text[at_];
            switch (stage_) {
                case Stage::opening:
                    if (c == ']') {
                        ++at_;
                        return end(SnapshotListSlice::Outcome::closed);
                    }
                    [[fallthrough]];
                case Stage::element: {
                    if (heldAt_ + at_ >= target_ && heldAt_ + at_ > slice_.start)
                        return end(SnapshotListSlice::Outcome::reached);
                    // A value counts only once something follows it, until the text is all in. A
                    // record is walked once: its members are found as its end is, and decoded from
                    // there. Anything else is delimited first and then decoded as a whole.
                    const std::string_view rest = text.substr(at_);
                    std::size_t size = 0;
                    if (auto object = json::leadingObject(rest);
                        object && (whole || object->text.size() < rest.size())) {
                        if (!decodeMembers(object->members)) return refuse();
                        size = object->text.size();
                    } else {
                        const auto found = json::leadingValue(rest);
                        if (!found || (!whole && found->size() == rest.size())) return whole ? refuse() : true;
                        if (!decodeElement(*found)) return refuse();
                        size = found->size();
                    }
                    at_ += size;
                    stage_ = Stage::nextElement;
                    break;
                }
                case Stage::nextElement:
                    if (c == ']') {
                        ++at_;
                        return end(SnapshotListSlice::Outcome::closed);
                    }
                    if (c != ',') return refuse();
                    ++at_;
                    stage_ = Stage::element;
                    break;
            }
        }
    }

    // One record decoded onto the run: false when it does not decode.
    template <class Decode>
    bool decodeWith(Decode&& decode) {
        json::CodingPath root(nullptr, json::rootName<Transaction>());
        try {
            if (run_.size() == run_.capacity()) startRun();
            run_.push_back(decode(root));
        } catch (const json::CodingFailure&) {
            return false;
        } catch (const json::text::NotTaken&) {
            return false;
        }
        return true;
    }
    bool decodeMembers(const std::vector<json::MemberText>& members) {
        return decodeWith([&](const json::CodingPath& root) {
            return json::text::Coder<Transaction>::decodeMembers(members, options_, root);
        });
    }
    bool decodeElement(std::string_view element) {
        return decodeWith([&](const json::CodingPath& root) {
            return json::text::Coder<Transaction>::decode(element, options_, root);
        });
    }

    // Records are decoded into runs made at their full size at once, which the list then keeps as
    // its chunks (LedgerSnapshotReader::Read::takeTransactions): nothing is moved or let go after.
    void startRun() {
        if (!run_.empty()) slice_.runs.push_back(std::move(run_));
        run_ = {};
        run_.reserve(kRecordsPerRun);
    }

    const json::CodingOptions& options_;
    const std::size_t target_;
    SnapshotListSlice slice_;
    HeldText held_;
    std::size_t heldAt_;  // where held_ starts in the document
    std::size_t at_ = 0;  // in held_
    std::size_t skip_ = 0;
    Stage stage_;
    Decided decided_ = Decided::no;
    std::vector<Transaction> run_;  // the run being decoded into
};

}  // namespace

SnapshotListSlice SnapshotListSlice::read(SnapshotText& text, SnapshotText::Reading& reading, std::size_t start,
                                          bool opening, std::size_t target, std::size_t window,
                                          const json::CodingOptions& options) {
    SliceWalk walk(start, opening, target, options);
    const std::size_t from = text.startBefore(start);
    walk.skipFirst(start - from);
    const bool whole = reading.read(
        from, window, [&](std::size_t bytes) { return walk.room(bytes); },
        [&](std::size_t bytes) { return walk.took(bytes); });
    return walk.finish(whole);
}

std::optional<std::size_t> SnapshotListSlice::guessStart(SnapshotText& text, SnapshotText::Reading& reading,
                                                         std::size_t from, std::size_t span) {
    constexpr std::string_view kBetweenRecords = R"(},{"id":")";
    const std::size_t start = text.startBefore(from);
    const std::size_t wanted = from - start + span + kBetweenRecords.size();
    std::string held;
    std::size_t found = std::string::npos;
    reading.read(
        start, std::min<std::size_t>(wanted, std::size_t{1} << 20),
        [&](std::size_t bytes) {
            held.resize(held.size() + bytes);
            return held.data() + held.size() - bytes;
        },
        [&](std::size_t) {
            // Looked for again over the last few bytes of the window before, so a mark cut in two
            // is found too.
            found = held.find(kBetweenRecords, from - start);
            return found == std::string::npos && held.size() < wanted;
        });
    if (found == std::string::npos || found > from - start + span) return std::nullopt;
    return start + found + 2;
}

}  // namespace vorstel
