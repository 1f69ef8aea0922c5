#pragma once
// The inputs and outputs of the NC's safe programmable logic.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeLogicInputsOutputs : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeLogicInputsOutputs(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
};
