/*
 * Passes calls on to a private object, d, that does the tracing, and relays its two signals to the
 * outside with their enums turned into int. A run begins with startCollection(), whose result only
 * tells whether the start worked; the outcome follows later through TraceDataCollected. All state
 * of a run lives in d, so the methods here add nothing but trace output.
 */
#include "qopektracesrv.h"

#include "../foundation/qopektrace_p.h"
#include "qopektracesrvpriv_p.h"

QoPekTraceSrv::QoPekTraceSrv() : QObject(nullptr), d(new QoPekTraceSrvPriv)
{
    PEK_TRC0("->QoPekTraceSrv::QoPekTraceSrv");
    // The signatures are compared as text at run time, so the type names have to be spelled here
    // just as in the declarations; a mismatch would compile and merely fail to connect.
    connect(d.get(), SIGNAL(TraceDataIsReady(QoPekTraceSrv::ePEKError)), this,
            SLOT(DataReady(QoPekTraceSrv::ePEKError)));
    connect(d.get(), SIGNAL(TraceStateChange(QoPekTraceSrv::eTraceSessStateEnum)), this,
            SLOT(StateChange(QoPekTraceSrv::eTraceSessStateEnum)));
    PEK_TRC0("<-QoPekTraceSrv::QoPekTraceSrv");
}

QoPekTraceSrv::~QoPekTraceSrv()
{
    PEK_TRC0("->QoPekTraceSrv::~QoPekTraceSrv");
    // Cut before d is destroyed: its destructor still stops a session, and what it emits then must
    // not reach an object already being torn down.
    disconnect(d.get(), SIGNAL(TraceDataIsReady(QoPekTraceSrv::ePEKError)), this,
               SLOT(DataReady(QoPekTraceSrv::ePEKError)));
    disconnect(d.get(), SIGNAL(TraceStateChange(QoPekTraceSrv::eTraceSessStateEnum)), this,
               SLOT(StateChange(QoPekTraceSrv::eTraceSessStateEnum)));
    PEK_TRC0("<-QoPekTraceSrv::~QoPekTraceSrv");
}

long QoPekTraceSrv::startCollection(const QString& szTraceSettingFile, const QString& szTraceOutFile,
                                    QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrv::startCollection");
    const long lError = d->startTrace(szTraceSettingFile, szTraceOutFile, settings);
    PEK_TRC1("<-QoPekTraceSrv::startCollection, lError=%ld", lError);
    return lError;
}

long QoPekTraceSrv::stopCollection()
{
    PEK_TRC1("->QoPekTraceSrv::stopCollection");
    const long lError = d->stopTrace();
    PEK_TRC1("<-QoPekTraceSrv::stopCollection, lError=%ld", lError);
    return lError;
}

// Meant to be called from a handler of TraceDataCollected, because the session is closed as soon
// as that emission returns.
long QoPekTraceSrv::WriteTraceDataToFile()
{
    PEK_TRC1("->QoPekTraceSrv::WriteTraceDataToFile");
    const long lError = d->WriteTraceDataToFile();
    PEK_TRC1("<-QoPekTraceSrv::WriteTraceDataToFile, lError=0x%lX", static_cast<unsigned long>(uint32_t(lError)));
    return lError;
}

QString QoPekTraceSrv::getTraceErrorDetails()
{
    return d->getErrorDetails();
}

// The same object as d, seen through its data interface. It stays owned here, so the caller must
// not delete it or use it after this object is gone.
QoPekTraceData* QoPekTraceSrv::getTraceDataIfcPtr()
{
    return d.get();
}

long QoPekTraceSrv::parseSettings(const QString& path, QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrv::parseSettings");
    const long lError = d->parseSettings(path, settings);
    PEK_TRC1("<-QoPekTraceSrv::parseSettings, lError=0x%lX", lError);
    return lError;
}

void QoPekTraceSrv::setUnitTestData(const QString& szTestName, QoPekTraceUnitTestData* pData)
{
    PEK_TRC1("->QoPekTraceSrv::setUnitTestData %s", PEK_CZ(szTestName));
    d->setUnitTestData(szTestName, pData);
    PEK_TRC1("<-QoPekTraceSrv::setUnitTestData");
}

// In a single thread this runs inside the emission of d, so the handlers of TraceDataCollected
// finish before d closes the session.
void QoPekTraceSrv::DataReady(QoPekTraceSrv::ePEKError error)
{
    PEK_TRC1("->QoPekTraceSrv::DataReady %d", int(error));
    emit TraceDataCollected(int(error));
    PEK_TRC1("<-QoPekTraceSrv::DataReady");
}

void QoPekTraceSrv::StateChange(QoPekTraceSrv::eTraceSessStateEnum eSessionState)
{
    PEK_TRC1("->QoPekTraceSrv::StateChange %d", int(eSessionState));
    emit TraceStateChange(int(eSessionState));
    PEK_TRC1("<-QoPekTraceSrv::StateChange");
}
