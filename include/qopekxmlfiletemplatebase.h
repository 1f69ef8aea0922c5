#pragma once
// Base of a test's section in a customizing template.

#include "qopeklogic_export.h"
#include "qopekxmlfilebase.h"

class QOPEKLOGIC_EXPORT QoPekXmlFileTemplateBase : public QoPekXmlFileBase
{
public:
    explicit QoPekXmlFileTemplateBase(QoPekTest* pTest);
    QoPekXmlFileTemplateBase(const QoPekXmlFileTemplateBase& other);
    QoPekXmlFileTemplateBase& operator=(const QoPekXmlFileTemplateBase& other);
    ~QoPekXmlFileTemplateBase() override;
};
