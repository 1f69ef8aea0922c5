// The test-case library: gives each test of a known type its test case.

#include "qopektestcasesifc.h"

#include <QtGlobal>

namespace {

class QoPekTestCases : public QoPekTestCasesIfc
{
public:
    void createTestCase(QoPekTest* pTest) override
    {
        // No test type has a test case yet.
        Q_UNUSED(pTest);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT QoPekTestCasesIfc* qo_create_qopektestcases()
{
    return new QoPekTestCases;
}
