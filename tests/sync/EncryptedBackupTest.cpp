/*
 * Exercises sealing a book into a JSON container and opening it again with a device key or a
 * recovery key. The keys form a chain: a recovery wrap holds the device key, a device wrap holds
 * the key of the sealed book, and the header text ties a device wrap to its file. Small helpers
 * build a good file from fixed inputs; the tests then edit its JSON or raw text and compare what
 * comes back. Which Failure is returned matters as much as the failing itself, because it tells
 * how far along the chain reading got.
 */
#include "sync/EncryptedBackup.h"

#include "kit/DateCoding.h"
#include "store/AccountingSyncPayload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace vorstel {
namespace {

using Bytes = crypto::Bytes;
using Wrap = EncryptedBackup::Wrap;
using Failure = EncryptedBackup::Failure;
using Json = nlohmann::json;

// Few rounds, for every container that does not check the round count itself.
constexpr std::uint32_t kQuickRounds = 1000;
// Thirteen groups of four symbols. The look-alike test depends on its spelling: it needs a K
// somewhere and an M as the fourth character.
constexpr std::string_view kSealRecoveryKey = "QX7M-2KHP-9TZR-WB4N-J6CD-YF3A-8LVE-5GSU-HM2Q-PX9K-RT7W-NB4J-ZC6D";
constexpr std::string_view kWorkspace = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
// The .900 is deliberate: containers keep whole seconds and cut the rest off, so the tests expect
// 05:06:07, where rounding would give 05:06:08.
const Date kCreated = *parseIso8601("2025-03-04T05:06:07.900Z");

// Bytes count up from the given value, so 0x10 gives 0x10, 0x11 and so on to 0x2F for a 32-byte
// key. Starting values at least 0x20 apart share no byte, and the cast wraps past 0xFF back to 0.
crypto::SymmetricKey deviceKeyOf(std::uint8_t first) {
    crypto::SymmetricKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(first + i);
    return key;
}
const crypto::SymmetricKey kSealingDevice = deviceKeyOf(0x10);
// Stands for a device that did not seal the file. Passing it to open makes the device route fail,
// so a success must have come through a recovery wrap.
const crypto::SymmetricKey kOtherSealingDevice = deviceKeyOf(0x90);

// As a whole this is not valid JSON, so the tests that get it back also show that opening returns
// the sealed bytes without trying to parse them.
Bytes plaintext() {
    const std::string text = "{\"transactions\":[]} and some more bytes / with a slash";
    return Bytes(text.begin(), text.end());
}

// By default this wraps the same key that sealWith seals with. The two must agree: a recovery key
// that unwraps some other device key finds no device wrap it can open.
Wrap quickWrap(std::string_view recoveryKey = kSealRecoveryKey, const crypto::SymmetricKey& key = kSealingDevice) {
    return EncryptedBackup::makeRecoveryWrap(recoveryKey, key, "mk1", kQuickRounds).value();
}

// Passes no recovery key, so the file gets one device wrap, plus the given wrap at index 1 if
// there is one. Tests index into wraps relying on that order.
std::string sealWith(const std::optional<Wrap>& wrap) {
    auto sealed = EncryptedBackup::seal(plaintext(), kWorkspace, kSealingDevice, "mk1", std::nullopt, wrap, kCreated);
    // EXPECT rather than ASSERT, because a gtest ASSERT can stand only in a function returning
    // void. After a failure the caller gets an empty string.
    EXPECT_TRUE(sealed.ok());
    return sealed.ok() ? *sealed : std::string();
}

// The file with a change made to its JSON (written back without escaping slashes, which readers take).
std::string edited(const std::string& file, const std::function<void(Json&)>& change) {
    // Parsing drops repeated keys except the last and sorts the rest, so a file with a repeated
    // key cannot be made through this helper. The repeated-book test splices the raw text instead.
    Json document = Json::parse(file);
    change(document);
    return document.dump();
}

// Goes through the wrap's own JSON text, so hand-built wraps carry the same field names and Base64
// form as the ones seal writes.
Json wrapJson(const Wrap& wrap) { return Json::parse(wrap.jsonText()); }

// A device wrap sealing `sealed` under `key` with the container's header text.
Json deviceWrapSealing(const Bytes& sealed, const crypto::SymmetricKey& key) {
    // Must equal, byte for byte, the header the container authenticates: format, version,
    // algorithm, key id, created in whole seconds and workspace, joined by bars. It fits only
    // files sealed with kWorkspace, kCreated and mk1. With any difference the wrap would not open,
    // and the cases about wraps that do open would no longer test what they name.
    const std::string header = "vorstel-backup|1|AES-256-GCM|mk1|2025-03-04T05:06:07Z|" + std::string(kWorkspace);
    auto box = crypto::aesGcmSeal(key, sealed, crypto::bytesOf(header)).value();
    Wrap wrap;
    // Key id and key check stay unset, and the wrap is still tried: the case where the first
    // opening wrap wins gets its corrupt result from exactly such a wrap.
    wrap.kind = "device";
    wrap.nonce = box.nonce;
    wrap.ciphertext = box.ciphertext;
    wrap.tag = box.tag;
    return wrapJson(wrap);
}

// The expected end of one opening, so that table rows can mix successes and failures in one
// column.
struct Expect {
    std::optional<Failure> failure;  // nothing: it opens to the plaintext
};
const Expect opens{std::nullopt};
Expect fails(Failure failure) { return Expect{failure}; }

// An ASSERT in here leaves this function, not the calling test, so a table loop goes on to its
// next row; the name in each message tells which row failed. The success branch expects the fixed
// plaintext, workspace and time, so it suits only files made from those inputs.
void expectOutcome(const Result<EncryptedBackup::Contents, Failure>& opened, const Expect& expect,
                   const std::string& name) {
    if (!expect.failure) {
        ASSERT_TRUE(opened.ok()) << name << ": " << static_cast<int>(opened.error());
        EXPECT_EQ(opened->plaintext, plaintext()) << name;
        EXPECT_EQ(opened->workspaceId, kWorkspace) << name;
        EXPECT_EQ(opened->created, "2025-03-04T05:06:07Z") << name;
    } else {
        ASSERT_FALSE(opened.ok()) << name;
        EXPECT_EQ(opened.error(), *expect.failure) << name;
    }
}

// ---- The file ---------------------------------------------------------------------------------

TEST(EncryptedBackupFile, IsSortedCompactJsonWithEscapedSlashesAndNoRecoveryFieldsOnDeviceWraps) {
    const std::string file = sealWith(quickWrap());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is also the check on key order in the written text.
    EXPECT_EQ(file.rfind(R"({"algorithm":"AES-256-GCM","ciphertext":")", 0), 0u) << file;
    EXPECT_EQ(file.find('\n'), std::string::npos);
    EXPECT_EQ(file.find(": "), std::string::npos);
    // Base64 values may hold slashes, and each must follow a backslash. Reading the character
    // before it stays in range because the prefix check above expects the file to begin with a
    // brace.
    for (std::size_t at = file.find('/'); at != std::string::npos; at = file.find('/', at + 1))
        EXPECT_EQ(file[at - 1], '\\') << "an unescaped slash at " << at;

    const Json document = Json::parse(file);
    std::vector<std::string> keys;
    // The library keeps object keys sorted whatever order the text had, so this loop proves which
    // keys exist and that there are no others, not the order they were written in.
    for (auto it = document.begin(); it != document.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"algorithm", "ciphertext", "created", "format", "keyId", "nonce", "tag",
                                              "version", "workspaceId", "wraps"}));
    EXPECT_EQ(document["format"], "vorstel-backup");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["created"], "2025-03-04T05:06:07Z") << "whole seconds";
    EXPECT_EQ(document["workspaceId"], kWorkspace);
    EXPECT_EQ(document["keyId"], "mk1");
    EXPECT_EQ(json::base64Decode(document["nonce"].get<std::string>())->size(), 12u);
    EXPECT_EQ(json::base64Decode(document["tag"].get<std::string>())->size(), 16u);
    // GCM leaves the length unchanged and the tag has a field of its own, so the ciphertext is
    // exactly as long as the plaintext.
    EXPECT_EQ(json::base64Decode(document["ciphertext"].get<std::string>())->size(), plaintext().size());

    ASSERT_EQ(document["wraps"].size(), 2u);
    const Json& device = document["wraps"][0];
    EXPECT_EQ(device["kind"], "device");
    EXPECT_EQ(device["keyId"], "mk1");
    for (const char* absent : {"kdf", "iterations", "salt"}) EXPECT_FALSE(device.contains(absent)) << absent;
    EXPECT_EQ(json::base64Decode(device["keyCheck"].get<std::string>()), EncryptedBackup::keyCheck(kSealingDevice))
        << "the key check names the sealing key";
    // Two device keys must give different checks, or the check could not tell which key a wrap
    // belongs to.
    EXPECT_NE(EncryptedBackup::keyCheck(kSealingDevice), EncryptedBackup::keyCheck(kOtherSealingDevice));
    EXPECT_EQ(document["wraps"][1]["kind"], "recovery");
    EXPECT_EQ(document["wraps"][1]["iterations"], kQuickRounds);

    // Both spellings of a slash read.
    EXPECT_TRUE(EncryptedBackup::open(edited(file, [](Json&) {}), kSealingDevice, std::nullopt).ok());
}

