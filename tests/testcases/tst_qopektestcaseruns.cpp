// Runs of the shipped test cases on the default simulated machine, driven as
// a user interface does: each type's scenario moves the axis while the trace
// service records, and the result page shows what the evaluation measured.
// The recordings are fixed by the scenarios, so the values are known.

#include "hmitree.h"
#include "logiclists.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "recordingcallback.h"

#include <qosimalarms.h>
#include <qosimmachine.h>
#include <qosimscenario.h>
#include <qosimtrace.h>

#include <QDir>
#include <QtTest>

#include <memory>

// A value the result page shows: its limit text id, the number and how far
// it may lie from it (a sample row or two: where a row falls on a step of the
// scenario depends on the last bit of the axis clock); a negative distance:
// the page shows no value.
struct ShownValue
{
    const char* szId;
    double dValue;
    double dWithin;
};
using ValueTable = QVector<ShownValue>;
Q_DECLARE_METATYPE(ValueTable)

namespace {

const char* const s_password = "runs-test";

} // namespace

class TstQoPekTestCaseRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<HmiTree> m_tree;
    RecordingCallback m_callback;
    std::unique_ptr<QoPekLogic> m_logic;
    QString m_szMachine; // the machine the logic runs on

    QoPekTest* newInstanceOf(const QString& szKey)
    {
        QVector<QoPekTest*> tests;
        m_logic->getTests(tests);
        for (QoPekTest* pTest : qAsConst(tests)) {
            if (pTest && pTest->getIsRootItem() && pTest->getTypKey() == szKey) {
                m_logic->setCurrentTestIdx(m_logic->insertInstance(pTest, false, false));
                return m_logic->getCurrentTest();
            }
        }
        return nullptr;
    }

    // The operator's choices: the first drive offered, on each step the
    // scenario's entry or else the first one offered.
    static void choose(QoPekTest& test, const QoSim::Scenario& scenario)
    {
        QoPekTestBase* pCase = test.getTestBasePtr();
        for (const QoPekPageCmdStepItem& step : qAsConst(test.getPageCmdDataPtr().m_Steps)) {
            QStringList entries;
            if (step.m_szStepTyp.isEmpty() || pCase->getSelectList(step.m_szStepTyp, entries, nullptr) != 0 ||
                entries.isEmpty())
                continue;
            int iChoice = 0;
            for (const auto& selection : scenario.selections) {
                if (selection.first == step.m_szStepTyp && entries.contains(selection.second))
                    iChoice = entries.indexOf(selection.second);
            }
            pCase->setSelection(step.m_szStepTyp, iChoice);
        }
    }

    // The logic on a shipped machine, its configuration read; kept for the rows that follow.
    bool startOn(const QString& szMachine, QString* pError)
    {
        if (szMachine == m_szMachine)
            return true;
        stop();
        m_tree = std::make_unique<HmiTree>();
        QStringList files{QStringLiteral("cfg/qopek.ini")};
        for (const QString& szName : QDir(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl"))
                                         .entryList({QStringLiteral("pek_*.xml")}, QDir::Files))
            files << QStringLiteral("appl/") + szName;
        if (!m_tree->setUpMachine(szMachine, files, QString::fromLatin1(s_password), pError))
            return false;
        QoSim::trace().setStepDelayMs(1);
        QoSim::trace().setPortionRows(20000);
        m_logic = std::make_unique<QoPekLogic>(&m_callback);
        m_szMachine = szMachine;
        return initAndReadConfiguration(*m_logic, pError);
    }

    void stop()
    {
        if (m_logic)
            m_logic->stopDataCollection();
        m_logic.reset();
        m_tree.reset();
        m_szMachine.clear();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_callback.texts.insert(QStringLiteral("PEK_PROGRESS_STOPDATA_DELAY"), QStringLiteral("stop in %1 s"));
    }

    void cleanupTestCase() { stop(); }

    // Every traced type the default machine offers, and the lathe's types the
    // mill has not. The numbers follow from the scenarios (data/sim/): e.g.
    // SBH leaves its 0.5 mm tolerance at 0.175 s, STOP B brakes from 0.2 s:
    // 0.025 s, and the axis stops 1.25 mm from its start; the lathe's brake
    // test holds 25 Nm for the 1.4 s its step reads 6.
    void evaluatedValues_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<ValueTable>("values");
        // One machine per run of the program (CTest runs it for each): one logic per process.
        const QString szMachine = qEnvironmentVariable("QOPEK_RUN_MACHINE", QStringLiteral("machine.xml"));
        const auto row = [&szMachine](const char* szMachineFile, const char* szKey, const ValueTable& values) {
            if (szMachine == QLatin1String(szMachineFile))
                QTest::newRow(szKey) << szMachine << QString::fromLatin1(szKey) << values;
        };
        const char* const mill = "machine.xml";
        const char* const lathe = "machine_lathe.xml";
        row(mill, "SBH", {{"LIMIT_SBH_DEVIATION", 1.25, 0.002}, {"LIMIT_SBH_REACTION_TIME", 0.025, 0.001}});
        row(mill, "SBC", {{"LIMIT_SBC_CLOSING_TIME", 0.0605, 0.001}});
        row(mill, "SG",
            {{"LIMIT_SG_MAX_SPEED", 500.0, 0.5}, {"LIMIT_SG_REACTION_TIME", 0.02, 0.001},
             {"LIMIT_SG_OVERTRAVEL", 2.83, 0.01}});
        row(mill, "SE", {{"LIMIT_SE_OVERTRAVEL", 3.25, 0.01}, {"LIMIT_SE_REACTION_TIME", 0.015, 0.001}});
        row(mill, "XS", {{"LIMIT_XS_STOP_TIME", 0.02, 0.001}});
        row(lathe, "SBT", {{"LIMIT_SBT_TORQUE_DURING_TEST", 25.0, 0.001}, {"LIMIT_SBT_TEST_TIME", 1.4, 0.002}});
        // The slide passes 2000 mm/min at 0.18 s; STOP C brakes from 0.35 s, within its 0.2 s delay.
        row(lathe, "SLS", {{"LIMIT_SLS_MAX_SPEED", 500.0, 0.5}, {"LIMIT_SLS_REACTION_TIME", 0.17, 0.001}});
        row(lathe, "SSM", {{"LIMIT_SSM_SWITCH_SPEED", 11.75, 4.0}, {"LIMIT_SSM_SWITCH_BACK_SPEED", -130.0, 4.0}});
        // The slide passes -10 mm at 0.35 s, braking begins at 0.42 s and it stops at -18.5 mm.
        row(lathe, "SLP", {{"LIMIT_SLP_OVERTRAVEL", 8.5, 0.01}, {"LIMIT_SLP_REACTION_TIME", 0.07, 0.001}});
        row(lathe, "SBC", {{"LIMIT_SBC_CLOSING_TIME", 0.091, 0.002}});
        // The tailstock at 1.5 times its 1000 mm/min limit: past it at 0.233 s, braking 22 ms later.
        row(lathe, "SG",
            {{"LIMIT_SG_MAX_SPEED", 162.5, 0.5}, {"LIMIT_SG_REACTION_TIME", 0.022, 0.002},
             {"LIMIT_SG_OVERTRAVEL", 3.3, 0.02}});
        // The stop reaction signal comes at 0.28 s while the slide runs at 1000, braking begins at 0.3 s.
        row(lathe, "SS2", {{"LIMIT_STOP_TIME", 0.02, 0.001}});
        // The failing standstill: the tailstock leaves its 0.2 tolerance and is never stopped.
        row(lathe, "SBH", {{"LIMIT_SBH_DEVIATION", 19.95, 0.01}, {"LIMIT_SBH_REACTION_TIME", 0.0, -1.0}});
    }

    void evaluatedValues()
    {
        QFETCH(QString, machine);
        QFETCH(QString, key);
        QFETCH(ValueTable, values);
        QString error;
        QVERIFY2(startOn(machine, &error), qPrintable(error));
        const QoSim::Scenario* pScenario = QoSim::scenarios().find(key);
        QVERIFY(pScenario);
        m_logic->stopDataCollection();
        QoPekTest* pTest = newInstanceOf(key);
        QVERIFY(pTest && pTest->getTestBasePtr());
        choose(*pTest, *pScenario);
        QoPekDrive* pDrive = pTest->getTestBasePtr()->getCurrentDrive();
        QVERIFY(pDrive);
        int iModeValue = 0;
        if (pTest->getPekTestModeNeeded() > 0)
            QCOMPARE(m_logic->setPekTestMode(pTest->getPekTestModeNeeded(), iModeValue, true), 0L);

        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        QSignalSpy lines(m_logic.get(), &QoPekLogic::dlgLineMessageChanged);
        m_logic->startDataCollection();
        QTRY_VERIFY_WITH_TIMEOUT((QoSim::alarms().waitForReports(), started.size() == 1), 60000);
        QCOMPARE(started.first().first().toLongLong(), 0LL);
        QVERIFY(QoSim::scenarios().play(key, pDrive->getAxisNumber(), pTest->getPekTestModeNeeded()));
        // The test case has taken the evaluation over when the logic reports the collected data.
        const auto collected = [&lines]() -> QString {
            for (const QList<QVariant>& line : qAsConst(lines))
                if (line.first().toString().startsWith(QLatin1String("TraceDataCollected")))
                    return line.first().toString();
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!collected().isEmpty(), 60000);
        QCOMPARE(collected(), QStringLiteral("TraceDataCollected, Error=0"));
        m_logic->stopDataCollection();
        QoSim::scenarios().end(key, pDrive->getAxisNumber());
        m_logic->setPekTestMode(pTest->getPekTestModeNeeded(), iModeValue, false);

        for (const ShownValue& expected : values) {
            QoPekLimitItem* pItem = pTest->getLimitItem(QLatin1String(expected.szId), false);
            QVERIFY2(pItem, expected.szId);
            QString szValue;
            pItem->getData(nullptr, &szValue, nullptr, nullptr);
            if (expected.dWithin < 0.0) {
                QVERIFY2(szValue == QLatin1String("-----"), qPrintable(QStringLiteral("%1 = %2, expected no value")
                                                                          .arg(QLatin1String(expected.szId), szValue)));
                continue;
            }
            bool bNumber = false;
            const double dShown = szValue.toDouble(&bNumber);
            QVERIFY2(bNumber && qAbs(dShown - expected.dValue) <= expected.dWithin,
                     qPrintable(QStringLiteral("%1 = %2, expected %3").arg(QLatin1String(expected.szId), szValue).arg(expected.dValue)));
        }
        QString szMessage;
        const bool bPassed = pTest->getTestBasePtr()->checkTestResult(szMessage);
        QVERIFY2(bPassed == (pScenario->expect == QLatin1String("passed")), qPrintable(szMessage));
    }
};

QTEST_GUILESS_MAIN(TstQoPekTestCaseRuns)
#include "tst_qopektestcaseruns.moc"
