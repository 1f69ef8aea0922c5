#include "qopektcsafelogic.h"

#include "qopekconfdata.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"

using namespace QoPekTcConfig;

QoPekTcSafeLogicInputsOutputs::QoPekTcSafeLogicInputsOutputs(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeLogicInputsOutputs::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SPL"),
                                        {},
                                        {limitElement("LIMIT_SPL_INPUTS_TESTED", "InputsTested"),
                                         limitElement("LIMIT_SPL_OUTPUTS_TESTED", "OutputsTested")},
                                        {},
                                        {},
                                        {},
                                        0.0,
                                        false};
    return s_info;
}

bool QoPekTcSafeLogicInputsOutputs::acceptsDrive(const QoPekDrive&) const
{
    // The NC runs a safe programmable logic when it has safe inputs and outputs for it.
    const QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    return pConfig && unsignedValue(pConfig->getGeneralMD(), QStringLiteral("$ON_NUM_SPL_IO")) != 0;
}
