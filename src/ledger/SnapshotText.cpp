/*
 * Serves a document already in memory as SnapshotText: each reading copies windows out of one
 * shared view, so readings need no lock. The view owns nothing, and the document must outlive the
 * text and its readings.
 */
#include "ledger/SnapshotText.h"

#include <algorithm>
#include <cstring>

namespace vorstel {

namespace {

class TextInMemory final : public SnapshotText {
public:
    TextInMemory(std::string_view document, std::size_t pieceLength)
        : document_(document), pieceLength_(std::max<std::size_t>(1, pieceLength)) {}

    std::size_t length() const override { return document_.size(); }
    std::size_t startBefore(std::size_t offset) const override {
        // Rounds down to a piece start: with pieces of 100 and a document of 250 bytes, offset 199
        // gives 100 and offset 999 gives 200. The constructor's minimum of 1 keeps the division
        // defined.
        return std::min(offset, document_.size()) / pieceLength_ * pieceLength_;
    }
    Reading& first() override { return first_; }
    std::unique_ptr<Reading> another() override { return std::make_unique<ViewReading>(document_); }

private:
    class ViewReading final : public Reading {
    public:
        explicit ViewReading(std::string_view document) : document_(document) {}
        bool read(std::size_t start, std::size_t window, const Room& room, const Took& took) override {
            window = std::max<std::size_t>(1, window);
            for (std::size_t at = start; at < document_.size();) {
                const std::size_t bytes = std::min(window, document_.size() - at);
                std::memcpy(room(bytes), document_.data() + at, bytes);
                at += bytes;
                if (!took(bytes)) return false;
            }
            return true;
        }

    private:
        std::string_view document_;
    };

    std::string_view document_;
    std::size_t pieceLength_;
    // Declared after document_, because members are initialised in that order and this one copies
    // the view.
    ViewReading first_{document_};
};

}  // namespace

std::unique_ptr<SnapshotText> SnapshotText::inMemory(std::string_view document, std::size_t pieceLength) {
    return std::make_unique<TextInMemory>(document, pieceLength);
}

}  // namespace vorstel
