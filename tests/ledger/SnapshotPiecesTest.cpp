/*
 * Checks how a snapshot is cut into pieces by its content, and how the list of those pieces is
 * written, read back and sealed. The cutting tests build a record-like document, cut it and hand
 * the result to one shared check against that document; the edit tests also cut a changed copy and
 * count the digests not seen before. The list tests encode a list, decode it, then alter the bytes
 * or the sealed values one at a time and expect a refusal.
 */
#include "ledger/SnapshotPieces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>

namespace vorstel {
namespace {

// Text shaped like a snapshot: records with ids, names and amounts, about `bytes` long.
std::string documentOf(std::size_t bytes, unsigned seed = 7) {
    // The seed fixes the whole text, so piece counts and cut places are the same on each run.
    std::mt19937_64 random(seed);
    std::string text = "{\"transactions\":[";
    char record[160];
    // The length is tested before each record is added, so the text passes `bytes` by up to one
    // record, and the closing two characters come on top.
    while (text.size() < bytes) {
        const auto id = random();
        std::snprintf(record, sizeof record, "{\"id\":\"%016llX\",\"title\":\"Coffee %llu\",\"amount\":%llu.%02llu},",
                      static_cast<unsigned long long>(id), static_cast<unsigned long long>(id % 997),
                      static_cast<unsigned long long>(id % 5000), static_cast<unsigned long long>(id % 100));
        text += record;
    }
    return text + "]}";
}

std::string joined(const std::vector<SnapshotPiece>& pieces) {
    std::string whole;
    for (const auto& piece : pieces) whole += piece.bytes;
    return whole;
}

void expectSoundCut(const std::string& document, const std::vector<SnapshotPiece>& pieces) {
    EXPECT_EQ(joined(pieces), document);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].bytes.size(), SnapshotPieces::kLargest);
        // The last piece takes what is left, which may be less than the smallest size, so only the
        // ones before it are held to that limit.
        if (i + 1 < pieces.size()) {
            EXPECT_GE(pieces[i].bytes.size(), SnapshotPieces::kSmallest);
        }
        EXPECT_EQ(pieces[i].digest, crypto::sha256(crypto::bytesOf(pieces[i].bytes)));
    }
}

struct Edit {
    const char* name;
    std::size_t at;  // where, as a share of the document in thousandths
    std::size_t removed;
    std::string inserted;
};

class SnapshotPiecesEdit : public ::testing::TestWithParam<Edit> {};

// An edit anywhere changes the pieces around it and no others, so a save stores one or two
// pieces, not the document.
TEST_P(SnapshotPiecesEdit, ChangesOnlyThePiecesAroundTheEdit) {
    const std::string before = documentOf(3 * 1024 * 1024);
    const auto beforePieces = SnapshotPieces::cut(before);
    // With few pieces, a limit of two changed ones would prove little.
    ASSERT_GT(beforePieces.size(), 20u);
    // Pieces are known by content and not by position: those behind an insertion have moved, yet
    // their digests still match.
    std::set<crypto::Sha256Digest> known;
    for (const auto& piece : beforePieces) known.insert(piece.digest);

    const Edit& edit = GetParam();
    std::string after = before;
    // A share of 500 in a text of 3,000,000 bytes gives 1,500,000; 1000 gives the very end, where
    // an insertion is still allowed.
    const std::size_t at = std::min(after.size(), after.size() * edit.at / 1000);
    after.replace(at, edit.removed, edit.inserted);
    const auto afterPieces = SnapshotPieces::cut(after);
    expectSoundCut(after, afterPieces);

    std::size_t fresh = 0;
    for (const auto& piece : afterPieces) fresh += known.contains(piece.digest) ? 0 : 1;
    // No fresh piece would mean the edit went unseen. The one-byte case is sure to change the
    // text, as no Z occurs in it.
    EXPECT_GE(fresh, 1u);
    EXPECT_LE(fresh, 2u) << "of " << afterPieces.size() << " pieces";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SnapshotPiecesEdit,
    ::testing::Values(Edit{"NewRecordAtTheFront", 0, 0, "{\"id\":\"NEW\",\"title\":\"Paper\",\"amount\":4.50},"},
                      Edit{"NewRecordInTheMiddle", 500, 0, "{\"id\":\"NEW\",\"title\":\"Paper\",\"amount\":4.50},"},
                      Edit{"OneByteChanged", 700, 1, "Z"}, Edit{"FiveThousandBytesRemoved", 300, 5000, ""},
                      Edit{"AppendedAtTheEnd", 1000, 0, std::string(3000, 'a')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotPieces, SmallEmptyAndPatternlessDocuments) {
    EXPECT_TRUE(SnapshotPieces::cut("").empty());

    const std::string small = documentOf(SnapshotPieces::kSmallest - 10);
    const auto one = SnapshotPieces::cut(small);
    ASSERT_EQ(one.size(), 1u);
    expectSoundCut(small, one);

    // The same byte over and over never meets the cut pattern: every piece is as large as allowed.
    const std::string flat(5 * SnapshotPieces::kLargest + 123, 'x');
    const auto pieces = SnapshotPieces::cut(flat);
    expectSoundCut(flat, pieces);
    // Five full pieces and the 123 bytes left over make six.
    ASSERT_EQ(pieces.size(), 6u);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].bytes.size(), SnapshotPieces::kLargest);
}

