// The searches of the list navigation and the visibility of test types.

#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "recordingcallback.h"

#include <QtTest>

namespace {

// 0 O, 1 SBH, 2 sbh, 3 sbh:0 (completed), 4 sbh/h, 5 SG, 6 sg:6 (not necessary), 7 sg, 8 F
const char* const s_szList = "O SBH sbh sbh:0 sbh/h SG sg:6 sg F";

// "first", "next", "prev", "down", "up"; the flags U (next untested),
// K (skip chosen keys) and A (automation running) follow the name.
int search(QoPekLogic& logic, const QString& szCall)
{
    // "next UKA" splits at the first space into the name "next" and the flags "UKA". A call
    // without a space leaves the flags empty, so all three switches are false.
    const QString szName = szCall.section(QLatin1Char(' '), 0, 0);
    const QString szFlags = szCall.section(QLatin1Char(' '), 1);
    const bool bUntested = szFlags.contains(QLatin1Char('U'));
    const bool bSkip = szFlags.contains(QLatin1Char('K'));
    const bool bAutomation = szFlags.contains(QLatin1Char('A'));
    if (szName == QLatin1String("first"))
        return logic.firstTest(bUntested, bSkip);
    // Only "next" passes on the automation flag. An A after "first", or any flag after "prev",
    // "down" or "up", has no effect.
    if (szName == QLatin1String("next"))
        return logic.nextTest(bUntested, bSkip, bAutomation);
    if (szName == QLatin1String("prev"))
        return logic.prevTest();
    if (szName == QLatin1String("down"))
        return logic.nextTestKeyDown();
    if (szName == QLatin1String("up"))
        return logic.prevTestKeyUp();
    // No row expects -100, so a misspelt call name fails the comparison instead of matching by
    // chance.
    return -100;
}

} // namespace

