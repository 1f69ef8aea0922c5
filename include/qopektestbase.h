#pragma once
// The implementation interface of one test: the test-case library derives one
// class per test type from it.

#include "qopeklogic_export.h"

#include <QStringList>

class QoPekTest;

// Names a test type wants read from the control besides the fixed configuration.
struct QOPEKLOGIC_EXPORT TestSpecificParameterNames
{
    QStringList m_szFirstList;
    QStringList m_szSecondList;
    QStringList m_szThirdList;
};

class QOPEKLOGIC_EXPORT QoPekTestBase
{
public:
    explicit QoPekTestBase(QoPekTest* pParent);
    virtual ~QoPekTestBase();

    QoPekTest* getParent() const { return m_pParent; }

protected:
    QoPekTest* m_pParent;
};
