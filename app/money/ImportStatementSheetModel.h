#pragma once
// ImportStatementSheetModel: the statement import sheet ("Bank Import") over one StatementImport,
// which holds every rule; this model turns its state into what the sheet shows and its buttons
// into calls. The sheet shows one of three states: "reading" while a file is being read and
// nothing is loaded yet, "review" while a statement is loaded, else "empty" (the three ways in and
// the undo of the last import).
//
// A new StatementImport is made when the services are set (each opening of the sheet makes a new
// model). A file given in `file` is loaded once, while nothing is loaded. The review's rows, banners
// and counts are rebuilt after each change of the import's state or of the books; the row list
// holds only the rows shown (duplicates are left out while they are skipped).
//
// The import: `importAll` writes the rows on the chosen financial account; when every row went in
// the sheet asks to close (`closeRequested`), otherwise `importProblem` says which rows were not
// imported and why, under a title that tells a partial import from one that brought nothing in
// (or, every row in, that the starting cash was not set), and the sheet closes once the person has
// read it (`done`). Whatever went in is then told in `importedText` ("3 transactions imported into
// Everyday account"; "6 transactions imported; your cash starts at $2,000.00" when the statement's
// opening balance was taken), which the window shows once the sheet has closed. The undo stays in
// the sheet and says in `notice` what it could not take back.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/BankStatementParser.h"
#include "capture/LearnedCategorySuggester.h"
#include "capture/StatementImport.h"
#endif
#include "money/EditParsedRowModel.h"
#include "shell/RowListModel.h"
#include "shell/ScreenServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <string_view>
#include <vector>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class ImportStatementSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorstel::ScreenServices* services READ services WRITE setServices NOTIFY servicesChanged)
    // A statement to load when the sheet opens (the chat hands one over); empty for none.
    Q_PROPERTY(QUrl file READ file WRITE setFile NOTIFY fileChanged)

    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString readingText READ readingText NOTIFY changed)
    // 0 to 1 while the pages of a scan are read; -1 while the count is not known.
    Q_PROPERTY(double readingProgress READ readingProgress NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString pasteText READ pasteText WRITE setPasteText NOTIFY pasteTextChanged)
    Q_PROPERTY(bool canReadPaste READ canReadPaste NOTIFY pasteTextChanged)
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    // What the sheet reads, said before anything is chosen; Nepali dates are named only for books
    // kept in Nepal.
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY servicesChanged)

    // The review.
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY changed)
    Q_PROPERTY(QString foundText READ foundText NOTIFY changed)
    // "Skip 2 duplicates"; empty when no row is a duplicate.
    Q_PROPERTY(QString duplicatesText READ duplicatesText NOTIFY changed)
    Q_PROPERTY(bool filterDuplicates READ filterDuplicates WRITE setFilterDuplicates NOTIFY changed)
    Q_PROPERTY(QString reviewHint READ reviewHint NOTIFY changed)
    // Roles: icon, tint ("#C62828"), background (the tint at 8 %), text, actionTitle ("" for none).
    Q_PROPERTY(vorstel::RowListModel* banners READ banners CONSTANT)
    // Roles: rowId, title, income, dayText, category, duplicate, check, reason, matchText,
    // matchButton, amountText. Only the rows shown.
    Q_PROPERTY(vorstel::RowListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString skippedText READ skippedText NOTIFY changed)
    Q_PROPERTY(bool showSkipped READ showSkipped WRITE setShowSkipped NOTIFY changed)
    // Roles: reason, line. Empty while the skipped lines are folded away.
    Q_PROPERTY(vorstel::RowListModel* skipped READ skipped CONSTANT)
    // "Start my cash at $2,000.00, the balance before this statement's first row"; empty when the
    // books' cash does not start from the statement. Chosen unless turned off.
    Q_PROPERTY(QString openingBalanceText READ openingBalanceText NOTIFY changed)
    Q_PROPERTY(bool useOpeningBalance READ useOpeningBalance WRITE setUseOpeningBalance NOTIFY changed)
    Q_PROPERTY(QString importTitle READ importTitle NOTIFY changed)
    Q_PROPERTY(bool canImport READ canImport NOTIFY changed)
    // The financial accounts the bank lines can go to, by name; empty when the books have none.
    Q_PROPERTY(QStringList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(int accountIndex READ accountIndex WRITE setAccountIndex NOTIFY changed)
    Q_PROPERTY(QString importProblem READ importProblem NOTIFY changed)
    Q_PROPERTY(QString importProblemTitle READ importProblemTitle NOTIFY changed)
    // What the last import of this opening brought in, and onto which account; empty before one.
    Q_PROPERTY(QString importedText READ importedText NOTIFY changed)
    // The columns banner's "Choose columns" opens the column chooser; one label per column of the
    // statement ("Date: 03/05/2026").
    Q_PROPERTY(bool choosingColumns READ choosingColumns NOTIFY changed)
    Q_PROPERTY(QStringList columnLabels READ columnLabels NOTIFY changed)
    // The Fix Row form while one is open; null otherwise.
    Q_PROPERTY(vorstel::EditParsedRowModel* editor READ editor NOTIFY editorChanged)

public:
    static constexpr std::string_view kReadingScanText = "Reading the scanned pages on this computer…";
    static constexpr std::string_view kReadingFileText = "Reading the file…";

    explicit ImportStatementSheetModel(QObject* parent = nullptr);

    ScreenServices* services() const { return services_; }
    void setServices(ScreenServices* services);
    QUrl file() const { return file_; }
    void setFile(const QUrl& file);

    QString state() const;
    QString readingText() const;
    double readingProgress() const;
    QString errorMessage() const;
    QString pasteText() const { return pasteText_; }
    void setPasteText(const QString& text);
    bool canReadPaste() const { return !pasteText_.trimmed().isEmpty(); }
    QString undoTitle() const;
    QString notice() const { return notice_; }
    QString emptyMessage() const;

    QString sourceName() const;
    QString foundText() const;
    QString duplicatesText() const;
    bool filterDuplicates() const;
    void setFilterDuplicates(bool on);
    QString reviewHint() const;
    RowListModel* banners() const { return banners_; }
    RowListModel* rows() const { return rows_; }
    QString skippedText() const;
    bool showSkipped() const { return showSkipped_; }
    void setShowSkipped(bool on);
    RowListModel* skipped() const { return skipped_; }
    QString openingBalanceText() const;
    bool useOpeningBalance() const;
    void setUseOpeningBalance(bool on);
    QString importTitle() const;
    bool canImport() const;
    QStringList accounts() const;
    int accountIndex() const { return accountIndex_; }
    void setAccountIndex(int index);
    QString importProblem() const { return importProblem_; }
    QString importProblemTitle() const { return importProblemTitle_; }
    QString importedText() const { return importedText_; }
    EditParsedRowModel* editor() const { return editor_; }
    bool choosingColumns() const { return choosingColumns_; }
    QStringList columnLabels() const;

    // Asks for a statement file (or, `picture`, a photo or scan of one) and loads the one chosen.
    Q_INVOKABLE void chooseFile(bool picture);
    // A file chosen or handed over; a picture is read as a scanned statement.
    Q_INVOKABLE void loadFile(const QUrl& file);
    // The paste modal's "Read text": the text as typed, named "pasted text".
    Q_INVOKABLE void readPaste();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void undoLastImport();
    Q_INVOKABLE void bannerAction(int index);
    // The match line's button: a row linked to an entry recorded is kept apart or linked again; a
    // row matching an open invoice or bill is recorded as its payment or imported as it is.
    Q_INVOKABLE void toggleKeepSeparate(const QString& rowId);
    // The column chooser's answer: zero-based columns, -1 for none; the statement is read again.
    Q_INVOKABLE void useColumns(int date, int description, int amount, int moneyOut, int moneyIn);
    Q_INVOKABLE void closeColumns();
    Q_INVOKABLE void editRow(const QString& rowId);
    Q_INVOKABLE void closeEditor();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void importAll();
    // "Done", or the import problem read: stops what is still running and asks to close.
    Q_INVOKABLE void done();

signals:
    void servicesChanged();
    void fileChanged();
    void changed();
    void pasteTextChanged();
    void editorChanged();
    void closeRequested();

private:
    void start();
    void refresh();
    // Row `at` of the import as the list shows it.
    QVariantMap rowMap(std::size_t at) const;
    // The financial accounts not archived, in the books' order: the picker's choices.
    std::vector<const FinancialAccount*> usableAccounts() const;
    const FinancialAccount* chosenAccount() const;
    // Tells the import which account the statement is of.
    void tellAccount();
    // Loads the file handed over, once, while nothing is loaded.
    void loadHandedFile();
    // The name of the account the last import's bank lines went to; empty when they went to none.
    QString importedAccountName() const;

    QPointer<ScreenServices> services_;
    QUrl file_;
    // Declared in the order they are made: the import goes first, before the parser and the
    // suggester it reads.
    std::unique_ptr<LearnedCategorySuggester> categories_;
    std::unique_ptr<BankStatementParser> parser_;
    std::unique_ptr<StatementImport> import_;
    QString pasteText_;
    QString notice_;
    QString importProblem_;
    QString importProblemTitle_;
    QString importedText_;
    bool showSkipped_ = false;
    int accountIndex_ = 0;
    bool fileLoaded_ = false;
    bool choosingColumns_ = false;
    RowListModel* banners_;
    RowListModel* rows_;
    RowListModel* skipped_;
    QPointer<EditParsedRowModel> editor_;
};

}  // namespace vorstel
