// Customer lists read into new contacts: columns, delimiters, duplicates, roles and records.
#include "capture/CustomerImport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {
namespace {

// Feeds customer lists, as text, to CustomerImport::parse together with the people already known,
// and checks the Result. A row ends up as a new person, a duplicate or a skipped line, while a
// list with no usable name column or no rows sets noNameColumn instead. The helper known builds an
// existing contact, and namesOf reduces a result to its names. The time is fixed and passed in, so
// the created and updated stamps can be compared exactly.
const Date kNow = Date::fromReferenceSeconds(787'000'000);

Person known(std::string name, std::optional<std::string> email = std::nullopt) {
    Person p;
    p.id = Uuid::random();
    p.displayName = std::move(name);
    p.email = std::move(email);
    return p;
}

// Keeps the order of the result, so comparing with a list of names also checks that people come
// out in file order.
std::vector<std::string> namesOf(const CustomerImport::Result& result) {
    std::vector<std::string> names;
    for (const auto& p : result.people) names.push_back(p.displayName);
    return names;
}

TEST(CustomerImportTest, SemicolonFileTakesTheNameFromTheCompanyAndKeepsTheEmailAsWritten) {
    // With no name header, the Company column supplies the name. The business name then stays
    // empty, so the same text is not stored twice.
    const auto result =
        CustomerImport::parse("Company;Email;Phone\nCorner Bakery;ORDERS@Corner.example;0400 111 222\n", {}, kNow);
    ASSERT_FALSE(result.noNameColumn);
    ASSERT_EQ(result.people.size(), 1u);
    const Person& p = result.people.front();
    EXPECT_EQ(p.displayName, "Corner Bakery");
    EXPECT_EQ(p.businessName, std::nullopt);  // the same as the name
    EXPECT_EQ(p.email, "ORDERS@Corner.example");
    EXPECT_EQ(p.phone, "0400 111 222");
    EXPECT_EQ(p.roles, std::vector<PersonRole>{PersonRole::customer});
    EXPECT_EQ(p.teamAccess, std::nullopt);
    EXPECT_EQ(p.createdAt, kNow);
    EXPECT_EQ(p.updatedAt, kNow);
}

TEST(CustomerImportTest, HeadersAreFoundTrimmedInAnyCaseAndTheLeftmostNameWins) {
    // The text opens with a UTF-8 byte order mark. If it stayed attached to the first header,
    // "Full Name" would not be recognised and NAME would supply "Ignored". The quotes keep the
    // comma inside the address from starting a new column.
    const auto result = CustomerImport::parse(
        "\xEF\xBB\xBF  Full Name ,NAME,Client,Mail,  BUSINESS NAME  ,Address\n"
        "Ana Lima,Ignored,Someone,ana@x.example,Lima Studio,\"1 Long Rd, Hobart\"\n",
        {}, kNow);
    ASSERT_EQ(result.people.size(), 1u);
    const Person& p = result.people.front();
    EXPECT_EQ(p.displayName, "Ana Lima");
    EXPECT_EQ(p.businessName, "Lima Studio");
    EXPECT_EQ(p.email, std::nullopt);  // "Mail" is no e-mail header
    EXPECT_EQ(p.address, "1 Long Rd, Hobart");
}

TEST(CustomerImportTest, RolesComeFromTheTypeColumn) {
    // The type is matched in any case. "team" does not give a team role: like the unknown "vip"
    // and the empty cell, it falls back to customer.
    const auto result = CustomerImport::parse("name\ttype\nA\tSUPPLIER\nB\tteam\nC\tOther\nD\tvip\nE\t\n", {}, kNow);
    ASSERT_EQ(result.people.size(), 5u);
    const std::vector<PersonRole> expected{PersonRole::supplier, PersonRole::customer, PersonRole::other,
                                           PersonRole::customer, PersonRole::customer};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.people[i].roles, std::vector<PersonRole>{expected[i]});
    }
}

TEST(CustomerImportTest, DuplicatesByEmailOrNameInAnyCaseAlsoWithinTheFile) {
    // A row with an e-mail is matched by that e-mail, and by name just when it has none. So "sam
    // ng" without an address is a duplicate, while "Sam Ng" with a new one is taken.
    const std::vector<Person> books{known("Dana Designs", "dana@shop.example"), known("Sam Ng")};
    const auto result = CustomerImport::parse(
        "Name,Email\n"
        "Dana D,DANA@shop.example\n"  // known e-mail in another case
        "sam ng,\n"                   // known name, no e-mail
        "Sam Ng,sam@new.example\n"    // known name, new e-mail: taken
        "Lee,\n"
        "LEE,\n"  // the same file's earlier line
        "Ivy,ivy@x.example\n"
        "Ivy Two,Ivy@X.example\n"  // e-mail seen earlier in the file
        ",\n"                      // no name: skipped
        " ,x@y.example\n",         // no name: skipped
        books, kNow);
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"Sam Ng", "Lee", "Ivy"}));
    // Dana D, sam ng, LEE and Ivy Two. With three people taken and two rows skipped, all nine rows
    // are accounted for.
    EXPECT_EQ(result.duplicates, 4);
    EXPECT_EQ(result.skipped, 2);
}

TEST(CustomerImportTest, FilesWithoutANameColumnOrWithoutLinesGiveNoNameColumn) {
    CustomerImport::Result nothing;
    nothing.noNameColumn = true;
    // In turn: no text, a header alone, a header followed by blank lines, and a header without a
    // name column, since "Client" does not count as one.
    for (const char* text : {"", "name,email\n", "name,email\n\n  \n", "Client,Mail\nAna,ana@x.example\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CustomerImport::parse(text, {}, kNow), nothing);
    }
}

TEST(CustomerImportTest, AQuotedFieldOverTwoLinesStaysOneRecord) {
    const auto result = CustomerImport::parse(
        "Name,Address,Phone\r\n"
        "Ana,\"1 Long Rd\r\nHobart\",0400\r\n"
        "Ben,,0411\r\n",
        {}, kNow);
    EXPECT_EQ(namesOf(result), (std::vector<std::string>{"Ana", "Ben"}));
    ASSERT_EQ(result.people.size(), 2u);
    // The CR LF inside the quotes does not end the record, and it is stored as a single line
    // break.
    EXPECT_EQ(result.people[0].address, "1 Long Rd\nHobart");
    EXPECT_EQ(result.people[0].phone, "0400");
    EXPECT_EQ(result.skipped, 0);
}

TEST(CustomerImportTest, TheDelimiterIsTheOneThatSplitsTheHeaderMost) {
    // Commas inside the fields of a tab file do not split them.
    const auto tabs = CustomerImport::parse("name\tcompany\nAna, Lima\tLima, Co\n", {}, kNow);
    // The header has one tab and no comma, so tab is chosen and the commas in the row below stay
    // part of the values.
    ASSERT_EQ(tabs.people.size(), 1u);
    EXPECT_EQ(tabs.people[0].displayName, "Ana, Lima");
    EXPECT_EQ(tabs.people[0].businessName, "Lima, Co");
    // A tie goes to the comma.
    const auto tie = CustomerImport::parse("name,x;y\nAna,b;c\n", {}, kNow);
    // The header has one comma and one semicolon. Split at the semicolon, its columns would be
    // "name,x" and "y", neither of them a name header, and nobody would be imported.
    ASSERT_EQ(tie.people.size(), 1u);
    EXPECT_EQ(tie.people[0].displayName, "Ana");
}

}  // namespace
}  // namespace vorstel::testing
