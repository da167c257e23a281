#pragma once
// CountingRecognizer: a text recognizer that reads nothing and counts the pictures it is given,
// for tests and benchmarks that check whether a reading asked for recognition at all.
//
// Used on the one thread that runs the reading.

#include "capture/TextRecognizer.h"

#include <optional>

namespace vorstel::testing {

class CountingRecognizer final : public TextRecognizer {
public:
    std::optional<RecognizedPage> recognize(const PageImage&) override {
        ++asked;
        return std::nullopt;
    }
    int asked = 0;
};

}  // namespace vorstel::testing
