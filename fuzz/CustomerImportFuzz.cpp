// Fuzz target for the customer import: any text, read against a few contacts already in the books.
// Every contact it makes has a name and one role that is not team, and reading is repeatable.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "capture/CustomerImport.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kMaxCustomerImportInput = 1 << 16;
}

VORSTEL_FUZZ_TARGET(CustomerImportFuzz) {
    using namespace vorstel;
    if (size > kMaxCustomerImportInput) return 0;
    const std::string_view text = fuzzing::inputText(data, size);
    std::vector<Person> existing(2);
    existing[0].displayName = "Ana";
    existing[0].email = "ana@x.example";
    existing[1].displayName = "Ben";
    const Date now = Date::fromReferenceSeconds(787'000'000);

    const auto result = CustomerImport::parse(text, existing, now);
    if (result.noNameColumn && (!result.people.empty() || result.duplicates || result.skipped))
        fuzzing::fail("no name column, yet lines were read");
    for (const Person& person : result.people) {
        if (person.displayName.empty()) fuzzing::fail("a contact without a name");
        if (person.roles.size() != 1 || person.roles.front() == PersonRole::team) fuzzing::fail("a role from nowhere");
        if (person.businessName && *person.businessName == person.displayName)
            fuzzing::fail("a business name equal to the name");
    }
    auto again = CustomerImport::parse(text, existing, now);
    if (again.people.size() != result.people.size() || again.duplicates != result.duplicates ||
        again.skipped != result.skipped)
        fuzzing::fail("the same text read two ways");
    return 0;
}
