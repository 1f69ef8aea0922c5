#pragma once
// Stand-in of the safety checksum reader: the global checksums of the
// installation and the master checksums each of them covers, from the
// checksums of the simulated control.
//
// Use: init, then calcCheckSums. calcCheckSums emits progress, then
// resultReady with the checksums, then checksumReaderFinished, all on the
// calling thread and before it returns; a failing run emits only
// checksumReaderFinished with its code. Codes are 0 or negative 32-bit values
// (sign-extended); injected failures are named
// "QoDgGlMasterChecksumReader::init" and "QoDgGlMasterChecksumReader::calcCheckSums".

#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>

class QoJobObjectBase;

// Global checksum types.
enum QoDgGlGlobalChecksumType : int {
    GLOBAL_CHECKSUM_NCGL_ENGINEERING = 0,
    GLOBAL_CHECKSUM_NCGL_HARDWARE = 1,
    GLOBAL_CHECKSUM_DBGL_ENGINEERING = 2,
    GLOBAL_CHECKSUM_DBGL_HARDWARE = 3,
};

// Master checksum types.
enum QoDgGlMasterChecksumType : int {
    MASTER_CHECKSUM_AXES = 0,
    MASTER_CHECKSUM_NC = 1,
    MASTER_CHECKSUM_DRIVES = 2,
    MASTER_CHECKSUM_DBGL_OF_NCGL = 3,
    MASTER_CHECKSUM_RESERVED = 4,
    MASTER_CHECKSUM_SPL = 5,
    MASTER_CHECKSUM_EXT_SAFETY = 6,
    MASTER_CHECKSUM_FCPU = 7,
    MASTER_CHECKSUM_KX31 = 8,
    MASTER_CHECKSUM_EXT_SAFETY_MM = 9,
    MASTER_CHECKSUM_DBGL = 10,
};

class MasterChecksum
{
public:
    // Not valid, no name, 0.
    MasterChecksum();
    MasterChecksum(const QString& name, quint64 value, bool valid);

    QString getName() const { return m_name; }
    quint64 getValue() const { return m_value; }
    bool isValid() const { return m_valid; }

private:
    QString m_name;
    quint64 m_value;
    bool m_valid;
};

class GlobalChecksum
{
public:
    // Not valid, 0, no master checksums.
    GlobalChecksum();
    GlobalChecksum(quint64 value, bool valid);

    bool isValid() const { return m_valid; }
    quint64 getValue() const { return m_value; }
    // A default (not valid) master checksum for a type that is not held.
    MasterChecksum getMasterChecksum(int type) const;
    QMap<int, MasterChecksum> getMasterChecksums() const { return m_masters; }
    void setMasterChecksum(int type, const MasterChecksum& master);

private:
    quint64 m_value;
    bool m_valid;
    QMap<int, MasterChecksum> m_masters;
};

class GlobalChecksums
{
public:
    // No checksum: every type reads as a default (not valid) global checksum.
    GlobalChecksums();

    GlobalChecksum getChecksum(int type) const;
    void setChecksum(int type, const GlobalChecksum& checksum);
    bool isEmpty() const { return m_checksums.isEmpty(); }

private:
    QMap<int, GlobalChecksum> m_checksums;
};

class QoDgGlMasterChecksumReader : public QObject
{
    Q_OBJECT
public:
    // calcCheckSums before a successful init.
    static constexpr long ERR_NOT_INITIALISED = static_cast<long>(static_cast<int32_t>(0x80D20101u));
    // The job asked to stop before the checksums were complete.
    static constexpr long ERR_ABORTED = static_cast<long>(static_cast<int32_t>(0x80D20102u));

    explicit QoDgGlMasterChecksumReader(QObject* pParent = nullptr);
    ~QoDgGlMasterChecksumReader() override;

    // Prepares a run; fails while communication with the control is lost.
    long init();
    // Computes the checksums; the job, when given, may stop the run.
    long calcCheckSums(QoJobObjectBase* pJob);

Q_SIGNALS:
    void resultReady(GlobalChecksums checksums);
    void progress(int iPercent, const QString& szText);
    void checksumReaderFinished(long lError, const QString& szMessage);

private:
    long finish(long lError, const QString& szMessage);
    bool m_bInitialised = false;
};
