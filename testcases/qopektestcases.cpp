// The test-case library: gives each test of a known type its test case.

#include "qopektccommon.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "qopektesttypes.h"

namespace {

class QoPekTestCases : public QoPekTestCasesIfc
{
public:
    void createTestCase(QoPekTest* pTest) override
    {
        if (QoPekTestBase* pTestCase = qopekCreateTestCase(pTest, &m_layouts))
            pTest->setTestBasePtr(pTestCase);
    }

private:
    // The layouts of this logic's tests; they go with this object, before the library.
    QoPekTcSectionLayouts m_layouts;
};

} // namespace

extern "C" Q_DECL_EXPORT QoPekTestCasesIfc* qo_create_qopektestcases()
{
    return new QoPekTestCases;
}
