#include "qopektest.h"

#include "qopektestbase.h"
#include "../foundation/qopektrace_p.h"

class QoPekTestPriv
{
public:
    virtual ~QoPekTestPriv() { delete m_pTestBase; }

    QString m_szTestName;
    bool m_bIsRootItem = false;
    int m_iTestState = 2;
    QoPekTestBase* m_pTestBase = nullptr;
};

QoPekTest::QoPekTest(const QString& szTestName, bool bIsRootItem, int iTestState) : m_pPriv(new QoPekTestPriv)
{
    PEK_TRC0("->QoPekTest::QoPekTest");
    m_pPriv->m_szTestName = szTestName;
    m_pPriv->m_bIsRootItem = bIsRootItem;
    m_pPriv->m_iTestState = iTestState;
    PEK_TRC0("<-QoPekTest::QoPekTest");
}

QoPekTest::~QoPekTest()
{
    PEK_TRC0("->QoPekTest::~QoPekTest");
    delete m_pPriv;
    PEK_TRC0("<-QoPekTest::~QoPekTest");
}

QoPekTestBase* QoPekTest::getTestBasePtr() const
{
    return m_pPriv->m_pTestBase;
}

void QoPekTest::setTestBasePtr(QoPekTestBase* pTestBase)
{
    if (m_pPriv->m_pTestBase != pTestBase)
        delete m_pPriv->m_pTestBase;
    m_pPriv->m_pTestBase = pTestBase;
}

QString QoPekTest::getTestNameText() const
{
    return m_pPriv->m_szTestName;
}

bool QoPekTest::getIsRootItem() const
{
    return m_pPriv->m_bIsRootItem;
}

int QoPekTest::getTestState() const
{
    return m_pPriv->m_iTestState;
}
