#pragma once
// One entry of the test list: a root entry or a test instance.

#include "qopeklogic_export.h"

#include <QString>

class QoPekTestBase;
class QoPekTestPriv;

class QOPEKLOGIC_EXPORT QoPekTest
{
public:
    QoPekTest(const QString& szTestName, bool bIsRootItem, int iTestState);
    virtual ~QoPekTest();

    QoPekTest(const QoPekTest&) = delete;
    QoPekTest& operator=(const QoPekTest&) = delete;

    QoPekTestBase* getTestBasePtr() const;
    // The test owns the test case from then on; a previous one is deleted.
    void setTestBasePtr(QoPekTestBase* pTestBase);

    QString getTestNameText() const;
    bool getIsRootItem() const;
    int getTestState() const;

private:
    QoPekTestPriv* m_pPriv;
};
