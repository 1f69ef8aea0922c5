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

    // The current or the desired entry of a selection step; the base knows "AxList" only.
    virtual bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const;

protected:
    QoPekTest* m_pParent;
    QString m_szCurrentSelId; // id of the entry in effect, empty when nothing is selected
    QString m_szDesiredSelId; // id asked for; the select list need not offer it
};
