#pragma once
// CustomerImport: a list of customers or suppliers exported from another program (comma-,
// semicolon- or tab-separated text with a header line) read into new contacts, leaving out those
// the books already know. It adds nothing to the books itself: the caller shows the result and
// adds its people.
//
// - Records are read the way such files are written: a line break inside a double-quoted field
//   belongs to the field, so a quoted address over two lines stays one contact.
// - The delimiter is the one of comma, semicolon and tab that splits the header into the most
//   fields (comma, then semicolon, wins a tie). Headers are compared trimmed and in lower case; a
//   byte-order mark anywhere in the header line is dropped.
// - The name comes from the leftmost name header ("name", "full name", "customer"…), else from the
//   business column; a line with neither is skipped. A line whose e-mail is known (in the books or
//   earlier in the file, any case) is a duplicate; a line without an e-mail is a duplicate when its
//   name is known. A line with a new e-mail is taken even when its name is known.
// - A type of "Supplier" or "Other" (any case) gives that role; anything else is a customer: no
//   file makes a team member.
//
// Thread-safety: no state; any thread.

#include "kit/Date.h"
#include "model/Person.h"

#include <string_view>
#include <vector>

namespace vorstel {

class CustomerImport {
public:
    struct Result {
        std::vector<Person> people;  // the new contacts, in the order of their lines
        int duplicates = 0;          // lines whose contact is already known
        int skipped = 0;             // lines without a name or business name
        // No column a name can come from, or fewer than two non-blank records: nothing else is set.
        bool noNameColumn = false;

        bool operator==(const Result&) const = default;
    };

    // `now` stamps the new contacts' createdAt and updatedAt.
    static Result parse(std::string_view text, const std::vector<Person>& existing, Date now);
};

}  // namespace vorstel
