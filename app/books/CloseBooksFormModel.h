#pragma once
// CloseBooksFormModel: the rules of the close-the-books form. It tells whether the books are open
// or closed through a day, closes them through a chosen day (or moves that day later or earlier)
// and reopens them, each after a confirmation, and shows the newest five lines of the close
// history, newest first (the store keeps the history oldest first), as a person reads them. Both changes go through the
// store (lockBooks, unlockBooks), which writes the history; the form follows the store's extras.
//
// The date field starts at the closing day while the books are closed, else at the last day of
// the previous month; it keeps its value across a close or a reopen until the form is shown anew
// (`startDate`). "Earlier" in the close question compares the two moments. A dismissed question
// changes nothing. Should the store refuse (read-only books), `error` says why.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "kit/Calendar.h"
#include "kit/Date.h"
#include "kit/LocaleFormat.h"
#endif
#include "shell/ScreenServices.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class CloseBooksFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Setting the services shows the form: the date field starts as described above.
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY booksChanged)
    Q_PROPERTY(QString status READ status NOTIFY booksChanged)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY booksChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)
    // The newest five history lines, newest first, each written by `historyLine`.
    Q_PROPERTY(QStringList history READ history NOTIFY booksChanged)
    // The open question: "", "close" or "reopen".
    Q_PROPERTY(QString confirm READ confirm NOTIFY confirmChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmChanged)
    Q_PROPERTY(QString confirmButton READ confirmButton NOTIFY confirmChanged)
    Q_PROPERTY(bool confirmDestructive READ confirmDestructive NOTIFY confirmChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    static constexpr int kHistoryLines = 5;

    explicit CloseBooksFormModel(QObject* parent = nullptr);
    explicit CloseBooksFormModel(ScreenServices& services, QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);

    bool closed() const;
    QString status() const;
    QString explanation() const;
    QString fieldLabel() const;
    QDateTime date() const;
    Date dateValue() const { return date_; }
    void setDate(const QDateTime& date);
    QString footnote() const;
    QStringList history() const;
    // A stored history line ("2026-12-17T02:25:27Z Closed through 2026-11-30") as a person reads
    // it: its text with each day in `days`' form, then " · " and the moment it was written, its
    // date in `days`' form and its time of day as the locale joins them, in the calendar's time
    // zone ("Closed through 30 Nov 2026 · 17 Dec 2026, 1:25 pm" in en_AU and Sydney). The store writes the days in the
    // books' calendar, so they are read back in it. A line without the leading time stamp shows
    // as stored.
    static QString historyLine(std::string_view stored, const Calendar& calendar, const std::string& localeId,
                               const DateFormatter& days);

    QString confirm() const;
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString confirmButton() const;
    bool confirmDestructive() const;
    QString error() const { return error_; }

    // Sets the date field as the form does when it is shown.
    Q_INVOKABLE void startDate();
    // Opens the close question, or the reopen question.
    Q_INVOKABLE void askClose();
    Q_INVOKABLE void askReopen();
    // The question's action: closes through the date, or reopens. The question closes.
    Q_INVOKABLE void confirmStep();
    // Cancel, Escape or a click outside: the question closes and nothing changes.
    Q_INVOKABLE void dismiss();

signals:
    void servicesChanged();
    void booksChanged();
    void dateChanged();
    void confirmChanged();
    void errorChanged();

private:
    enum class Step { none, close, reopen };
    std::optional<Date> lockedThrough() const;
    QString day(Date date) const;
    void setStep(Step step);
    void setError(const QString& error);

    QPointer<ScreenServices> services_;
    QMetaObject::Connection storeConnection_;
    Date date_;
    Step step_ = Step::none;
    QString error_;
};

}  // namespace vorstel
