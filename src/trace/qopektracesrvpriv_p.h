#pragma once
// The trace service's working part behind the facade: session control over
// the control's trace service, setup rewriting and the recorded-trace file.
// It is at the same time the store of the recorded signals.

#include "../foundation/qopekinternal_p.h"
#include "qopektracesrv.h"
#include "qopektracesrvsignalinfos.h"

#include <qotraceadapter.h>

#include <QObject>
#include <QString>
#include <QTimer>

class QoPekTraceSettings;

// Names the library uses with the trace service.
QOPEKLOGIC_INTERNAL extern const QString PEK_SESS_NAME;         // base name of the library's session
QOPEKLOGIC_INTERNAL extern const QString PEK_SESS_CLIENT;       // client name, and the creator of the library's sessions
QOPEKLOGIC_INTERNAL extern const QString PEK_CAPTURE_SETUP_TAG; // element names in the recorded-trace file
QOPEKLOGIC_INTERNAL extern const QString PEK_DISPLAY_SETUP_TAG;
QOPEKLOGIC_INTERNAL extern const QString PEK_TRACE_FILE_VERSION;
QOPEKLOGIC_INTERNAL extern const QString PEK_SETUP_V2_SUFFIX;
// The client password: an installation setting ([installation] "TraceClientPassword"
// of the ini file), without a built-in value. Never written to a trace line, a text or a file.
QOPEKLOGIC_INTERNAL QString PEK_SESS_PASSWORD();

class QOPEKLOGIC_INTERNAL QoPekTraceSrvPriv : public QObject, public QoPekTraceSrvSignalInfos
{
    Q_OBJECT
public:
    QoPekTraceSrvPriv();
    ~QoPekTraceSrvPriv() override;

    long startTrace(QString szTraceSettingFile, QString szTraceOutFile, QoPekTraceSettings& settings);
    long stopTrace();
    long reset();
    long createSession();
    long deletePekSessions();
    TraceSessStateEnum getActSessionState();
    QString getErrorDetails() const;

    // --- setup rewriting ---
    long parseSettings(const QString& path, QoPekTraceSettings& settings);
    long readTraceXmlFile(const QString& szFile, QString& szCaptureSetup, QString& szDisplaySetup);
    long replaceSettings(QString& szCaptureSetup, QString& szDisplaySetup, const QoPekTraceSettings& settings);
    double calculateDriveSampleRate(double dDefault, double dTimeLimit, int iMemoryLimit,
                                    const QString& szCaptureSetup);
    long replaceObjHdl(long lDriveHdl, QString& szSetup);
    long getUnitFromHandle(unsigned long ulDriveHdl, QString& szDriveUnit, QString& szCuUnit,
                           unsigned long& ulAxisNumber);
    long replaceNcGlStartStopTrigger(bool bStart, const QString& szMode, double dLevel, QString& szCaptureSetup);
    long replaceSessionName(QString szName, QString& szSetup);
    long replaceDriveTraceRate(double dValue, QString& szSetup);
    long replaceServoSampleRate(double dValue, QString& szSetup);
    long replaceIpoSampleRate(double dValue, QString& szSetup);
    long replaceTimeLimit(double dValue, QString& szSetup);
    long replaceStartDelay(double dValue, QString& szSetup);
    long replaceTriggerLevel(double dValue, QString& szSetup);
    long replaceTriggerLevel2(double dValue, QString& szSetup);
    long replaceStartTrigger(const QString& szValue, QString& szSetup);
    long replaceTriggerMode(const QString& szValue, QString& szSetup);
    bool canUseCompressedValues(const QString& szCaptureSetup);

    // --- the recorded-trace file ---
    long WriteTraceDataToFile();
    QString GetXMLDocInformation() const;
    QString ConvertV1SetupToV2Setup(QString& szSetup, bool bCapture) const;

    // The session's connection and the timer of the next fetch step; tests look at them, nothing else.
    QoTraceSessConn* sessionConnection() const { return m_pISessConn; }
    QTimer& fetchTimer() { return m_FetchTimer; }

Q_SIGNALS:
    void TraceDataIsReady(QoPekTraceSrv::ePEKError error);
    void TraceStateChange(QoPekTraceSrv::eTraceSessStateEnum eSessionState);

public Q_SLOTS:
    void StateChange(TraceSessStateEnum eSessionState, QoTraceErrEnum eSessionError);
    void DataReady(ulong Intervals);
    void TriggerSet(TraceTriggerTypeEnum eTriggerType);
    void slot_waitForDataIsAccessible();
    void slot_dataIsFullyAccessible();

private:
    long failStart(long lResult, long lServiceCode, bool bWithDetails);
    // The one pending step of the fetch: a new run or a reset cancels it.
    void armFetch(int iMs, const char* pszSlot);
    void setErrorDetails(long lServiceCode);

    QoTraceAdapter* m_pTraceAdapter;
    long m_lTraceAdapterResult;
    QoTraceSessConn* m_pISessConn;
    QString m_szTraceOutFile;
    QString m_szDisplaySetup;
    QString m_szDataBinText;
    long m_lError;
    QString m_szErrorDetails;
    QTimer m_FetchTimer;
};