// The sealed book is written and read in pieces of 12,288 bytes: every length around a piece's
// edge, and text that is nearly all escaped slashes, reads back whole, and both readers agree.
TEST(EncryptedBackupFile, SealedBooksOfEveryLengthReadBackWhole) {
    // 12,288 is a multiple of three, so a full piece becomes 16,384 Base64 characters with no
    // padding. 12,287 ends in one padding sign and 12,289 leaves a single byte for a second piece.
    // 24,577 is two pieces and one byte; 40,000 is three pieces and 3,136 bytes. Zero checks that
    // an empty book is still a book.
    for (std::size_t length : {0, 1, 2, 12'287, 12'288, 12'289, 24'577, 40'000}) {
        for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x5A}}) {
            Bytes book(length, fill);
            // Marks every seventh byte with its position. The marks repeat after 1,792 bytes,
            // which does not divide 12,288, so pieces that were swapped or repeated would differ
            // from the original.
            for (std::size_t i = 0; i < length; i += 7) book[i] = static_cast<std::uint8_t>(i);
            auto file =
                EncryptedBackup::seal(book, kWorkspace, kSealingDevice, "mk1", std::nullopt, std::nullopt, kCreated);
            ASSERT_TRUE(file.ok());
            auto opened = EncryptedBackup::open(*file, kSealingDevice, std::nullopt);
            ASSERT_TRUE(opened.ok()) << length;
            EXPECT_EQ(opened->plaintext, book) << length;
            // The library's own reading of the same text (slashes unescaped) gives the same bytes.
            const Json document = Json::parse(*file);
            // parse stops before any key is used, which lets the stored ciphertext be compared
            // directly with the library's reading of the same text.
            auto sealed = EncryptedBackup::parse(*file);
            ASSERT_TRUE(sealed.ok()) << length;
            EXPECT_EQ(json::base64Encode(sealed->ciphertext), document["ciphertext"].get<std::string>()) << length;
        }
    }
    // Padding inside the sealed book, even where a piece ends, is no Base64.
    const std::string file = edited(sealWith(std::nullopt), [](Json& d) {
        // 16,380 characters and the padded four make 16,384, exactly one encoded piece, and four
        // more characters follow. A reader that decoded each piece by itself would take the
        // padding as a proper ending, so it has to know that the text goes on.
        d["ciphertext"] = std::string(16'380, 'A') + "AA==" + "AAAA";  // the first piece ends padded
    });
    auto parsed = EncryptedBackup::parse(file);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), Failure::notABackup);
}

