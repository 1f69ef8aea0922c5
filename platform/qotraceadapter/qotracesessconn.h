#pragma once
// Stand-in of a trace session connection: one session of the simulated
// control's trace service. The service reports on its own thread; the
// connection's signals are emitted on the thread the connection lives in, in
// the order of the reports, as a queued connection would deliver them.
//
// Calls log "QoTraceSessConn::<call> <session>" and take injected failures of
// that name; after Close every call fails with QOTRACE_E_NO_SESSIONS.

#include "qotracetypes.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class QoTraceSessConn : public QObject
{
    Q_OBJECT
public:
    ~QoTraceSessConn() override;

    QoTraceErrEnum PutCaptureSetup(QString szSetup, long& lErrorOffset);
    QoTraceErrEnum PutDisplaySetup(QString szSetup, long& lErrorOffset);
    QoTraceErrEnum Start();
    QoTraceErrEnum Stop();
    QoTraceErrEnum ClearData();
    QoTraceErrEnum Close();
    QoTraceErrEnum GetCaptureSetup(QString& szSetup);
    QoTraceErrEnum GetDisplaySetup(QString& szSetup);
    QoTraceErrEnum GetSessionState(TraceSessStateEnum& eState, QoTraceErrEnum& eError);
    // One portion of the recording: a frame header, the signal descriptor,
    // per row its time, signal numbers and values; bMore while rows are left.
    // The request value, the interval count and the last two vectors are kept
    // for the service's other clients; they carry nothing here.
    QoTraceErrEnum GetDataBin(unsigned long ulRequest, unsigned long& ulIntervals, QString& szFrameHeader,
                              QString& szDescriptor, QVector<double>& times, QVector<QVector<unsigned char>>& signalIds,
                              QVector<QVector<QVariant>>& rows, QVector<double>& reserved1, QVector<long>& reserved2,
                              bool& bMore);

    QString sessionName() const { return m_szName; }
    bool isClosed() const { return m_bClosed; }

Q_SIGNALS:
    void DataReady(ulong Intervals);
    void StateChange(TraceSessStateEnum eSessionState, QoTraceErrEnum eSessionError);
    void TriggerSet(TraceTriggerTypeEnum eTriggerType);

private:
    friend class QoTraceAdapter;
    QoTraceSessConn(int iSession, const QString& szName);
    long enter(const char* call);

    int m_iSession;
    QString m_szName;
    bool m_bClosed = false;
};
