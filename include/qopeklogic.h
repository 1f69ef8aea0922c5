#pragma once
// The exported entry object through which the user interface drives the library.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QoPekCallbackIfc;
class QoPekConfigData;
class QoPekLogicPriv;
class QoPekTest;

class QOPEKLOGIC_EXPORT QoPekLogic : public QObject
{
    Q_OBJECT
public:
    explicit QoPekLogic(QoPekCallbackIfc* pCallback);
    ~QoPekLogic() override;

    QoPekCallbackIfc* getCallBackPtr() const;
    QoPekConfigData* getConfigData();
    QoPekTest* getCurrentTest();
    long getCurrentTestIdx() const;
    long getTests(QVector<QoPekTest*>& tests);
    QoPekTest* getTest(int iIdx);
    // Whether the test-case library was found and its creator answered.
    bool hasTestCaseLibrary() const;

    bool getCommOK() const;
    bool isForeignSessionLoaded() const;
    bool isWorkInProgress();
    void setWorkInProgress(bool bWorkInProgress);
    bool isNcGlOutput() const;
    void setNcGlOutput(bool bNcGlOutput);
    bool isStatusDetailsActive() const;
    void setStatusDetailsActive(bool bActive);
    bool isWaitForDrives();
    void setWaitForDrives(bool bWait);
    void emitUpdateSignal();

Q_SIGNALS:
    void progressChanged(QString szMessage, int iPercent);
    void numTestsChanged(int iSelectIdx);
    void dlgLineMessageChanged(QString szMessage);
    void readOnlyModeChanged(bool bReadOnlyModeActive);
    void traceStateChanged(int TraceSessStateEnum);
    void updateData();
    void startReadConfData();
    void finishedReadConfData(long lRet);
    void dataCollectionStartet(long lRet);
    void pekTestModeStatusChanged(long lStatus);
    void basicLengthChanged(long lBasicLength);
    void pekTestPhaseChanged(long lActive);

private:
    QoPekLogicPriv* m_pPriv;
};
