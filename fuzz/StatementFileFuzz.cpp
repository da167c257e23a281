// Fuzz target for reading a statement file whole (StatementFileReader::readNow), as the statement
// import does with whatever file a person picks: a PDF (rows rebuilt from each page's lines, its
// pages' text, or pages without text recognised as tables), a workbook, a picture recognised as a
// table, or text. Text recognition is an engine that reads what the input says it read on every
// picture it is shown (RecognitionFuzzSupport.h), so drawn pages and pictures reach the table
// reading.
//
// Input: a byte choosing the file's kind (PDF, workbook, picture, text, comma-separated text), two
// bytes of the length of what recognition reads, those bytes (an odd first byte: recognition
// fails), then the file's bytes. The reading is stopped after the first page, as a person may (drawing
// pages to recognise them is slow).
//
// What must hold: the reading gives text, a sentence, or was stopped, exactly one of them; a
// sentence is one sentence; a picture's text is named as a scan; text that is not a PDF's or a
// picture's gives entries or looks like a statement; reading the same file again gives the same.
#include "DocumentFuzzSupport.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "RecognitionFuzzSupport.h"

#include "capture/StatementFileReader.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace {

using vorstel::StatementFileReader;
using vorstel::StatementFileReading;

class ScriptedRecognizer final : public vorstel::TextRecognizer {
public:
    explicit ScriptedRecognizer(std::string_view script) : script_(script) {}
    std::optional<vorstel::RecognizedPage> recognize(const vorstel::PageImage& image) override {
        if (!script_.empty() && (static_cast<unsigned char>(script_.front()) & 1) != 0) return std::nullopt;
        vorstel::fuzzing::ByteSource in(script_.empty() ? script_ : script_.substr(1));
        return vorstel::fuzzing::recognizedPage(in, image.width, image.height);
    }

private:
    std::string_view script_;
};

StatementFileReading readOnce(const std::filesystem::path& file, std::string_view script) {
    static const vorstel::Calendar calendar = vorstel::Calendar::make("Australia/Sydney").value();
    ScriptedRecognizer recognizer(script);
    std::stop_source stop;
    const vorstel::ReadingJob job(&recognizer, stop.get_token(), [&stop](int done, int) {
        if (done >= 1) stop.request_stop();
    });
    return StatementFileReader::readNow(file, calendar, job);
}

bool same(const StatementFileReading& a, const StatementFileReading& b) {
    return a.text == b.text && a.name == b.name && a.error == b.error && a.cancelled == b.cancelled &&
           a.notice == b.notice;
}

}  // namespace

VORSTEL_FUZZ_TARGET(StatementFileFuzz) {
    using namespace vorstel;
    static const fuzzing::ScratchFolder scratch;
    fuzzing::silenceLog();
    if (size < 3 || size > fuzzing::kMaxDocumentInput) return 0;
    const std::string_view input = fuzzing::inputText(data, size);
    static constexpr std::array<std::string_view, 5> kKinds{".pdf", ".xlsx", ".png", ".txt", ".csv"};
    const std::string_view kind = kKinds[static_cast<unsigned char>(input[0]) % kKinds.size()];
    const std::size_t scriptLength = (static_cast<unsigned char>(input[1]) << 8) | static_cast<unsigned char>(input[2]);
    const std::string_view rest = input.substr(3);
    const std::string_view script = rest.substr(0, scriptLength);
    const std::string_view bytes = rest.substr(script.size());

    scratch.clear();
    const std::filesystem::path file = scratch.path() / ("statement" + std::string(kind));
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const StatementFileReading reading = readOnce(file, script);
    const int outcomes = (reading.text ? 1 : 0) + (reading.error ? 1 : 0) + (reading.cancelled ? 1 : 0);
    VORSTEL_FUZZ_CHECK(outcomes == 1);
    if (reading.error) VORSTEL_FUZZ_CHECK(!reading.error->empty() && reading.error->back() == '.');
    if (reading.notice) VORSTEL_FUZZ_CHECK(reading.text.has_value());
    if (reading.text) {
        VORSTEL_FUZZ_CHECK(!reading.name.empty());
        if (kind == ".png") VORSTEL_FUZZ_CHECK(reading.name == StatementFileReader::kScannedName);
        if (kind != ".png" && kind != ".pdf") {
            UnknownMerchantCategories merchants;
            BankStatementParser parser(merchants, Calendar::make("Australia/Sydney").value(), "en_AU");
            VORSTEL_FUZZ_CHECK(StatementFileReader::looksLikeStatement(*reading.text, parser));
        }
    }
    // Drawn pages are slow to draw twice; the other readings are read again.
    if (kind != ".pdf") VORSTEL_FUZZ_CHECK(same(readOnce(file, script), reading));
    return 0;
}
