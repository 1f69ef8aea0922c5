#pragma once
// The trace service facade through which the logic records a test's trace:
// start and stop of a run, its end and the session's states as signals, the
// recorded-trace file, the details of a failed start and the evaluation
// interface of the recorded signals.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QoPekTraceData;
class QoPekTraceSettings;
class QoPekTraceSrvPriv;
class QoPekTraceUnitTestData;

class QOPEKLOGIC_EXPORT QoPekTraceSrv : public QObject
{
    Q_OBJECT
public:
    enum ePEKError : int {
        PEK_TRACE_OK = 0,
        PEK_TRACE_NO_SESSION = 1,             // the service refused a session or gave no connection
        PEK_TRACE_SETTINGS_NOT_READ = 2,      // the trace settings file could not be read
        PEK_TRACE_CAPTURE_REJECTED = 4,       // the service rejected the capture setup
        PEK_TRACE_DISPLAY_REJECTED = 5,       // the service rejected the display setup
        PEK_TRACE_NO_TIME_LIMIT = 6,          // the settings file holds no time limit
        PEK_TRACE_NOT_CONNECTED = 7,          // the session's data-ready signal could not be connected
        PEK_TRACE_START_REFUSED = 8,          // the service refused to start the recording
        PEK_TRACE_FETCH_FAILED = 9,           // fetching the recorded data failed
        PEK_TRACE_FILE_NOT_OPENED = 10,       // a file could not be opened or written, or the session was gone
        PEK_TRACE_SESSION_FAULT = 11,         // fault while recording, or no connection when the data was complete
        PEK_TRACE_STOP_REFUSED = 12,          // the service refused to stop the recording
        PEK_TRACE_STOP_NO_SESSION = 13,       // stop without a session connection
        PEK_TRACE_SAMPLE_RATES_REJECTED = 14, // a drive time slice or the servo and IPO rates do not fit
        PEK_TRACE_DRIVE_NOT_RESOLVED = 15,    // a drive handle of the setup could not be resolved
        PEK_TRACE_NO_CONNECTION = 99,         // no session connection after the setups were put
    };
    Q_ENUM(ePEKError)

    // The service's session states, passed through unchanged.
    enum eTraceSessStateEnum : int {
        traceStateReserved = 1,
        traceStateReady = 2,
        traceStateArmed = 3,
        traceStateRecording = 4,
        traceStateStopped = 5,
        traceStateUnloaded = 6,
        traceStateUnloadedData = 7,
        traceStateFault = 8,
    };
    Q_ENUM(eTraceSessStateEnum)

    QoPekTraceSrv();
    ~QoPekTraceSrv() override;

    // Starts the trace of one run; 0 when the recording was started. The end
    // is reported by TraceDataCollected.
    long startCollection(const QString& szTraceSettingFile, const QString& szTraceOutFile,
                         QoPekTraceSettings& settings);
    // Asks the service to stop the recording; 0, 12 or 13.
    long stopCollection();
    // Writes the recorded-trace file of the last run; 0 or the service code
    // 0x81B01013. Only inside the emission of TraceDataCollected, while the
    // run's session is still open.
    long WriteTraceDataToFile();
    // The error details of the last start; empty after a success.
    QString getTraceErrorDetails();
    // The evaluation interface of the recorded signals; the same for the facade's life.
    QoPekTraceData* getTraceDataIfcPtr();
    // The settings file's first timeLimit="..." into m_dTimeLimit (seconds); 0, 6 or 10.
    long parseSettings(const QString& path, QoPekTraceSettings& settings);
    // The offline self-check of the evaluation, passed to the store.
    void setUnitTestData(const QString& szTestName, QoPekTraceUnitTestData* pData);

Q_SIGNALS:
    // The run is over: 0 when the data was fetched and evaluated, else 9 or 11.
    void TraceDataCollected(int PEKError);
    void TraceStateChange(int eSessionState);

private Q_SLOTS:
    void DataReady(QoPekTraceSrv::ePEKError error);
    void StateChange(QoPekTraceSrv::eTraceSessStateEnum eSessionState);

private:
    std::unique_ptr<QoPekTraceSrvPriv> const d;
};
