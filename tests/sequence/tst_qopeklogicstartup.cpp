// Start-up of the entry object: initLogic, the configuration read hand-off,
// the communication state with its re-initialisation, the connections, the
// global hotlink, language and enumeration texts, folders and teardown.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "recordingcallback.h"
#include "testcasedoubles.h"

#include <qodcadapter.h>
#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimtexts.h>

#include <QScopeGuard>
#include <QtTest>

#include <atomic>

namespace {

// Both paths are relative to the HmiTree's root. The catalogue is written through
// HmiTree::writeFile before a logic exists, and the write root is turned into an absolute path
// with HmiTree::path when results are compared.
const char* const s_szCatalogue = "orvanta/korvan/hmi/appl/pek_testtypes.xml";
const char* const s_szWriteRoot = "user/data/safety/pek";

// Every signal of the logic that start-up and communication produce, in order.
class SignalLog : public QObject
{
public:
    // The log is the context object of each connection, so the connections end with it. It records
    // from its construction on: a test creates it after the calls whose signals it does not want
    // to see. The class needs no Q_OBJECT because it only receives, through lambdas.
    explicit SignalLog(QoPekLogic& logic)
    {
        connect(&logic, &QoPekLogic::numTestsChanged, this,
                [this](int i) { add(QStringLiteral("numTests:%1").arg(i)); });
        // Booleans are logged as 0 or 1, so a logic that may write shows up as "readOnly:0".
        connect(&logic, &QoPekLogic::readOnlyModeChanged, this,
                [this](bool b) { add(QStringLiteral("readOnly:%1").arg(int(b))); });
        connect(&logic, &QoPekLogic::startReadConfData, this, [this] { add(QStringLiteral("startRead")); });
        connect(&logic, &QoPekLogic::finishedReadConfData, this,
                [this](long l) { add(QStringLiteral("finished:%1").arg(l)); });
        connect(&logic, &QoPekLogic::basicLengthChanged, this,
                [this](long l) { add(QStringLiteral("length:%1").arg(l)); });
        connect(&logic, &QoPekLogic::pekTestPhaseChanged, this,
                [this](long l) { add(QStringLiteral("phase:%1").arg(l)); });
    }
    void add(const QString& entry) { entries.append(entry); }
    // The prefix goes into the regular expression unescaped. A caller can therefore count two
    // kinds of entry at once, as with "length|phase".
    int count(const QString& prefix) const
    {
        return entries.filter(QRegularExpression(QLatin1Char('^') + prefix)).size();
    }
    QStringList entries;
};

// A test case whose type wants names read from the control.
class NamingTestCase : public ScriptedTestCase
{
public:
    // The names are fixed at construction and handed out unchanged, so a test decides per type
    // what the merge in initConfData gets to see.
    NamingTestCase(QoPekTest* pParent, const TestSpecificParameterNames& names)
        : ScriptedTestCase(pParent), m_names(names)
    {
    }
    TestSpecificParameterNames getTestSpecificParameterNames() override { return m_names; }

private:
    TestSpecificParameterNames m_names;
};

// The error text is dropped; a caller only learns whether the machine was loaded.
bool loadDefaultMachine()
{
    QString szError;
    return QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError);
}

// A running logic on the default machine with a catalogue of two types.
struct StartedLogic
{
    // The steps are chained with &&, so the first failure skips the rest and leaves bReady false.
    // A constructor cannot fail a Qt test itself, which is why each user checks bReady with
    // QVERIFY before building a logic. The environment has to be declared before the logic, so
    // that the folders and the callback outlive it.
    StartedLogic()
    {
        bReady =
            loadDefaultMachine() && tree.installTestCasesPlugin() &&
            tree.writeFile(QLatin1String(s_szCatalogue), catalogueXml({QStringLiteral("SBH"), QStringLiteral("SG")}));
    }
    HmiTree tree;
    RecordingCallback callback;
    bool bReady = false;
};

// Queries that only look at the configuration; each answers as it does
// without one.
struct LookingQuery
{
    const char* name;
    // True means the logic gave the answer expected without a configuration. Entries that call
    // something without a result return true; for them the checks the test makes afterwards are
    // what counts.
    std::function<bool(QoPekLogic&)> answersWithoutConfiguration;
};

// The list is built once and shared by the data function, which takes the row names from it, and
// the test, which gets only the index. Both therefore address the same entry.
const QVector<LookingQuery>& lookingQueries()
{
    static const QVector<LookingQuery> s_queries = {
        {"hasSafetyDrives", [](QoPekLogic& l) { return !l.hasSafetyDrives(); }},
        {"isPekTestPhaseActive", [](QoPekLogic& l) { return !l.isPekTestPhaseActive(); }},
        {"isCheckSplConditionOk", [](QoPekLogic& l) { return !l.isCheckSplConditionOk(); }},
        {"getEnumText", [](QoPekLogic& l) { return l.getEnumText("1", "5_1_9601", "eng") == QLatin1String("1"); }},
        {"setLanguage",
         [](QoPekLogic& l) {
             // The language has no configuration to go to here, and the call must not create one
             // to store it.
             l.setLanguage(QStringLiteral("deu"));
             return true;
         }},
        {"cancelConfDataReadAsync",
         [](QoPekLogic& l) {
             l.cancelConfDataReadAsync();
             return true;
         }},
        {"control folder name",
         [](QoPekLogic& l) { return QoPekLogicTestPeer::priv(l)->getSerialNumber() == QLatin1String("NCU"); }},
        {"stopDataCollection",
         [](QoPekLogic& l) {
             l.stopDataCollection();
             return true;
         }},
        {"nothing but the shutdown", [](QoPekLogic&) { return true; }},
    };
    return s_queries;
}

} // namespace

