// The entry object's construction, registration and simple flags.

#include "config/qopekconfdata_p.h"
#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "recordingcallback.h"
#include "statusitemdoubles.h"
#include "testcasedoubles.h"

#include <qomdasync.h>
#include <qosimcontrol.h>

#include <QtTest>

// Checks a QoPekLogic object from outside: what its constructor registers, its flags, its
// read-only rule, when a test may be left, and where default trace settings come from. Each test
// builds an HmiTree first and the logic after it, so the logic is destroyed while the tree still
// exists. State that has no public setter is written straight into the private object obtained
// through QoPekLogicTestPeer. The logic registers itself in the global g_pekLogicBasics and uses a
// configuration singleton, so the tests depend on its destructor undoing both before the next one
// starts. The _data slots supply rows to the slot of the same name.
class TstQoPekLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, before the first test function.
    void initTestCase()
    {
        // testCaseLibrary() compares the recorded calls, so logging has to be on before any logic
        // is constructed there.
        QoSim::control().setCallLogEnabled(true);
    }
    void isOnlineCreatesNoConfiguration()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        // Dropped after the logic is built, so that an instance left by the constructor or an
        // earlier test can't hide one created by isOnline().
        QoPekConfigData::destroyInstance();
        QVERIFY(!logic.isOnline());
        // getExistingInstance() only looks. A null here shows that isOnline() answered "offline"
        // without creating the singleton as a side effect.
        QCOMPARE(QoPekConfigData::getExistingInstance(), static_cast<QoPekConfigData*>(nullptr));
    }
    void freshLogic()
    {
        HmiTree tree;
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        QCOMPARE(logic.getCallBackPtr(), static_cast<QoPekCallbackIfc*>(&callback));
        // Other code reaches the logic through this global, so registration has to be complete
        // once the constructor returns.
        QCOMPARE(g_pekLogicBasics.getLogicPtr(), &logic);
        QVERIFY(logic.getCommOK());
        QVERIFY(!logic.isForeignSessionLoaded());
        QVERIFY(!logic.isWorkInProgress());
        QVERIFY(!logic.isNcGlOutput());
        QVERIFY(!logic.isStatusDetailsActive());
        QVERIFY(!logic.isWaitForDrives());
        // The index is already 0 while the list is empty, so a valid index doesn't imply a test:
        // getCurrentTest() has to return null here.
        QCOMPARE(logic.getCurrentTestIdx(), 0L);
        QCOMPARE(logic.getCurrentTest(), static_cast<QoPekTest*>(nullptr));
        QVector<QoPekTest*> tests;
        QCOMPARE(logic.getTests(tests), 0L);
        // An index below the range gives null instead of reaching into the list.
        QCOMPARE(logic.getTest(-1), static_cast<QoPekTest*>(nullptr));
    }

    // A null callback is accepted by the constructor and handed back unchanged; many tests below
    // rely on that.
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

    // Both rows expect the same single search for the library. Only the result differs, depending
    // on whether the plug-in was placed in the tree before the logic was constructed.
    void testCaseLibrary()
    {
        QFETCH(bool, installed);
        HmiTree tree;
        if (installed)
            QVERIFY(tree.installTestCasesPlugin());
        QoPekLogic logic(nullptr);
        QCOMPARE(logic.hasTestCaseLibrary(), installed);
        // Comparing the whole list also fails if the file is searched twice, for instance once in
        // the constructor and again in hasTestCaseLibrary().
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoHmiFileAccessQt::searchFile")),
                 QStringList{QStringLiteral("QoHmiFileAccessQt::searchFile libqopektestcases.so appl")});
    }

    // The four flags start as false (see freshLogic()). They are all set before any is read, so a
    // setter that cleared another flag would show up.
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
        // The spy is connected after the setters ran, so the count of 1 belongs to
        // emitUpdateSignal() alone.
        QSignalSpy spy(&logic, &QoPekLogic::updateData);
        logic.emitUpdateSignal();
        QCOMPARE(spy.count(), 1);
    }

    // getConfigData() creates the configuration on demand, returns the same object on the next
    // call and makes it reachable through g_pekLogicBasics.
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
        // Only non-null is checked. The new object may be allocated at the address of the
        // destroyed one, so comparing it with the old pointer would prove nothing.
        QoPekLogic logic(nullptr);
        QVERIFY(logic.getConfigData());
    }

    // ------------------------------------------------------------ read-only mode and template state

    void readOnlyMode_data()
    {
        QTest::addColumn<int>("initState");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("commOK");
        QTest::addColumn<bool>("expected");

        QTest::newRow("fresh") << 0 << false << false << true << false;
        QTest::newRow("online, communication ok") << 0 << false << true << true << false;
        // Lost communication matters only when online: the same commOK=false gives true here and
        // false in the offline row below.
        QTest::newRow("online, communication lost") << 0 << false << true << false << true;
        QTest::newRow("offline, communication lost") << 0 << false << false << false << false;
        QTest::newRow("foreign session") << 0 << true << true << true << true;
        QTest::newRow("init broken") << 3 << false << false << true << true;
        // State 5 lifts the lock that lost communication would cause: online with commOK=false is
        // read-only for state 0 but not for state 5. A foreign session still locks, as the next
        // row shows.
        QTest::newRow("state 5 alone") << 5 << false << true << false << false;
        QTest::newRow("state 5, foreign session") << 5 << true << false << true << true;
    }

    void readOnlyMode()
    {
        QFETCH(int, initState);
        QFETCH(bool, foreign);
        QFETCH(bool, online);
        QFETCH(bool, commOK);
        QFETCH(bool, expected);

        HmiTree tree;
        QoPekLogic logic(nullptr);
        // Two separate flags are involved: m_communicationOK in the configuration decides
        // isOnline(), while m_bCommOK in the logic tells whether the communication works at
        // present. getConfigData() also creates the configuration that is written to here.
        QoPekConfigDataPriv::get(logic.getConfigData())->m_communicationOK = online;
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        d->m_eReasonInitBroken = static_cast<PEK_reasonInitBroken>(initState);
        d->m_bForeignSessionLoaded = foreign;
        d->m_bCommOK = commOK;
        QCOMPARE(logic.isOnline(), online);
        QCOMPARE(logic.isReadOnlyModeActive(), expected);
        QVERIFY(!logic.isTemplateActive());
        // Set last, so the check before it proves that none of the read-only conditions makes a
        // template look active.
        d->m_bTemplateActive = true;
        QVERIFY(logic.isTemplateActive());
    }

    // ------------------------------------------------------------ the current test's hotlink and leaving

    void currentTestQueries()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        // With no current test there is nothing to stop, and that counts as success. Likewise
        // nothing prevents leaving index 0.
        QVERIFY(logic.stopHotlinkForCurrentTest()); // no tests
        QVERIFY(logic.getTestCanLeave(0));

        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        auto* pTest = new QoPekTest(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // The logic takes over the test: it is allocated here and deleted by the logic's
        // shut-down, so it must not live on the stack. It becomes the current test because the
        // index is already 0.
        d->m_Tests.append(pTest);
        QVERIFY(logic.stopHotlinkForCurrentTest()); // no test case
        pTest->getPageCmdDataPtr().m_StatusItems.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
        // Without a test case to receive the data the start has no effect and the list of link
        // items stays empty. The same call with pCase below links "/nck/a".
        pTest->getPageCmdDataPtr().m_StatusItems.startHotlink(nullptr);
        QVERIFY(pTest->getPageCmdDataPtr().m_StatusItems.getLinkItems().isEmpty());
        auto* pCase = new ScriptedTestCase(pTest);
        pTest->setTestBasePtr(pCase);
        pTest->getPageCmdDataPtr().m_StatusItems.startHotlink(pCase);
        QCOMPARE(pTest->getPageCmdDataPtr().m_StatusItems.getLinkItems(), QStringList{QStringLiteral("/nck/a")});
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QVERIFY(logic.stopHotlinkForCurrentTest());
        // The simulation's count going from 1 to 0 shows that the hotlink was really ended, not
        // just reported as stopped.
        QCOMPARE(QoSim::runningHotlinks(), 0);

        pTest->setTestState(QOPEKTEST_COMPLETE);
        // A completed test holds the user on its page: index 0 is refused. Indexes 1 and -1 lie
        // outside the one-element list and are not blocked. Setting the state back to "not run"
        // frees index 0 again.
        QVERIFY(!logic.getTestCanLeave(0));
        QVERIFY(logic.getTestCanLeave(1));
        QVERIFY(logic.getTestCanLeave(-1));
        pTest->setTestState(QOPEKTEST_NOT_RUN);
        QVERIFY(logic.getTestCanLeave(0));
    }

    void shutDownStopsTheCurrentTestsHotlink()
    {
        // Records whether the hotlink still ran when the test case went: the
        // shut-down stops it before any test is deleted.
        struct WatchingCase : ScriptedTestCase {
            explicit WatchingCase(QoPekTest* pTest, int* pSeen) : ScriptedTestCase(pTest), m_pSeen(pSeen) {}
            // Runs when the test case is deleted and stores the number of hotlinks at that moment.
            // The target must outlive the logic, which is why iRunningWhenDeleted is declared
            // outside the inner scope.
            ~WatchingCase() override { *m_pSeen = QoSim::runningHotlinks(); }
            int* m_pSeen;
        };
        HmiTree tree;
        // -1 can't be a hotlink count, so the final comparison with 0 also fails if the test case
        // is never deleted.
        int iRunningWhenDeleted = -1;
        {
            QoPekLogic logic(nullptr);
            auto* pTest = new QoPekTest(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
            QoPekLogicTestPeer::priv(logic)->m_Tests.append(pTest);
            QoPekLogicTestPeer::priv(logic)->m_iCurrentTest = 0;
            pTest->getPageCmdDataPtr().m_StatusItems.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
            auto* pCase = new WatchingCase(pTest, &iRunningWhenDeleted);
            pTest->setTestBasePtr(pCase);
            pTest->getPageCmdDataPtr().m_StatusItems.startHotlink(pCase);
            // Proves that a hotlink is running just before the scope ends; otherwise the 0 seen by
            // the destructor would mean nothing.
            QCOMPARE(QoSim::runningHotlinks(), 1);
        }
        QCOMPARE(iRunningWhenDeleted, 0);
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    // ------------------------------------------------------------ default trace settings

    void defaultTraceSettings_data()
    {
        // Each row gives the inputs for one lookup and the outcome. The limit tells which file was
        // read: 10 for the application folder, 20 for the user trace folder, and 99 when the
        // preset value was left alone.
        QTest::addColumn<QString>("typKey");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("cmdFile");
        QTest::addColumn<QString>("traceList"); // the test case's current "TraceList"; "-": no test case
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("applFile"); // written to the application folder with limit 10
        QTest::addColumn<QString>("userFile"); // written to the user trace folder with limit 20
        QTest::addColumn<bool>("failed");
        QTest::addColumn<double>("limit");

        const QByteArray noIni("[debug]\n");
        QTest::newRow("application folder") << "SBH" << false << "sbh.xml"
                                            << "-" << noIni << "sbh.xml"
                                            << "" << false << 10.0;
        // The file exists in both folders with different limits; 10 shows that the application
        // folder wins.
        QTest::newRow("application folder first") << "SBH" << false << "sbh.xml"
                                                  << "-" << noIni << "sbh.xml"
                                                  << "sbh.xml" << false << 10.0;
        QTest::newRow("user trace folder") << "SBH" << false << "sbh.xml"
                                           << "-" << noIni << ""
                                           << "sbh.xml" << false << 20.0;
        QTest::newRow("missing") << "SBH" << false << "sbh.xml"
                                 << "-" << noIni << ""
                                 << "" << true << 99.0;
        QTest::newRow("no file named") << "SBH" << false << ""
                                       << "-" << noIni << "sbh.xml"
                                       << "" << true << 99.0;
        // The ini entry overrides the file named by the test: other.xml exists nowhere, yet
        // sbh.xml is read with limit 20. It applies even to a root element, which the FR selection
        // does not.
        QTest::newRow("debug file for every test") << "SBH" << true << "other.xml"
                                                   << "-" << QByteArray("[debug]\nuseTraceSettingFile=sbh.xml\n") << ""
                                                   << "sbh.xml" << false << 20.0;
        QTest::newRow("FR selection") << "FR" << false << ""
                                      << "fr.xml" << noIni << "fr.xml"
                                      << "" << false << 10.0;
        // This selection stands for "no trace", not for a file name, so the lookup fails as if
        // nothing had been named.
        QTest::newRow("FR without trace") << "FR" << false << ""
                                          << "STEP_TRACEAUSWAHL_NO_TRACE" << noIni << ""
                                          << "" << true << 99.0;
        QTest::newRow("FR root") << "FR" << true << ""
                                 << "fr.xml" << noIni << "fr.xml"
                                 << "" << true << 99.0;
        // The type key is compared case-sensitively: fr.xml exists and is selected, but "fr"
        // doesn't use the selection.
        QTest::newRow("fr is not FR") << "fr" << false << ""
                                      << "fr.xml" << noIni << "fr.xml"
                                      << "" << true << 99.0;
        QTest::newRow("FR without test case") << "FR" << false << ""
                                              << "-" << noIni << "fr.xml"
                                              << "" << true << 99.0;
        // Only sbh.xml is written. If the selection came first, fr.xml would be looked for and the
        // row would end with 99 instead of 10.
        QTest::newRow("catalogue file before FR selection") << "FR" << false << "sbh.xml"
                                                            << "fr.xml" << noIni << "sbh.xml"
                                                            << "" << false << 10.0;
    }

    void defaultTraceSettings()
    {
        QFETCH(QString, typKey);
        QFETCH(bool, root);
        QFETCH(QString, cmdFile);
        QFETCH(QString, traceList);
        QFETCH(QByteArray, ini);
        QFETCH(QString, applFile);
        QFETCH(QString, userFile);
        QFETCH(bool, failed);
        QFETCH(double, limit);

        HmiTree tree;
        QVERIFY(tree.writeIni(QStringLiteral("user"), ini));
        // Files of the user go into the "trace" subfolder of the write directory, while
        // application files lie directly in theirs.
        const QString szWriteRoot = QStringLiteral("user/data/safety/pek");
        if (!applFile.isEmpty())
            QVERIFY(tree.writeFile(QStringLiteral("appl/") + applFile, "<traceCaptureSetup timeLimit=\"10\"/>\n"));
        if (!userFile.isEmpty())
            QVERIFY(tree.writeFile(szWriteRoot + QStringLiteral("/trace/") + userFile,
                                   "<traceCaptureSetup timeLimit=\"20\"/>\n"));
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // No initialisation runs in this test, so both directories are set by hand. The lookup
        // refuses to work without them, see traceSettingsFolderFromTheIniFile().
        d->m_szPekDirAppl = tree.path(QStringLiteral("appl"));
        d->m_szPekDirWrite = tree.path(szWriteRoot);

        // Lives on the stack and isn't added to the logic's list: the lookup works on the test
        // passed to it, not on the current one.
        QoPekTest test(typKey, root, root ? QOPEKTEST_ROOT_ELEMENT : QOPEKTEST_NOT_RUN);
        test.setTypKey(typKey);
        test.getPageCmdDataPtr().m_szTraceSettingFile = cmdFile;
        if (traceList != QLatin1String("-")) {
            auto* pCase = new ScriptedTestCase(&test);
            // The FR rows read the chosen file from this value of the test case. With "-" no test
            // case is attached, so there is no selection to ask.
            pCase->current.insert(QStringLiteral("TraceList"), traceList);
            test.setTestBasePtr(pCase);
        }
        QoPekTraceSettings settings;
        // Presets that no file contains. A failed lookup has to leave 99, and the sample rate has
        // to stay 0.5 in every row.
        settings.m_dTimeLimit = 99.0;
        settings.m_dServoSampleRate = 0.5;
        // The return value is true on failure, so it is compared with "failed" and not with a
        // success flag.
        QCOMPARE(logic.getDefaultTraceSettings(&test, settings), failed);
        QCOMPARE(settings.m_dTimeLimit, limit);
        QCOMPARE(settings.m_dServoSampleRate, 0.5); // nothing else is touched
    }

    // A folder named in the ini file is searched as well: sbh.xml exists only in "own", and
    // neither of the two regular directories contains it.
    void traceSettingsFolderFromTheIniFile()
    {
        HmiTree tree;
        QVERIFY(tree.writeFile(QStringLiteral("own/sbh.xml"), "<a timeLimit=\"4.5\"/>\n"));
        QVERIFY(tree.writeIni(QStringLiteral("user"),
                              "[debug]\nusePathforTraceSettings=" + tree.path(QStringLiteral("own")).toUtf8() + "\n"));
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        d->m_szPekDirAppl = tree.path(QStringLiteral("appl"));
        d->m_szPekDirWrite = tree.path(QStringLiteral("write"));
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_szTraceSettingFile = QStringLiteral("sbh.xml");
        QoPekTraceSettings settings;
        QVERIFY(!logic.getDefaultTraceSettings(&test, settings));
        QCOMPARE(settings.m_dTimeLimit, 4.5);
        // The limit is also kept in the test itself, not only in the settings that were passed in.
        QCOMPARE(test.getDefaultTimeLimit(), 4.5);

        // Before the folders are set up nothing is looked up.
        d->m_szPekDirAppl.clear();
        // A fresh preset, so that a leftover 4.5 can't pass for a new result. The ini file still
        // names a valid folder, but an empty application directory alone is enough to stop the
        // lookup.
        settings.m_dTimeLimit = 1.0;
        QVERIFY(logic.getDefaultTraceSettings(&test, settings));
        QCOMPARE(settings.m_dTimeLimit, 1.0);
        // A null test is reported as a failure and isn't dereferenced.
        QVERIFY(logic.getDefaultTraceSettings(nullptr, settings));
    }

    // The check after a template: only visible FR instances whose named file is
    // in neither folder are listed, in list order, in one note.
    void checkAllTraceSettingsFiles_data()
    {
        QTest::addColumn<QStringList>("instances"); // "name[/h]=value": FR the TraceList selection, SBH its file
        QTest::addColumn<bool>("configRead");
        QTest::addColumn<QStringList>("listed"); // the note's lines; empty: no note
        QTest::addColumn<bool>("byTemplateLoad"); // checked at the end of loading a template
        const QString noTrace = QStringLiteral("STEP_TRACEAUSWAHL_NO_TRACE");
        // Of six instances only fr3 remains: fr1 is in the application folder, fr2 in the user
        // trace folder, fr4 is hidden, fr5 has no trace selected and sbh1 is of another type.
        QTest::newRow("one missing among found, hidden, none and other types")
            << QStringList{"fr1=fr_appl.xml", "fr2=fr_user.xml", "fr3=fr_missing.xml", "fr4/h=fr_missing.xml",
                           "fr5=" + noTrace, "sbh1=sbh_missing.xml"}
            << true << QStringList{"fr3: fr_missing.xml missing\n"} << false;
        // frB stands before frA on purpose: a sorted note would list them the other way round.
        QTest::newRow("in list order") << QStringList{"frB=b.xml", "fr1=fr_appl.xml", "frA=a.xml"} << true
                                       << QStringList{"frB: b.xml missing\n", "frA: a.xml missing\n"} << false;
        QTest::newRow("all found") << QStringList{"fr1=fr_appl.xml", "fr2=fr_user.xml", "fr5=" + noTrace} << true
                                   << QStringList{} << false;
        // The file is missing here too, but nothing is reported until the configuration has been
        // read.
        QTest::newRow("configuration not read") << QStringList{"fr3=fr_missing.xml"} << false << QStringList{}
                                                << false;
        QTest::newRow("the end of a template load")
            << QStringList{"fr1=fr_appl.xml", "fr3=fr_missing.xml"} << true
            << QStringList{"fr3: fr_missing.xml missing\n"} << true;
    }

    void checkAllTraceSettingsFiles()
    {
        QFETCH(QStringList, instances);
        QFETCH(bool, configRead);
        QFETCH(QStringList, listed);
        QFETCH(bool, byTemplateLoad);

        HmiTree tree;
        QVERIFY(tree.writeFile(QStringLiteral("appl/fr_appl.xml"), "<traceCaptureSetup timeLimit=\"10\"/>\n"));
        QVERIFY(tree.writeFile(QStringLiteral("write/trace/fr_user.xml"), "<traceCaptureSetup timeLimit=\"10\"/>\n"));
        RecordingCallback callback;
        // Short texts with visible placeholders: %1 takes the instance name and %2 the file, so
        // fr3 gives "fr3: fr_missing.xml missing".
        callback.texts = {{"PEK_TRACESETTINGS_FILE_NOT_EXIST", "%1: %2 missing"},
                          {"PEK_TRACESETTINGS_FILE_NOT_EXIST_NOTE", "Put them into %1."},
                          {"PEK_START_NOTE", "Note"},
                          {"PEK_ERROR", "Error"}};
        QoPekLogic logic(&callback);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        d->m_szPekDirAppl = tree.path(QStringLiteral("appl"));
        d->m_szPekDirWrite = tree.path(QStringLiteral("write"));

        QStringList frTokens;
        QStringList sbhTokens;
        for (const QString& entry : qAsConst(instances)) {
            const QString name = entry.section(QLatin1Char('='), 0, 0);
            // Reduces an entry to its type and hidden mark for the list builder:
            // "fr4/h=fr_missing.xml" becomes "fr/h" and "sbh1=sbh_missing.xml" becomes "sbh".
            const QString token = name.left(name.startsWith(QLatin1String("fr")) ? 2 : 3) +
                                  (name.endsWith(QLatin1String("/h")) ? QStringLiteral("/h") : QString());
            (name.startsWith(QLatin1String("fr")) ? frTokens : sbhTokens) << token;
        }
        buildTestList(d, QStringLiteral("O FR %1 SBH %2 F").arg(frTokens.join(' '), sbhTokens.join(' ')));
        // A root names a missing file too: roots are never listed.
        d->m_Tests.at(1)->getPageCmdDataPtr().m_szTraceSettingFile = QStringLiteral("fr_root_missing.xml");
        // A working copy, because the loop takes out each entry it uses. The first match is taken
        // every time, so the FR tests receive their entries in the order of the row.
        QStringList entries = instances;
        for (QoPekTest* pTest : qAsConst(d->m_Tests)) {
            if (pTest->getIsRootItem())
                continue;
            // indexOf() returns -1 when no entry is left, and takeAt() doesn't accept that. The
            // list must therefore hold exactly one non-root test for each entry.
            const QString entry = pTest->getTypKey() == QLatin1String("FR")
                                     ? entries.takeAt(entries.indexOf(QRegularExpression(QStringLiteral("^fr.*"))))
                                     : entries.takeAt(entries.indexOf(QRegularExpression(QStringLiteral("^sbh.*"))));
            QString name = entry.section(QLatin1Char('='), 0, 0);
            // The mark was already passed on through the token; the name shown in a note must not
            // contain it.
            name.remove(QStringLiteral("/h"));
            pTest->setTestNameText(name);
            const QString value = entry.section(QLatin1Char('='), 1);
            if (pTest->getTypKey() == QLatin1String("FR")) {
                // FR gets its file through the selection of a test case, other types through the
                // page data, matching the two sources that defaultTraceSettings() covers.
                auto* pCase = new ScriptedTestCase(pTest);
                pCase->current.insert(QStringLiteral("TraceList"), value);
                pTest->setTestBasePtr(pCase);
            } else {
                pTest->getPageCmdDataPtr().m_szTraceSettingFile = value;
            }
        }
        d->setFinishedReadConfData(configRead);
        // Cleared after the set-up, so that only calls made by the check itself are compared.
        callback.calls.clear();

        if (byTemplateLoad) {
            d->m_bTemplateActive = true;
            // Reaches the check indirectly: the expected note proves that finishing a template
            // load runs it.
            d->finishTemplateLoad();
        } else {
            d->checkAllTraceSettingsFiles();
        }
        // Keeps every recorded call starting with "show", so an unexpected message of another kind
        // fails the comparison too.
        const QStringList notes = callback.calls.filter(QRegularExpression(QStringLiteral("^show")));
        if (listed.isEmpty()) {
            QCOMPARE(notes, QStringList());
            return;
        }
        // One list element means one note for all files. The lines are joined with ";", each
        // keeping its own line break, as in "frB: b.xml missing\n;frA: a.xml missing\n". The
        // folder named at the end is the user trace folder, not the application folder.
        QCOMPARE(notes, QStringList{QStringLiteral("showNote:Error||%1||Note:\nPut them into %2.")
                                        .arg(listed.join(QLatin1Char(';')), tree.path(QStringLiteral("write/trace")))});
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc file included below is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TstQoPekLogic)
#include "tst_qopeklogic.moc"