TEST(SnapshotPieceList, EncodesAndRefusesListsThatDoNotAddUp) {
    SnapshotPieceList list;
    // Row 7 stands twice, as when a document holds the same piece in two places: entries keep
    // document order, and 70000 + 1 + 70000 gives 140001.
    list.entries = {{7, 70000}, {3, 1}, {7, 70000}};
    const std::string bytes = list.encode();
    EXPECT_TRUE(SnapshotPieceList::isList(bytes));
    const auto back = SnapshotPieceList::decode(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->entries.size(), 3u);
    EXPECT_EQ(back->entries[1].row, 3);
    EXPECT_EQ(back->documentLength(), 140001u);

    EXPECT_FALSE(SnapshotPieceList::isList("{\"transactions\":[]}"));
    EXPECT_FALSE(SnapshotPieceList::decode("{\"transactions\":[]}"));
    EXPECT_FALSE(SnapshotPieceList::decode(bytes.substr(0, bytes.size() - 1))) << "cut short";
    std::string wrongTotal = bytes;
    // One bit flipped right behind the mark alters the stored total, while the entries still add
    // up to 140001.
    wrongTotal[SnapshotPieceList::kListMark.size()] ^= 1;
    EXPECT_FALSE(SnapshotPieceList::decode(wrongTotal)) << "lengths that do not add up to the total";
    EXPECT_TRUE(SnapshotPieceList::decode(SnapshotPieceList{}.encode())) << "an empty document";
}

// The seal covers every piece's length and bytes, the head, the generation and the audit rows: a
// change to any of them is a seal that no longer holds; the stored form reads back whole.
TEST(SnapshotPieceList, SealedListsKeepTheirSealAndItHoldsOnlyForWhatItSealed) {
    crypto::SymmetricKey ledgerKey{};
    ledgerKey[0] = 7;
    const auto key = SavedRecordsSeal::recordsKey(ledgerKey);
    ASSERT_TRUE(key);
    const std::vector<SavedRecordsSeal::Piece> pieces{{5, crypto::sha256(crypto::bytesOf("{\"a\":"))},
                                                      {2, crypto::sha256(crypto::bytesOf("1}"))}};
    const LedgerIntegrity::ChainHead head{3, LedgerIntegrity::Hash(32, 9)};
    SnapshotPieceList list;
    list.entries = {{1, 5}, {2, 2}};
    list.seal = SavedRecordsSeal::make(*key, 4, head, 2, pieces);

    const std::string bytes = list.encode();
    EXPECT_EQ(bytes.substr(0, 16), SnapshotPieceList::kSealedListMark);
    const auto back = SnapshotPieceList::decode(bytes);
    ASSERT_TRUE(back && back->seal);
    EXPECT_EQ(*back->seal, *list.seal);
    EXPECT_TRUE(back->seal->holdsFor(*key, pieces));
    // Losing the end of the seal fails the whole decode; it does not give back a list without a
    // seal.
    EXPECT_FALSE(SnapshotPieceList::decode(bytes.substr(0, bytes.size() - 1))) << "a seal cut short";

    auto otherKey = ledgerKey;
    otherKey[0] = 8;
    EXPECT_FALSE(back->seal->holdsFor(*SavedRecordsSeal::recordsKey(otherKey), pieces));
    auto edited = pieces;
    // Same length as before, 2 bytes, so only the digest can give the change away.
    edited[1].digest = crypto::sha256(crypto::bytesOf("2}"));
    EXPECT_FALSE(back->seal->holdsFor(*key, edited));
    EXPECT_FALSE(back->seal->holdsFor(*key, {pieces[1], pieces[0]})) << "pieces in another order";
    for (auto change : {&SavedRecordsSeal::generation, &SavedRecordsSeal::auditRows}) {
        // Each round alters one field of a fresh copy, so neither change can hide behind the
        // other.
        SavedRecordsSeal other = *back->seal;
        other.*change += 1;
        EXPECT_FALSE(other.holdsFor(*key, pieces));
    }
    SavedRecordsSeal otherHead = *back->seal;
    otherHead.head.count = 2;
    EXPECT_FALSE(otherHead.holdsFor(*key, pieces));
}

}  // namespace
}  // namespace vorstel
