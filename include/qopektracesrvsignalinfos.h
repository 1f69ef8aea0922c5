#pragma once
// The evaluation interface of a recorded trace, through which a test case
// reads the results of its run.

#include "qopeklogic_export.h"

#include <QString>
#include <QVariant>

class QOPEKLOGIC_EXPORT QoPekTraceData
{
public:
    // Selects the evaluation by the test-type key ("SBH", "SBC", ...).
    virtual void setTypKey(const QString& szTypKey) = 0;
    // One result; szParForUnit names the drive parameter whose unit applies, or is empty.
    virtual QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) = 0;

protected:
    // Nothing deletes an implementation through the interface.
    ~QoPekTraceData() = default;
};
