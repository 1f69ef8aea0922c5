#pragma once
// Interface object returned by the test-case library's creator
// "qo_create_qopektestcases" (C linkage, no arguments).

class QoPekTest;

class QoPekTestCasesIfc
{
public:
    virtual ~QoPekTestCasesIfc() = default;
    // Attaches to the test (QoPekTest::setTestBasePtr) a new test case of its
    // type, constructed with the test as parent; the result is not used.
    virtual void createTestCase(QoPekTest* pTest) = 0;
};

extern "C" {
typedef QoPekTestCasesIfc* (*QoPekTestCasesCreator)();
}
