#pragma once
// Stand-in of the certificate generator: makes the certificate (an RTF
// document from a certificate template and a session file) and packs and
// unpacks the results archive (a ZIP file). Each job runs on a worker
// thread of its own; the end of every started job is reported exactly once
// by processReady on the thread that owns the generator.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QoPekCallbackIfc;
class QoPekAtcGenPriv;

class QoPekAtcGen : public QObject
{
    Q_OBJECT
public:
    // Job kinds, as processReady reports them.
    enum ProcessType : int { Certificate = 0, LoadResults = 1, SaveResults = 2 };

    // End codes; compared by the callers after masking with 0x800003ff.
    static constexpr long ERR_FILE_NOT_FOUND = static_cast<long>(static_cast<int>(0x8310000au));
    static constexpr long ERR_SYNTAX = static_cast<long>(static_cast<int>(0x83100101u));
    static constexpr long ERR_VERSION = static_cast<long>(static_cast<int>(0x83100104u));
    static constexpr long ERR_ABORTED = static_cast<long>(static_cast<int>(0x83100103u));
    static constexpr long ERR_WRITE = static_cast<long>(static_cast<int>(0x83100110u));
    // Start answers: a job is running / an argument is unusable.
    static constexpr long ERR_BUSY = static_cast<long>(static_cast<int>(0x83100120u));
    static constexpr long ERR_ARGUMENT = static_cast<long>(static_cast<int>(0x83100121u));

    // The entry that marks a results archive and its format.
    static QString archiveMarkerName();
    static QString archiveFormat();

    explicit QoPekAtcGen(QObject* pParent = nullptr);
    ~QoPekAtcGen() override;

    // Each answers 0 when the job has started; otherwise nothing starts and
    // processReady does not come. The callback (may be null) resolves the
    // text ids of the certificate on this object's thread.
    long generateCertificate(const QString& szCertificateFile, const QString& szSessionFile,
                             const QString& szTemplateFile, const QString& szFurtherFile, QoPekCallbackIfc* pCallback);
    long saveResultsFile(const QStringList& inputFiles, const QString& szArchiveFile, QoPekCallbackIfc* pCallback);
    // Unpacks every file of the archive into the target folder, which must exist.
    long loadResultsFile(const QString& szArchiveFile, const QString& szTargetFolder, QoPekCallbackIfc* pCallback);

    // The detail of the last error of that job kind (for a missing file its name).
    QString getLastErrorArg(int iProcessType) const;
    // Ends a running job; it reports ERR_ABORTED. Harmless without a job.
    void abortProcess();
    bool isRunning() const;

Q_SIGNALS:
    // iProcessType: 0 certificate, 1 load results, 2 save results; lError 0 = success.
    void processReady(int iProcessType, long lError);

private Q_SLOTS:
    // A worker's job part has ended.
    void onWorkerDone();

private:
    friend class QoPekAtcGenPriv;
    std::unique_ptr<QoPekAtcGenPriv> const d;
};
