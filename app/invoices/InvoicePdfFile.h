#pragma once
// InvoicePdfFile: an invoice's PDF (printing/InvoicePdf.h) as a file the send sheet attaches. The
// files live in a cache folder of the books, "<cache>/vorstel/invoices/<business id>" (the
// desktop's cache folder, $XDG_CACHE_HOME else ~/.cache), named "Invoice <number>.pdf" with the
// number made safe for a file name: path separators, control characters and characters no
// file system takes become "_", leading dots and spaces are dropped, and an empty or too long
// number gives "Invoice.pdf" or a shortened name. A file is written whole beside its name and
// renamed over it, so a reader never sees half a PDF; writing the same invoice again replaces it.
//
// `details` reads what the PDF shows of the business from the books: the current business's name,
// trading name, address, e-mail, phone and identifier line, the title and tax line of its tax
// system (InvoiceTexts), the bank details of the invoice preferences, and the person's locale,
// zone and the book's money sign.
//
// Thread-safety: `details` and `folder` on the GUI thread (they read the books); `fileName`,
// `write` and `generate` on any thread.

#ifndef Q_MOC_RUN
#include "model/Business.h"
#include "model/Invoice.h"
#include "model/Person.h"
#include "printing/InvoicePdf.h"
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class ScreenServices;

struct InvoicePdfFile {
    InvoicePdfFile() = delete;

    static std::string fileName(std::string_view invoiceNumber);
    static std::filesystem::path folder(const Business& business);
    static InvoicePdfDetails details(const ScreenServices& services);

    // Writes the bytes as the invoice's file in `folder` (made when missing) and returns its path;
    // none when it cannot be written (logged).
    static std::optional<std::filesystem::path> write(const std::filesystem::path& folder,
                                                      std::string_view invoiceNumber, std::string_view pdf);
    // Makes the PDF and writes it; none, logged, when either step fails.
    static std::optional<std::filesystem::path> generate(const Invoice& invoice, const std::optional<Person>& person,
                                                         const InvoicePdfDetails& details,
                                                         const std::filesystem::path& folder);
};

}  // namespace vorstel
