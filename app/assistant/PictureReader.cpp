/*
 * Passes a picture to the services' text recognition and turns an error, or missing services, into
 * a reading that was not opened.
 */
#include "assistant/PictureReader.h"

#include "shell/ScreenServices.h"

namespace vorstel {

RecognisedPictureReader::RecognisedPictureReader(ScreenServices& services) : services_(&services) {}

RecognisedPictureReader::~RecognisedPictureReader() { *alive_ = false; }

void RecognisedPictureReader::read(const std::filesystem::path& file, Done done) {
    if (!services_) {
        done(PictureReading{});
        return;
    }
    // The callback holds its own share of the flag and never touches the reader, which may be
    // destroyed first.
    services_->recognition().recognizePicture(
        file, [alive = alive_, done = std::move(done)](Result<std::optional<std::string>, PictureError> result) {
            if (!*alive) return;
            if (!result) {
                done(PictureReading{});
                return;
            }
            done(PictureReading{.opened = true, .text = result.value()});
        });
}

}  // namespace vorstel
