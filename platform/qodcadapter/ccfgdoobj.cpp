/*
 * Copies one drive object of the simulated control into the fields the getters read. Create writes
 * nothing until fault, communication and handle checks have passed, so a failed repeat keeps the
 * earlier values.
 */
#include "ccfgdoobj.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

CCfgDoObj::CCfgDoObj() = default;
CCfgDoObj::~CCfgDoObj() = default;

long CCfgDoObj::Create(unsigned long ulHandle)
{
    const QString call = QString::fromLatin1(callName());
    QoSim::control().logCall(call, QString::number(ulHandle));
    long code = 0;
    if (QoSim::control().takeFault(call, &code))
        return code;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    QoSim::DriveObject object;
    if (!QoSim::drives().object(ulHandle, &object))
        return QoSim::SIM_ERR_NOT_FOUND;
    m_ulHandle = object.handle;
    m_ulTypeId = object.typeId;
    m_ulDoId = object.doId;
    m_szName = object.name;
    m_ulCuBusNr = object.cuBusNr;
    m_ulCuBusAddr = object.cuBusAddr;
    // Virtual: CCfgDrvObj keeps the axis number, the base class drops it.
    take(object.axisNumber);
    return 0;
}

CCfgDrvObj::CCfgDrvObj() = default;
CCfgDrvObj::~CCfgDrvObj() = default;
