/*
 * Reads the kana of stop names on a worker thread, one job at a time. The worker fills m_result
 * and uses m_reader without a lock, which holds because this object touches the result only before
 * a job starts or after it has finished.
 */
#include <lcd/kanalookup.h>

#include <lcd/writtenkana.h>

#include <QThread>

namespace lcd {

KanaLookup::KanaLookup(QObject* parent) : QObject(parent) {}

KanaLookup::~KanaLookup()
{
    // The job uses members of this object, so the thread must end before they are destroyed.
    m_waiting.reset();
    if (m_thread)
        m_thread->wait();
}

void KanaLookup::read(const QStringList& names, const ReadingsFile& readings,
                      reading::namerules::Region region)
{
    Job job{names, readings, region};
    // m_thread stays set until the finished handler runs, so a job asked for just before that is
    // still picked up.
    if (m_thread) {
        m_waiting = std::move(job);
        return;
    }
    start(std::move(job));
}

void KanaLookup::start(Job job)
{
    m_result.clear();
    m_thread = QThread::create([this, job = std::move(job)] {
        // A failed create() is not repeated: later jobs end at once with no result.
        if (!m_hasTriedReader) {
            m_hasTriedReader = true;
            m_reader = reading::KanaReader::create();
        }
        if (!m_reader)
            return;
        m_reader->setRegion(job.region);
        const reading::ReadingDictionary dictionary(job.readings);
        for (const QString& name : job.names) {
            const QString kana = writtenKana(*m_reader, name, dictionary, job.readings);
            if (!kana.isEmpty())
                m_result.insert(name, kana);
        }
    });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (!m_result.isEmpty())
            Q_EMIT kanaRead(m_result);
        if (m_waiting) {
            Job next = std::move(*m_waiting);
            m_waiting.reset();
            start(std::move(next));
        }
    });
    m_thread->start(QThread::LowPriority);
}

} // namespace lcd