// The sealed book is read aside from the rest of the text, but the whole text decides: a repeated
// sealed book keeps its last value, and the values it replaces must still be JSON, exactly as when
// the library reads the text whole.
TEST(EncryptedBackupFile, ARepeatedSealedBookReadsAsTheWholeTextReads) {
    const std::string file = sealWith(std::nullopt);
    const std::string key = R"("ciphertext":")";
    // Puts text before and after the book's own key and value. The first match is the top-level
    // ciphertext, since the wraps, which have a ciphertext too, sort last. Base64 holds no quote,
    // so the next quote closes the value. The later position is filled first; inserting at the
    // front would shift it. The before text brings a trailing comma and the after text a leading
    // one, to keep the object well formed.
    const auto repeated = [&](std::string_view before, std::string_view after) {
        std::string text = file;
        const std::size_t at = text.find(key);
        const std::size_t end = text.find('"', at + key.size());
        text.insert(end + 1, after);
        text.insert(at, before);
        return text;
    };
    const struct {
        const char* name;
        std::string bytes;
        bool reads;
    } cases[] = {
        {"bytes that are not UTF-8 in a replaced one", repeated("\"ciphertext\":\"\x86\xBC\",", ""), false},
        {"a bad escape in a replaced one", repeated(R"("ciphertext":"\q",)", ""), false},
        {"a control character in a replaced one", repeated("\"ciphertext\":\"\x01\",", ""), false},
        {"a number replaced", repeated(R"("ciphertext":42,)", ""), true},
        {"a replaced list", repeated(R"("ciphertext":[1,{"a":"b"}],)", ""), true},
        {"bytes that are not UTF-8 in the last one", repeated("", ",\"ciphertext\":\"\x86\xBC\""), false},
        {"Base64 of other bytes last", repeated("", R"(,"ciphertext":"hrw=")"), true},
    };
    for (const auto& c : cases) {
        // Checks the table against the library first: the expected answer in each row is what a
        // plain JSON reading gives, and the container reader is then held to the same answer.
        ASSERT_EQ(Json::accept(c.bytes), c.reads) << c.name;
        auto parsed = EncryptedBackup::parse(c.bytes);
        ASSERT_EQ(parsed.ok(), c.reads) << c.name;
        EXPECT_EQ(EncryptedBackup::looksLikeContainer(c.bytes), c.reads) << c.name;
        if (!c.reads) {
            EXPECT_EQ(parsed.error(), Failure::notABackup) << c.name;
            continue;
        }
        // On repeated keys the library keeps the last value. For a number or list placed in front
        // that is the original book; for Base64 placed behind it is the newcomer.
        const Json document = Json::parse(c.bytes);
        EXPECT_EQ(json::base64Encode(parsed->ciphertext), document["ciphertext"].get<std::string>()) << c.name;
    }
}

