/*
 * Turns the simulated control's checksum entries into nested value objects and hands them to
 * receivers by signal. A run builds one GlobalChecksum with its master checksums per entry and
 * gathers them in a GlobalChecksums. That set leaves only when complete, so an aborted run
 * delivers no partial result. The only state kept between calls is the flag set by init, which
 * calcCheckSums requires.
 */
#include "qodgglmasterchecksumreader.h"

#include <qojobobjectbase.h>
#include <qosimchecksums.h>
#include <qosimcontrol.h>

MasterChecksum::MasterChecksum() : m_value(0), m_valid(false) {}

MasterChecksum::MasterChecksum(const QString& name, quint64 value, bool valid)
    : m_name(name), m_value(value), m_valid(valid)
{
}

GlobalChecksum::GlobalChecksum() : m_value(0), m_valid(false) {}

GlobalChecksum::GlobalChecksum(quint64 value, bool valid) : m_value(value), m_valid(valid) {}

MasterChecksum GlobalChecksum::getMasterChecksum(int type) const
{
    return m_masters.value(type);
}

void GlobalChecksum::setMasterChecksum(int type, const MasterChecksum& master)
{
    m_masters.insert(type, master);
}

GlobalChecksums::GlobalChecksums() = default;

GlobalChecksum GlobalChecksums::getChecksum(int type) const
{
    return m_checksums.value(type);
}

void GlobalChecksums::setChecksum(int type, const GlobalChecksum& checksum)
{
    m_checksums.insert(type, checksum);
}

QoDgGlMasterChecksumReader::QoDgGlMasterChecksumReader(QObject* pParent) : QObject(pParent) {}

QoDgGlMasterChecksumReader::~QoDgGlMasterChecksumReader() = default;

long QoDgGlMasterChecksumReader::init()
{
    const long lError = QoSim::control().enterCall("QoDgGlMasterChecksumReader::init");
    // The latest init decides: a failed repeat clears the flag and blocks calcCheckSums again.
    m_bInitialised = lError == 0;
    return lError;
}

long QoDgGlMasterChecksumReader::calcCheckSums(QoJobObjectBase* pJob)
{
    long lError = QoSim::control().enterCall("QoDgGlMasterChecksumReader::calcCheckSums");
    if (!lError && !m_bInitialised)
        lError = ERR_NOT_INITIALISED;
    if (lError)
        return finish(lError, QStringLiteral("checksum calculation failed"));

    const QMap<int, QoSim::GlobalChecksumEntry> entries = QoSim::checksums().globals();
    const QString szText = QStringLiteral("Calculating safety checksums");
    Q_EMIT progress(0, szText);
    GlobalChecksums result;
    int iDone = 0;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Polled once before each entry, so a stop requested while the last entry is converted no
        // longer takes effect.
        if (pJob && pJob->isAbortJobCalled())
            return finish(ERR_ABORTED, QStringLiteral("checksum calculation aborted"));
        GlobalChecksum global(it->value, it->valid);
        for (auto master = it->masters.constBegin(); master != it->masters.constEnd(); ++master)
            global.setMasterChecksum(master.key(), MasterChecksum(master->name, master->value, master->valid));
        result.setChecksum(it.key(), global);
        ++iDone;
        // The last entry is left out because 100 is emitted after the loop, even when there are no
        // entries. Four entries give 0, 25, 50, 75, 100; three give 0, 33, 66, 100 by integer
        // division.
        if (iDone < entries.size())
            Q_EMIT progress(100 * iDone / entries.size(), szText);
    }
    Q_EMIT progress(100, szText);
    Q_EMIT resultReady(result);
    return finish(0, QString());
}

long QoDgGlMasterChecksumReader::finish(long lError, const QString& szMessage)
{
    Q_EMIT checksumReaderFinished(lError, szMessage);
    return lError;
}
