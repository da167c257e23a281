#include "capture/StatementFileReader.h"

#include "capture/BankStatementParser.h"
#include "capture/BillPDFReader.h"
#include "capture/PdfDocument.h"
#include "capture/PictureDecoder.h"
#include "capture/StatementTextDecoder.h"
#include "capture/XLSXReader.h"
#include "kit/Text.h"

#include <array>
#include <system_error>

namespace vorstel {
namespace {

bool givesEntries(BankStatementParser& parser, const std::string& text) {
    return !parser.parse(text, {}, {}, std::nullopt, std::nullopt).transactions.empty();
}

StatementFileReading failure(std::string_view sentence) { return {std::nullopt, {}, std::string(sentence), false}; }

StatementFileReading loaded(std::string text, std::string name) {
    return {std::move(text), std::move(name), std::nullopt, false};
}

StatementFileReading readPdf(const std::filesystem::path& file, const std::string& name, BankStatementParser& parser,
                             const ReadingJob& job) {
    auto opened = PdfDocument::open(file);
    if (!opened) return failure(description(opened.error()));
    const PdfDocument& document = opened.value();
    std::string pageText;
    std::string rows;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (const auto text = document.pageText(page)) {
            if (!pageText.empty()) pageText += '\n';
            pageText += *text;
        }
        if (page > 0) rows += '\n';
        rows += BillPDFReader::rowText(document, page);
    }
    const std::string own = givesEntries(parser, rows) ? rows : pageText;
    const bool hasOwnText = !text::isBlank(own);
    if (hasOwnText && givesEntries(parser, own)) return loaded(own, name);

    const PdfPagesReading reading = BillPDFReader::statementTextNow(document, parser, job);
    if (reading.cancelled || job.isCancelled()) return {std::nullopt, {}, std::nullopt, true};
    const std::string recognised = BillPDFReader::joinedStatement(reading);
    if (hasOwnText && !givesEntries(parser, recognised)) return loaded(own, name);
    if (!text::isBlank(recognised)) return loaded(recognised, name);
    return failure(StatementFileReader::kNoTextMessage);
}

StatementFileReading readPicture(const std::filesystem::path& file, const ReadingJob& job) {
    auto picture = PictureDecoder::readFile(file);
    if (!picture) return failure(description(picture.error()));
    std::vector<PageImage> pages;
    pages.push_back(std::move(picture.value()));
    const std::optional<std::string> text = ReceiptOCRService::tableText(pages, job);
    if (job.isCancelled()) return {std::nullopt, {}, std::nullopt, true};
    if (!text || text::isBlank(*text)) return failure(StatementFileReader::kNoTextMessage);
    return loaded(*text, std::string(StatementFileReader::kScannedName));
}

}  // namespace

StatementFileReading StatementFileReader::readNow(const std::filesystem::path& file, const Calendar& calendar,
                                                  const ReadingJob& job) {
    const std::string name = file.filename().string();
    const std::string extension = text::lowercased(file.extension().string());
    // The readings are only judged here (do they give entries?), so every merchant is unknown.
    UnknownMerchantCategories merchants;
    BankStatementParser parser(merchants, calendar, "en_AU");

    if (extension == ".pdf") return readPdf(file, name, parser, job);
    if (extension == ".xlsx") {
        auto sheet = XLSXReader::tabSeparatedText(file);
        if (!sheet) return failure(kSpreadsheetMessage);
        return loaded(std::move(*sheet), name);
    }
    static constexpr std::array<std::string_view, 9> kPictures{".png",  ".jpg", ".jpeg", ".heic", ".tif",
                                                               ".tiff", ".bmp", ".gif",  ".webp"};
    for (std::string_view picture : kPictures)
        if (extension == picture) return readPicture(file, job);

    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return failure(StatementTextDecoder::kUnreadableMessage);
    if (size > kLargestTextFile) return failure(kTooLargeMessage);
    auto decoded = StatementTextDecoder::readFile(file);
    if (!decoded) return failure(description(decoded.error()));
    return loaded(std::move(decoded.value()), name);
}

void StatementFileReader::read(ReceiptOCRService& service, std::filesystem::path file, Calendar calendar,
                               std::stop_token stop, ReadingJob::Progress progress,
                               std::function<void(StatementFileReading)> completion) {
    service.run(
        std::move(stop), std::move(progress),
        [file = std::move(file), calendar = std::move(calendar)](const ReadingJob& job) {
            return readNow(file, calendar, job);
        },
        std::move(completion));
}

}  // namespace vorstel
