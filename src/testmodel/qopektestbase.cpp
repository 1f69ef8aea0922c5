#include "qopektestbase.h"

#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "../foundation/qopektrace_p.h"

QoPekTestBase::QoPekTestBase(QoPekTest* pParent)
    : m_pParent(pParent), m_pCurrentDrive(nullptr), m_pCurrentAxis(nullptr)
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

QoPekDrive* QoPekTestBase::getSelectedDrive() const
{
    return m_pCurrentDrive;
}

QoPekDrive* QoPekTestBase::getCurrentDrive()
{
    PEK_TRC2("QoPekTestBase::getCurrentDrive, m_pCurrentDrive=%p", static_cast<void*>(m_pCurrentDrive));
    return m_pCurrentDrive;
}

int QoPekTestBase::getAxisNumber() const
{
    if (!m_pCurrentAxis) {
        PEK_TRC2("QoPekTestBase: m_pCurrentAxis=0 !");
        return 0;
    }
    return static_cast<int>(m_pCurrentAxis->getAxisNumber());
}

long QoPekTestBase::getDriveHandle() const
{
    if (!m_pCurrentDrive) {
        PEK_TRC2("QoPekTestBase: pCurrentDrive=0 !");
        return 0;
    }
    return static_cast<long>(m_pCurrentDrive->getHandle());
}
