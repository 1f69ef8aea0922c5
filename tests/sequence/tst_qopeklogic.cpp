// The entry object's construction, registration and simple flags.

#include "hmitree.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "recordingcallback.h"

#include <qosimcontrol.h>

#include <QtTest>

class TstQoPekLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshLogic()
    {
        HmiTree tree;
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        QCOMPARE(logic.getCallBackPtr(), static_cast<QoPekCallbackIfc*>(&callback));
        QCOMPARE(g_pekLogicBasics.getLogicPtr(), &logic);
        QVERIFY(logic.getCommOK());
        QVERIFY(!logic.isForeignSessionLoaded());
        QVERIFY(!logic.isWorkInProgress());
        QVERIFY(!logic.isNcGlOutput());
        QVERIFY(!logic.isStatusDetailsActive());
        QVERIFY(!logic.isWaitForDrives());
        QCOMPARE(logic.getCurrentTestIdx(), 0L);
        QCOMPARE(logic.getCurrentTest(), static_cast<QoPekTest*>(nullptr));
        QVector<QoPekTest*> tests;
        QCOMPARE(logic.getTests(tests), 0L);
        QCOMPARE(logic.getTest(-1), static_cast<QoPekTest*>(nullptr));
    }

    void withoutCallback()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QCOMPARE(logic.getCallBackPtr(), static_cast<QoPekCallbackIfc*>(nullptr));
    }

    void testCaseLibrary_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("missing") << false;
    }

    void testCaseLibrary()
    {
        QFETCH(bool, installed);
        HmiTree tree;
        if (installed)
            QVERIFY(tree.installTestCasesPlugin());
        QoPekLogic logic(nullptr);
        QCOMPARE(logic.hasTestCaseLibrary(), installed);
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmiFileAccessQt::searchFile")),
                 QStringList{QStringLiteral("QoHmiFileAccessQt::searchFile libqopektestcases.so appl")});
    }

    void flags()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        logic.setWorkInProgress(true);
        logic.setNcGlOutput(true);
        logic.setStatusDetailsActive(true);
        logic.setWaitForDrives(true);
        QVERIFY(logic.isWorkInProgress());
        QVERIFY(logic.isNcGlOutput());
        QVERIFY(logic.isStatusDetailsActive());
        QVERIFY(logic.isWaitForDrives());
        QSignalSpy spy(&logic, &QoPekLogic::updateData);
        logic.emitUpdateSignal();
        QCOMPARE(spy.count(), 1);
    }

    void configDataBeforeInit()
    {
        HmiTree tree;
        QoPekConfigData* data = nullptr;
        {
            QoPekLogic logic(nullptr);
            data = logic.getConfigData();
            QVERIFY(data);
            QCOMPARE(logic.getConfigData(), data);
            QCOMPARE(g_pekLogicBasics.getConfigurationPtr(), data);
        }
        // The logic's shut-down destroys the singleton: a new logic gets a new one.
        QCOMPARE(g_pekLogicBasics.getLogicPtr(), static_cast<QoPekLogic*>(nullptr));
        QoPekLogic logic(nullptr);
        QVERIFY(logic.getConfigData());
    }
};

QTEST_GUILESS_MAIN(TstQoPekLogic)
#include "tst_qopeklogic.moc"
