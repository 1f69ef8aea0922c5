#pragma once
// The implementation interface of one test: the test-case library derives one
// class per test type from it.

#include "qopeklogic_export.h"

#include <QStringList>

class QoPekAxis;
class QoPekDrive;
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

    QoPekDrive* getSelectedDrive() const;
    QoPekDrive* getCurrentDrive();
    // Axis number of the current axis, 0 without axis.
    int getAxisNumber() const;
    // Machine-data handle of the current drive, 0 without drive.
    long getDriveHandle() const;

    // The current or the desired entry of a selection step; the base knows "AxList" only.
    virtual bool getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const;

protected:
    QoPekTest* m_pParent;
    QString m_szCurrentSelId; // id of the entry in effect, empty when nothing is selected
    QString m_szDesiredSelId; // id asked for; the select list need not offer it
    QoPekDrive* m_pCurrentDrive; // the drive the test runs on; belongs to the configuration
    QoPekAxis* m_pCurrentAxis;   // the axis of m_pCurrentDrive, or null
};
