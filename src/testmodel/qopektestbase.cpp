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
