#pragma once
// AssistantModelPanelModel: the "Assistant model" panel and the download banner of the assistant
// drawer, over the one download manager of the Qwen file (so a download started in one shows in
// the other at once) and the Qwen runtime.
//
// - Under 8 GiB of memory the section is only "Needs a computer with 8 GB of memory or more.", and
//   the banner never shows.
// - Otherwise the section follows the file's state (`section`): "download" with "Download · 5.7 GB"
//   (the descriptor's bytes in decimal gigabytes, one decimal); "downloading" with "Downloading N%"
//   (progress × 100 cut toward zero) and "Cancel"; "verifying" with "Checking the download…";
//   "installed" with "Remove"; "failed" with the manager's sentence and "Try again".
// - "Choose a file…" (chooseFile) beside "Download" and "Try again": a model file the person
//   fetched themselves is copied into the models folder ("Copying N%") and checked as the manager
//   checks a chosen file.
// - Remove deletes the file, unloads the model and clears the preferred tier (the language service
//   then chooses its tier again).
// - The substitution note, while another Qwen file than the manager's is the one in use: "Using
//   <in use>, already on this computer. <chosen> gives better answers."
// - The banner shows while the model could run here, is not installed and the file is not ready.
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "llm/GemmaModelDescriptor.h"
#include "llm/GemmaModelDownloadManager.h"
#endif
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string_view>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class LanguageService;
class QwenLocalLLM;

// What the panel reads of the on-device runtime (QwenLocalLLM in the window).
struct OnDeviceModel {
    std::function<bool()> isSupported;
    std::function<bool()> isAvailable;
    // The file in use: the smaller one when only it is installed.
    std::function<GemmaModelDescriptor()> descriptor;
    std::function<void()> unload;
};

class AssistantModelPanelModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool supported READ supported NOTIFY changed)
    Q_PROPERTY(QString memoryNote READ memoryNote CONSTANT)
    // "download", "downloading", "verifying", "installed" or "failed".
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QString downloadLabel READ downloadLabel NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // Beside "Choose a file…": the file to choose, "Qwen3.5-9B-Q4_K_M.gguf (5.7 GB)".
    Q_PROPERTY(QString chooseHint READ chooseHint NOTIFY changed)
    Q_PROPERTY(QString substitutionNote READ substitutionNote NOTIFY changed)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
public:
    explicit AssistantModelPanelModel(QObject* parent = nullptr);
    // Over a manager and runtime of the caller's (tests); `language` may be none.
    AssistantModelPanelModel(GemmaModelDownloadManager& download, OnDeviceModel runtime, LanguageService* language,
                             QObject* parent = nullptr);
    ~AssistantModelPanelModel() override;

    QString title() const;
    QString description() const;
    bool supported() const;
    QString memoryNote() const;
    QString section() const;
    QString downloadLabel() const;
    double progress() const;
    QString progressText() const;
    QString failure() const;
    QString chooseHint() const;
    QString substitutionNote() const;
    bool bannerShown() const;

    // "Download" and "Try again" (the manager ignores a start while downloading or ready).
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseFile();
    // Installs the file the chooser gave (a local file; anything else is ignored).
    Q_INVOKABLE void installFile(const QUrl& file);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void remove();

    static constexpr std::string_view kMemoryNote = "Needs a computer with 8 GB of memory or more.";
    // "download", "downloading", "verifying", "installed" or "failed".
    static QString sectionOf(const GemmaModelState& state);
    // What the panel reads of the window's Qwen runtime.
    static OnDeviceModel onDevice(QwenLocalLLM& qwen);
    // "5.7" for 5,680,522,464 bytes.
    static QString gigabytes(std::int64_t bytes);
    // "Downloading 99%" for 0.999.
    static QString downloadingText(double progress);

private:
    void servicesSet() override;
    void follow(GemmaModelDownloadManager* download, OnDeviceModel runtime, LanguageService* language);

    GemmaModelDownloadManager* download_ = nullptr;
    OnDeviceModel runtime_;
    LanguageService* language_ = nullptr;
    GemmaModelDownloadManager::SubscriptionToken token_ = 0;
};

}  // namespace vorstel
