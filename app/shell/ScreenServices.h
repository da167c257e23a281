#pragma once
// ScreenServices: the one services object of the window's view models: the books (through the
// bridge that gathers their change notices), the settings, the clock, the calendar and locale of
// the books, the assistant's learning memory, the receipts folder and the file chooser. The root
// model makes one over the session for as long as the shell shows and hands it to QML, where the
// screens that come and go with the person (the entry panel, the transaction drawer, the
// transactions page) take it as their `services`; tests make the same models directly from a
// ScreenServices, over a session or over books of their own. The account service and the
// navigation coordinator, which only the root and the start screen use, they take from the
// session itself.
//
// The language service (the statement import asks it which column is which) is the session's;
// services made without one give the screens no model, and they say so.
//
// The assistant the chat in the drawer asks is the session's too; tests put a scripted one in
// place, with a manual main queue for the chat's waits and a recorder of its busy notices.
//
// Text recognition (for reading receipts, bills and statements into the forms) starts on first use: its
// worker and engine live as long as these services, and readings still running when they go are
// cancelled, their completions never delivered.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "capture/ReceiptOCRService.h"
#include "capture/ReceiptStorageService.h"
#include "capture/SpeechRecognitionService.h"
#include "dictation/SwitchedDictation.h"
#include "kit/Calendar.h"
#include "language/LanguageService.h"
#include "language/LearningMemoryEngine.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/StoreServices.h"
#endif
#include "shell/ChatAssistant.h"
#include "shell/Clipboard.h"
#include "shell/FeatureTips.h"
#include "shell/FileChooser.h"
#include "shell/FileOpener.h"
#include "shell/FileRevealer.h"
#include "shell/MailComposer.h"
#include "shell/QtMainQueue.h"
#include "shell/SettingsSaveStatus.h"
#include "shell/StoreBridge.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class AccountingDatabase;
class AuthService;
class CompanionBus;
class DesktopSession;

class ScreenServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // The window's dialog host answers this chooser's requests.
    Q_PROPERTY(vorstel::FileChooser* files READ filesObject CONSTANT)
    // The one-time feature tips, kept in the settings.
    Q_PROPERTY(vorstel::FeatureTips* tips READ tipsObject CONSTANT)
    // Whether the settings reach their files; none without a session (tests).
    Q_PROPERTY(vorstel::SettingsSaveStatus* settingsStatus READ settingsStatus CONSTANT)
    // The book's tax as the forms label it ("GST", "VAT", "Sales Tax") and the sign its amounts are
    // typed with ("A$", "£"); both follow a change of the book's country.
    Q_PROPERTY(QString taxName READ taxName NOTIFY bookWordsChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY bookWordsChanged)
