#pragma once
// Test doubles for the live status items: a test case that answers
// selections and select-list indexes from tables and runs on a given drive
// and axis, and an item whose verdict is one hotlink value.

#include "qopekstatusitembase.h"
#include "qopektestbase.h"

#include <QMap>

class QoPekAxis;
class QoPekDrive;

class FakeTestCase : public QoPekTestBase
{
public:
    explicit FakeTestCase(QoPekTest* pParent = nullptr) : QoPekTestBase(pParent) {}

    void setDriveAndAxis(QoPekDrive* pDrive, QoPekAxis* pAxis)
    {
        m_pCurrentDrive = pDrive;
        m_pCurrentAxis = pAxis;
    }

    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool) const override
    {
        if (!selections.contains(szStepTyp))
            return false;
        szSelectedItem = selections.value(szStepTyp);
        return true;
    }

    // Select lists answer only their current index; others go to the base.
    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override
    {
        if (!selectIndexes.contains(szStepTyp))
            return QoPekTestBase::getSelectList(szStepTyp, list, p_iCurIdx);
        *p_iCurIdx = selectIndexes.value(szStepTyp);
        return 0;
    }

    QMap<QString, QString> selections;
    QMap<QString, int> selectIndexes;
};

// Fulfilled when the hotlink value of `watched` equals `expected`.
class FakeStatusItem : public QoPekStatusItemBase
{
public:
    FakeStatusItem(const QStringList& variables, const QString& watched = QString(),
                   const QString& expected = QString())
        : m_variables(variables), m_watched(watched), m_expected(expected)
    {
        m_StatusItemInfo.m_szTextID = QStringLiteral("FAKE");
    }

    bool updateStatus(QoPekTestBase* pTestBase) override
    {
        ++evaluations;
        lastTestBase = pTestBase;
        m_StatusItemInfo.m_vValue = m_watched.isEmpty() ? QString() : getHotLinkValue(m_watched);
        m_bStatusEnabled = m_watched.isEmpty() || m_StatusItemInfo.m_vValue.toString() == m_expected;
        m_bVisible = true;
        return m_bStatusEnabled;
    }
    const QString& getType() const override
    {
        static const QString s_key = QStringLiteral("SHOW_FAKE");
        return s_key;
    }
    QStringList getHotlinkVariables() override { return m_variables; }

    // Opens the protected services of the base to the tests.
    using QoPekStatusItemBase::copyValuesFromReference;
    using QoPekStatusItemBase::getParamAndBitFromXmlValue;
    using QoPekStatusItemBase::isSubtypeEnabled;
    void setResult(bool bEnabled, bool bVisible)
    {
        m_bStatusEnabled = bEnabled;
        m_bVisible = bVisible;
    }
    void setShowAlways(bool bShowAlways) { m_StatusItemInfo.m_bShowAlways = bShowAlways; }

    int evaluations = 0;
    QoPekTestBase* lastTestBase = nullptr;

private:
    QStringList m_variables;
    QString m_watched;
    QString m_expected;
};