TEST(EncryptedBackupFile, RecognisesOnlyJsonObjectsOfTheFormat) {
    const std::string file = sealWith(std::nullopt);
    // The format field alone decides, so a bare object with the right format counts although it
    // could not be parsed as a container. The text must still be complete JSON: half of a good
    // file is refused even though it starts correctly.
    const struct {
        std::string bytes;
        bool looksLike;
    } cases[] = {
        {file, true},
        {R"({"format":"vorstel-backup"})", true},
        {R"({"format":"other-backup","version":1})", false},
        {R"({"format":["vorstel-backup"]})", false},
        {R"(["vorstel-backup"])", false},
        {"vorstel-backup", false},
        {file.substr(0, file.size() / 2), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(EncryptedBackup::looksLikeContainer(c.bytes), c.looksLike) << c.bytes;
}

// ---- Opening ----------------------------------------------------------------------------------

TEST(EncryptedBackupOpening, OpensWithTheRightKeysOnly) {
    const std::string plain = sealWith(std::nullopt);
    const std::string withRecovery = sealWith(quickWrap());
    // Confirms that there is no recovery wrap here, so the row that offers a correct recovery key
    // for this file must end in wrongKey.
    ASSERT_EQ(Json::parse(plain)["wraps"].size(), 1u);
    // Has the same grouped shape as the real key, so it fails for its value and not for its form.
    const std::string otherKey = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUV";
    const std::string lower = "qx7m-2khp-9tzr-wb4n-j6cd-yf3a-8lve-5gsu-hm2q-px9k-rt7w-nb4j-zc6d";

    struct Case {
        const char* name;
        // Points at one of the two files above, which outlive the table.
        const std::string* file;
        std::optional<crypto::SymmetricKey> deviceKey;
        std::optional<std::string> recoveryKey;
        Expect expect;
    };
    const Case cases[] = {
        {"device wrap only, same device", &plain, kSealingDevice, std::nullopt, opens},
        {"device wrap only, other device", &plain, kOtherSealingDevice, std::nullopt, fails(Failure::wrongKey)},
        {"device wrap only, other device and a recovery key", &plain, kOtherSealingDevice,
         std::string(kSealRecoveryKey), fails(Failure::wrongKey)},
        {"no key at all", &withRecovery, std::nullopt, std::nullopt, fails(Failure::wrongKey)},
        {"recovery key as written, other device", &withRecovery, kOtherSealingDevice, std::string(kSealRecoveryKey),
         opens},
        {"recovery key alone", &withRecovery, std::nullopt, std::string(kSealRecoveryKey), opens},
        {"recovery key in lower case", &withRecovery, kOtherSealingDevice, lower, opens},
        {"recovery key without hyphens", &withRecovery, kOtherSealingDevice,
         "QX7M2KHP9TZRWB4NJ6CDYF3A8LVE5GSUHM2QPX9KRT7WNB4JZC6D", opens},
        {"recovery key with spaces", &withRecovery, kOtherSealingDevice,
         "QX7M 2KHP 9TZR WB4N J6CD YF3A 8LVE 5GSU HM2Q PX9K RT7W NB4J ZC6D", opens},
        {"another recovery key", &withRecovery, kOtherSealingDevice, otherKey, fails(Failure::wrongKey)},
        {"the device key wins before the recovery key is tried", &withRecovery, kSealingDevice, otherKey, opens},
    };
    for (const auto& c : cases) {
        std::optional<std::string_view> recovery;
        // The view refers to the string inside the table row, which lives through the call. A view
        // of a temporary copy would dangle.
        if (c.recoveryKey) recovery = *c.recoveryKey;
        expectOutcome(EncryptedBackup::open(*c.file, c.deviceKey, recovery), c.expect, c.name);
    }
}

TEST(EncryptedBackupOpening, ChangedOrDamagedFilesFailTheWayTheyShould) {
    const std::string file = sealWith(quickWrap());
    // Index 1 is the recovery wrap, since seal puts the device wrap first. The value may be any
    // JSON type, so the same helper sets numbers, text and null.
    const auto wrongShape = [](Json& d, const char* key, Json value) { d["wraps"][1][key] = std::move(value); };
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool withRecovery;  // open with the other device's key and the recovery key
        Expect expect;
    };
    // A changed header gives wrongKey, not corrupt: moving created from 07 to 08 alters the
    // authenticated text, the device wrap no longer opens, and no book key is reached. Damage to
    // the book itself shows after a wrap has opened, hence corrupt. Bad Base64 or a missing field
    // ends earlier still, as notABackup, whereas a field that decodes well but has the wrong
    // length is corrupt.
    const Case cases[] = {
        {"created changed", [](Json& d) { d["created"] = "2025-03-04T05:06:08Z"; }, false, fails(Failure::wrongKey)},
        {"created changed, recovery key", [](Json& d) { d["created"] = "2025-03-04T05:06:08Z"; }, true,
         fails(Failure::wrongKey)},
        {"workspace changed", [](Json& d) { d["workspaceId"] = "another"; }, false, fails(Failure::wrongKey)},
        {"workspace changed, recovery key", [](Json& d) { d["workspaceId"] = "another"; }, true,
         fails(Failure::wrongKey)},
        {"key id changed", [](Json& d) { d["keyId"] = "mk2"; }, false, fails(Failure::wrongKey)},
        {"key id changed, recovery key", [](Json& d) { d["keyId"] = "mk2"; }, true, fails(Failure::wrongKey)},
        {"one byte of the sealed book flipped",
         [](Json& d) {
             Bytes sealed = *json::base64Decode(d["ciphertext"].get<std::string>());
             // The changed bytes are encoded again, so the file still parses and its wraps still
             // open. The failure can then come only from authenticating the book.
             sealed[sealed.size() / 2] ^= 0x01;
             d["ciphertext"] = json::base64Encode(sealed);
         },
         false, fails(Failure::corrupt)},
        {"the sealed book cut short",
         [](Json& d) {
             Bytes sealed = *json::base64Decode(d["ciphertext"].get<std::string>());
             // One byte less is still good Base64 once encoded again, so this also gets past
             // parsing and fails on the book.
             sealed.pop_back();
             d["ciphertext"] = json::base64Encode(sealed);
         },
         true, fails(Failure::corrupt)},
        {"a nonce of 0 bytes", [](Json& d) { d["nonce"] = ""; }, false, fails(Failure::corrupt)},
        {"a tag of 15 bytes", [](Json& d) { d["tag"] = json::base64Encode(Bytes(15, 1)); }, false,
         fails(Failure::corrupt)},
        {"version 2", [](Json& d) { d["version"] = 2; }, false, fails(Failure::unsupportedVersion)},
        // No version below the first was ever written: the number was changed.
        {"version 0", [](Json& d) { d["version"] = 0; }, false, fails(Failure::corrupt)},
        {"another algorithm", [](Json& d) { d["algorithm"] = "ChaChaPoly"; }, false,
         fails(Failure::unsupportedVersion)},
        {"another format", [](Json& d) { d["format"] = "other-backup"; }, false, fails(Failure::notABackup)},
        {"another format and version",
         [](Json& d) {
             // Both fields are wrong on purpose. The format must be judged before the version, or
             // a foreign file would be reported as a newer backup.
             d["format"] = "x";
             d["version"] = 9;
         },
         false, fails(Failure::notABackup)},
        {"a key missing", [](Json& d) { d.erase("tag"); }, false, fails(Failure::notABackup)},
        {"a key of the wrong type", [](Json& d) { d["version"] = "1"; }, false, fails(Failure::notABackup)},
        {"base64 of the wrong length", [](Json& d) { d["nonce"] = "AAA"; }, false, fails(Failure::notABackup)},
        {"wraps not a list", [](Json& d) { d["wraps"] = Json::object(); }, false, fails(Failure::notABackup)},
        {"a wrap of the wrong shape", [](Json& d) { d["wraps"][0]["iterations"] = "many"; }, false,
         fails(Failure::notABackup)},
        {"no device wrap, recovery key", [](Json& d) { d["wraps"].erase(0); }, true, fails(Failure::wrongKey)},
        {"a recovery wrap of 0 rounds is passed over", [&](Json& d) { wrongShape(d, "iterations", 0); }, true,
         fails(Failure::wrongKey)},
        {"a recovery wrap of 5,000,001 rounds is passed over", [&](Json& d) { wrongShape(d, "iterations", 5'000'001); },
         true, fails(Failure::wrongKey)},
        {"a recovery wrap without a salt is passed over", [](Json& d) { d["wraps"][1].erase("salt"); }, true,
         fails(Failure::wrongKey)},
        {"a recovery wrap without a count is passed over", [](Json& d) { d["wraps"][1].erase("iterations"); }, true,
         fails(Failure::wrongKey)},
        {"a recovery wrap with another kdf text is still tried", [&](Json& d) { wrongShape(d, "kdf", "scrypt"); }, true,
         opens},
        {"a recovery wrap with a null kdf is still tried", [&](Json& d) { wrongShape(d, "kdf", nullptr); }, true,
         opens},
        {"a device wrap that does not open, then one that does",
         [](Json& d) { d["wraps"].insert(d["wraps"].begin(), deviceWrapSealing(Bytes(32, 7), kOtherSealingDevice)); },
         false, opens},
        {"a device wrap opening to 16 bytes is passed over",
         [](Json& d) { d["wraps"].insert(d["wraps"].begin(), deviceWrapSealing(Bytes(16, 7), kSealingDevice)); }, false,
         opens},
        {"the first device wrap that opens wins",
         [](Json& d) { d["wraps"].insert(d["wraps"].begin(), deviceWrapSealing(Bytes(32, 7), kSealingDevice)); }, false,
         fails(Failure::corrupt)},
        {"a device wrap with a nonce of 100 bytes is passed over",
         [](Json& d) {
             // A copy of the good wrap with nothing but its nonce changed, so its length is the
             // sole reason it cannot open. It goes in front to show that the search continues to
             // the good one.
             Json bad = d["wraps"][0];
             bad["nonce"] = json::base64Encode(Bytes(100, 1));
             d["wraps"].insert(d["wraps"].begin(), bad);
         },
         false, opens},
        {"a wrap of another kind is not a device wrap", [](Json& d) { d["wraps"][0]["kind"] = "Device"; }, false,
         fails(Failure::wrongKey)},
    };
    for (const auto& c : cases) {
        // Starts from the same untouched file for each row, so changes do not add up.
        const std::string changed = edited(file, c.change);
        auto opened = c.withRecovery ? EncryptedBackup::open(changed, kOtherSealingDevice, kSealRecoveryKey)
                                     : EncryptedBackup::open(changed, kSealingDevice, std::nullopt);
        expectOutcome(opened, c.expect, c.name);
    }
}

TEST(EncryptedBackupOpening, OneStoredRecoveryWrapOpensEveryContainerItIsPlacedIn) {
    // A recovery wrap is not bound to the header of one file: it holds the device key, and the
    // same stored wrap serves files with another book, workspace and time.
    const Wrap stored = quickWrap();
    const std::string first = sealWith(stored);
    auto second = EncryptedBackup::seal(Bytes{1, 2, 3}, "second workspace", kSealingDevice, "mk1", std::nullopt, stored,
                                        kCreated.addingSeconds(3600));
    ASSERT_TRUE(second.ok());
    expectOutcome(EncryptedBackup::open(first, kOtherSealingDevice, kSealRecoveryKey), opens, "first");
    // Checked by hand because expectOutcome compares with the fixed plaintext, workspace and time,
    // which this second file does not have.
    auto opened = EncryptedBackup::open(*second, kOtherSealingDevice, kSealRecoveryKey);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened->plaintext, (Bytes{1, 2, 3}));
    EXPECT_EQ(opened->workspaceId, "second workspace");
    EXPECT_EQ(opened->created, "2025-03-04T06:06:07Z");
}

