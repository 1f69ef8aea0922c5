#pragma once
// Values of a test's start page.

#include "qopeklogic_export.h"

#include <QString>

class QOPEKLOGIC_EXPORT QoPekPageStartData
{
public:
    QoPekPageStartData();
    QoPekPageStartData(const QoPekPageStartData& other);
    QoPekPageStartData& operator=(const QoPekPageStartData& other);
    virtual ~QoPekPageStartData();

    QString m_szTextWarning;
    QString m_szTextNote;
    QString m_szTextPurpose;
    QString m_szTextProcedure;
    bool m_bTextProcedureFromTemplate; // the procedure came from a customizing template
};
