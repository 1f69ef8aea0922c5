#pragma once

#include "qopeklib.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <atomic>

class QoPekCallbackIfc;
class QoPekLogic;
class QoPekTest;
class QoPekTestCasesIfc;

class QoPekLogicPriv
{
public:
    QoPekLogicPriv(QoPekLogic* pLogic, QoPekCallbackIfc* pCallback);
    virtual ~QoPekLogicPriv();

    void deleteAllTests();

    QoPekTestCasesIfc* m_pTestCases;
    QVector<QoPekTest*> m_Tests;
    int m_iCurrentTest;
    bool m_bTemplateActive;
    bool m_bWorkInProgress;
    bool m_bNcGlOutput;
    bool m_bCommOK;
    bool m_bStatusDetailsActive;
    bool m_bForeignSessionLoaded;
    QoPekCallbackIfc* m_pCallback;
    std::atomic<bool> m_bWaitForDrives;
    QoPekLib m_Lib;
    QoPekLogic* m_pLogic;
    QMap<QString, QString> m_mapPekaSettings;
};
