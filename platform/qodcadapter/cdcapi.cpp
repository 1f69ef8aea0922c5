/*
 * Answers questions about axes, drive objects and the NC from the simulated control; the object
 * itself holds no state. Calls are logged and can fail by an armed fault or lost communication
 * before a value is looked up. Outputs are written last, after every check, so a failing call
 * leaves the caller's variables as they were.
 */
#include "cdcapi.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

namespace {

// Logs the call; the injected or communication failure code, or 0.
long enter(const char* call, const QString& detail)
{
    return QoSim::control().enterCall(call, detail);
}

} // namespace

CDcApi::CDcApi() = default;
CDcApi::~CDcApi() = default;

long CDcApi::CfgChgCnt(unsigned long* pCount, tag_E_CFG_CHG_CNT kind, unsigned long)
{
    QoSim::control().logCall(QStringLiteral("CDcApi::CfgChgCnt"), QString::number(static_cast<unsigned long>(kind)));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CDcApi::CfgChgCnt"), &code))
        return code;
    // These checks come before the one for communication: a null pointer or another counter kind
    // gets its own code even while the connection is down.
    if (!pCount)
        return QoSim::SIM_ERR_GENERAL;
    if (kind != E_CFG_CHG_CNT_GLOBAL)
        return QoSim::SIM_ERR_NOT_FOUND;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    *pCount = QoSim::drives().changeCounter();
    return 0;
}

long CDcApi::CfgAxName(QString& rszName, unsigned long ulMaxLen, unsigned long ulAxis)
{
    const long lError = enter("CDcApi::CfgAxName", QString::number(ulAxis));
    if (lError)
        return lError;
    QoSim::Axis axis;
    if (!QoSim::drives().axis(ulAxis, &axis))
        return QoSim::SIM_ERR_NOT_FOUND;
    // The limit is capped at the largest int, so the cast cannot change its value. A name
    // "SPINDLE" with limit 4 gives "SPIN"; a limit above the length gives the whole name.
    rszName = axis.name.left(static_cast<int>(qMin<unsigned long>(ulMaxLen, 0x7fffffff)));
    return 0;
}

long CDcApi::CfgAxLabel(QString& rszLabel, unsigned long ulAxis)
{
    const long lError = enter("CDcApi::CfgAxLabel", QString::number(ulAxis));
    if (lError)
        return lError;
    QoSim::Axis axis;
    if (!QoSim::drives().axis(ulAxis, &axis))
        return QoSim::SIM_ERR_NOT_FOUND;
    rszLabel = axis.label;
    return 0;
}

long CDcApi::CfgAxType(unsigned long* pType, unsigned long ulAxis)
{
    const long lError = enter("CDcApi::CfgAxType", QString::number(ulAxis));
    if (lError)
        return lError;
    QoSim::Axis axis;
    // Tested before the lookup, so a null pointer with an unknown axis gives the general error,
    // not the not-found code.
    if (!pType)
        return QoSim::SIM_ERR_GENERAL;
    if (!QoSim::drives().axis(ulAxis, &axis))
        return QoSim::SIM_ERR_NOT_FOUND;
    *pType = axis.type;
    return 0;
}

long CDcApi::Btss_N_Y_nckType(unsigned long* pNcType)
{
    QoSim::control().logCall(QStringLiteral("CDcApi::Btss_N_Y_nckType"));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CDcApi::Btss_N_Y_nckType"), &code))
        return code;
    // As in CfgChgCnt, the pointer is tested before communication, so the steps are written out
    // here instead of using enter.
    if (!pNcType)
        return QoSim::SIM_ERR_GENERAL;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    *pNcType = QoSim::control().ncType();
    return 0;
}

// An object whose cuHandle is 0 answers with its own handle. A drive 12 with cuHandle 3 gives 3,
// and unit 3 with cuHandle 0 gives 3 too.
long CDcApi::CfgCuObjHdlObj(unsigned long* pCuHandle, unsigned long ulHandle)
{
    const long lError = enter("CDcApi::CfgCuObjHdlObj", QString::number(ulHandle));
    if (lError)
        return lError;
    QoSim::DriveObject object;
    if (!pCuHandle)
        return QoSim::SIM_ERR_GENERAL;
    if (!QoSim::drives().object(ulHandle, &object))
        return QoSim::SIM_ERR_NOT_FOUND;
    *pCuHandle = object.cuHandle ? object.cuHandle : object.handle;
    return 0;
}

long CDcApi::CfgDrvLabel(QString& rszLabel, unsigned long ulHandle)
{
    const long lError = enter("CDcApi::CfgDrvLabel", QString::number(ulHandle));
    if (lError)
        return lError;
    QoSim::DriveObject object;
    // A drive without a label counts as not found, so success comes with a text that is not empty.
    if (!QoSim::drives().object(ulHandle, &object) || object.label.isEmpty())
        return QoSim::SIM_ERR_NOT_FOUND;
    rszLabel = object.label;
    return 0;
}

long CDcApi::CfgDoLabel(QString& rszLabel, unsigned long ulHandle)
{
    const long lError = enter("CDcApi::CfgDoLabel", QString::number(ulHandle));
    if (lError)
        return lError;
    QoSim::DriveObject object;
    if (!QoSim::drives().object(ulHandle, &object))
        return QoSim::SIM_ERR_NOT_FOUND;
    // Unlike CfgDrvLabel, a missing label is no failure here: the object's name takes its place.
    rszLabel = object.doLabel.isEmpty() ? object.name : object.doLabel;
    return 0;
}

long CDcApi::CfgDvxTxtFileNameTail(int& riFileNo, unsigned long& rulView, unsigned long& rulVersion,
                                   unsigned long& rulVariant, unsigned long& rulReserved, unsigned long ulHandle)
{
    const long lError = enter("CDcApi::CfgDvxTxtFileNameTail", QString::number(ulHandle));
    if (lError)
        return lError;
    QoSim::DriveObject object;
    if (!QoSim::drives().object(ulHandle, &object))
        return QoSim::SIM_ERR_NOT_FOUND;
    // The object's type id serves as the file number, so objects of one type share it; only the
    // view can still tell them apart.
    riFileNo = static_cast<int>(object.typeId);
    rulView = object.doView;
    rulVersion = 0;
    rulVariant = 0;
    rulReserved = 0;
    return 0;
}

long CDcApi::CfgCuFwVersionObj(unsigned long& rulVersion, unsigned long ulHandle)
{
    const long lError = enter("CDcApi::CfgCuFwVersionObj", QString::number(ulHandle));
    if (lError)
        return lError;
    QoSim::DriveObject object;
    if (!QoSim::drives().object(ulHandle, &object))
        return QoSim::SIM_ERR_NOT_FOUND;
    // Starts as the object itself, which is the answer when cuHandle is 0. Otherwise the lookup
    // below replaces it with the owning unit, and a cuHandle that leads to no object makes the
    // call fail.
    QoSim::DriveObject unit = object;
    if (object.cuHandle && !QoSim::drives().object(object.cuHandle, &unit))
        return QoSim::SIM_ERR_NOT_FOUND;
    rulVersion = unit.fwVersion;
    return 0;
}
