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
    // Offered where the overview says the machine uses safe programmable logic.
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    return pConfig && pConfig->usesSafeProgrammableLogic();
}