// Each slot is one test, and a slot ending in _data supplies the rows for the slot of the same
// name. The tests declare the environment before the logic and the signal log after it, so
// destruction runs the other way round: the log disconnects first, then the logic goes while its
// folders and callback still exist.
class TstQoPekLogicStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks what initLogic leaves behind: a new configuration singleton attached to a running
    // worker thread, a test list made from the catalogue and the write folders. The configuration
    // counts as uninitialised until a read has ended.
    void initLogicSetsUpAndAttachesTheJob()
    {
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // A QPointer turns null when its object is deleted. Comparing addresses would not do,
        // because the new singleton may be allocated where the old one was.
        QPointer<QoPekConfigData> pBefore = logic.getConfigData();
        QVERIFY(pBefore);
        SignalLog log(logic);
        QCOMPARE(logic.initLogic(), 0L);
        QCOMPARE(log.entries, QStringList{QStringLiteral("numTests:0")});
        // The text lists the tests in index order, so O is index 0, SBH 1 and SG 2. The other
        // tests use these indices with getTest and setCurrentTestIdx.
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h SG/h F"));
        QoPekConfigData* pConfigData = logic.getConfigData();
        QVERIFY(!pBefore); // replaced
        QVERIFY(d->m_ConfigReadThread.isRunning());
        QCOMPARE(d->m_ConfigReadThread.objectName(), QStringLiteral("QoPekConfigRead"));
        // The job runs on the thread owned by the logic's private object, so the singleton depends
        // on the logic for its thread.
        QCOMPARE(pConfigData->getJobThread(), &d->m_ConfigReadThread);
        QVERIFY(!d->m_configdata_initialized);
        QCOMPARE(logic.getApplPath(), env.tree.productFolder() + QStringLiteral("/appl"));
        QCOMPARE(logic.getPekWritePath(), env.tree.path(QLatin1String(s_szWriteRoot)));
        for (const char* szFolder : {"templates", "certificates", "results", "pek_classic", "trace"})
            QVERIFY2(QFileInfo(logic.getPekWritePath() + QLatin1Char('/') + QLatin1String(szFolder)).isDir(), szFolder);
        // initLogic does not read.
        QTest::qWait(0);
        // The turn of the event loop just before would have delivered a queued start. A count of 0
        // therefore shows that the caller has to start the read with startConfDataReadAsync.
        QCOMPARE(log.count(QStringLiteral("startRead")), 0);
        // Flags of an earlier list are gone with it.
        logic.setNcGlOutput(true);
        // The two flags are set directly in the private object, without loading a template or a
        // session, so the second initLogic has something to clear.
        d->m_bTemplateActive = d->m_bForeignSessionLoaded = true;
        logic.initLogic();
        QVERIFY(!logic.isNcGlOutput());
        QVERIFY(!logic.isTemplateActive());
        QVERIFY(!logic.isForeignSessionLoaded());
    }

    void readEndsAndCompletesTheStartUp_data()
    {
        QTest::addColumn<int>("initState");
        QTest::newRow("intact") << 0;
        QTest::newRow("init broken") << 3;
    }

    // Runs the whole start-up once per init state. State 0 ends with the global hotlink running;
    // with state 3 the read still completes, but no hotlink is started and the remembered values
    // stay at -1.
    void readEndsAndCompletesTheStartUp()
    {
        QFETCH(int, initState);
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // The state is set before initLogic, so the set-up, the read and its completion all run
        // under it.
        logic.setInitState(static_cast<PEK_reasonInitBroken>(initState));
        logic.initLogic();
        // The per-control folder is made before the types' visibility is
        // decided, not only later by the custom template's load.
        class FolderWatchingCase : public ScriptedTestCase
        {
        public:
            // Keeps a reference to the caller's int, so the const isTestAvailable can still write
            // the result. The value starts at -1 for "not asked"; the first call turns it into 1
            // if the folder exists and 0 if it does not.
            FolderWatchingCase(QoPekTest* p, QoPekLogic& l, int& riSeen) : ScriptedTestCase(p), m_l(l), m_ri(riSeen) {}
            bool isTestAvailable(QoPekDrive* pDrive) const override
            {
                // Only the first call is recorded. A folder created between two calls cannot turn
                // an earlier 0 into 1.
                if (m_ri < 0)
                    m_ri = QFileInfo(m_l.getPekWritePathWithNcu()).isDir() ? 1 : 0;
                return ScriptedTestCase::isTestAvailable(pDrive);
            }
            QoPekLogic& m_l;
            int& m_ri;
        };
        int iFolderAtVisibility = -1;
        // The case can only be installed after initLogic, which builds the list, and before the
        // read, whose end decides the visibility.
        logic.getTest(1)->setTestBasePtr(new FolderWatchingCase(logic.getTest(1), logic, iFolderAtVisibility));
        SignalLog log(logic);
        // A result of 0 only says that the read was started. Its end arrives through the event
        // loop, so the test has to wait for the finished signal, here for up to 60 seconds.
        QCOMPARE(logic.startConfDataReadAsync(), 0L);
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("finished")), 1, 60000);
        QCOMPARE(log.entries.first(), QStringLiteral("startRead"));
        QVERIFY(d->m_configdata_initialized);
        QVERIFY(QFileInfo(logic.getPekWritePathWithNcu()).isDir());
        // The value 1 shows two things: the availability was asked for at all, since it is no
        // longer -1, and the folder was already there.
        QCOMPARE(iFolderAtVisibility, 1);
        // The global hotlink runs with an intact initialisation only; its first values come silently.
        QCOMPARE(QoSim::runningHotlinks(), initState == 0 ? 1 : 0);
        // Leaving "-1" is the sign that the first report has arrived. Without this wait the check
        // for silence further down could pass simply because nothing had been reported yet.
        if (initState == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(d->m_szSafeAcceptCheckPhase != QLatin1String("-1"), 60000);
        } else {
            QCOMPARE(d->m_lBasicLength, -1L);
            QCOMPARE(d->m_szSafeAcceptCheckPhase, QStringLiteral("-1"));
        }
        // In the intact case values have come in without a signal; with a broken initialisation
        // none came.
        QCOMPARE(log.count(QStringLiteral("length|phase")), 0);
        if (initState == 0) {
            // Communication lost: the global hotlink stops with it.
            QoSim::drives().setCfgState(3);
            QTRY_COMPARE(QoSim::runningHotlinks(), 0);
            QVERIFY(!logic.getCommOK());
        }
        // Dropping the connections must leave no hotlink in either row, also when the lost
        // communication has stopped it before.
        logic.setLogicConnections(false);
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    // Puts the end of a read into the event queue, replaces the singleton and only then delivers
    // the event. The logic must not take the end of the old singleton's read for the completion of
    // the new one's.
    void endOfAReplacedReadIgnored()
    {
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        logic.initLogic();
        // The plain pointer is valid only until the second initLogic, which replaces the
        // singleton. It is used just to wait for the job.
        QoPekConfigData* pOld = logic.getConfigData();
        logic.startConfDataReadAsync();
        // The run ends on the worker thread; its end waits, undelivered, in the queue.
        while (pOld->isJobPending() || pOld->isJobRunning())
            QThread::yieldCurrentThread();
        logic.initLogic();
        // The log starts after the first read and the replacement, so a "finished" in it can only
        // come from what is delivered from here on.
        SignalLog log(logic);
        // Delivers what the old read left in the queue. Both the missing signal and the flag are
        // checked, because the end could be swallowed in one respect and take effect in the other.
        QCoreApplication::processEvents();
        QCOMPARE(log.count(QStringLiteral("finished")), 0);
        QVERIFY(!d->m_configdata_initialized);
        // The current singleton's own read still completes the start-up.
        logic.startConfDataReadAsync();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("finished")), 1, 60000);
        QVERIFY(d->m_configdata_initialized);
    }

    // Here the singleton stays the same and a second read overtakes the first one's queued end.
    // The sender alone cannot tell the two apart, so the logic must notice that another read is
    // under way. Two semaphores hold the second read in place while the old end is delivered.
    void endOfASupersededReadIgnored()
    {
        StartedLogic env;
        QVERIFY(env.bReady);
        // "waiting" tells the test that the worker has reached the hook; "release" lets the worker
        // go on. The flag is atomic because the test thread writes it while the worker reads it.
        QSemaphore waiting;
        QSemaphore release;
        std::atomic<bool> bHold{true};
        // After the logic, and so the worker thread, is gone.
        const auto restoreSleep = qScopeGuard(
            [] { QoPekConfigDataPriv::s_sleep = [](unsigned long ulMs) { QThread::msleep(ulMs); }; });
        // The logic stands between two scope guards on purpose. Locals are destroyed in reverse
        // order, so letGo frees the worker first, then the logic ends with its thread, and only
        // then is the sleep function restored, when nothing can be calling it any more.
        QoPekLogic logic(&env.callback);
        // A failing QVERIFY returns from the test at once. Without this guard a worker blocked in
        // acquire would stay there, and its thread could not end during the logic's teardown.
        const auto letGo = qScopeGuard([&] {
            bHold = false;
            release.release();
        });
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        logic.initLogic();
        QoPekConfigData* pConfig = logic.getConfigData();
        logic.startConfDataReadAsync();
        while (pConfig->isJobPending() || pConfig->isJobRunning())
            QThread::yieldCurrentThread();
        // Its end waits in the queue; the restarted read is held on the worker
        // thread in its wait for the drives, after it cleared the old model.
        QoPekConfigDataPriv::s_sleep = [&](unsigned long) {
            // Once the flag is cleared, the hook returns immediately and the read's wait for the
            // drives runs on without further stops.
            if (bHold) {
                waiting.release();
                release.acquire();
            }
        };
        // Inaccessible drives make the next read wait and so enter the hook. This is set only
        // after the first read has ended, which must run through undisturbed.
        QoSim::drives().setDrivesAccessible(0);
        SignalLog log(logic);
        logic.startConfDataReadAsync();
        // Blocks until the worker is inside the hook. Only then is it certain that the second read
        // is running when processEvents delivers the end of the first.
        QVERIFY(waiting.tryAcquire(1, 60000));
        QCoreApplication::processEvents();
        QCOMPARE(log.count(QStringLiteral("finished")), 0);
        QVERIFY(!d->m_configdata_initialized);
        // The order matters: the flag is cleared and the drives are made accessible before the
        // permit is given. Otherwise the woken worker could find the drives still missing and stop
        // in the hook again, with no second permit to come.
        bHold = false;
        QoSim::drives().setDrivesAccessible(1);
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("finished")), 1, 60000);
        QVERIFY(d->m_configdata_initialized);
        // The restarted read had cleared the model, so an NC object shows that this read has
        // filled it again.
        QVERIFY(pConfig->getNCK());
    }

    // Checks how the names the types ask for are joined into one record: types in list order, each
    // name at its first occurrence, the three lists kept apart.
    void parameterNamesMergedInOrder()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // Lower case marks an instance, so the indices are 1 for SBH, 2 for its instance sbh, 3
        // for SG and 4 for SBC.
        buildTestList(d, QStringLiteral("O SBH sbh SG SBC F"));
        const auto names = [](const QStringList& first, const QStringList& second, const QStringList& third) {
            TestSpecificParameterNames record;
            record.m_szFirstList = first;
            record.m_szSecondList = second;
            record.m_szThirdList = third;
            return record;
        };
        logic.getTest(1)->setTestBasePtr(new NamingTestCase(logic.getTest(1), names({"9501", "9502"}, {"a"}, {})));
        // An instance's names do not count.
        logic.getTest(2)->setTestBasePtr(new NamingTestCase(logic.getTest(2), names({"1"}, {"1"}, {"1"})));
        // Of these, only 9301 is new to the first list; 9502 and 9501 came with SBH and keep their
        // places. In the second list "A" is added next to "a", because the comparison is case
        // sensitive.
        logic.getTest(3)->setTestBasePtr(
            new NamingTestCase(logic.getTest(3), names({"9502", "9301", "9501"}, {"A", "a"}, {"x"})));
        logic.getTest(4)->setTestBasePtr(new NamingTestCase(logic.getTest(4), names({}, {"b"}, {"x", "y"})));
        // initConfData collects the names from the test cases and stores them in the configuration
        // singleton, so it has to run after the cases are installed.
        d->initConfData();
        const TestSpecificParameterNames& merged =
            QoPekConfigDataPriv::get(QoPekConfigData::getInstance())->m_testSpecificParameterNames;
        // Traced for the first list: 9501 and 9502 from SBH, then 9301 from SG, nothing from SBC.
        // The "1" of the instance is missing from all three lists.
        QCOMPARE(merged.m_szFirstList, (QStringList{"9501", "9502", "9301"}));
        QCOMPARE(merged.m_szSecondList, (QStringList{"a", "A", "b"}));
        QCOMPARE(merged.m_szThirdList, (QStringList{"x", "y"}));
    }

    void communication_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("initState");
        QTest::addColumn<QString>("steps"); // L lost, B back (through the control), b a plain "OK" report
        QTest::addColumn<bool>("reinit");
        QTest::addColumn<QStringList>("announced");

        const QByteArray noIni("[debug]\n");
        // The first entry belongs to the loss, the others to the return: the list is rebuilt, the
        // read-only mode is announced again and the read starts.
        const QStringList lostThenBack{"readOnly:0", "numTests:0", "readOnly:0", "startRead"};
        // A good report without a loss before it only announces the mode. It must not throw away
        // what the logic has just set up.
        QTest::newRow("first OK after construction") << noIni << 0 << "b" << false << QStringList{"readOnly:0"};
        QTest::newRow("lost, back") << noIni << 0 << "LB" << true << lostThenBack;
        QTest::newRow("lost, back, useIgnoreReinit") << QByteArray("[debug]\nuseIgnoreReinit=1\n") << 0 << "LB" << false
                                                     << QStringList{"readOnly:0", "readOnly:0"};
        // A value that is not a number counts as not set, so the re-initialisation takes place.
        QTest::newRow("useIgnoreReinit not a number")
            << QByteArray("[debug]\nuseIgnoreReinit=yes\n") << 0 << "LB" << true << lostThenBack;
        // With a broken initialisation the mode is read-only whatever the communication does, and
        // its return starts no re-initialisation.
        QTest::newRow("lost, back, init broken")
            << noIni << 3 << "LB" << false << QStringList{"readOnly:1", "readOnly:1"};
        QTest::newRow("lost only") << noIni << 0 << "L" << false << QStringList{"readOnly:0"};
        // A "lost" before the queued re-initialisation ran cancels it.
        QTest::newRow("lost, back, lost") << noIni << 0 << "LBL" << false << QStringList{"readOnly:0", "readOnly:0"};
    }

    // Plays a sequence of losses and returns and then checks whether the logic has started over.
    // The signs of a new start are a replaced singleton, a list fresh from the catalogue and the
    // current index back at 0.
    void communication()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, initState);
        QFETCH(QString, steps);
        QFETCH(bool, reinit);
        QFETCH(QStringList, announced);

        StartedLogic env;
        QVERIFY(env.bReady);
        // The ini file is written before the logic is constructed, so the setting is in place
        // whenever the logic looks for it.
        QVERIFY(env.tree.writeIni(QStringLiteral("user"), ini));
        QoPekLogic logic(&env.callback);
        logic.setInitState(static_cast<PEK_reasonInitBroken>(initState));
        logic.initLogic();
        QVERIFY(logic.isOnline());
        // The extra instance and the current index 2 are markers. A re-initialisation rebuilds the
        // list from the catalogue, which removes sbh and resets the index; without one both
        // survive.
        logic.insertInstance(logic.getTest(1), false, false);
        logic.setCurrentTestIdx(2);
        QPointer<QoPekConfigData> pFirst = logic.getConfigData();
        // A listener connected after the logic still hears every report: the
        // re-initialisation does not replace the sender while it reports.
        int iHeard = 0;
        connect(pFirst.data(), &QoPekConfigData::communicationStateChanged, this, [&iHeard] { ++iHeard; });
        SignalLog log(logic);
        // The counter is kept locally and raised before each return, so every B in a sequence
        // shows the logic a value it has not seen.
        unsigned long ulCounter = QoSim::drives().changeCounter();
        for (const QChar step : steps) {
            if (step == QLatin1Char('L')) {
                // State 3 makes the control report the communication as lost, state 5 as back.
                QoSim::drives().setCfgState(3);
            } else if (step == QLatin1Char('B')) {
                QoSim::drives().setCfgState(5);
                QoSim::drives().setChangeCounter(++ulCounter);
            } else {
                // Calls the slot directly, past the control and the singleton. The listener on the
                // singleton does not hear it, which is why the expected count leaves out the b
                // steps.
                logic.onCommunicationStateChanged(true);
            }
        }
        QCOMPARE(iHeard, steps.count(QLatin1Char('L')) + steps.count(QLatin1Char('B')));
        // Reads as an implication: if the sequence contains a return, the test phase must be
        // marked as set by this program. Sequences without a return pass unchecked.
        QVERIFY(logic.getConfigData()->isPekTestPhaseSetByMe() || !steps.contains(QLatin1Char('B')));
        if (reinit)
            QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("startRead")), 1, 60000);
        else
            QTest::qWait(0);
        // Only the leading entries are compared, because the read after a re-initialisation adds
        // its own at a time the test does not control.
        QCOMPARE(log.entries.mid(0, announced.size()), announced);
        QCOMPARE(pFirst.isNull(), reinit);
        QCOMPARE(logic.getCurrentTestIdx(), reinit ? 0L : 2L);
        QCOMPARE(testListText(logic),
                 reinit ? QStringLiteral("O SBH/h SG/h F") : QStringLiteral("O SBH/h sbh/h SG/h F"));
        QCOMPARE(logic.getCommOK(), !steps.endsWith(QLatin1Char('L')));
        // With a re-initialisation this waits for the read it started, so the test does not end in
        // the middle of it.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("finished")), reinit ? 1 : 0, 60000);
    }

    void connectionsAndChangeCounter_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("stateOnly"); // made again by setCommunicationStateConnections alone
        QTest::addColumn<bool>("reinit");
        QTest::newRow("counter unmoved") << false << true << false;
        QTest::newRow("counter moved") << true << true << true;
        // Making all connections drops them first, which takes the current counter.
        QTest::newRow("counter moved, all connections") << true << false << false;
    }

    // While the connections are down, the logic hears nothing. On reconnecting it can only compare
    // the control's change counter with the one it remembered, and a difference must lead to the
    // re-initialisation it missed.
    void connectionsAndChangeCounter()
    {
        QFETCH(bool, moved);
        QFETCH(bool, stateOnly);
        QFETCH(bool, reinit);
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        logic.initLogic();
        logic.insertInstance(logic.getTest(1), false, false);
        QPointer<QoPekConfigData> pFirst = logic.getConfigData();
        // Disconnecting makes the logic remember the current change counter, the reference for the
        // comparison made when it connects again.
        QVERIFY(logic.setLogicConnections(false));
        SignalLog log(logic);
        if (moved) {
            // Not listening: the loss and the return go unnoticed.
            QoSim::drives().setCfgState(3);
            QoSim::drives().setCfgState(5);
            QoSim::drives().setChangeCounter(QoSim::drives().changeCounter() + 1);
            // The state is good again and nothing was announced, so the counter is the only trace
            // left of the interruption.
            QVERIFY(pFirst->getCommunicationState());
            QVERIFY(log.entries.isEmpty());
        }
        // The left side is the control's counter, the right side the one remembered by the logic.
        // They differ exactly in the rows that moved it.
        QCOMPARE(pFirst->getChangeCounter() != QoPekLogicTestPeer::priv(logic)->m_lChangeCounter, moved);
        // setLogicConnections(true) disconnects first and thereby takes over the moved counter, so
        // it finds no difference. setCommunicationStateConnections(true) compares with the old
        // value and does.
        QVERIFY(stateOnly ? logic.setCommunicationStateConnections(true) : logic.setLogicConnections(true));
        if (reinit)
            QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("startRead")), 1, 60000);
        else
            QTest::qWait(0);
        QCOMPARE(pFirst.isNull(), reinit);
        QCOMPARE(testListText(logic),
                 reinit ? QStringLiteral("O SBH/h SG/h F") : QStringLiteral("O SBH/h sbh/h SG/h F"));
        // With a moved counter the logic first announces read-only, then the emptied list and at
        // last that writing is possible again. With an unmoved one nothing is announced.
        QCOMPARE(log.entries.mid(0, 3),
                 reinit ? (QStringList{"readOnly:1", "numTests:0", "readOnly:0"}) : QStringList());
        // Connected again: the re-made connection carries the next report.
        QoSim::drives().setCfgState(3);
        QVERIFY(!logic.getCommOK());
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("finished")), reinit ? 1 : 0, 60000);
    }

    // The signal is sent on each call, even if the value has not changed, so listeners must cope
    // with repeats. Good communication alone does not allow writing: with init state 2 the third
    // call announces read-only.
    void readOnlyAnnouncedOnEveryCall()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        SignalLog log(logic);
        logic.setCommOK(true);
        logic.setCommOK(true);
        logic.setInitState(static_cast<PEK_reasonInitBroken>(2));
        logic.setCommOK(true);
        QCOMPARE(log.entries, (QStringList{"readOnly:0", "readOnly:0", "readOnly:1"}));
        // setCommOK takes the init state into account but does not change it.
        QCOMPARE(int(logic.getInitState()), 2);
    }

    void globalHotlink_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("initState");
        QTest::addColumn<QStringList>("reports"); // "E": an error report, else the values split at ';'
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<long>("length");
        QTest::addColumn<QString>("phase");

        const QByteArray noIni("[debug]\n");
        QTest::newRow("first values silent") << noIni << 0 << QStringList{"1;0|0"} << QStringList() << 1L << "0|0";
        // Traced: the first report is only remembered, the second changes the length to 2, the
        // third turns the phase on, the fourth turns it off, and the fifth repeats the fourth and
        // stays silent. The phase signal carries 1 or 0, not the text that was received.
        QTest::newRow("changes") << noIni << 0 << QStringList{"1;0|0", "2;0|0", "2;0|172", "2;0|0", "2;0|0"}
                                 << QStringList{"length:2", "phase:1", "phase:0"} << 2L << "0|0";
        // The first report is remembered, but the second is neither stored nor announced.
        QTest::newRow("init broken") << noIni << 3 << QStringList{"1;0|0", "2;172"} << QStringList() << 1L << "0|0";
        // An error puts the remembered values back to "not seen". The next report counts as a
        // first one again: its values are stored, but there is no signal although both differ from
        // those before the error.
        QTest::newRow("error resets") << noIni << 0 << QStringList{"1;0|0", "E", "2;172"} << QStringList() << 2L
                                      << "172";
        // A report needs both values. With one missing it is dropped whole, and the length stays 1
        // although the report says 5.
        QTest::newRow("one value ignored") << noIni << 0 << QStringList{"1;0|0", "5"} << QStringList() << 1L << "0|0";
        // Text that is not a number is taken as length 0. That differs from the remembered 1 and
        // is therefore announced.
        QTest::newRow("length not a number")
            << noIni << 0 << QStringList{"1;0", "mm;0"} << QStringList{"length:0"} << 0L << "0";
        // With both settings on, a change of phase is stored but not announced. The next row shows
        // that allowMultipleUsers has no effect without useDebugSettings.
        QTest::newRow("multiple users") << QByteArray("[debug]\nuseDebugSettings=1\nallowMultipleUsers=1\n") << 0
                                        << QStringList{"1;0", "1;172"} << QStringList() << 1L << "172";
        QTest::newRow("multiple users without debug")
            << QByteArray("[debug]\nallowMultipleUsers=1\n") << 0 << QStringList{"1;0", "1;172"}
            << QStringList{"phase:1"} << 1L << "172";
    }

    // Feeds reports straight into the slot, without a control or a running hotlink, and compares
    // the signals as well as the values remembered at the end.
    void globalHotlink()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, initState);
        QFETCH(QStringList, reports);
        QFETCH(QStringList, announced);
        QFETCH(long, length);
        QFETCH(QString, phase);

        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), ini));
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        logic.setInitState(static_cast<PEK_reasonInitBroken>(initState));
        // As after a read: no value seen yet.
        d->m_lBasicLength = -1;
        // -1 is the mark for "nothing received yet", for the length as well as the phase. It makes
        // the next report count as the first.
        d->m_szSafeAcceptCheckPhase = QStringLiteral("-1");
        SignalLog log(logic);
        for (const QString& report : reports) {
            // An error report carries a negative result and no values. invokeMethod finds the slot
            // by name and, within one thread, runs it at once, so the log is complete when the
            // loop ends.
            const bool bError = report == QLatin1String("E");
            QVERIFY(
                QMetaObject::invokeMethod(&logic, "onPekGlobalHotlinkChanged", Q_ARG(long, bError ? -5L : 0L),
                                          Q_ARG(QStringList, bError ? QStringList() : report.split(QLatin1Char(';')))));
        }
        QCOMPARE(log.entries, announced);
        QCOMPARE(d->m_lBasicLength, length);
        QCOMPARE(d->m_szSafeAcceptCheckPhase, phase);
    }

    void enumText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("enumId");
        QTest::addColumn<QString>("text");

        // The id consists of three numbers joined by underscores; the last, 9601, is the number
        // the text is stored under. A hit gives the value in brackets followed by the text.
        QTest::newRow("text") << "1"
                              << "5_1_9601"
                              << "[1] Safety functions enabled";
        // For each id or value that leads to no text, the value itself is returned, so the caller
        // always has something to display.
        QTest::newRow("no text for the value") << "7"
                                               << "5_1_9601"
                                               << "7";
        QTest::newRow("two parts") << "1"
                                   << "5_9601"
                                   << "1";
        QTest::newRow("four parts") << "1"
                                    << "5_1_9601_2"
                                    << "1";
        QTest::newRow("empty part") << "1"
                                    << "5__9601"
                                    << "1";
        QTest::newRow("part not a number") << "1"
                                           << "5_x_9601"
                                           << "1";
        QTest::newRow("value not a number") << "one"
                                            << "5_1_9601"
                                            << "one";
        QTest::newRow("empty value") << ""
                                     << "5_1_9601"
                                     << "";
        QTest::newRow("empty id") << "1"
                                  << ""
                                  << "1";
    }

    void enumText()
    {
        QFETCH(QString, value);
        QFETCH(QString, enumId);
        QFETCH(QString, text);
        HmiTree tree;
        QoSim::machineData().setHandle(0x1234, QOMD_ACC_DRIVE, 1);
        QoSim::texts().setEnumText(QString(), QStringLiteral("eng"), 9601, 1,
                                   QStringLiteral("Safety functions enabled"));
        QoPekLogic logic(nullptr);
        // Without a configuration the value comes back unchanged, and none is made.
        QCOMPARE(logic.getEnumText(value, enumId, QStringLiteral("eng")), value);
        QVERIFY(!QoPekConfigData::getExistingInstance());
        // This call creates the configuration. The same query is then repeated, so the only
        // difference between the two answers is whether a configuration exists.
        logic.getConfigData();
        QCOMPARE(logic.getEnumText(value, enumId, QStringLiteral("eng")), text);
    }

    // Changing the language must rename only type roots that have a text id. An instance keeps the
    // name it was given, and a test without an id keeps the one it has.
    void setLanguageRenamesTypeRoots()
    {
        HmiTree tree;
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        buildTestList(QoPekLogicTestPeer::priv(logic), QStringLiteral("O SBH sbh SG F"));
        logic.getTest(1)->setTestNameTextId(QStringLiteral("PEK_TREE_SBH"));
        logic.getTest(2)->setTestNameTextId(QStringLiteral("PEK_TREE_SBH"));
        // The instance has the same text id as its root but a name of its own, so a renaming by id
        // alone would overwrite it.
        logic.getTest(2)->setTestNameText(QStringLiteral("SBH - new"));
        logic.getTest(3)->setTestNameTextId(QString());
        logic.setCurrentTestIdx(3);
        callback.texts.insert(QStringLiteral("PEK_TREE_SBH"), QStringLiteral("Sicherer Betriebshalt"));
        SignalLog log(logic);
        // The configuration has to exist before setLanguage, which does not create one, or there
        // would be nowhere to read the language back from.
        logic.getConfigData();
        logic.setLanguage(QStringLiteral("deu"));
        QCOMPARE(logic.getConfigData()->getLanguage(), QStringLiteral("deu"));
        QCOMPARE(logic.getTest(1)->getTestNameText(), QStringLiteral("Sicherer Betriebshalt"));
        QVERIFY(callback.calls.contains(QStringLiteral("getTextForId:PEK_TREE_SBH|1|0|")));
        QCOMPARE(logic.getTest(2)->getTestNameText(), QStringLiteral("SBH - new"));
        QCOMPARE(logic.getTest(3)->getTestNameText(), QStringLiteral("SG"));
        QCOMPARE(logic.getTest(0)->getTestNameText(), QStringLiteral("Overview")); // no text id
        // The list is announced again with the current index 3, so that views fetch the new names
        // while the selection stays.
        QCOMPARE(log.entries, QStringList{"numTests:3"});
    }

    void queriesThatOnlyLookMakeNoConfiguration_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < lookingQueries().size(); ++i)
            QTest::newRow(lookingQueries().at(i).name) << i;
    }

    // Runs one query from the shared list on a logic without a configuration, then destroys the
    // logic and checks that nothing was written to the control in all that time.
    void queriesThatOnlyLookMakeNoConfiguration()
    {
        QFETCH(int, row);
        HmiTree tree;
        QVERIFY(loadDefaultMachine());
        // With this bit configured, a configuration created by mistake has an address to write to
        // and so leaves a trace in the write log.
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[General]\nWizardRunningPLCBit=DB19.DBX0.0\n"));
        QoSim::machineData().clearWriteLog();
        {
            // The inner block ends the logic before the write log is read, so the shutdown is
            // covered by the check as well.
            QoPekLogic logic(nullptr);
            buildTestList(QoPekLogicTestPeer::priv(logic), QStringLiteral("O SBH sbh F"));
            logic.setCurrentTestIdx(2);
            QVERIFY(lookingQueries().at(row).answersWithoutConfiguration(logic));
            QVERIFY(!QoPekConfigData::getExistingInstance());
        }
        // Nor at shutdown: a configuration made and destroyed there writes the
        // application-running bit; a stop trigger written would show as well.
        QCOMPARE(QoSim::machineData().writeLog(), QStringList());
    }

    // The logic reports an active test phase only if someone else switched it on, while the
    // configuration reports the plain state. The mark for "set by me" makes the difference.
    void testPhase()
    {
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        QoPekConfigData* pConfigData = logic.getConfigData();
        QCOMPARE(logic.setPekTestPhase(true), 0L);
        QVERIFY(pConfigData->isPekTestPhaseActive());
        QVERIFY(!logic.isPekTestPhaseActive()); // switched by this program
        // Clearing the mark makes the running phase look like that of another program, without a
        // second program being needed.
        pConfigData->setPekTestPhaseSetByMe(false);
        QVERIFY(logic.isPekTestPhaseActive());
        QCOMPARE(logic.setPekTestPhase(false), 0L);
        // Switching the phase off also marks it as set by this program.
        QVERIFY(pConfigData->isPekTestPhaseSetByMe());
        QVERIFY(!logic.isPekTestPhaseActive());
        QVERIFY(logic.isCheckSplConditionOk());
        QVERIFY(!logic.hasSafetyDrives());
    }

    // ------------------------------------------------------------ folders

    void controlFolderName_data()
    {
        QTest::addColumn<QString>("serial"); // "-": no NC object
        QTest::addColumn<QString>("lastNcuDir");
        QTest::addColumn<QString>("folder");

        // The folder name is chosen in three steps: the serial number of the control, else the
        // last folder from the ini file, else "NCU". A candidate that is empty or could lead out
        // of the write root is passed over.
        QTest::newRow("serial number") << "T-4711"
                                       << "OLD"
                                       << "T-4711";
        QTest::newRow("no NC object") << "-"
                                      << "OLD"
                                      << "OLD";
        QTest::newRow("unread serial number") << "#"
                                              << ""
                                              << "NCU";
        QTest::newRow("empty serial number") << ""
                                             << "OLD"
                                             << "OLD";
        // A name of two dots would mean the parent folder. With no ini value either, the choice
        // falls through to "NCU".
        QTest::newRow("serial number up") << ".."
                                          << ""
                                          << "NCU";
        QTest::newRow("serial number here") << "."
                                            << ""
                                            << "NCU";
        QTest::newRow("serial number a path") << "../../victim"
                                              << ""
                                              << "NCU";
        // An absolute path is refused as a serial number, but the ini value is still usable and is
        // taken.
        QTest::newRow("serial number absolute") << "/tmp"
                                                << "OLD"
                                                << "OLD";
        QTest::newRow("serial number with backslash") << "a\\b"
                                                      << ""
                                                      << "NCU";
        // The ini value has to pass the same checks as the serial number.
        QTest::newRow("ini value a path") << ""
                                          << "../victim"
                                          << "NCU";
        QTest::newRow("ini value up") << "-"
                                      << ".."
                                      << "NCU";
    }

    // Follows the folder through its life: no name without a write root, a name that creates
    // nothing, creation by getSessionFile, and removeFiles, which must stay inside it.
    void controlFolderName()
    {
        QFETCH(QString, serial);
        QFETCH(QString, lastNcuDir);
        QFETCH(QString, folder);

        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[offline]\nLastNcuDir=" + lastNcuDir.toUtf8() + "\n"));
        // Files a misplaced folder would reach.
        QVERIFY(tree.writeFile(QStringLiteral("user/data/safety/victim.txt"), "keep"));
        QVERIFY(tree.writeFile(QStringLiteral("user/data/safety/pek/keep.txt"), "keep"));
        QoPekLogic logic(nullptr);
        QCOMPARE(logic.getPekWritePathWithNcu(), QString()); // no write root yet
        QCOMPARE(logic.getSessionFile(nullptr), QString());
        logic.initLogic();
        // The row marked "-" leaves the model without an NC object, which is not the same as an
        // object with an empty serial number.
        if (serial != QLatin1String("-"))
            ConfigModelBuilder(logic.getConfigData()).setNCK(1, serial);
        const QString szExpected = tree.path(QLatin1String(s_szWriteRoot)) + QLatin1Char('/') + folder;
        QCOMPARE(logic.getPekWritePathWithNcu(), szExpected);
        // Asking for the path must not create the folder; the call to getSessionFile below does
        // that.
        QVERIFY(!QFileInfo::exists(szExpected));
        // Starts as true, so that the false expected afterwards can only have been written by
        // getSessionFile.
        bool bExists = true;
        QCOMPARE(logic.getSessionFile(&bExists), szExpected + QStringLiteral("/atcert.xml"));
        QVERIFY(!bExists);
        QVERIFY(QFileInfo(szExpected).isDir());
        QVERIFY(tree.writeFile(QLatin1String(s_szWriteRoot) + QLatin1Char('/') + folder + QStringLiteral("/atcert.xml"),
                               "x"));
        QVERIFY(tree.writeFile(
            QLatin1String(s_szWriteRoot) + QLatin1Char('/') + folder + QStringLiteral("/sub/trace.xml"), "x"));
        QCOMPARE(logic.getSessionFile(&bExists), szExpected + QStringLiteral("/atcert.xml"));
        QVERIFY(bExists);
        // removeFiles deletes the files directly in the control's folder. The file in the
        // subfolder and those beside or above the folder have to remain.
        logic.removeFiles();
        QVERIFY(!QFileInfo::exists(szExpected + QStringLiteral("/atcert.xml")));
        QVERIFY(QFileInfo::exists(szExpected + QStringLiteral("/sub/trace.xml")));
        QVERIFY(QFileInfo::exists(tree.path(QStringLiteral("user/data/safety/victim.txt"))));
        QVERIFY(QFileInfo::exists(tree.path(QStringLiteral("user/data/safety/pek/keep.txt"))));
    }

    void traceFolder_data()
    {
        QTest::addColumn<bool>("oldFolder");
        QTest::addColumn<bool>("newFolder");
        QTest::addColumn<bool>("oldAfter");
        QTest::addColumn<QString>("fileInTrace"); // empty: none

        // An old "tracefiles" folder is renamed to "trace" with its content, but only while no
        // "trace" exists. If both are there, neither is touched, so no file is overwritten or
        // lost.
        QTest::newRow("fresh") << false << false << false << "";
        QTest::newRow("tracefiles renamed") << true << false << false << "old.xml";
        QTest::newRow("both stay") << true << true << true << "new.xml";
    }

    void traceFolder()
    {
        QFETCH(bool, oldFolder);
        QFETCH(bool, newFolder);
        QFETCH(bool, oldAfter);
        QFETCH(QString, fileInTrace);

        HmiTree tree;
        const QString root = QLatin1String(s_szWriteRoot);
        if (oldFolder)
            QVERIFY(tree.writeFile(root + QStringLiteral("/tracefiles/old.xml"), "x"));
        if (newFolder)
            QVERIFY(tree.writeFile(root + QStringLiteral("/trace/new.xml"), "x"));
        QoPekLogic logic(nullptr);
        logic.initLogic();
        QVERIFY(QFileInfo(tree.path(root + QStringLiteral("/trace"))).isDir());
        QCOMPARE(QFileInfo::exists(tree.path(root + QStringLiteral("/tracefiles"))), oldAfter);
        // Finding old.xml under the new name shows that the folder was moved and not just created
        // empty.
        if (!fileInTrace.isEmpty())
            QVERIFY(QFileInfo::exists(tree.path(root + QStringLiteral("/trace/") + fileInTrace)));
    }

    void flatInstallationAndFolderCreation()
    {
        HmiTree tree;
        // The injected fault makes the query for the folder structure fail. The logic then takes
        // the root itself as application and language folder.
        QoSim::control().injectFault(QStringLiteral("QoHmiFileAccessQt::workingOnDirStruct"), QoSim::SIM_ERR_GENERAL);
        QoPekLogic logic(nullptr);
        logic.initLogic();
        QCOMPARE(logic.getApplPath(), tree.root());
        QCOMPARE(QoPekLogicTestPeer::priv(logic)->m_szAccLanguageDir, tree.root());
        // An existing folder counts as success, so callers need not check first.
        QCOMPARE(logic.createFolder(tree.root(), false), 0L);
        // The second argument decides about missing parents. With false the call fails and leaves
        // nothing behind, not even "a"; with true the whole path is made.
        QVERIFY(logic.createFolder(tree.path(QStringLiteral("a/b")), false) != 0);
        QVERIFY(!QFileInfo::exists(tree.path(QStringLiteral("a"))));
        QCOMPARE(logic.createFolder(tree.path(QStringLiteral("a/b")), true), 0L);
        QVERIFY(QFileInfo(tree.path(QStringLiteral("a/b"))).isDir());
    }

    // ------------------------------------------------------------ lifetime

    void teardownOrder()
    {
        // The environment lives outside the inner block, so the plugin file and the callback are
        // still there while the logic is torn down.
        StartedLogic env;
        QVERIFY(env.bReady);
        const QString szPlugin = env.tree.productFolder() + QStringLiteral("/appl/libqopektestcases.so");
        // Each flag starts with the opposite of the value expected later. If the watching case
        // were never destroyed, the checks would fail instead of passing by default.
        bool bLoadedAtTestDeletion = false;
        bool bInterfaceAtTestDeletion = false;
        bool bLogicPtrAtTestDeletion = true;
        {
            QoPekLogic logic(&env.callback);
            logic.initLogic();
            // The read is not waited for, so the teardown may meet a worker that is still busy.
            logic.startConfDataReadAsync();
            QVERIFY(QLibrary(szPlugin).isLoaded());
            QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
            QoPekTest* pRoot = logic.getTest(1);
            QVERIFY(pRoot->getTestBasePtr());
            // A test case of ours that looks around when its test goes.
            class WatchingCase : public ScriptedTestCase
            {
            public:
                // The function is called from the destructor, which makes the moment the test is
                // deleted visible from outside.
                WatchingCase(QoPekTest* p, std::function<void()> f) : ScriptedTestCase(p), m_f(std::move(f)) {}
                ~WatchingCase() override { m_f(); }
                std::function<void()> m_f;
            };
            // The private pointer is captured by value because the lambda runs inside the logic's
            // destructor, when the local variable d has already gone out of scope. The flags and
            // the path live in the outer block and can be captured by reference.
            pRoot->setTestBasePtr(new WatchingCase(pRoot, [&, d] {
                bLoadedAtTestDeletion = QLibrary(szPlugin).isLoaded();
                bInterfaceAtTestDeletion = d->m_pTestCases != nullptr;
                bLogicPtrAtTestDeletion = g_pekLogicBasics.getLogicPtr() != nullptr;
            }));
            QVERIFY(d->m_pTestCases);
            // Starts the monitor directly, without waiting for a read to do it, so the teardown
            // has a running hotlink to stop.
            d->m_PEKBasicLengthMonitor.startHotlink();
            QCOMPARE(QoSim::runningHotlinks(), 1);
        }
        // Test cases made by the plugin have their code in it, so library and interface must
        // outlast the tests. Unloading comes after their deletion.
        QVERIFY(bLoadedAtTestDeletion);
        QVERIFY(bInterfaceAtTestDeletion);
        // The global logic pointer goes before anything else is torn down.
        QVERIFY(!bLogicPtrAtTestDeletion);
        QVERIFY(!QLibrary(szPlugin).isLoaded());
        QCOMPARE(g_pekLogicBasics.getLogicPtr(), static_cast<QoPekLogic*>(nullptr));
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QCOMPARE(QoDcAdapter::useCount(), 0);
    }

    void lostCommunicationWhileReading()
    {
        // The state flips while the read job runs on the worker thread; the
        // replaced singletons must be out of use when they are deleted.
        StartedLogic env;
        QVERIFY(env.bReady);
        QoPekLogic logic(&env.callback);
        SignalLog log(logic);
        logic.initLogic();
        unsigned long ulCounter = QoSim::drives().changeCounter();
        // Events are processed between loss and return in every third round and after the return
        // in every second. Six rounds cover all four combinations: 0 has both, 1 neither, 2 only
        // the later one, 3 only the earlier one. Thirty rounds go through them five times.
        for (int i = 0; i < 30; ++i) {
            logic.startConfDataReadAsync();
            QoSim::drives().setCfgState(3);
            if (i % 3 == 0)
                QCoreApplication::processEvents();
            QoSim::drives().setCfgState(5);
            QoSim::drives().setChangeCounter(++ulCounter);
            if (i % 2 == 0)
                QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(logic.getCommOK(), 60000);
        // The pointer is fetched only after the communication has settled; one taken earlier could
        // belong to a singleton replaced in the loop.
        QoPekConfigData* pLast = logic.getConfigData();
        QCOMPARE(g_pekLogicBasics.getConfigurationPtr(), pLast);
        QVERIFY(pLast->getCommunicationState());
        // How many reads finish during the loop depends on timing, so the test asks only for more
        // than were counted here, not for an exact number.
        const int iFinished = log.count(QStringLiteral("finished"));
        logic.startConfDataReadAsync();
        // Reads the re-initialisations started may still end first.
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("finished")) > iFinished, 60000);
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h SG/h F"));
    }
};

// The guiless main creates a QCoreApplication, whose event loop is all that the queued signals
// here need. The moc file is included because the test class with its Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekLogicStartup)
#include "tst_qopeklogicstartup.moc"
