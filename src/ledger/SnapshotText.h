#pragma once
// SnapshotText: a snapshot document's bytes as several threads read them at once, each through a
// reading of its own, from places the text allows a read to start at (where its pieces start).
//
// A reading hands the bytes over in windows, as SqliteConnection::readValuesInPieces does:
// `room(n)` gives where the next n bytes go, `took(n)` is told once they are there, and false from
// took() stops the read.
//
// Thread-safety: one reading per thread; length() and startBefore() may be called on any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vorstel {

class SnapshotText {
public:
    using Room = std::function<char*(std::size_t)>;
    using Took = std::function<bool(std::size_t)>;

    class Reading {
    public:
        virtual ~Reading() = default;
        // Hands over the bytes from `start` (a place startBefore() gave) to the end of the text, in
        // windows of at most `window` bytes: true when every byte was handed over, false when
        // took() stopped the read.
        virtual bool read(std::size_t start, std::size_t window, const Room& room, const Took& took) = 0;
    };

    virtual ~SnapshotText() = default;

    virtual std::size_t length() const = 0;
    // The last place at or before `offset` a read can start at.
    virtual std::size_t startBefore(std::size_t offset) const = 0;
    // The reading of the thread that asks for the text; it stays for the text's life.
    virtual Reading& first() = 0;
    // A reading of its own for another thread, reading the same bytes; nothing when none can be
    // had, and that part is then read through first().
    virtual std::unique_ptr<Reading> another() = 0;

    // `document` in pieces of `pieceLength` bytes (the last shorter), each reading a view of it.
    static std::unique_ptr<SnapshotText> inMemory(std::string_view document, std::size_t pieceLength);
};

}  // namespace vorstel
