#include "qopektracesrv.h"

#include "../foundation/qopektrace_p.h"
#include "qopektracesrvpriv_p.h"

QoPekTraceSrv::QoPekTraceSrv() : QObject(nullptr), d(new QoPekTraceSrvPriv)
{
    PEK_TRC0("->QoPekTraceSrv::QoPekTraceSrv");
    PEK_TRC0("<-QoPekTraceSrv::QoPekTraceSrv");
}

QoPekTraceSrv::~QoPekTraceSrv()
{
    PEK_TRC0("->QoPekTraceSrv::~QoPekTraceSrv");
    PEK_TRC0("<-QoPekTraceSrv::~QoPekTraceSrv");
}

long QoPekTraceSrv::parseSettings(const QString& path, QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrv::parseSettings");
    const long lError = d->parseSettings(path, settings);
    PEK_TRC1("<-QoPekTraceSrv::parseSettings, lError=0x%lX", lError);
    return lError;
}
