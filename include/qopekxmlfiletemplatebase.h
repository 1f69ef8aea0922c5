#pragma once
// Base of a test's section in a customizing template: the elements every
// test's template has in common, their defaults, and their way between the
// test and the file.

#include "qopeklogic_export.h"
#include "qopekxmlfilebase.h"

class QOPEKLOGIC_EXPORT QoPekXmlFileTemplateBase : public QoPekXmlFileBase
{
public:
    explicit QoPekXmlFileTemplateBase(QoPekTest* pTest);
    QoPekXmlFileTemplateBase(const QoPekXmlFileTemplateBase& other);
    QoPekXmlFileTemplateBase& operator=(const QoPekXmlFileTemplateBase& other);
    ~QoPekXmlFileTemplateBase() override;

    // What a template created from the test types holds for the element.
    QString getXmlDefaultValue(const QString& name) override;

protected:
    // The common elements that apply to the test: the axis selection only
    // with an "AxList" step, the trace elements only with a trace settings file.
    void addCommonXmlTemplateElements();
    // Always 0.
    long updateXmlFromDataCommon();
    // Template texts are marked as coming from the template. Always 0.
    long updateDataFromXmlCommon();
};
