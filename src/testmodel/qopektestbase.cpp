#include "qopektestbase.h"

#include "qopektest.h"
#include "../foundation/qopektrace_p.h"

QoPekTestBase::QoPekTestBase(QoPekTest* pParent) : m_pParent(pParent)
{
    PEK_TRC0("->QoPekTestBase::QoPekTestBase");
    PEK_TRC0("<-QoPekTestBase::QoPekTestBase");
}

QoPekTestBase::~QoPekTestBase()
{
    PEK_TRC0("->QoPekTestBase::~QoPekTestBase");
    PEK_TRC0("<-QoPekTestBase::~QoPekTestBase");
}

bool QoPekTestBase::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (szStepTyp == QLatin1String("AxList")) {
        szSelectedItem = bDesired ? m_szDesiredSelId : m_szCurrentSelId;
        return true;
    }
    szSelectedItem.clear();
    PEK_TRC1("QoPekTestBase::getSelection: Error: unknown StepTyp");
    return false;
}
