#pragma once
// The business screens' models over the in-memory session of AppFixture: the services they take,
// the settings they read, and a signed-in owner when a test needs one.

#include "app/books/BooksFixture.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace vorstel::testing {

class BusinessFixture : public BooksFixture {
protected:
    Settings& settings() { return session->settings(); }
    std::optional<std::string> setting(std::string_view key) { return settings().textValue(key); }
    // A signed-in local owner of a business workspace, as after "Start locally".
    void signIn(AppUsageMode mode = AppUsageMode::business) {
        const Business business = session->auth().createLocalWorkspace(mode);
        // The books open under the new workspace, as the start screen has them.
        bool opened = false;
        session->workspaceBooks().openBusiness(business, [&](std::optional<std::string>) { opened = true; });
        ASSERT_TRUE(eventsUntil([&] { return opened; }));
        processEvents();
    }
    // The value of `field` in each row of a list property.
    static QStringList column(const QVariantList& rows, const char* field) {
        QStringList values;
        for (const QVariant& row : rows) values << row.toMap().value(QString::fromLatin1(field)).toString();
        return values;
    }
    // The titles of the rows whose `flag` is set.
    static QStringList marked(const QVariantList& rows, const char* title, const char* flag) {
        QStringList values;
        for (const QVariant& row : rows)
            if (row.toMap().value(QString::fromLatin1(flag)).toBool())
                values << row.toMap().value(QString::fromLatin1(title)).toString();
        return values;
    }
};

}  // namespace vorstel::testing
