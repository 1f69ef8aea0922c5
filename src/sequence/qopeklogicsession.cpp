// The session file: writing, loading, the offline merge and the tests part.
//
// Not built yet: the operations answer their neutral value and write nothing.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogicpriv_p.h"

long QoPekLogic::saveSession(QString szFileName)
{
    PEK_TRC1("QoPekLogic::saveSession, %s: not available yet", PEK_CZ(szFileName));
    return 0;
}

long QoPekLogic::loadSession(QString szFileName)
{
    PEK_TRC1("QoPekLogic::loadSession, %s: not available yet", PEK_CZ(szFileName));
    return 0;
}
