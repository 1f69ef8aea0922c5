// The test-case library: gives each test of a known type its test case.

#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "qopektesttypes.h"

namespace {

class QoPekTestCases : public QoPekTestCasesIfc
{
public:
    void createTestCase(QoPekTest* pTest) override
    {
        if (QoPekTestBase* pTestCase = qopekCreateTestCase(pTest))
            pTest->setTestBasePtr(pTestCase);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT QoPekTestCasesIfc* qo_create_qopektestcases()
{
    return new QoPekTestCases;
}