TEST(EncryptedBackupOpening, AHandedInWrapWinsOverAHandedInRecoveryKey) {
    const std::string handedKey = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUV";
    const Wrap handed = quickWrap(handedKey);
    auto file =
        EncryptedBackup::seal(plaintext(), kWorkspace, kSealingDevice, "mk1", kSealRecoveryKey, handed, kCreated);
    ASSERT_TRUE(file.ok());
    const Json document = Json::parse(*file);
    // Two, not three: the recovery key passed beside the wrap adds no wrap of its own.
    ASSERT_EQ(document["wraps"].size(), 2u);
    EXPECT_EQ(Wrap::fromJsonText(document["wraps"][1].dump()).value(), handed);
    expectOutcome(EncryptedBackup::open(*file, kOtherSealingDevice, handedKey), opens, "the handed-in wrap's key");
    expectOutcome(EncryptedBackup::open(*file, kOtherSealingDevice, kSealRecoveryKey), fails(Failure::wrongKey),
                  "the recovery key handed in beside it");
}

// Handing seal a recovery key and no wrap makes it derive one itself. The 600,000 rounds run once
// to seal and once more to open, so this test costs far more than those using kQuickRounds.
TEST(EncryptedBackupOpening, ARecoveryKeyMadeWrapUsesTheFullRoundCount) {
    auto file =
        EncryptedBackup::seal(plaintext(), kWorkspace, kSealingDevice, "mk1", kSealRecoveryKey, std::nullopt, kCreated);
    ASSERT_TRUE(file.ok());
    const Json wrap = Json::parse(*file)["wraps"][1];
    EXPECT_EQ(wrap["kind"], "recovery");
    EXPECT_EQ(wrap["kdf"], "PBKDF2-HMAC-SHA256");
    EXPECT_EQ(wrap["iterations"], 600000);
    EXPECT_EQ(json::base64Decode(wrap["salt"].get<std::string>())->size(), 16u);
    expectOutcome(EncryptedBackup::open(*file, kOtherSealingDevice, kSealRecoveryKey), opens, "600,000 rounds");
}

