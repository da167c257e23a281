#pragma once
// The report and insight screens' models over the books' fixture (13 December 2025, 10:00 in
// Sydney, en_AU, AUD books): transactions laid into the books as they are, a clipboard that notes
// what was copied, and a folder of the test's own for saved files.

#include "app/NotingClipboard.h"
#include "app/schedule/ScheduleFixture.h"
#include "insights/InsightsScreenModel.h"

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class InsightsFixture : public ScheduleFixture {
protected:
    InsightsFixture() { services.setClipboard(&clipboard); }

    // A December expense or income (the 5th unless told), in the book's currency.
    Transaction out(std::string title, double amount, std::string category,
                    std::optional<Date> date = std::nullopt) const {
        return entry(std::move(title), amount, TransactionType::expense, std::move(category), date.value_or(sydney(5)));
    }
    Transaction in(std::string title, double amount, std::string category = "Sales",
                   std::optional<Date> date = std::nullopt) const {
        return entry(std::move(title), amount, TransactionType::income, std::move(category), date.value_or(sydney(5)));
    }
    // Lays these transactions into the books as they are, in this order.
    void books(std::vector<Transaction> transactions) {
        StoreTestAccess{store()}.setTransactions(std::move(transactions));
        processEvents();
    }
    void setBusiness(const std::function<void(Business&)>& change) {
        Business business = store().currentBusiness();
        change(business);
        StoreTestAccess{store()}.setCurrentBusiness(business);
        processEvents();
    }
    // Lets the ledger worker's answer of a save or copy come back to `screen`.
    static bool ledgerDone(const InsightsScreenModel& screen) {
        const bool done = eventsUntil([&] { return !screen.saving() && !screen.copying(); });
        processEvents();
        return done;
    }
    std::filesystem::path folder() const { return std::filesystem::path(saved.path().toStdString()); }
    QUrl fileIn(const std::string& name) const {
        return QUrl::fromLocalFile(QString::fromStdString((folder() / name).string()));
    }
    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in the test's folder.
    std::vector<std::string> savedNames() const {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(folder()))
            names.push_back(file.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Values of a role of a list property, in order.
    static QStringList column(const QVariantList& rows, const char* role) {
        QStringList values;
        for (const QVariant& row : rows) values << row.toMap().value(QString::fromLatin1(role)).toString();
        return values;
    }

    NotingClipboard clipboard;
    QTemporaryDir saved;
};

}  // namespace vorstel::testing