// Tests the list searches and the visibility changes on lists written as short texts. Each test
// builds its own HmiTree before its logic, so the logic is destroyed first and no state passes
// from one test to the next.
class TstQoPekLogicNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searches_data()
    {
        // The values of every row must follow this column order, and the names and types must
        // match the QFETCH lines in searches().
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<QByteArray>("settings"); // the [PEKASettings] lines of the ini file
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("expected");

        const QString list = QLatin1String(s_szList);
        const QByteArray none;
        const QByteArray skipSbh("ignoreTESTSBH=1\n");

        // Without template: every visible entry, roots included.
        QTest::newRow("next from a root") << list << false << none << 1 << "next" << 2;
        // Entry 4 is hidden, so the search from 3 lands on 5, which is a root and counts while no
        // template is active.
        QTest::newRow("next passes hidden") << list << false << none << 3 << "next" << 5;
        QTest::newRow("next from Finished") << list << false << none << 8 << "next" << 8;
        // The answer equals that of the plain "next" from 1. With a template, the same flags and
        // mark would pass both sbh entries and give 7.
        QTest::newRow("next ignores skip marks") << list << false << skipSbh << 1 << "next UKA" << 2;
        // "first" starts at the current entry, not at the front: 4 is hidden, so the answer is 5.
        // In the next row the current entry 0 is visible and is itself the answer.
        QTest::newRow("first from hidden") << list << false << none << 4 << "first" << 5;
        QTest::newRow("first from current") << list << false << none << 0 << "first U" << 0;
        QTest::newRow("prev to a root") << list << false << none << 2 << "prev" << 1;
        QTest::newRow("prev passes hidden") << list << false << none << 5 << "prev" << 3;
        QTest::newRow("prev from Overview") << list << false << none << 0 << "prev" << 0;
        QTest::newRow("prev reaches front") << "O SBH/h sbh F" << false << none << 2 << "prev" << 0;
        QTest::newRow("down passes hidden") << list << false << none << 3 << "down" << 5;
        QTest::newRow("down at the end") << list << false << none << 8 << "down" << 8;
        QTest::newRow("up passes hidden") << list << true << none << 5 << "up" << 3;
        QTest::newRow("up from the first root") << list << true << none << 1 << "up" << 0;
        // The key searches stop at roots even while a template is active; here "down" from
        // Overview gives the root at 1, where "first" gives the instance at 2.
        QTest::newRow("down ignores template") << list << true << none << 0 << "down" << 1;

        // With template: instances only, the Finished root always reachable.
        QTest::newRow("tpl first") << list << true << none << 0 << "first" << 2;
        QTest::newRow("tpl first at Finished") << list << true << none << 8 << "first" << 8;
        QTest::newRow("tpl first passes not necessary") << list << true << none << 5 << "first" << 7;
        // From 3 the search passes the completed 3, the hidden 4, the root 5 and the not necessary
        // 6, and stops at 7.
        QTest::newRow("tpl first untested") << list << true << none << 3 << "first U" << 7;
        QTest::newRow("tpl first untested none left") << list << true << none << 8 << "first U" << 8;
        QTest::newRow("tpl next to Finished") << list << true << none << 7 << "next" << 8;
        // A plain "next" still stops at the not necessary entry 6; the automation flag in the row
        // below makes it go on to 7.
        QTest::newRow("tpl next answers not necessary") << list << true << none << 3 << "next" << 6;
        QTest::newRow("tpl next, automation") << list << true << none << 3 << "next A" << 7;
        QTest::newRow("tpl next untested") << list << true << none << 2 << "next U" << 7;
        // Nothing untested follows 7, so the search starts again from the front and finds 2.
        // During automation it does not wrap and ends at Finished, 8.
        QTest::newRow("tpl next untested wraps") << list << true << none << 7 << "next U" << 2;
        QTest::newRow("tpl next untested, automation") << list << true << none << 7 << "next UA" << 8;
        QTest::newRow("tpl prev to Overview") << list << true << none << 2 << "prev" << 0;
        QTest::newRow("tpl prev passes roots") << list << true << none << 5 << "prev" << 3;

        // Skip marks: only with bSkipChosenKey, and for the plain next only during automation.
        QTest::newRow("skip first") << list << true << skipSbh << 0 << "first K" << 7;
        QTest::newRow("skip first, not asked") << list << true << skipSbh << 0 << "first" << 2;
        QTest::newRow("skip first untested") << list << true << skipSbh << 0 << "first UK" << 7;
        // K alone does not make the plain "next" skip: it answers 2 although SBH is marked. With A
        // as well, 2 and 3 are skipped, 6 is not necessary, and 7 is the answer.
        QTest::newRow("skip next") << list << true << skipSbh << 1 << "next K" << 2;
        QTest::newRow("skip next, automation") << list << true << skipSbh << 1 << "next KA" << 7;
        QTest::newRow("skip next untested") << list << true << skipSbh << 0 << "next UK" << 7;
        // After the wrap the only untested candidate is 2, which is marked to be skipped, so
        // Finished is the answer.
        QTest::newRow("skip next untested wraps") << list << true << skipSbh << 7 << "next UK" << 8;
        QTest::newRow("skip mark 0") << list << true << QByteArray("ignoreTESTSBH=0\n") << 0 << "first K" << 2;
        QTest::newRow("skip mark not a number")
            << list << true << QByteArray("ignoreTESTSBH=yes\n") << 0 << "first K" << 2;
        // The mark on SG removes 7, the search wraps, and 2 qualifies because SBH has no mark.
        QTest::newRow("skip mark of another type")
            << list << true << QByteArray("ignoreTESTSG=1\n") << 3 << "next UK" << 2;

        // Positions outside the list are searched within it only.
        QTest::newRow("empty list next") << "" << false << none << 0 << "next" << 0;
        // On an empty list "first U" answers -1, while "next" in the row above answers 0.
        QTest::newRow("empty list untested") << "" << true << none << 0 << "first U" << -1;
        QTest::newRow("current beyond the list") << list << false << none << 30 << "prev" << 8;
        // A negative position acts like one before the front: the first instance, 2, is found.
        QTest::newRow("current negative") << list << true << none << -3 << "next" << 2;
    }

    void searches()
    {
        QFETCH(QString, list);
        QFETCH(bool, templateActive);
        QFETCH(QByteArray, settings);
        QFETCH(int, current);
        QFETCH(QString, call);
        QFETCH(int, expected);

        HmiTree tree;
        // The section header is written in every row, so empty settings give a section without
        // keys.
        QVERIFY(tree.writeIni(QStringLiteral("user"), "[PEKASettings]\n" + settings));
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        buildTestList(d, list);
        d->m_bTemplateActive = templateActive;
        logic.setCurrentTestIdx(current);
        QCOMPARE(search(logic, call), expected);
        // A search only answers.
        QCOMPARE(logic.getCurrentTestIdx(), long(current));
        // testListText() writes the notation that buildTestList() reads, so an untouched list
        // gives back the same text. New rows must use exactly the spelling it prints.
        QCOMPARE(testListText(logic), list);
    }

    void testedAndLeaving()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        buildTestList(QoPekLogicTestPeer::priv(logic), QStringLiteral("O SBH sbh:9 sbh:3 sbh:0 sbh:1 sbh F"));
        QString tested;
        // The loop runs from one position before the list to one past its end. Character i + 1
        // belongs to entry i, so the T marks stand for 2, 4 and 5, the entries with status 9, 0
        // and 1.
        for (int i = -1; i <= 8; ++i)
            tested += logic.isKeyTested(i) ? QLatin1Char('T') : QLatin1Char('-');
        QCOMPARE(tested, QStringLiteral("---T-TT---"));
        QVERIFY(!logic.getTestCanLeave(3)); // incomplete
        QVERIFY(logic.getTestCanLeave(6));
        // Index 8 lies behind the last entry, 7, and still counts as one that can be left.
        QVERIFY(logic.getTestCanLeave(8));
        // The index is stored without being limited to the list, so the current test is null. The
        // cast below is needed because QCOMPARE wants both sides to have the same type.
        logic.setCurrentTestIdx(20);
        QCOMPARE(logic.getCurrentTest(), static_cast<QoPekTest*>(nullptr));
        logic.setCurrentTestIdx(2);
        QCOMPARE(logic.getCurrentTest(), logic.getTest(2));
    }

    void typesOfferedOnThisMachine()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        buildTestList(d, QStringLiteral("O SBH/h sbh/h SG/h F"));
        d->showAllTestTypAvailable();
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh/h SG/h F"));
        // Until this flag is set, showAllTestTypAvailable() changes nothing; afterwards the same
        // call shows the roots together with their instances.
        d->setFinishedReadConfData(true);
        d->showAllTestTypAvailable();
        QCOMPARE(testListText(logic), QStringLiteral("O SBH sbh SG F"));
    }

    void hideUnusedTestTypes()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        buildTestList(d, QStringLiteral("O SBH sbh SG SBC sbc SE F"));
        // A type root without an instance behind it is hidden, here SG and SE. Overview and
        // Finished have no instances either but stay visible.
        d->hideUnusedTestTypes();
        QCOMPARE(testListText(logic), QStringLiteral("O SBH sbh SG/h SBC sbc SE/h F"));
    }

    void hideAllLeaveGeneral()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        buildTestList(QoPekLogicTestPeer::priv(logic), QStringLiteral("O SBH sbh:0 SG F"));
        logic.setCurrentTestIdx(2);
        // The spy is created after the list and the current index are set, so it counts only the
        // signals of the call under test.
        QSignalSpy numTests(&logic, &QoPekLogic::numTestsChanged);
        logic.hideAllLeaveGeneral();
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh:0/h SG/h F"));
        // The current entry 2 has just been hidden, so the selection falls back to Overview.
        QCOMPARE(logic.getCurrentTestIdx(), 0L);
        QCOMPARE(numTests.count(), 1);
        QCOMPARE(numTests.at(0).at(0).toInt(), 0);
    }

    void testVisibilityFromSession()
    {
        HmiTree tree;
        QVERIFY(tree.installTestCasesPlugin());
        QVERIFY(tree.writeFile(QStringLiteral("orvanta/korvan/hmi/appl/pek_testtypes.xml"),
                               catalogueXml({QStringLiteral("SBH"), QStringLiteral("SG"), QStringLiteral("SBC")})));
        RecordingCallback callback;
        QoPekLogic logic(&callback);
        logic.initLogic();
        // Instances go in directly behind their root, so the roots are handled from the back.
        // Starting with 1 would move the second root from 2 to 3, and the next index would miss
        // it.
        for (int iRoot : {3, 2, 1})
            logic.insertInstance(logic.getTest(iRoot), false, false);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        // The first type root has no session section: the instances after it keep the start value.
        logic.getTest(1)->setTestBasePtr(nullptr);
        // The SG root and its instance are shown beforehand, so that the update has to hide some
        // entries and show others.
        logic.getTest(3)->setHidden(false);
        logic.getTest(4)->setHidden(false);
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh/h SG sg SBC/h sbc/h F"));
        // "False" hides SG with its instance. "NotNecessary" shows SBC and gives status 6 to the
        // root only. The entry for SBH has no effect on its root, which has no base pointer and
        // stays hidden.
        d->updateTestVisibility({{QStringLiteral("TestSG"), QStringLiteral("False")},
                                 {QStringLiteral("TestSBC"), QStringLiteral("NotNecessary")},
                                 {QStringLiteral("TestSBH"), QStringLiteral("False")}});
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh SG/h sg/h SBC:6 sbc F"));
        // A type missing from the map is shown.
        d->updateTestVisibility({});
        // SG returns because its entry is gone, while SBC keeps the status 6 from the call before:
        // an empty map resets visibility, not status.
        QCOMPARE(testListText(logic), QStringLiteral("O SBH/h sbh SG sg SBC:6 sbc F"));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekLogicNavigation)
#include "tst_qopeklogicnavigation.moc"
