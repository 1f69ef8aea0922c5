// The test implementation interface: defaults of the virtual operations, the
// name placeholders, section ownership under copying, the trace evaluation
// hand-over, text lookup and the trace file counter.

#include "hmitree.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"
#include "recordingcallback.h"
#include "statusitemdoubles.h"
#include "testcasedoubles.h"
#include "tracecapture.h"

#include <qomdasync.h>
#include <qosimcontrol.h>

#include <QtTest>

#include <memory>
#include <type_traits>

namespace {

// Live objects of each section class. Constructors count up and destructors down, so a leak leaves
// the counter above 0 and a double delete drives it below.
int s_sessionSectionsAlive = 0;
int s_templateSectionsAlive = 0;

// A section that carries no data. It exists only so that its lifetime can be counted.
class CountedSessionSection : public QoPekXmlFileResultBase
{
public:
    explicit CountedSessionSection(QoPekTest* pTest) : QoPekXmlFileResultBase(pTest) { ++s_sessionSectionsAlive; }
    ~CountedSessionSection() override { --s_sessionSectionsAlive; }
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }
};

class CountedTemplateSection : public QoPekXmlFileTemplateBase
{
public:
    explicit CountedTemplateSection(QoPekTest* pTest) : QoPekXmlFileTemplateBase(pTest) { ++s_templateSectionsAlive; }
    ~CountedTemplateSection() override { --s_templateSectionsAlive; }
    long updateDataFromXml() override { return 0; }
    long updateXmlFromData() override { return 0; }
};

// A test case that makes its section objects, as test cases do in their constructors.
// Assignment would mix another test's parent and drive with this one's sections.
static_assert(!std::is_copy_assignable<QoPekTestBase>::value, "a test base cannot be assigned");

// Creates its sections with new and never deletes them itself: QoPekTestBase takes over the two
// pointers and frees them in its destructor. sectionObjectsAreOwnedOnce checks this through the
// counters.
class SectionTestCase : public QoPekTestBase
{
public:
    explicit SectionTestCase(QoPekTest* pParent) : QoPekTestBase(pParent)
    {
        m_pXmlSessionData = new CountedSessionSection(pParent);
        m_pXmlTemplateData = new CountedTemplateSection(pParent);
    }
    // What a copy owns is its own business: it gets no sections from the base.
    SectionTestCase(const SectionTestCase& other) = default;
    // Defaulting does not make this usable. The base cannot be assigned, so the language defines
    // this operator as deleted.
    SectionTestCase& operator=(const SectionTestCase& other) = default;

    void setAxList(const QString& szCurrent) { m_szCurrentSelId = szCurrent; }
    int traceFileNumber() const { return m_iTraceFileNumber; }
};

// Notes each type key it is given, which makes the hand-over in setTraceDataPtr observable. It
// supplies no trace values.
class RecordingTraceData final : public QoPekTraceData
{
public:
    void setTypKey(const QString& szTypKey) override { keys.append(szTypKey); }
    QVariant getTraceData(int, QString& szParForUnit) override
    {
        szParForUnit.clear();
        return QVariant();
    }
    QStringList keys;
};

} // namespace

class TstQoPekTestBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The counters are globals, so a count left by a failed test would otherwise carry over into
    // the next one.
    void init()
    {
        QoSim::control().reset();
        s_sessionSectionsAlive = 0;
        s_templateSectionsAlive = 0;
    }
    // Replaces the global access object, so that no logic pointer from one test is still visible
    // in the next.
    void cleanup() { g_pekLogicBasics = QoPekLogicBasics(); }

    void freshTestBase()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QoPekTestBase base(&test);
        QCOMPARE(base.getParent(), &test);
        QCOMPARE(base.getCurrentDrive(), static_cast<QoPekDrive*>(nullptr));
        QCOMPARE(base.getSelectedDrive(), static_cast<QoPekDrive*>(nullptr));
        QCOMPARE(base.getAxisNumber(), 0);
        QCOMPARE(base.getDriveHandle(), 0L);
        QCOMPARE(base.getXmlSessionDataPtr(), static_cast<QoPekXmlFileResultBase*>(nullptr));
        QCOMPARE(base.getXmlTemplateDataPtr(), static_cast<QoPekXmlFileTemplateBase*>(nullptr));
        // Preset with a text so that the empty result proves the output was written. "AxList" is a
        // known selection type: the call succeeds even though nothing is selected.
        QString szSelection = QStringLiteral("x");
        QVERIFY(base.getSelection(QStringLiteral("AxList"), szSelection, false));
        QCOMPARE(szSelection, QString());
        QVERIFY(base.getSelection(QStringLiteral("AxList"), szSelection, true));
        QCOMPARE(szSelection, QString());
        // The counter starts at 0 and is raised before it is returned, so the first trace file
        // gets number 1.
        QCOMPARE(base.getNextTraceFileNumber(), 1);
        QCOMPARE(base.getNextTraceFileNumber(), 2);
        QCOMPARE(base.getNextTraceFileNumber(), 3);
    }

    // Copies share the parent's status items; destroying one must not stop
    // the hotlink the original runs.
    void copiesLeaveTheOriginalsHotlinkRunning()
    {
        HmiTree tree;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // A reference into the page data of the test. The items belong to the test and not to a
        // test base, which is why the original and its copy work on the same vector.
        QoPekStatusItemVector& items = test.getPageCmdDataPtr().m_StatusItems;
        items.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
        QoPekTestBase original(&test);
        // The vector remembers which test base started the hotlink. That owner decides later who
        // may stop it.
        QCOMPARE(items.startHotlink(&original), 0L);
        QCOMPARE(QoSim::runningHotlinks(), 1);
        { QoPekTestBase copy(original); }
        // The copy was destroyed at the closing brace above. It is not the owner, so its
        // destructor left the hotlink alone.
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QCOMPARE(items.getHotlinkOwner(), &original);
        // The same stop, asked for by the owner, does take effect.
        original.stopHotlinkForSelectedDrive();
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    void defaultsOfTheVirtualOperations()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QoPekTestBase base(&test);
        // The default leaves out no step. It hands back its argument without a range check, so
        // even -2 comes back unchanged.
        QCOMPARE(base.getNextActiveStep(5), 5);
        QCOMPARE(base.getNextActiveStep(-2), -2);
        QVERIFY(base.getTestParamMap().isEmpty());
        const TestSpecificParameterNames names = base.getTestSpecificParameterNames();
        QVERIFY(names.m_szFirstList.isEmpty() && names.m_szSecondList.isEmpty() && names.m_szThirdList.isEmpty());
        QVERIFY(base.getTestSpecificHotlinkParams().isEmpty());
        QVERIFY(!base.isModuloCheckNecessary());
        QVERIFY(!base.isTestAvailable(nullptr));
        // Values such as "kept" are set in advance to show that a default leaves its output
        // argument alone, rather than emptying it.
        QStringList prompts{QStringLiteral("kept")};
        QVERIFY(!base.getDataCollectionPrompt(prompts));
        QCOMPARE(prompts, QStringList{QStringLiteral("kept")});
        QString szMessage = QStringLiteral("kept");
        // By default a result passes and there is no message to show. A derived test case has to
        // override this to fail a test.
        QVERIFY(base.checkTestResult(szMessage));
        QVERIFY(!base.getMessageAfterTestStateChange(szMessage));
        QCOMPARE(szMessage, QStringLiteral("kept"));
        QVERIFY(base.isStopTriggerConditionOk(0, {QStringLiteral("1")}));
        QCOMPARE(base.getStepText(0), QString());
        QCOMPARE(base.getStopDelayTime(), 0.0);
        QCOMPARE(int(base.isAlarmEnabled(27000, QStringLiteral("X1"), 0)), int(QOPEKALARMTYP_OCCURRED));

        // An unknown list type appends a marker text behind the existing entries and leaves the
        // current index as it was, yet it still returns 0.
        QStringList list{QStringLiteral("first")};
        int iCurIdx = 7;
        QCOMPARE(base.getSelectList(QStringLiteral("GearList"), list, &iCurIdx), 0L);
        QCOMPARE(list, (QStringList{QStringLiteral("first"), QStringLiteral("unknown StepTyp")}));
        QCOMPARE(iCurIdx, 7);
        // For an unknown type the output is emptied as well as the call returning false. A caller
        // therefore cannot keep an earlier selection by ignoring the result.
        QString szItem = QStringLiteral("x");
        QVERIFY(!base.getSelection(QStringLiteral("GearList"), szItem, false));
        QCOMPARE(szItem, QString());

        // Without a drive the trace settings are refused, the sample rates cleared.
        QoPekTraceSettings settings;
        // Both fields are set to see which of them survives the refusal: the time limit stays at
        // 30, the drive handle goes back to 0.
        settings.m_dTimeLimit = 30.0;
        settings.m_lDriveHdl = 5;
        QCOMPARE(base.getTraceSettings(settings), -1L);
        QCOMPARE(settings.m_dTimeLimit, 30.0);
        QCOMPARE(settings.m_lDriveHdl, 0L);
        QCOMPARE(settings.m_dDriveSampleRate, 0.0);
    }

    void clearAndCopySelectionsGoThroughTheOverrides()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        ScriptedTestCase target(&test);
        // Clearing is done by selecting index -1 through the virtual setter, so a derived test
        // case can react to it.
        target.clearSelection(QStringLiteral("AxList"));
        QCOMPARE(target.indexSelections, QStringList{QStringLiteral("AxList=-1")});

        ScriptedTestCase source(&test);
        // The two ids differ to show which one is copied: 2.3:4, the current selection, and not
        // 9.9:9.
        source.setAxList(QStringLiteral("2.3:4"), QStringLiteral("9.9:9"));
        target.copySelections(&source);
        QCOMPARE(target.idSelections, QStringList{QStringLiteral("AxList=2.3:4")});
        // A null source is ignored. The count stays at 1 because no further selection is made.
        target.copySelections(nullptr);
        QCOMPARE(target.idSelections.size(), 1);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");

        // %4 stands for the second part of the key between underscores, here "2", and %1 for the
        // selected axis, such as "2.3:4".
        const QString key = QStringLiteral("T7_2_SBH_2024.03.05_14:07:09:042");
        QTest::newRow("both") << "SBH %4 (%1)" << key << "2.3:4"
                              << "SBH 2 (2.3:4)";
        // Each occurrence is replaced, also where two placeholders touch: "%4%4" becomes "22".
        QTest::newRow("repeated") << "%1/%1 %4%4" << key << "1.1:1"
                                  << "1.1:1/1.1:1 22";
        QTest::newRow("none") << "Safe standstill" << key << "2.3:4"
                              << "Safe standstill";
        QTest::newRow("no selection") << "%1|%4" << key << ""
                                      << "|2";
        // A key without an underscore has no second part, so %4 turns into nothing and the space
        // before it remains.
        QTest::newRow("type root key") << "SBH %4"
                                       << "SBH"
                                       << ""
                                       << "SBH ";
        QTest::newRow("empty key") << "SBH %4"
                                   << ""
                                   << ""
                                   << "SBH ";
        // Empty parts count. "T7__SBH" has an empty second part; if empty parts were dropped,
        // "SBH" would appear instead.
        QTest::newRow("empty second part") << "%4."
                                           << "T7__SBH"
                                           << ""
                                           << ".";
        QTest::newRow("%2 and %3 stay") << "%2 %3" << key << ""
                                        << "%2 %3";
    }

    void placeholders()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, selection);
        QFETCH(QString, expected);

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setKey(key);
        auto* pCase = new ScriptedTestCase(&test);
        pCase->setAxList(selection, QString());
        // The test owns the test case from here on and deletes it, so pCase must not be deleted
        // here.
        test.setTestBasePtr(pCase);
        QCOMPARE(test.getReplacedTestNameText(name), expected);
    }

    void functionSoftkey_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("expected");

        // Only this combination enables the key: debug settings on and the name in exactly this
        // case.
        QTest::newRow("goto results, debug") << true << "cmdpage_goto_results" << true;
        QTest::newRow("goto results") << false << "cmdpage_goto_results" << false;
        QTest::newRow("other, debug") << true << "cmdpage_other" << false;
        QTest::newRow("other") << false << "cmdpage_other" << false;
        QTest::newRow("case differs, debug") << true << "CMDPAGE_GOTO_RESULTS" << false;
    }

    void functionSoftkey()
    {
        QFETCH(bool, debug);
        QFETCH(QString, function);
        QFETCH(bool, expected);

        HmiTree tree;
        // Written before the logic is created, so that the setting is in place however early it is
        // read.
        QVERIFY(tree.writeIni(QStringLiteral("user"), debug ? "[debug]\nuseDebugSettings=1\n" : "[debug]\n"));
        QoPekLogic logic(nullptr);
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // With no test case attached the answer is false in each row, including the one that is
        // enabled below.
        QVERIFY(!test.isFunctionSkEnabled(function)); // no test case
        test.setTestBasePtr(new ScriptedTestCase(&test));
        QCOMPARE(test.isFunctionSkEnabled(function), expected);
    }

    void sectionObjectsAreOwnedOnce()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        {
            auto* pOriginal = new SectionTestCase(&test);
            test.setTestBasePtr(pOriginal);
            // One section per test case. Handing the test case to the test neither copies nor
            // recreates it.
            QCOMPARE(s_sessionSectionsAlive, 1);
            QVERIFY(pOriginal->getXmlSessionDataPtr());

            // If the copy took over the section pointers, both destructors would delete the same
            // objects. It gets null pointers instead but still refers to the same parent test.
            std::unique_ptr<SectionTestCase> pCopy(new SectionTestCase(*pOriginal));
            QCOMPARE(pCopy->getXmlSessionDataPtr(), static_cast<QoPekXmlFileResultBase*>(nullptr));
            QCOMPARE(pCopy->getXmlTemplateDataPtr(), static_cast<QoPekXmlFileTemplateBase*>(nullptr));
            QCOMPARE(pCopy->getParent(), &test);
            // Still 1: copying did not create a second section either.
            QCOMPARE(s_sessionSectionsAlive, 1);
        }
        QCOMPARE(s_sessionSectionsAlive, 1); // the copies are gone, the test's test case stays
        // Replacing the test case deletes the old one, and its sections go with it. Both counters
        // therefore have to reach 0.
        test.setTestBasePtr(nullptr);
        QCOMPARE(s_sessionSectionsAlive, 0);
        QCOMPARE(s_templateSectionsAlive, 0);
    }

    void traceDataHandOver()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // Has to be set before the hand-over below, which reads the key from the parent at that
        // moment.
        test.setTypKey(QStringLiteral("SBT"));
        QoPekTestBase base(&test);
        RecordingTraceData traceData;
        base.setTraceDataPtr(&traceData);
        QCOMPARE(traceData.keys, QStringList{QStringLiteral("SBT")});
        // Takes the pointer back and passes on no key. traceData is destroyed before base, since
        // locals go in reverse order, so base is not left pointing to it.
        base.setTraceDataPtr(nullptr);
        QCOMPARE(traceData.keys.size(), 1);
    }

    void textsAndOnlineState()
    {
        // Without a parent, both calls have to find the logic through the global access object.
        QoPekTestBase base(nullptr);
        // With no logic to ask, the text id itself is returned, so a caller gets a visible text
        // and not an empty one.
        QCOMPARE(base.getText(QStringLiteral("PEK_ERROR")), QStringLiteral("PEK_ERROR"));
        bool bOnline = true;
        const QStringList traces = captureTraceTexts([&] { bOnline = base.isOnline(); });
        QVERIFY(!bOnline);
        QVERIFY(traces.contains(QStringLiteral("->QoPekTestBase::isOnline(), Logic pointer is NULL!!!")));

        HmiTree tree;
        {
            // The inner block ends this logic before the next one is created. A logic without a
            // callback gives the id back, just as having no logic does.
            QoPekLogic logic(nullptr);
            QCOMPARE(base.getText(QStringLiteral("PEK_ERROR")), QStringLiteral("PEK_ERROR")); // no callback
        }
        RecordingCallback callback;
        callback.texts.insert(QStringLiteral("PEK_ERROR"), QStringLiteral("Error"));
        QoPekLogic logic(&callback);
        // Drops whatever the constructor of the logic asked for, so that the list below holds the
        // text lookup alone.
        callback.calls.clear();
        QCOMPARE(base.getText(QStringLiteral("PEK_ERROR")), QStringLiteral("Error"));
        QCOMPARE(callback.calls, QStringList{QStringLiteral("getTextForId:PEK_ERROR|1|0|")});
    }
};

QTEST_GUILESS_MAIN(TstQoPekTestBase)
#include "tst_qopektestbase.moc"
