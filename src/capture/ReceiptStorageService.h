#pragma once
// ReceiptStorageService: the one folder that keeps the documents attached to the books (receipt
// pictures and PDFs of transactions, attachments of supplier bills). Records keep only the file
// name this service returned, and every reader comes back here with that name.
//
// Stored names are an identifier's upper-case text, ".", and an extension
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F.pdf"). A name handed to a read, delete or restore comes
// from the books or a backup, so it is outside input: only its last path component is used (a
// record may hold an old path), and a name that reduces to nothing, "." or ".." names no file.
// Nothing here can reach outside the folder.
//
// The name a copied file was given (its own file name, "Invoice CT-88123.pdf") is kept beside the
// files in kGivenNamesFile, one "stored name<TAB>given name" line each, so screens can list a file
// as the person knows it; the stored file keeps its safe name. A missing or unreadable index only
// means the stored names are shown.
//
// The folder is made (with its parents) by the first operation that needs it; a failure to make
// it makes that operation fail in its own step. Operations are synchronous and never throw.
//
// Thread-safety: main thread only, like the store that holds it; a copy of it may store, read and
// delete files on a worker (the screens copy attached files in there), the index of given names
// being changed by one thread at a time.

#include "kit/Uuid.h"
#include "store/StoreServices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorstel {

class ReceiptStorageService final : public ReceiptFolder {
public:
    // `receiptsDirectory` is AppPaths::receipts in the application.
    explicit ReceiptStorageService(std::filesystem::path receiptsDirectory);

    // Writes the picture bytes atomically as "<id>.jpg", replacing a file of that name; the stored
    // name, or nothing after logging "Failed to save receipt image data: …".
    std::optional<std::string> saveReceiptData(std::string_view data, const Uuid& id);
    // Copies a pdf, jpg, jpeg or png file (extension in any case) to "<id>.<lower-case extension>".
    // Any other kind gives nothing at once. A copy that fails (a file of that name is already
    // there, for one) logs "Failed to save receipt file: …" and gives nothing.
    // The name it was given is `from`'s file name, or `givenName` when one is passed.
    std::optional<std::string> saveReceiptFile(const std::filesystem::path& from, const Uuid& id,
                                               std::optional<std::string> givenName = std::nullopt);
    // The name the stored file was given when it was copied in; the stored name when none is known.
    std::string givenName(std::string_view filename) const;
    // The whole file; nothing when it cannot be read.
    std::optional<std::string> loadReceiptData(std::string_view filename) const;
    // Where the file is, only while a file of that name is in the folder.
    std::optional<std::filesystem::path> getReceiptURL(std::string_view filename) const;
    // Removes the file when it is there. False only when removing it failed (logged as
    // "Failed to delete receipt: …").
    bool deleteReceipt(std::string_view filename) const override;
    // The same, saying why removing it failed (empty when no such file is left).
    std::string removeReceipt(std::string_view filename) const;
    // Writes the data atomically under exactly `name`, replacing a file of that name. Refuses an
    // empty name or one with folder parts, writing nothing.
    bool restoreReceipt(std::string_view name, std::string_view data);

    std::optional<bool> hasReceipt(std::string_view fileName) const override;
    // Where the files are kept.
    const std::filesystem::path& folder() const { return folder_; }

    static constexpr std::string_view kPictureExtension = "jpg";
    static constexpr std::string_view kGivenNamesFile = ".given-names.tsv";

private:
    // The folder, made when missing; nothing when it cannot be made.
    std::optional<std::filesystem::path> receiptsDirectory() const;
    // folder/last component of `filename`; nothing when the name names no file or there is no folder.
    std::optional<std::filesystem::path> locate(std::string_view filename) const;
    // Drops the stored name from the given-names index (the index goes with its last name).
    void forgetGivenName(const std::string& stored) const;

    std::filesystem::path folder_;
};

}  // namespace vorstel
