#pragma once
// Base of a test's section in the session file.

#include "qopeklogic_export.h"
#include "qopekxmlfilebase.h"

class QOPEKLOGIC_EXPORT QoPekXmlFileResultBase : public QoPekXmlFileBase
{
public:
    explicit QoPekXmlFileResultBase(QoPekTest* pTest);
    QoPekXmlFileResultBase(const QoPekXmlFileResultBase& other);
    QoPekXmlFileResultBase& operator=(const QoPekXmlFileResultBase& other);
    ~QoPekXmlFileResultBase() override;
};
