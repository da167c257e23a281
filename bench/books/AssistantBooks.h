#pragma once
// The assistant's answers without a language model over the synthetic books (100,000 transactions
// over five years, 200 recurring items): the books, an empty learnt memory, a language service
// with no model and the question router as the application puts it together (en_AU).

#include "ask/RuleBasedAssistant.h"
#include "books/LaidOutBooks.h"
#include "language/LanguageService.h"
#include "llm/LocalModelBackend.h"
#include "support/LearntMemory.h"

namespace vorstel::bench {

struct AssistantBooks {
    LaidOutBooks books{{.transactions = 100'000, .years = 5, .recurringItems = 200}, benchNow()};
    testing::LearntMemory memory{benchNow()};
    UnavailableModelBackend noModel;
    LanguageService language{LanguageService::Services{memory.settings, memory.queue, noModel}};
    RuleBasedAssistant assistant{RuleBasedAssistant::Services{.language = language,
                                                              .learning = memory.memory,
                                                              .merchants = memory.merchants,
                                                              .clock = *books.parts.clock,
                                                              .calendar = Calendar::utc(),
                                                              .localeId = "en_AU",
                                                              .auditLog = books.parts.database,
                                                              .sendsBooksToCloud = {}}};
};

}  // namespace vorstel::bench