TEST(EncryptedBackupOpening, AWrapAtTheRoundCeilingIsTried) {
    // The limit is inclusive: 5,000,000 rounds are accepted, while the table above shows 5,000,001
    // passed over. The derivation runs twice here, once to make the wrap and once to open it.
    const Wrap atCeiling = EncryptedBackup::makeRecoveryWrap(kSealRecoveryKey, kSealingDevice, "mk1",
                                                             EncryptedBackup::maxRecoveryIterations)
                               .value();
    expectOutcome(EncryptedBackup::open(sealWith(atCeiling), kOtherSealingDevice, kSealRecoveryKey), opens,
                  "5,000,000 rounds");
}

// A crafted file may carry any number of recovery wraps, each asking for up to 5,000,000 rounds:
// only the first two usable ones are derived.
TEST(EncryptedBackupOpening, AtMostTwoRecoveryWrapsAreDerived) {
    const std::string file = sealWith(quickWrap());
    // Decoys are sound wraps made under other recovery keys. That they do not fit is known only
    // after the derivation, so each one tried uses up one of the two attempts.
    const Json decoyA = wrapJson(quickWrap("AAAA-AAAA-AAAA"));
    const Json decoyB = wrapJson(quickWrap("BBBB-BBBB-BBBB"));
    Json unusable = decoyA;
    // A round count of 0 is rejected before any derivation, so this wrap leaves the number of
    // attempts as it was.
    unusable["iterations"] = 0;
    struct Case {
        const char* name;
        std::vector<Json> before;  // recovery wraps placed ahead of the real one
        Expect expect;
    };
    // With one decoy the real wrap is the second derivation and opens. With two decoys both
    // attempts are spent before it, so even the right key fails. In the last row three wraps are
    // skipped free of charge, the decoy is first and the real one second.
    const Case cases[] = {
        {"one decoy", {decoyA}, opens},
        {"two decoys", {decoyA, decoyB}, fails(Failure::wrongKey)},
        {"unusable wraps cost no derivation", {unusable, unusable, unusable, decoyA}, opens},
    };
    for (const auto& c : cases) {
        const std::string crafted = edited(file, [&](Json& d) {
            // Copied before the erase that removes it. The wraps end up as the device wrap, the
            // row's own wraps, then the real recovery wrap.
            Json real = d["wraps"][1];
            d["wraps"].erase(1);
            for (const auto& w : c.before) d["wraps"].push_back(w);
            d["wraps"].push_back(real);
        });
        expectOutcome(EncryptedBackup::open(crafted, kOtherSealingDevice, kSealRecoveryKey), c.expect, c.name);
    }
}

