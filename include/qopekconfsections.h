#pragma once
// Report sections of the safety configuration, each a named map from element
// key to display text with XML attributes per element. Every section is
// filled once by its constructor from the machine model and keeps no pointer
// to the model objects it was built from. The configuration data hand them
// out as QoPekStringBasedMap; only the global checksums have a type of their
// own here.

#include "qopeklogic_export.h"
#include "qopekvaluemaps.h"

#include <QString>

class GlobalChecksums;

// The display text of a checksum: its last eight hexadecimal digits, upper
// case, followed by "H".
QOPEKLOGIC_EXPORT QString formatChecksum(quint64 value);

// "CheckSumGlobal": the global and master checksums of the installation.
class QOPEKLOGIC_EXPORT QoPekCheckSumGlobal : public QoPekStringBasedMap
{
public:
    explicit QoPekCheckSumGlobal(const GlobalChecksums& checksums);
    ~QoPekCheckSumGlobal() override;

    // A global checksum of the NC-based (types 0, 1) or drive-based (2, 3) safety is valid.
    bool m_bNcGlChecksumValid;
    bool m_bDbGlChecksumValid;
};
