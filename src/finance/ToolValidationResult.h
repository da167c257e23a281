#pragma once
// ToolValidationResult: the verdict on a call's arguments, made only by
// ToolSchemas::validate. Not coded and not compared.
//
// Thread-safety: plain values.

#include <optional>
#include <string>

namespace vorstel {

struct ToolValidationResult {
    bool isValid = true;
    std::optional<std::string> error;  // the refusal message; absent when valid
    bool isMutating = false;           // the calculation changes the books (after confirmation)
    // Set only on the refusals of adding a transaction; nothing reads it today.
    bool requiresConfirmation = false;
};

}  // namespace vorstel
