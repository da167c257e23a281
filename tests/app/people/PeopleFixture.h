#pragma once
// The people screens' rules over the in-memory session of AppFixture (13 December 2025, 10:00 in
// Sydney, en_AU): contacts, transactions and invoices laid out through the store.

#include "app/books/BooksFixture.h"

#include "model/Person.h"
#include "shell/RowListModel.h"
#include "store/contacts/ContactOperations.h"

#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vorstel::testing {

class PeopleFixture : public BooksFixture {
protected:
    Person person(std::string name, std::vector<PersonRole> roles = {PersonRole::customer}) const {
        Person p;
        p.id = Uuid::random();
        p.displayName = std::move(name);
        p.roles = std::move(roles);
        p.createdAt = p.updatedAt = sydney(1);
        return p;
    }
    Person added(Person p) {
        EXPECT_TRUE(ContactOperations(store()).addPerson(p));
        processEvents();
        return p;
    }
    std::optional<Person> stored(const Uuid& id) {
        for (const Person& p : store().people())
            if (p.id == id) return p;
        return std::nullopt;
    }
    static QString idOf(const Person& p) { return QString::fromStdString(p.id.text()); }
    static QStringList column(RowListModel* rows, const char* role) {
        QStringList out;
        for (int i = 0; i < rows->count(); ++i) out << rows->value(i, role).toString();
        return out;
    }
    // A file in a scratch folder of the test's own.
    QUrl file(const std::string& name, const std::string& bytes) {
        const auto path = std::filesystem::path(scratch.path().toStdString()) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
    // A real picture (the receipt scan of the capture tests).
    QUrl pictureFile() {
        return QUrl::fromLocalFile(QString::fromStdString(
            (std::filesystem::path(VORSTEL_TEST_FIXTURES) / "capture" / "receipt.png").string()));
    }

    QTemporaryDir scratch;
};

}  // namespace vorstel::testing
