/*
 * Lets a test decide what a test case answers and see what it was asked. Answers come from public
 * fields, and where a field is unset the base class answers or the value is left alone. Selections
 * that are set are only noted as text, so a later getSelection does not return them.
 */
#pragma once
// A test case for the test model's tests: selections and answers from
// tables, calls counted, the protected services opened.

#include "qopekmachinemodel.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"

#include <QMap>
#include <QSet>
#include <QStringList>

class ScriptedTestCase : public QoPekTestBase
{
public:
    explicit ScriptedTestCase(QoPekTest* pParent) : QoPekTestBase(pParent) {}

    // "AxList" through the base's fields; other step types from the tables.
    bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const override
    {
        // The tables do not stand in for each other: a step type found only in current goes to the
        // base when the desired selection is asked for.
        const QMap<QString, QString>& table = bDesired ? desired : current;
        if (table.contains(szStepTyp)) {
            szSelectedItem = table.value(szStepTyp);
            return true;
        }
        return QoPekTestBase::getSelection(szStepTyp, szSelectedItem, bDesired);
    }
    void setSelection(const QString& szStepTyp, int iSelectedIdx) override
    {
        indexSelections.append(QStringLiteral("%1=%2").arg(szStepTyp).arg(iSelectedIdx));
    }
    void setSelection(const QString& szStepTyp, const QString& szSelectedItem) override
    {
        idSelections.append(QStringLiteral("%1=%2").arg(szStepTyp, szSelectedItem));
    }
    int getNextActiveStep(int iStep) override
    {
        ++nextActiveStepCalls;
        // From 0 upwards the fixed step is returned whatever iStep is.
        return nextActiveStep < 0 ? QoPekTestBase::getNextActiveStep(iStep) : nextActiveStep;
    }
    bool isTestAvailable(QoPekDrive* pDrive) const override
    {
        // A null drive is noted as an empty text and then refused.
        askedDrives.append(pDrive ? pDrive->getLabel() : QString());
        return pDrive && acceptedDrives.contains(pDrive->getLabel());
    }
    long getTraceSettings(QoPekTraceSettings& rSettings) override
    {
        ++traceSettingsCalls;
        // A limit of 0.0 is written too; only a negative one leaves the record as it came.
        if (traceTimeLimit >= 0.0)
            rSettings.m_dTimeLimit = traceTimeLimit;
        return 0;
    }

    void setAxList(const QString& szCurrent, const QString& szDesired)
    {
        // Seen through the base's getSelection, so an "AxList" entry in the tables would hide
        // these values.
        m_szCurrentSelId = szCurrent;
        m_szDesiredSelId = szDesired;
    }
    using QoPekTestBase::changeCurrentSelectedDrive;

    QMap<QString, QString> current;
    QMap<QString, QString> desired;
    QStringList indexSelections;
    QStringList idSelections;
    int nextActiveStep = -1; // below 0: the base's answer
    int nextActiveStepCalls = 0;
    QSet<QString> acceptedDrives; // by label
    mutable QStringList askedDrives;
    double traceTimeLimit = -1.0; // below 0: the record is left alone
    int traceSettingsCalls = 0;
};
