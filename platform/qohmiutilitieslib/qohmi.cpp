#include "qohmi.h"

#include <qosimcontrol.h>

#include <QFileInfo>

long QoHmi::setOwnerGroup(const QString& path)
{
    // Ownership is not simulated; the call is logged so tests can see it.
    QoSim::control().logCall(QStringLiteral("QoHmi::setOwnerGroup"), path);
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoHmi::setOwnerGroup"), &code))
        return code;
    return QFileInfo::exists(path) ? 0 : QoSim::SIM_ERR_NOT_FOUND;
}
