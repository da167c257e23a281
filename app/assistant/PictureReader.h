#pragma once
// PictureReader: reads the text of a picture attached to the chat. The picture is decoded and read
// off the GUI thread, size-limited, and the reading comes back on the GUI thread: `opened` false for
// a file that is no readable picture (unreadable, too large, not a picture kind), else the text
// found, none when there was none. RecognisedPictureReader is the window's, over the services'
// text recognition; tests give one with canned text.
//
// A reading that ends after its reader is gone is never handed back.
//
// Thread-safety: GUI thread only.

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorstel {

class ScreenServices;

struct PictureReading {
    bool opened = false;
    std::optional<std::string> text;
};

class PictureReader {
public:
    using Done = std::function<void(PictureReading)>;
    virtual ~PictureReader() = default;
    virtual void read(const std::filesystem::path& file, Done done) = 0;
};

class RecognisedPictureReader final : public PictureReader {
public:
    explicit RecognisedPictureReader(ScreenServices& services);
    ~RecognisedPictureReader() override;
    void read(const std::filesystem::path& file, Done done) override;

private:
    QPointer<ScreenServices> services_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorstel
