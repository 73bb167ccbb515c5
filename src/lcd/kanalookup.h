#pragma once

#include <reading/kanareader.h>
#include <reading/readingdictionary.h>
#include <routefolder/readingsfile.h>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QThread;

namespace lcd {

// The kana of stop names that the operator's readings do not hold, from the
// reading code (MeCab), on a thread of its own: loading a dictionary takes a
// while and the windows go on meanwhile. Jobs run one at a time; a job asked
// for while one runs waits, and a later one replaces it. Without MeCab or a
// dictionary, nothing is told.
class KanaLookup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KanaLookup)

public:
    explicit KanaLookup(QObject* parent = nullptr);
    // Waits for the running job.
    ~KanaLookup() override;

    // `region`: where the route runs (routeRegion).
    void read(const QStringList& names, const ReadingsFile& readings,
              reading::namerules::Region region = reading::namerules::Region::Unknown);

Q_SIGNALS:
    // Name → its kana line (writtenKana), for each name of a finished job
    // that got one.
    void kanaRead(const QHash<QString, QString>& kana);

private:
    struct Job {
        QStringList names;
        ReadingsFile readings;
        reading::namerules::Region region = reading::namerules::Region::Unknown;
    };
    void start(Job job);

    QThread* m_thread = nullptr;
    std::optional<Job> m_waiting;
    QHash<QString, QString> m_result;
    // Made by the first job and used only by the job running.
    std::unique_ptr<reading::KanaReader> m_reader;
    bool m_hasTriedReader = false;
};

} // namespace lcd