// 10,000 wraps: the device key walks every one to the real wrap at the end, while the recovery
// key derives for the first two usable decoys only and never reaches the real recovery wrap.
TEST(EncryptedBackupOpening, TenThousandWrapsAreWalkedWithoutADerivationEach) {
    const std::string file = sealWith(quickWrap());
    const Json strangerDevice = deviceWrapSealing(Bytes(32, 7), deviceKeyOf(0x50));  // neither device key opens it
    const Json decoy = wrapJson(quickWrap("AAAA-AAAA-AAAA"));
    const std::string crafted = edited(file, [&](Json& d) {
        Json real = d["wraps"];
        d["wraps"] = Json::array();
        for (int i = 0; i < 5'000; ++i) {
            d["wraps"].push_back(strangerDevice);
            d["wraps"].push_back(decoy);
        }
        // The real wraps come last, so a limit on how many device wraps are tried would make the
        // device key fail here. The cap applies to derivations, not to wraps looked at.
        d["wraps"].push_back(real[0]);
        d["wraps"].push_back(real[1]);
    });
    ASSERT_EQ(Json::parse(crafted)["wraps"].size(), 10'002u);
    // No recovery key is given, so the 5,000 decoys passed on the way cost no derivation.
    expectOutcome(EncryptedBackup::open(crafted, kSealingDevice, std::nullopt), opens, "device key");
    expectOutcome(EncryptedBackup::open(crafted, kOtherSealingDevice, kSealRecoveryKey), fails(Failure::wrongKey),
                  "recovery key");
}

TEST(EncryptedBackupOpening, LookAlikeLettersNeverOpenAndFailTheSameWayEachTime) {
    const std::string file = sealWith(quickWrap());
    // Full-width forms of every symbol (U+FF10..U+FF3A), a Cyrillic K and a Greek M: letters of
    // their own, so each makes another key.
    std::string fullWidth;
    for (char c : kSealRecoveryKey) {
        // Hyphens stay plain, so the symbols are the sole difference from the real key.
        if (c == '-') {
            fullWidth += c;
            continue;
        }
        // Full-width forms keep ASCII order, starting with U+FF01 for the exclamation mark. Q is
        // 0x30 places after that mark, which gives U+FF31, and the three lines below write it in
        // UTF-8 as EF BC B1.
        const char32_t wide = U'\uFF01' + static_cast<char32_t>(c - '!');
        fullWidth += static_cast<char>(0xE0 | (wide >> 12));
        fullWidth += static_cast<char>(0x80 | ((wide >> 6) & 0x3F));
        fullWidth += static_cast<char>(0x80 | (wide & 0x3F));
    }
    std::string cyrillic(kSealRecoveryKey);
    // Replaces just the first K; one foreign letter is enough to make another key.
    cyrillic.replace(cyrillic.find('K'), 1, "\xD0\x9A");                                // Cyrillic capital Ka for K
    // The tail starts at index 4, the first hyphen, so the M at index 3 is left out and the Greek
    // letter takes its place.
    const std::string greek = "QX7\xCE\x9C" + std::string(kSealRecoveryKey.substr(4));  // Greek capital Mu for M
    for (const auto& typed : {fullWidth, cyrillic, greek}) {
        // The second attempt shows that a failed opening leaves nothing behind that would change
        // the next answer.
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto opened = EncryptedBackup::open(file, kOtherSealingDevice, typed);
            ASSERT_FALSE(opened.ok()) << typed;
            EXPECT_EQ(opened.error(), Failure::wrongKey) << typed;
        }
    }
}

