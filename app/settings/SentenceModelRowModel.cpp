/*
 * Presents the session's sentence-model download as one row and forwards the row's buttons to it.
 * The model keeps no copy of the download's state: a subscription turns state reports into
 * changed(), and the getters read the state afresh. Without a session the section and failure are
 * empty, the progress is 0 and the buttons do nothing.
 */
#include "settings/SentenceModelRowModel.h"

#include "settings/AssistantModelPanelModel.h"
#include "shell/DesktopSession.h"

#include <cstdint>

namespace vorstel {

SentenceModelRowModel::SentenceModelRowModel(QObject* parent) : SettingsPanelModel({}, parent) {}

SentenceModelRowModel::~SentenceModelRowModel() {
    // The subscribed callback captures `this`, so it has to go before the object does. The
    // download must still be alive at this point.
    if (download_) download_->unsubscribe(token_);
}

void SentenceModelRowModel::servicesSet() {
    // `token_` belongs to the download followed so far, so it is given back before `download_` is
    // replaced.
    if (download_) download_->unsubscribe(token_);
    DesktopSession* session = this->session();
    download_ = session ? &session->sentenceModelFile() : nullptr;
    if (download_) token_ = download_->subscribe([this](const GemmaModelState&) { emit changed(); });
    emit changed();
}

QString SentenceModelRowModel::title() const {
    return QString::fromUtf8(SentenceEmbeddingDownload::kDisplayName.data(),
                             static_cast<qsizetype>(SentenceEmbeddingDownload::kDisplayName.size()));
}

QString SentenceModelRowModel::description() const {
    return QStringLiteral(
        "Lets the assistant recognise what a question means and which merchants are alike, beyond the exact "
        "words. It runs on this computer and nothing is sent to a server.");
}

QString SentenceModelRowModel::section() const {
    return download_ ? AssistantModelPanelModel::sectionOf(download_->state()) : QString();
}

QString SentenceModelRowModel::downloadLabel() const {
    std::int64_t bytes = 0;
    // The label covers the whole download, so the expected sizes of the source files are added up.
    for (const auto& source : SentenceEmbeddingDownload::kSources) bytes += source.expectedBytes;
    return QStringLiteral("Download \u00B7 ") + AssistantModelPanelModel::gigabytes(bytes) + QStringLiteral(" GB");
}

double SentenceModelRowModel::progress() const {
    // Outside `downloading` the state's progress is ignored and reads as 0.
    return download_ && download_->state().kind == GemmaModelState::Kind::downloading ? download_->state().progress
                                                                                      : 0.0;
}

QString SentenceModelRowModel::progressText() const { return AssistantModelPanelModel::downloadingText(progress()); }

QString SentenceModelRowModel::failure() const {
    return download_ ? QString::fromStdString(download_->state().message) : QString();
}

void SentenceModelRowModel::start() {
    if (download_) download_->start();
}

void SentenceModelRowModel::cancel() {
    if (download_) download_->cancel();
}

void SentenceModelRowModel::remove() {
    if (download_) download_->deleteModel();
}

}  // namespace vorstel

#include "moc_SentenceModelRowModel.cpp"
