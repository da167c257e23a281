#pragma once
// SentenceModelRowModel: the sentence-model row of the "Assistant model" panel, over the session's
// one SentenceEmbeddingDownload. The model reads the meaning of questions and merchant names; it is
// small (about 91 MB) and runs on any computer, so the row shows whatever the memory.
//
// The row follows the file's state with the same `section` words as the model file's section
// (AssistantModelPanelModel::sectionOf): "download" with "Download · 0.1 GB"; "downloading" with
// "Downloading N%" and "Cancel"; "verifying" with "Checking the download…" (the files' digests and
// the conversion); "installed" with "Remove"; "failed" with the download's sentence and "Try again".
//
// Thread-safety: GUI thread only.

#ifndef Q_MOC_RUN  // the core headers pull in library headers moc cannot parse
#include "llm/SentenceEmbeddingDownload.h"
#endif
#include "settings/SettingsPanelModel.h"

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

namespace vorstel {

class SentenceModelRowModel : public vorstel::SettingsPanelModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QString downloadLabel READ downloadLabel CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
public:
    explicit SentenceModelRowModel(QObject* parent = nullptr);
    ~SentenceModelRowModel() override;

    QString title() const;
    QString description() const;
    QString section() const;
    QString downloadLabel() const;
    double progress() const;
    QString progressText() const;
    QString failure() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void remove();

private:
    void servicesSet() override;

    SentenceEmbeddingDownload* download_ = nullptr;
    SentenceEmbeddingDownload::SubscriptionToken token_ = 0;
};

}  // namespace vorstel
