// The agent's work in front of the model: the background block, built for every new request, over
// 10,000 customers, 50,000 invoices and 20,000 bills (target: well under 20 ms); and a routed
// one-line question over 100,000-transaction books against its read tool run directly (the route
// must cost no more than the tool).
#include "agent/AgentLoop.h"
#include "agent/AgentReadTools.h"
#include "books/LaidOutBooks.h"
#include "language/LanguageService.h"
#include "memory/UserMemoryStore.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vorstel {
namespace {

using bench::benchNow;
using bench::BenchStore;

constexpr std::array<std::string_view, 12> kWords = {"Acme",   "Bright", "Harbour", "Plumbing", "Studio", "Coastal",
                                                     "Garden", "Pty",    "Ltd",     "Supplies", "Group",  "Electric"};

// Two drawn words and the number, such as "Harbour Plumbing 17"; the same word can come twice.
// Customers pass their index, so their names are all different. Bills pass a number from 0 to 799,
// so a supplier's name can repeat.
std::string companyName(std::mt19937& random, int number) {
    std::string name(kWords[random() % kWords.size()]);
    name += ' ';
    name += kWords[random() % kWords.size()];
    return name + ' ' + std::to_string(number);
}

struct NamedBooks {
    BenchStore parts{benchNow()};
    // Opened from `parts`, so it is declared after it and destroyed before it.
    std::unique_ptr<AccountingStore> store = parts.open(false);
    UserMemoryStore memory{UserMemoryStore::Services{.clock = *parts.clock, .folder = std::nullopt}};

    NamedBooks() {
        // A fixed seed gives the same names, dates and pairings on every run, so timings can be
        // compared. The ids come from Uuid::random() and do not follow the seed.
        std::mt19937 random(20261215);
        const Date now = benchNow();
        std::vector<Person> people;
        for (int i = 0; i < 10'000; ++i)
            people.emplace_back(Uuid::random(), companyName(random, i), std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::vector<PersonRole>{PersonRole::customer}, std::nullopt, std::nullopt,
                                std::nullopt, now, now);
        std::vector<Invoice> invoices(50'000);
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            invoices[i].id = Uuid::random();
            invoices[i].number = "INV-" + std::to_string(i);
            // Each invoice takes the name of an existing customer, so this loop has to run before
            // `people` is moved into the store below.
            invoices[i].clientName = people[random() % people.size()].displayName;
            // A whole number of days back, from 0 to 1,499. A draw of 2 gives -172,800 seconds,
            // two days before now. The cast to double comes before the multiplication, which keeps
            // the arithmetic out of the generator's unsigned type.
            invoices[i].issueDate = now.addingSeconds(-86'400.0 * static_cast<double>(random() % 1'500));
            invoices[i].total = 100;
        }
        std::vector<Bill> bills;
        bills.reserve(20'000);
        for (int i = 0; i < 20'000; ++i) {
            const Date issued = now.addingSeconds(-86'400.0 * static_cast<double>(random() % 1'500));
            bills.emplace_back("B-" + std::to_string(i), companyName(random, static_cast<int>(random() % 800)), issued,
                               issued, std::vector<BillLine>{});
            // Bills 0, 10, 20 and so on are archived: 2,000 of the 20,000, which leaves 18,000
            // that are not.
            bills.back().archived = i % 10 == 0;
        }
        StoreTestAccess access(*store);
        access.setPeople(std::move(people));
        access.setInvoices(std::move(invoices));
        access.setBills(std::move(bills));
        for (const char* fact : {"Invoices go out on the 1st", "Prefers short answers", "Saving for a new van"})
            memory.remember({Uuid::random(), RememberedKind::context, fact, std::nullopt, now});
    }
};

// The books are filled before the loop and so stay out of the timing; only the background block is
// measured.
void BM_AgentBackground(benchmark::State& state) {
    NamedBooks books;
    // Both names have the shape companyName() makes, in lower case, with numbers inside the ranges
    // used above: 17 is below the bills' 800 and 4412 below the customers' 10,000. Whether a
    // record bears exactly that name depends on the draw.
    const std::string message = "pay the harbour plumbing 17 bill tomorrow and invoice coastal studio 4412";
    for (auto _ : state) benchmark::DoNotOptimize(AgentLoop::background(*books.store, &books.memory, message).size());
}
BENCHMARK(BM_AgentBackground)->Unit(benchmark::kMillisecond);

// 100,000 transactions with their invoices, bills and journal, and a loop with the real read tools.
struct CashQuestion {
    // Declaration order matters from here to `loop`: the language service is built from the
    // settings, queue and backend above it, and the loop from nearly everything. Members are
    // destroyed in reverse, so the loop goes first.
    bench::LaidOutBooks books{bench::SyntheticBooksOptions{.transactions = 100'000}, benchNow()};
    InMemorySettings settings;
    ManualMainQueue queue;
    UnavailableModelBackend qwen;
    LanguageService language{LanguageService::Services{settings, queue, qwen}};
    AgentTools tools{[](std::string_view) { return std::optional<std::string>(); }};
    std::unique_ptr<AgentLoop> loop;

    CashQuestion() {
        // The read tools are attached before the loop is built, which is why the loop is made here
        // and not in a member initializer.
        AgentReadTools::attach(tools, books.parts.database);
        loop = std::make_unique<AgentLoop>(AgentLoop::Services{.clock = *books.parts.clock,
                                                               .calendar = Calendar::utc(),
                                                               .random = [] { return 0u; },
                                                               .environment = {},
                                                               .tools = tools,
                                                               .store = *books.store,
                                                               .auditLog = books.parts.database,
                                                               .amounts = language});
    }
};

void BM_AgentRoutedCash(benchmark::State& state) {
    CashQuestion question;
    for (auto _ : state) benchmark::DoNotOptimize(question.loop->routedReply("What's my cash?"));
}
BENCHMARK(BM_AgentRoutedCash)->Unit(benchmark::kMillisecond);

// The baseline for BM_AgentRoutedCash: the same question over books of the same size, with the
// tool called directly. Finding the tool by name is left out of the timing, while making the
// context is timed in every pass.
void BM_AgentCashTool(benchmark::State& state) {
    CashQuestion question;
    const AgentTool* tool = question.tools.named("getCurrentCash");
    for (auto _ : state) {
        const auto context = AgentToolContext::make(*question.books.store, {"What's my cash?"},
                                                    question.books.parts.clock->now(), question.language);
        benchmark::DoNotOptimize(tool->run({}, context));
    }
}
BENCHMARK(BM_AgentCashTool)->Unit(benchmark::kMillisecond);

// What a routed reply adds to its tool: reading the message against the twelve rows.
void BM_AgentRouteOnly(benchmark::State& state) {
    // route() is called on the class itself, so this needs no books, tools or loop, and the time
    // is that of reading one message.
    for (auto _ : state) benchmark::DoNotOptimize(AgentLoop::route("How much money have I got right now?"));
}
// Reported in microseconds, unlike the two cash benchmarks; 500 here is 0.5 there.
BENCHMARK(BM_AgentRouteOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorstel
