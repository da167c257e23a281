// The receipt file store: names, accepted kinds, and that no name reaches outside its folder.
#include "capture/ReceiptStorageService.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorstel::testing {
namespace {

namespace fs = std::filesystem;

class ReceiptStorageServiceTest : public ::testing::Test {
protected:
    fs::path receipts() const { return root.path() / "Documents" / "Receipts"; }
    // Writes an input file beside the Documents folder, outside the store. The temporary stream is
    // closed at the end of its statement, so the content is on file before the path is returned.
    fs::path source(const std::string& name, const std::string& content) const {
        const auto path = root.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty
    // string, not as an error.
    static std::string contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Must stay declared before service: members are initialised in this order, and the path given
    // to the service comes from root.
    TempFolder root{"vorstel-receipts"};
    ReceiptStorageService service{root.path() / "Documents" / "Receipts"};
    // A fixed identifier makes the stored names predictable, so tests can compare them literally.
    const Uuid id = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").value();
};

TEST_F(ReceiptStorageServiceTest, CopiesAcceptedKindsUnderTheIdentifierAndLowerCaseExtension) {
    struct Case {
        const char* source;
        std::optional<std::string> stored;
    };
    // Just the last extension counts, whatever its case: Invoice.PDF is stored as .pdf, while
    // notes.pdf.txt is judged as .txt and refused.
    const Case cases[] = {
        {"Invoice.PDF", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.pdf"},
        {"photo.JPG", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpg"},
        {"photo.jpeg", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.jpeg"},
        {"shot.Png", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.png"},
        {"scan.HEIC", std::nullopt},
        {"no-extension", std::nullopt},
        {"notes.pdf.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto from = source(c.source, "bytes of " + std::string(c.source));
        const auto stored = service.saveReceiptFile(from, id);
        EXPECT_EQ(stored, c.stored);
        // The accepted file is deleted again so that the folder is empty for the check below and
        // for the next case.
        if (stored) {
            EXPECT_EQ(contentOf(receipts() / *stored), "bytes of " + std::string(c.source));
            EXPECT_TRUE(service.deleteReceipt(*stored));
        }
        EXPECT_TRUE(fs::is_empty(receipts())) << "a refused kind copies nothing";
    }
}

// The bill drawer listed "5862E30C-DF…1536779.pdf" for the file the person attached as an invoice.
TEST_F(ReceiptStorageServiceTest, AFileKeepsTheNameItWasGivenBesideItsSafeName) {
    // Without a third argument the given name is the file name of the source; the stored name is
    // built from the identifier and the extension.
    const auto stored = service.saveReceiptFile(source("Invoice CT-88123.pdf", "%PDF"), id);
    ASSERT_EQ(stored, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F.pdf");
    EXPECT_EQ(service.givenName(*stored), "Invoice CT-88123.pdf");
    const Uuid other = Uuid::random();
    // An explicit third argument takes precedence over the source's name, scan.png, and its tab
    // comes back as a space.
    const auto named = service.saveReceiptFile(source("scan.png", "png"), other, "Bills\tMarch.png");
    ASSERT_TRUE(named);
    EXPECT_EQ(service.givenName(*named), "Bills March.png") << "a tab would break the index";
    EXPECT_EQ(service.givenName("0000.pdf"), "0000.pdf") << "a name it never gave stays as it is";

    EXPECT_TRUE(service.deleteReceipt(*stored));
    // Deleting drops the entry, so the lookup falls back to the stored name, while the entry of
    // the other file stays.
    EXPECT_EQ(service.givenName(*stored), *stored);
    EXPECT_EQ(service.givenName(*named), "Bills March.png");
    EXPECT_TRUE(service.deleteReceipt(*named));
    EXPECT_TRUE(fs::is_empty(receipts())) << "the index goes with its last file";
}

TEST_F(ReceiptStorageServiceTest, SecondCopyUnderTheSameIdentifierFailsAndKeepsTheFirst) {
    // Both sources end in .pdf, so with one identifier they map to the same stored name; that is
    // what makes the second save collide.
    ASSERT_TRUE(service.saveReceiptFile(source("a.pdf", "first"), id));
    // Capturing starts after the successful first save, so the logged line belongs to the second.
    LogCapture log;
    EXPECT_FALSE(service.saveReceiptFile(source("b.pdf", "second"), id));
    EXPECT_TRUE(log.contains("Failed to save receipt file: "));
    EXPECT_EQ(contentOf(receipts() / (id.text() + ".pdf")), "first");
}

TEST_F(ReceiptStorageServiceTest, MissingSourceFailsWithTheLogLine) {
    LogCapture log;
    EXPECT_FALSE(service.saveReceiptFile(root.path() / "gone.png", id));
    EXPECT_TRUE(log.contains("Failed to save receipt file: "));
}

TEST_F(ReceiptStorageServiceTest, PictureDataReplacesTheFileOfTheSameName) {
    EXPECT_EQ(service.saveReceiptData("one", id), id.text() + ".jpg");
    // Unlike a file copy, saving data under a taken name overwrites. The extension is .jpg here
    // although the bytes are plain text, so it does not depend on the content.
    EXPECT_EQ(service.saveReceiptData("two", id), id.text() + ".jpg");
    EXPECT_EQ(service.loadReceiptData(id.text() + ".jpg"), "two");
}

TEST_F(ReceiptStorageServiceTest, TheFolderIsMadeByTheFirstOperation) {
    // Holds because constructing the service in the fixture creates nothing on disk.
    ASSERT_FALSE(fs::exists(receipts()));
    // The answer is an optional bool: false says the folder could be looked at and the file is
    // absent, whereas an empty answer means the question failed.
    EXPECT_EQ(service.hasReceipt("X.jpg"), false);
    EXPECT_TRUE(fs::is_directory(receipts()));
}

TEST_F(ReceiptStorageServiceTest, UrlOnlyForAFileThatIsThere) {
    const auto stored = service.saveReceiptFile(source("a.png", "png"), id).value();
    EXPECT_EQ(service.getReceiptURL(stored), receipts() / stored);
    EXPECT_EQ(service.hasReceipt(stored), true);
    EXPECT_FALSE(service.getReceiptURL("other.png").has_value());
    // With nothing after it, the path would be the receipts folder itself, and with .. its parent;
    // both exist, but neither is a receipt file.
    EXPECT_FALSE(service.getReceiptURL("").has_value());
    EXPECT_FALSE(service.getReceiptURL("..").has_value());
    // A folder in the receipts folder is not a receipt.
    fs::create_directory(receipts() / "inner.pdf");
    EXPECT_FALSE(service.getReceiptURL("inner.pdf").has_value());
}

TEST_F(ReceiptStorageServiceTest, NamesFromTheBooksNeverReachOutsideTheFolder) {
    // A file of the same name beside the receipts folder and at the top of the temporary folder.
    fs::create_directories(receipts());
    // The contents differ by place, so a read that left the folder would return outside and show
    // itself.
    std::ofstream(root.path() / "Documents" / "secret.pdf") << "outside";
    std::ofstream(root.path() / "secret.pdf") << "outside";
    std::ofstream(receipts() / "secret.pdf") << "inside";

    // Each name is cut down to its last component: ../../secret.pdf and /tmp/x/secret.pdf both
    // become secret.pdf inside the receipts folder.
    for (const std::string name : {"../secret.pdf", "../../secret.pdf", "/tmp/x/secret.pdf", "secret.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(service.loadReceiptData(name), "inside");
        EXPECT_EQ(service.getReceiptURL(name), receipts() / "secret.pdf");
    }
    EXPECT_FALSE(service.loadReceiptData("..").has_value());

    // Deletion cuts the name down in the same way, so the file inside goes and the two outside
    // keep their content.
    EXPECT_TRUE(service.deleteReceipt("../secret.pdf"));
    EXPECT_FALSE(fs::exists(receipts() / "secret.pdf"));
    EXPECT_EQ(contentOf(root.path() / "Documents" / "secret.pdf"), "outside");
    EXPECT_EQ(contentOf(root.path() / "secret.pdf"), "outside");
    // Removing what is not there counts as done; a name of nothing removes nothing.
    EXPECT_TRUE(service.deleteReceipt("secret.pdf"));
    EXPECT_TRUE(service.deleteReceipt(".."));
    EXPECT_TRUE(fs::exists(receipts()));
}

TEST_F(ReceiptStorageServiceTest, RestoreTakesOnlyABareName) {
    // Restoring is stricter than loading or deleting: a name with a folder part is refused
    // outright, not reduced to its last component.
    for (const std::string refused : {"", "../evil.jpg", "sub/a.jpg", ".", ".."}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(service.restoreReceipt(refused, "data"));
    }
    EXPECT_FALSE(fs::exists(root.path() / "Documents" / "evil.jpg"));
    // is_empty throws for a missing path, so existence is tested first; either state is accepted,
    // as a refusal may come before the folder is made.
    EXPECT_TRUE(!fs::exists(receipts()) || fs::is_empty(receipts()));

    ASSERT_TRUE(service.restoreReceipt("A.jpg", "old"));
    // Restoring over an existing receipt replaces it, so repeating a restore is no failure.
    ASSERT_TRUE(service.restoreReceipt("A.jpg", "new"));
    EXPECT_EQ(service.loadReceiptData("A.jpg"), "new");
}

TEST_F(ReceiptStorageServiceTest, FailedDeleteIsReportedAndLogged) {
    // A non-empty folder under a receipt's name cannot be removed as a file.
    fs::create_directories(receipts() / "stuck.pdf");
    // The file inside matters: an empty folder could be removed just like a file, and the delete
    // would then succeed.
    std::ofstream(receipts() / "stuck.pdf" / "inside") << "x";
    LogCapture log;
    EXPECT_FALSE(service.deleteReceipt("stuck.pdf"));
    EXPECT_TRUE(log.contains("Failed to delete receipt: "));
}

TEST_F(ReceiptStorageServiceTest, AFolderThatCannotBeMadeFailsEachOperation) {
    std::ofstream(root.path() / "blocker") << "a file where a folder should be";
    // The parent of this path is a regular file, so no folder can be created beneath it, whatever
    // rights the user running the tests has.
    ReceiptStorageService blocked(root.path() / "blocker" / "Receipts");
    LogCapture log;
    EXPECT_FALSE(blocked.saveReceiptData("x", id));
    EXPECT_TRUE(log.contains("Failed to save receipt image data: "));
    // The source is a good PDF name that exists, which leaves the folder as the reason for
    // failing.
    EXPECT_FALSE(blocked.saveReceiptFile(source("a.pdf", "x"), id));
    // Empty, not false: the store could not look, which differs from a receipt that is not there.
    EXPECT_FALSE(blocked.hasReceipt("a.pdf").has_value());
    EXPECT_FALSE(blocked.restoreReceipt("a.pdf", "x"));
}

}  // namespace
}  // namespace vorstel::testing