TEST(EncryptedBackupOpening, AStopRequestEndsAnOpeningPartWay) {
    // One usable wrap of 5,000,000 rounds that does not open: a second or more of work when run
    // out, and then nothing left to stop before, so only a stop inside the derivation ends it early.
    const std::string file = edited(sealWith(quickWrap()), [](Json& d) { d["wraps"][1]["iterations"] = 5'000'000; });
    std::stop_source stop;
    // Opening blocks the calling thread, so the stop has to come from another one. The lambda
    // refers to the local stop source, which therefore must outlive the thread.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    // An empty outcome means stopped. A run that finished without a fitting key would instead hold
    // a Result with wrongKey, so the two endings cannot be confused.
    auto outcome = EncryptedBackup::openUnlessStopped(file, kOtherSealingDevice, kSealRecoveryKey, stop.get_token());
    // Joined before anything can leave the test: destroying a thread that is still joinable ends
    // the whole program.
    stopper.join();
    EXPECT_FALSE(outcome.has_value()) << "the derivations ran out instead of stopping";

    std::stop_source never;
    auto quick =
        EncryptedBackup::openUnlessStopped(sealWith(std::nullopt), kSealingDevice, std::nullopt, never.get_token());
    ASSERT_TRUE(quick.has_value());
    expectOutcome(*quick, opens, "not stopped");
}

// ---- The committed container ------------------------------------------------------------------

// Sealed once with these keys (600,000 rounds) and kept unchanged: if this stops opening, the
// format has drifted and every backup already written would be lost with it.
TEST(EncryptedBackupFixture, TheCommittedContainerStillOpensBothWays) {
    // Binary mode keeps the bytes as stored on platforms that would otherwise translate line ends.
    std::ifstream in(std::string(VORSTEL_TEST_FIXTURES) + "/sync/fixed-keys.vorstel", std::ios::binary);
    ASSERT_TRUE(in) << "missing fixture";
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These keys belong to the stored file and must not follow changes to the constants at the
    // top.
    const crypto::SymmetricKey fixedDeviceKey = deviceKeyOf(0x00);
    const std::string fixedRecoveryKey = "K7PM-Q2XH-9WTR-B4NJ-C6DY-F3AL-8VE5-GSUH-M2QP-X9KR-T7WN-B4JZ-C6DQ";

    EXPECT_TRUE(EncryptedBackup::looksLikeContainer(file));
    auto byDevice = EncryptedBackup::open(file, fixedDeviceKey, std::nullopt);
    ASSERT_TRUE(byDevice.ok()) << static_cast<int>(byDevice.error());
    // The device key given here does not fit, so the book has to be reached through the recovery
    // wrap. Comparing both plaintexts then shows that the two routes end at the same book.
    auto byRecovery = EncryptedBackup::open(file, kOtherSealingDevice, fixedRecoveryKey);
    ASSERT_TRUE(byRecovery.ok()) << static_cast<int>(byRecovery.error());
    EXPECT_EQ(byRecovery->plaintext, byDevice->plaintext);
    EXPECT_EQ(byDevice->workspaceId, "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_EQ(byDevice->created, "2025-03-04T05:06:07Z");

    const std::string text(byDevice->plaintext.begin(), byDevice->plaintext.end());
    // Goes one layer further: a container that opens is of little use if the payload inside can no
    // longer be decoded.
    auto payload = AccountingSyncPayload::decode(text, SyncPayloadForm::backupFile, Date{});
    ASSERT_TRUE(payload.ok()) << payload.error().description();
    ASSERT_EQ(payload->transactions.size(), 1u);
    EXPECT_EQ(payload->transactions[0].title, "Flour");
    // The quarter second survives here, unlike in the container's created field, which is cut to
    // whole seconds.
    EXPECT_EQ(payload->transactions[0].date, *parseIso8601("2025-03-03T09:15:30.250Z"));
    EXPECT_EQ(payload->businessId.text(), "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    EXPECT_EQ(payload->deviceId, "9C1D4E2A-7B3F-4A5C-8D6E-0F1A2B3C4D5E");
    // Must hold before the optional is used below. The lookup by name then throws if the receipt
    // is missing, which also fails the test.
    ASSERT_TRUE(payload->receiptFiles.has_value());
    EXPECT_EQ(payload->receiptFiles->at("flour-receipt.jpg"), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
}

}  // namespace
}  // namespace vorstel