public:
    ScreenServices(StoreBridge& bridge, const Clock& clock, Calendar calendar, std::string localeId, Settings& settings,
                   const LearningMemoryEngine& learning, ReceiptStorageService* receipts = nullptr,
                   LanguageService* language = nullptr, QObject* parent = nullptr)
        : QObject(parent),
          bridge_(bridge),
          clock_(clock),
          calendar_(std::move(calendar)),
          localeId_(std::move(localeId)),
          settings_(settings),
          learning_(learning),
          receipts_(receipts),
          language_(language) {
        connect(&bridge_, &StoreBridge::changed, this, &ScreenServices::bookWordsChanged);
    }
    // Over the session's books, settings, clock, calendar, locale, learning memory, receipts folder
    // and language service; the session and the bridge outlive these services.
    ScreenServices(StoreBridge& bridge, DesktopSession& session, QObject* parent = nullptr);

    StoreBridge& bridge() const { return bridge_; }
    AccountingStore& store() const { return bridge_.store(); }
    const Clock& clock() const { return clock_; }
    const Calendar& calendar() const { return calendar_; }
    const std::string& localeId() const { return localeId_; }
    Settings& settings() const { return settings_; }
    QString taxName() const;
    QString currencySymbol() const;
    // Suggests the category of a new title (the assistant's learning memory).
    const LearningMemoryEngine& learning() const { return learning_; }
    // The same memory to teach (a category the person picked, an entry's repeat frequency): the
    // session's; none in services made over books of their own, which teach only through the store.
    LearningMemoryEngine* teachableLearning() const;
    // Dictation on this computer, made on first use over the session's learnt merchants: the
    // offline recogniser hears the desktop's microphone. It works only while the person turned it
    // on (kDictationKey, on until turned off), a microphone is there and the recogniser is installed;
    // screens show their microphone only then (canDictate()) and hear of a change through
    // dictationSwitched. Tests put their own service in place, or their own microphone.
    SpeechRecognitionService& dictation();
    void setDictation(SpeechRecognitionService* dictation) { dictationInUse_ = dictation; }
    static constexpr std::string_view kDictationKey = "vorstel_dictation_enabled";
    bool dictationTurnedOn() const { return settings_.boolValue(kDictationKey).value_or(true); }
    // False when the setting could not be written.
    bool setDictationTurnedOn(bool on);
    // Whether the offline recogniser and its model are installed here.
    static bool dictationRecognizerExists();
    // Where dictation's audio comes from: whether a device is there, and its input.
    struct Microphone {
        std::function<bool()> present;
        SpeechRecognitionService::AudioInputFactory make;
    };
    // The desktop's default input unless a test puts its own in place.
    void setMicrophone(Microphone microphone);
    // Whether a microphone is there (asked once, and again after refreshMicrophone).
    bool microphonePresent() const;
    void refreshMicrophone();
    // The receipts folder; none for books in memory.
    ReceiptStorageService* receipts() const { return receipts_; }
    // The session's language service; none in services made without one.
    LanguageService* language() const { return language_; }
    ReceiptOCRService& recognition() {
        if (!recognition_) {
            recognitionQueue_ = std::make_unique<QtMainQueue>();
            recognition_ = std::make_unique<ReceiptOCRService>(*recognitionQueue_);
        }
        return *recognition_;
    }
    // Asks the person for a file or a folder (the open and save dialogs of the window); remembers
    // the last folder of each kind of file in the settings.
    FileChooser& files() const { return *files_; }
    FileChooser* filesObject() const { return files_; }
    // The one-time feature tips; shown only in an application that switched them on.
    FeatureTips& tips() const { return *tips_; }
    FeatureTips* tipsObject() const { return tips_; }
    // Opens a stored file in the desktop's application for its kind.
    FileOpener& opener() const { return opener_ ? *opener_ : desktopOpener_; }
    // Tests put their own opener in place; nullptr goes back to the desktop's.
    void setOpener(FileOpener* opener) { opener_ = opener; }
    // Shows a file or folder just saved in the desktop's file manager (else opens its folder).
    FileRevealer& revealer() const { return revealer_ ? *revealer_ : *desktopRevealer_; }
    // Tests put their own in place; nullptr goes back to the desktop's.
    void setRevealer(FileRevealer* revealer) { revealer_ = revealer; }
    // The desktop's clipboard, for texts the person copies out of a screen.
    Clipboard& clipboard() const { return clipboard_ ? *clipboard_ : desktopClipboard_; }
    // Tests put their own clipboard in place; nullptr goes back to the desktop's.
    void setClipboard(Clipboard* clipboard) { clipboard_ = clipboard; }
    // Opens the person's mail program on a new message (the desktop's, through `opener()`).
    MailComposer& mailComposer() const { return mailComposer_ ? *mailComposer_ : desktopMailComposer_; }
    // Tests put their own composer in place; nullptr goes back to the desktop's.
    void setMailComposer(MailComposer* composer) { mailComposer_ = composer; }
    // The assistant the chat asks (the session's); none in services made without one, whose chat
    // answers every question with its failure notice.
    ChatAssistant* assistant() const { return assistant_; }
    void setAssistant(ChatAssistant* assistant) { assistant_ = assistant; }
    // The GUI thread's queue, for work that waits (the chat's shortest thinking time); tests put
    // their own manual queue in place.
    MainQueue& mainQueue() {
        if (mainQueue_) return *mainQueue_;
        if (!ownQueue_) ownQueue_ = std::make_unique<QtMainQueue>();
        return *ownQueue_;
    }
    void setMainQueue(MainQueue* queue) { mainQueue_ = queue; }
    // The session's account service (invitations to the workspace); none in services made without
    // one, where nobody can be invited.
    AuthService* auth() const { return auth_; }
    void setAuth(AuthService* auth) { auth_ = auth; }
    // The session these services were made over (its backup archive, on-device model and account
    // service); none in services made over books of their own.
    DesktopSession* session() const { return session_; }
    SettingsSaveStatus* settingsStatus() const;
    // Where the chat announces that it is busy; none tells nobody.
    InProcessNotifications* notifications() const { return notifications_; }
    void setNotifications(InProcessNotifications* notifications) { notifications_ = notifications; }
    // The window's notification centre the companion characters listen to; none in services made
    // without a window, whose companions hear no notices.
    CompanionBus* companionBus() const { return companionBus_; }
    void setCompanionBus(CompanionBus* bus) { companionBus_ = bus; }

signals:
    // The file picker of a backup import could not give a file (the import flow says so).
    void backupPickerFailed(const QString& reason);
    // Dictation was turned on or off, or the microphone came or went.
    void dictationSwitched();
    void bookWordsChanged();

private:
    StoreBridge& bridge_;
    const Clock& clock_;
    Calendar calendar_;
    std::string localeId_;
    Settings& settings_;
    const LearningMemoryEngine& learning_;
    ReceiptStorageService* receipts_;
    LanguageService* language_;
    FileChooser* files_ = new FileChooser(&settings_, this);
    FeatureTips* tips_ = new FeatureTips(&settings_, this);
    mutable DesktopFileOpener desktopOpener_;
    FileOpener* opener_ = nullptr;
    FileRevealer* desktopRevealer_ = new FileRevealer(
        QDBusConnection::sessionBus(), [this]() -> FileOpener& { return opener(); }, this);
    FileRevealer* revealer_ = nullptr;
    mutable DesktopClipboard desktopClipboard_;
    Clipboard* clipboard_ = nullptr;
    mutable DesktopMailComposer desktopMailComposer_{[this]() -> FileOpener& { return opener(); }};
    MailComposer* mailComposer_ = nullptr;
    ChatAssistant* assistant_ = nullptr;
    AuthService* auth_ = nullptr;
    DesktopSession* session_ = nullptr;
    InProcessNotifications* notifications_ = nullptr;
    CompanionBus* companionBus_ = nullptr;
    MainQueue* mainQueue_ = nullptr;
    std::unique_ptr<QtMainQueue> ownQueue_;
    std::unique_ptr<SwitchedDictation> recognizer_;
    Microphone microphone_;
    mutable std::optional<bool> microphonePresent_;
    std::unique_ptr<SpeechRecognitionService> dictation_;
    SpeechRecognitionService* dictationInUse_ = nullptr;
    // The queue first: the service is stopped before the queue its completions go to.
    std::unique_ptr<QtMainQueue> recognitionQueue_;
    std::unique_ptr<ReceiptOCRService> recognition_;
};

}  // namespace vorstel
