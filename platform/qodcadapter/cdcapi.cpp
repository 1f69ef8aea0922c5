#include "cdcapi.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

CDcApi::CDcApi() = default;
CDcApi::~CDcApi() = default;

long CDcApi::CfgChgCnt(unsigned long* pCount, tag_E_CFG_CHG_CNT kind, unsigned long)
{
    QoSim::control().logCall(QStringLiteral("CDcApi::CfgChgCnt"), QString::number(static_cast<unsigned long>(kind)));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CDcApi::CfgChgCnt"), &code))
        return code;
    if (!pCount)
        return QoSim::SIM_ERR_GENERAL;
    if (kind != E_CFG_CHG_CNT_GLOBAL)
        return QoSim::SIM_ERR_NOT_FOUND;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    *pCount = QoSim::drives().changeCounter();
    return 0;
}

long CDcApi::Btss_N_Y_nckType(unsigned long* pNcType)
{
    QoSim::control().logCall(QStringLiteral("CDcApi::Btss_N_Y_nckType"));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("CDcApi::Btss_N_Y_nckType"), &code))
        return code;
    if (!pNcType)
        return QoSim::SIM_ERR_GENERAL;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    *pNcType = QoSim::control().ncType();
    return 0;
}
