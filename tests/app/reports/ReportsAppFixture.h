#pragma once
// The report screens' rules over the in-memory session of AppFixture (13 December 2025, 10:00 in
// Sydney, en_AU, 10 % GST), with the shell they open the drill panel in. The books: income and
// expenses in November and December 2025 through the store.

#include "app/books/BooksFixture.h"

#include "reports/ReportOutput.h"
#include "shell/ShellModel.h"
#include "store/transactions/TransactionOperations.h"

#include <QTemporaryDir>
#include <QUrl>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace vorstel::testing {

class ReportsAppFixture : public BooksFixture {
protected:
    ReportsAppFixture() { EXPECT_TRUE(folder.isValid()); }
    ~ReportsAppFixture() override { ReportOutput::setPrintDialog(nullptr); }

    void add(std::string title, double amount, TransactionType type, std::string category, Date date, double tax = 0) {
        Transaction t = entry(std::move(title), amount, type, std::move(category), date);
        if (tax > 0) {
            t.taxAmount = tax;
            t.taxRate = 0.1;
            t.taxInclusive = true;
            t.isTaxDeductible = type == TransactionType::expense;
        }
        ASSERT_TRUE(TransactionOperations(store()).addTransaction(t));
        processEvents();
    }
    // Sales of 1,000 in November and 1,250 in December; rent of 400 in each.
    void addTwoMonths() {
        add("Consulting", 1000, TransactionType::income, "Sales", sydney(10, 9, 11));
        add("Rent", 400, TransactionType::expense, "Rent", sydney(12, 9, 11));
        add("Consulting", 1250, TransactionType::income, "Sales", sydney(5));
        add("Rent", 400, TransactionType::expense, "Rent", sydney(6));
    }

    QUrl fileIn(const std::string& name) const {
        return QUrl::fromLocalFile(folder.path() + QLatin1Char('/') + QString::fromStdString(name));
    }
    static std::string read(const QUrl& file) {
        std::ifstream in(file.toLocalFile().toStdString(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Every page's text of a PDF file, read back with poppler.
    static std::string pdfText(const QUrl& file) {
        std::unique_ptr<poppler::document> document(
            poppler::document::load_from_file(file.toLocalFile().toStdString()));
        if (!document) return {};
        std::string text;
        for (int i = 0; i < document->pages(); ++i) {
            std::unique_ptr<poppler::page> page(document->create_page(i));
            if (page) {
                const auto bytes = page->text().to_utf8();
                text.append(bytes.begin(), bytes.end());
            }
        }
        return text;
    }

    std::unique_ptr<ShellModel> shell =
        std::make_unique<ShellModel>(bridge, session->settings(), session->coordinator());
    QTemporaryDir folder;
};

}  // namespace vorstel::testing
