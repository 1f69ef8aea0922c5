#pragma once
// Stand-in of the control's trace service adapter: one object per process,
// handed out by use count; sessions live on the simulated control
// (qosimtrace.h). Every call passes the client name and its password; neither
// the password nor anything derived from it is ever logged.
//
// Calls log "QoTraceAdapter::<call> <client> <session>" and take injected
// failures of that name ("QoTraceAdapter::getObject" fails the acquisition).

#include "qotracesessconn.h"
#include "qotracetypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class QoTraceAdapter
{
public:
    static long getObject(QoTraceAdapter*& pAdapter);
    static void releaseObject(QoTraceAdapter*& pAdapter);
    static int useCount();

    virtual QoTraceErrEnum CreateSession(QString szClient, QString szPassword, QString szName,
                                         QoTraceSessConn*& pConnection);
    virtual QoTraceErrEnum QuerySession(QString szClient, QString szPassword, QStringList& names,
                                        QVector<TraceSessStateEnum>& states, QStringList& creators);
    virtual QoTraceErrEnum DeleteSession(QString szClient, QString szPassword, QString szName);
    virtual QoTraceErrEnum ActiveSessions(long& lCount);

    // The service's texts of one of its codes.
    QoTraceErrEnum GetServiceErrorText(unsigned int uiCode, QString& szText, QString& szDetail);

protected:
    QoTraceAdapter() = default;
    virtual ~QoTraceAdapter();

private:
    QList<QoTraceSessConn*> m_connections; // owned; a closed one goes with its session
};
