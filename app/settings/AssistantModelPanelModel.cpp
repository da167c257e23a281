/*
 * Turns the state of a model download manager, plus four callbacks onto the on-device runtime,
 * into the strings and flags that a settings panel and a banner show. Nothing derived is stored:
 * the getters read download_ and runtime_ afresh, and changed() tells the views to ask again.
 * follow() is the one place where these sources are replaced, reached from the second constructor
 * and from servicesSet(). With no manager, section() is empty and the actions do nothing.
 */
#include "settings/AssistantModelPanelModel.h"

#include "language/LanguageService.h"
#include "shell/DesktopSession.h"
#include "shell/FileChooser.h"

#include <cmath>

namespace vorstel {

AssistantModelPanelModel::AssistantModelPanelModel(QObject* parent) : SettingsPanelModel({}, parent) {}

AssistantModelPanelModel::AssistantModelPanelModel(GemmaModelDownloadManager& download, OnDeviceModel runtime,
                                                   LanguageService* language, QObject* parent)
    : SettingsPanelModel({}, parent) {
    follow(&download, std::move(runtime), language);
}

// The subscription's callback captures this, so it has to end before the object does; otherwise
// the manager's next state change would call into a destroyed panel.
AssistantModelPanelModel::~AssistantModelPanelModel() {
    if (download_) download_->unsubscribe(token_);
}

void AssistantModelPanelModel::servicesSet() {
    DesktopSession* session = this->session();
    if (!session) {
        // Losing the session drops the manager, the runtime callbacks and the language service
        // together, so no pointer into the old session stays behind.
        follow(nullptr, {}, nullptr);
        return;
    }
    follow(&session->qwenModelFile(), onDevice(session->qwen()), &session->language());
}

// The callbacks hold qwen by reference and do not keep it alive: it must outlive them, or follow()
// must replace them first.
OnDeviceModel AssistantModelPanelModel::onDevice(QwenLocalLLM& qwen) {
    return OnDeviceModel{.isSupported = [&qwen] { return qwen.isSupported(); },
                         .isAvailable = [&qwen] { return qwen.isAvailable(); },
                         .descriptor = [&qwen] { return qwen.descriptor(); },
                         .unload = [&qwen] { qwen.unload(); }};
}

void AssistantModelPanelModel::follow(GemmaModelDownloadManager* download, OnDeviceModel runtime,
                                      LanguageService* language) {
    // token_ was issued by the old manager, so that subscription ends before download_ changes. In
    // the other order the old token would go to the new manager, and the old one would keep
    // calling this panel.
    if (download_) download_->unsubscribe(token_);
    download_ = download;
    runtime_ = std::move(runtime);
    language_ = language;
    if (download_) token_ = download_->subscribe([this](const GemmaModelState&) { emit changed(); });
    emit changed();
}

QString AssistantModelPanelModel::title() const {
    return download_ ? QString::fromStdString(download_->descriptor().displayName) : QString();
}

QString AssistantModelPanelModel::description() const {
    return QStringLiteral(
        "The model that can carry out tasks for you in chat. It runs entirely on this computer and nothing is sent "
        "to a server.");
}

// Calling an empty std::function throws, so a runtime without the callback is caught first and
// counts as unsupported.
bool AssistantModelPanelModel::supported() const { return runtime_.isSupported && runtime_.isSupported(); }

QString AssistantModelPanelModel::memoryNote() const {
    return QString::fromUtf8(kMemoryNote.data(), kMemoryNote.size());
}

QString AssistantModelPanelModel::section() const { return download_ ? sectionOf(download_->state()) : QString(); }

QString AssistantModelPanelModel::sectionOf(const GemmaModelState& state) {
    // Without a default case, compiler warnings can point out a kind added later that has no
    // section; until it gets one it would read as empty.
    switch (state.kind) {
        case GemmaModelState::Kind::notDownloaded: return QStringLiteral("download");
        case GemmaModelState::Kind::downloading: return QStringLiteral("downloading");
        case GemmaModelState::Kind::verifying: return QStringLiteral("verifying");
        case GemmaModelState::Kind::ready: return QStringLiteral("installed");
        case GemmaModelState::Kind::failed: return QStringLiteral("failed");
    }
    return {};
}

QString AssistantModelPanelModel::gigabytes(std::int64_t bytes) {
    // Divides by 10^9, not 2^30: 5,680,522,464 bytes give "5.7", where binary units would give
    // "5.3".
    return QString::asprintf("%.1f", double(bytes) / 1'000'000'000.0);
}

QString AssistantModelPanelModel::downloadingText(double progress) {
    // Cut, not rounded, so 0.996 reads "99%" and "100%" appears only once progress reaches 1.
    return QStringLiteral("Downloading ") + QString::number(std::int64_t(std::trunc(progress * 100))) +
           QStringLiteral("%");
}

QString AssistantModelPanelModel::downloadLabel() const {
    if (!download_) return {};
    return QStringLiteral("Download \u00B7 ") + gigabytes(download_->descriptor().expectedBytes) +
           QStringLiteral(" GB");
}

double AssistantModelPanelModel::progress() const {
    return download_ && download_->state().kind == GemmaModelState::Kind::downloading ? download_->state().progress
                                                                                      : 0.0;
}

QString AssistantModelPanelModel::progressText() const {
    if (download_ && download_->isCopying())
        return QStringLiteral("Copying ") + QString::number(std::int64_t(std::trunc(progress() * 100))) +
               QStringLiteral("%");
    return downloadingText(progress());
}

QString AssistantModelPanelModel::failure() const {
    return download_ ? QString::fromStdString(download_->state().message) : QString();
}

QString AssistantModelPanelModel::chooseHint() const {
    if (!download_) return {};
    const GemmaModelDescriptor& file = download_->descriptor();
    return QStringLiteral("Already have it? Choose ") + QString::fromStdString(file.fileName) + QStringLiteral(" (") +
           gigabytes(file.expectedBytes) + QStringLiteral(" GB) from where you saved it.");
}

// Compares whole descriptors, not just names. A runtime that sets isAvailable must set descriptor
// too, because it is called here without a test.
QString AssistantModelPanelModel::substitutionNote() const {
    if (!download_ || !runtime_.isAvailable || !runtime_.isAvailable()) return {};
    const GemmaModelDescriptor inUse = runtime_.descriptor();
    const GemmaModelDescriptor& chosen = download_->descriptor();
    if (inUse == chosen) return {};
    return QStringLiteral("Using ") + QString::fromStdString(inUse.displayName) +
           QStringLiteral(", already on this computer. ") + QString::fromStdString(chosen.displayName) +
           QStringLiteral(" gives better answers.");
}

bool AssistantModelPanelModel::bannerShown() const {
    if (!download_ || !supported()) return false;
    // Any usable model hides the banner, even when it is a different file from the one the manager
    // would fetch.
    if (runtime_.isAvailable && runtime_.isAvailable()) return false;
    return !download_->isReady();
}

void AssistantModelPanelModel::start() {
    if (download_) download_->start();
}

void AssistantModelPanelModel::chooseFile() {
    if (!download_ || !services()) return;
    FileRequest request;
    request.kind = FileKind::models;
    request.title = QStringLiteral("Choose the model file");
    request.nameFilters = {QStringLiteral("Model files (*.gguf *.GGUF)"), QStringLiteral("All files (*)")};
    services()->files().chooseFile(this, std::move(request), [this](const QUrl& file) { installFile(file); });
}

void AssistantModelPanelModel::installFile(const QUrl& file) {
    // Tested again here because the chooser answers later, when the manager may be gone, and
    // because QML can call this directly with any URL.
    if (!download_ || !file.isLocalFile()) return;
    download_->installFrom(std::filesystem::path(file.toLocalFile().toStdString()));
}

void AssistantModelPanelModel::cancel() {
    if (download_) download_->cancel();
}

void AssistantModelPanelModel::remove() {
    if (!download_) return;
    download_->deleteModel();
    if (runtime_.unload) runtime_.unload();
    if (language_) language_->setPreferredModelTier(std::nullopt);
    // The subscription reports only the manager's state. This signal comes after the unload, so
    // the values that depend on the runtime, such as substitutionNote() and bannerShown(), are
    // read again.
    emit changed();
}

}  // namespace vorstel

#include "moc_AssistantModelPanelModel.cpp"
