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

using ValueTable = QMap<QString, QString>; // limit text id -> value shown

namespace {

const char* const s_password = "runs-test";

} // namespace

class TstQoPekTestCaseRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<HmiTree> m_tree;
    RecordingCallback m_callback;
    std::unique_ptr<QoPekLogic> m_logic;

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

private Q_SLOTS:
    void initTestCase()
    {
        m_tree = std::make_unique<HmiTree>();
        QStringList files{QStringLiteral("cfg/qopek.ini")};
        for (const QString& szName : QDir(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl"))
                                         .entryList({QStringLiteral("pek_*.xml")}, QDir::Files))
            files << QStringLiteral("appl/") + szName;
        QString error;
        QVERIFY2(m_tree->setUpDefaultMachine(files, QString::fromLatin1(s_password), &error), qPrintable(error));
        QoSim::trace().setStepDelayMs(1);
        QoSim::trace().setPortionRows(20000);
        m_callback.texts.insert(QStringLiteral("PEK_PROGRESS_STOPDATA_DELAY"), QStringLiteral("stop in %1 s"));
        m_logic = std::make_unique<QoPekLogic>(&m_callback);
        QVERIFY2(initAndReadConfiguration(*m_logic, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        if (m_logic)
            m_logic->stopDataCollection();
        m_logic.reset();
        m_tree.reset();
    }

    // Every traced type the default machine offers. The numbers follow from
    // the scenarios (data/sim/machine.xml): e.g. SBH leaves its 0.5 mm
    // tolerance at 0.175 s, STOP B brakes from 0.2 s: 0.025 s, and the axis
    // stops 1.25 mm from its start.
    void evaluatedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<ValueTable>("values");
        QTest::newRow("SBH") << "SBH"
                             << ValueTable{{"LIMIT_SBH_DEVIATION", "1.250"}, {"LIMIT_SBH_REACTION_TIME", "0.025"}};
        QTest::newRow("SBC") << "SBC" << ValueTable{{"LIMIT_SBC_CLOSING_TIME", "0.061"}};
        QTest::newRow("SG") << "SG"
                            << ValueTable{{"LIMIT_SG_MAX_SPEED", "500.000"},
                                          {"LIMIT_SG_REACTION_TIME", "0.020"},
                                          {"LIMIT_SG_OVERTRAVEL", "2.829"}};
        QTest::newRow("SE") << "SE"
                            << ValueTable{{"LIMIT_SE_OVERTRAVEL", "3.250"}, {"LIMIT_SE_REACTION_TIME", "0.015"}};
        QTest::newRow("XS") << "XS" << ValueTable{{"LIMIT_XS_STOP_TIME", "0.020"}};
    }

    void evaluatedValues()
    {
        QFETCH(QString, key);
        QFETCH(ValueTable, values);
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
        QoSim::scenarios().play(key, pDrive->getAxisNumber());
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

        QStringList shown;
        QStringList expected;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QoPekLimitItem* pItem = pTest->getLimitItem(it.key(), false);
            QVERIFY2(pItem, qPrintable(it.key()));
            QString szValue;
            pItem->getData(nullptr, &szValue, nullptr, nullptr);
            shown << it.key() + QLatin1Char('=') + szValue;
            expected << it.key() + QLatin1Char('=') + it.value();
        }
        QCOMPARE(shown, expected);
        QString szMessage;
        QVERIFY2(pTest->getTestBasePtr()->checkTestResult(szMessage), qPrintable(szMessage));
    }
};

QTEST_GUILESS_MAIN(TstQoPekTestCaseRuns)
#include "tst_qopektestcaseruns.moc"
