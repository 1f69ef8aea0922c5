#pragma once
// Report sections of the safety configuration, each a named map from element
// key to display text.

#include "qopeklogic_export.h"
#include "qopekvaluemaps.h"

// The section of the control's global safety checksums.
class QOPEKLOGIC_EXPORT QoPekCheckSumGlobal : public QoPekStringBasedMap
{
public:
    QoPekCheckSumGlobal();
    ~QoPekCheckSumGlobal() override;
};
