// The test object: states and pages, the command page's hotlink, instance
// copies, the command-step walk, template-flagged texts, time limits,
// availability and whether the user may leave a test.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekalarmitem.h"
#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekpagestartdata.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "statusitemdoubles.h"
#include "testcasedoubles.h"
#include "tracecapture.h"

#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QoPekTestStatusEnum)
Q_DECLARE_METATYPE(QoPekPageEnum)

namespace {

// A drive assigned to an axis, known to the simulated control under its handle.
struct DriveOnAxis
{
    // The label serves as name of the drive and, twice, of its axis. Two targets in one test need
    // different handles and axis numbers, since the handle is the key under which the axis number
    // is registered.
    DriveOnAxis(unsigned long handle, unsigned long axisNumber, const QString& label = QStringLiteral("X1"))
    {
        QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(handle, axisNumber, label);
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(axisNumber, label, label);
        drive.reset(new QoPekDrive(&driveRecord));
        axis.reset(new QoPekAxis(&axisRecord));
        // The drive receives a raw pointer, and both objects belong to this struct. Tests declare
        // the target before the QoPekTest that selects the drive, so that the test is destroyed
        // first and does not outlive its drive.
        drive->setAxis(axis.get());
        QoSim::machineData().setHandle(long(handle), QoSim::MD_AREA_DRIVE, long(axisNumber));
    }
    std::unique_ptr<QoPekDrive> drive;
    std::unique_ptr<QoPekAxis> axis;
};

// "P" plain step, "A" axis selection, "A!" axis selection without choice,
// "T" a plain step whose text is "none".
QVector<QoPekPageCmdStepItem> makeSteps(const QString& stepKinds)
{
    QVector<QoPekPageCmdStepItem> steps;
    // Splitting an empty text would give one empty entry and so one plain step. The early return
    // makes "" mean a list without steps.
    if (stepKinds.isEmpty())
        return steps;
    const QStringList kinds = stepKinds.split(QLatin1Char(','));
    for (int i = 0; i < kinds.size(); ++i) {
        QoPekPageCmdStepItem step;
        // The text carries the index, so tests can tell which step they got: "A,T,P" gives STEP_0,
        // none and STEP_2.
        step.m_szStepText = QStringLiteral("STEP_%1").arg(i);
        const QString& kind = kinds.at(i);
        // This branch takes both "A" and "A!"; the exclamation mark then sets the flag. "A!,P"
        // gives an axis step without choice followed by a plain step.
        if (kind.startsWith(QLatin1Char('A'))) {
            step.m_szStepTyp = QStringLiteral("AxList");
            step.m_bNoSelectionPossible = kind.endsWith(QLatin1Char('!'));
        } else if (kind == QLatin1String("T")) {
            step.m_szStepText = QStringLiteral("none");
        }
        steps.append(step);
    }
    return steps;
}

// Takes a real item from the factory instead of a FakeStatusItem. The text id is the mark by which
// instanceCopy recognises the item in the copied list.
QoPekStatusItemBase* factoryItem(const QString& textId)
{
    QoPekStatusItemBase* pItem =
        QoStatusItemFactory::getNewStatusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), nullptr);
    pItem->setTextID(textId);
    return pItem;
}

// Builds a limit that already holds a value, so that a copy with cleared results can be told from
// its source.
QoPekLimitItem* limitItem(const QString& textId, const QString& value)
{
    QoPekLimitItem* pItem = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
    pItem->setTextId(textId);
    pItem->setValue(value, false);
    return pItem;
}

// getData() reports through out pointers, and null is passed for the ones that are of no interest
// here. The text starts out empty.
QString limitValue(const QoPekLimitItem* pItem)
{
    QString szValue;
    pItem->getData(nullptr, &szValue, nullptr, nullptr);
    return szValue;
}

} // namespace

// The tests build a QoPekTest directly, fill its command or result page by hand and attach a
// scripted or fake test case where one is needed. Drives and hotlinks come from the simulated
// control, and files from a temporary tree. A QoPekLogic is created just where the behaviour
// depends on it, and the test object finds it without being handed a pointer. Its existence in a
// function is therefore part of the set-up, even where the variable looks unused.
class TstQoPekTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The simulated control is shared by the whole program. Resetting it before each function and
    // row lets runningHotlinks() count the hotlinks of that test alone.
    void init() { QoSim::control().reset(); }
    // Runs after the test function has returned, so its local logic, builder and test objects are
    // already gone when the shared configuration data is destroyed.
    void cleanup()
    {
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics(); // no debug flag left behind
    }

    // ------------------------------------------------------------ states and pages

    void stateToPage_data()
    {
        // State and page travel as int, so that rows can hold values the enums do not name. The
        // page numbers are those of pageTexts: 1 overview, 2 start, 3 command, 4 result, 5
        // finished.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("completed");

        QTest::newRow("0 result OK") << 0 << 4 << "result OK" << true;
        QTest::newRow("1 result not OK") << 1 << 4 << "result not OK" << true;
        QTest::newRow("2 not run") << 2 << 2 << "test not run" << false;
        QTest::newRow("3 incomplete") << 3 << 3 << "incomplete" << false;
        QTest::newRow("4 finished") << 4 << 5 << "finished page" << false;
        QTest::newRow("5 root") << 5 << 2 << "root element" << false;
        QTest::newRow("6 not necessary") << 6 << 2 << "not necessary" << false;
        QTest::newRow("7 overview") << 7 << 1 << "overview page" << false;
        // State 8 opens the result page but does not count as completed, unlike 0, 1 and 9 on the
        // same page. The page alone is therefore no sign that the test is done.
        QTest::newRow("8 complete") << 8 << 4 << "complete" << false;
        QTest::newRow("9 auto complete") << 9 << 4 << "auto complete" << true;
        // Out of range: stored, the page stays (the overview page of state 7).
        QTest::newRow("10") << 10 << 1 << "invalid state 10" << false;
        QTest::newRow("12") << 12 << 1 << "invalid state 12" << false;
        QTest::newRow("-1") << -1 << 1 << "invalid state -1" << false;
        QTest::newRow("int min") << int(INT_MIN) << 1 << QStringLiteral("invalid state %1").arg(INT_MIN) << false;
    }

    void stateToPage()
    {
        QFETCH(int, state);
        QFETCH(int, page);
        QFETCH(QString, text);
        QFETCH(bool, completed);
        const auto eState = static_cast<QoPekTestStatusEnum>(state);

        // Starts on the overview page, which of the valid states just 7 selects. An invalid state
        // that changed the page would show, because the rows expect page 1 to remain.
        QoPekTest test(QStringLiteral("Overview"), true, QOPEKTEST_OVERVIEW_PAGE);
        QCOMPARE(int(test.getActivePage()), int(QOPEKPAGE_OVERVIEW));
        // The capture wraps the state change alone, so traces from the constructor or from the
        // getters cannot satisfy the check below.
        const QStringList traces = captureTraceTexts([&] { test.setTestState(eState); });
        QCOMPARE(int(test.getTestState()), state);
        QCOMPARE(int(test.getActivePage()), page);
        QCOMPARE(QoPekTest::getTestStateText(eState), text);
        QCOMPARE(test.isTestExecutionCompleted(), completed);
        const QString szError = QStringLiteral("QoPekTest::setTestState ERROR: invalid state value %1").arg(state);
        // The error text must appear for states outside 0 to 9 and must be absent inside.
        // Comparing two booleans checks both directions in one line.
        QCOMPARE(traces.contains(szError), state < 0 || state > 9);
    }

    void pageTexts()
    {
        const QStringList expected{"unknown page", "overview page", "start page",
                                   "command page", "result page",   "finished page"};
        // The position in the list is the enum value. Value 0 is a named page with the text
        // "unknown page", while 6 and -1 lie outside the enum and give "invalid page".
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QoPekTest::getActivePageText(static_cast<QoPekPageEnum>(i)), expected.at(i));
        QCOMPARE(QoPekTest::getActivePageText(static_cast<QoPekPageEnum>(6)), QStringLiteral("invalid page"));
        QCOMPARE(QoPekTest::getActivePageText(static_cast<QoPekPageEnum>(-1)), QStringLiteral("invalid page"));
    }

    void rootEntries()
    {
        // The second argument makes the object a root entry. Such an entry carries no alarm
        // records, so code that reads them has to expect null until the entry is copied into an
        // instance.
        QoPekTest root(QStringLiteral("Safe standstill"), true, QOPEKTEST_ROOT_ELEMENT);
        QVERIFY(root.getIsRootItem());
        QCOMPARE(root.getTestNameText(), QStringLiteral("Safe standstill"));
        QCOMPARE(int(root.getActivePage()), int(QOPEKPAGE_START));
        // The cast gives both sides of QCOMPARE the same pointer type; a bare nullptr has a type
        // of its own.
        QCOMPARE(root.getAlarmResultData(), static_cast<QoPekAlarmResultData*>(nullptr));
        QCOMPARE(root.getAlarmTemplateData(), static_cast<QoPekAlarmTemplateData*>(nullptr));
        QCOMPARE(root.getCurIndex(), -1);
        QCOMPARE(root.getParentIndex(), -1);
        QCOMPARE(root.getInstanceIndex(), -1);
        QVERIFY(!root.getIsHidden());
        QVERIFY(root.isDefaultTimeLimit());
        QCOMPARE(root.getTestBasePtr(), static_cast<QoPekTestBase*>(nullptr));

        // The constructor already derives the page from the state it is given, without a call to
        // setTestState().
        QoPekTest finished(QStringLiteral("Finished"), true, QOPEKTEST_FINISHED_PAGE);
        QCOMPARE(int(finished.getActivePage()), int(QOPEKPAGE_FINISHED));
    }

    // ------------------------------------------------------------ command page and hotlink

    void enteringAndLeavingTheCommandPage()
    {
        DriveOnAxis target(0x500001, 1);
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("P,P,P"));
        // A leftover position from an earlier run. Entering the page has to discard it and walk
        // from step 0, which gives 1 and not 2.
        test.getPageCmdDataPtr().m_iActiveStep = 2;
        test.getPageCmdDataPtr().m_StatusItems.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
        auto* pCase = new ScriptedTestCase(&test);
        test.setTestBasePtr(pCase);
        // Selecting a drive away from the command page stores it but starts no hotlink. The link
        // begins when the state opens the page.
        pCase->changeCurrentSelectedDrive(target.drive.get());
        QCOMPARE(QoSim::runningHotlinks(), 0); // not on the command page yet

        // A stale warning, set so that the empty text after entering proves it was cleared.
        // Leaving the page later replaces the warning with "---".
        test.setCmdPageWarning(QStringLiteral("old"));
        test.setTestState(QOPEKTEST_INCOMPLETE);
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QCOMPARE(test.getPageCmdDataPtr().m_StatusItems.getLinkItems(), QStringList{QStringLiteral("/nck/a")});
        QCOMPARE(test.getCmdPageWarning(), QString());
        QCOMPARE(int(test.getActivePage()), int(QOPEKPAGE_CMD));
        QCOMPARE(test.getPageCmdDataPtr().m_iActiveStep, 1); // walked from step 0
        test.setTestState(QOPEKTEST_INCOMPLETE);             // again: still one hotlink
        QCOMPARE(QoSim::runningHotlinks(), 1);

        test.setTestState(QOPEKTEST_NOT_RUN);
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QCOMPARE(test.getCmdPageWarning(), QStringLiteral("---"));
        QCOMPARE(int(test.getActivePage()), int(QOPEKPAGE_START));

        // An invalid state leaves the page but still stops the items.
        test.setTestState(QOPEKTEST_INCOMPLETE);
        // The active page stays the command page here while the hotlink is gone. The page is thus
        // no reliable sign that the status items are being updated.
        test.setTestState(static_cast<QoPekTestStatusEnum>(-4));
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QCOMPARE(int(test.getActivePage()), int(QOPEKPAGE_CMD));
        QCOMPARE(test.getCmdPageWarning(), QStringLiteral("---"));
    }

    void commandPageWithoutDriveOrTestCase()
    {
        // Separates two conditions. The warning is handled just when a test case is attached, and
        // the hotlink additionally needs a selected drive, so the last part clears the warning and
        // still starts nothing.
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_StatusItems.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
        test.setCmdPageWarning(QStringLiteral("kept"));
        test.setTestState(QOPEKTEST_INCOMPLETE);
        QCOMPARE(test.getCmdPageWarning(), QStringLiteral("kept")); // no test case: left alone
        test.setTestState(QOPEKTEST_NOT_RUN);
        QCOMPARE(test.getCmdPageWarning(), QStringLiteral("kept"));

        // The state went back to NOT_RUN first, so the next change enters the command page afresh,
        // this time with a test case.
        test.setTestBasePtr(new ScriptedTestCase(&test));
        test.setTestState(QOPEKTEST_INCOMPLETE);
        QCOMPARE(QoSim::runningHotlinks(), 0); // no drive selected
        QCOMPARE(test.getCmdPageWarning(), QString());
    }

    void changingTheDriveOnTheCommandPage()
    {
        DriveOnAxis first(0x500001, 1);
        DriveOnAxis second(0x500002, 2, QStringLiteral("Y1"));
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // The placeholder in the link is filled from the axis of the selected drive. With the
        // second drive on axis 2, [#AX_NR#] becomes [2].
        test.getPageCmdDataPtr().m_StatusItems.append(
            new FakeStatusItem({QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[#AX_NR#]")}));
        auto* pCase = new ScriptedTestCase(&test);
        test.setTestBasePtr(pCase);
        pCase->changeCurrentSelectedDrive(first.drive.get());
        test.setTestState(QOPEKTEST_INCOMPLETE);

        // Changing the drive while the page is open must stop the old link and start a new one. A
        // count of 1 shows that the first one did not keep running, and the link text shows that
        // it was rebuilt for the new axis.
        QVERIFY(pCase->changeCurrentSelectedDrive(second.drive.get()));
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QCOMPARE(test.getPageCmdDataPtr().m_StatusItems.getLinkItems(),
                 QStringList{QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[2]")});
        QCOMPARE(pCase->getAxisNumber(), 2);
        QCOMPARE(test.getDriveHandle(), 0x500002L);

        // Null is an accepted selection and also reports success. It stops the hotlink and sets
        // axis number and drive handle back to 0.
        QVERIFY(pCase->changeCurrentSelectedDrive(nullptr));
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QCOMPARE(pCase->getCurrentDrive(), static_cast<QoPekDrive*>(nullptr));
        QCOMPARE(pCase->getAxisNumber(), 0);
        QCOMPARE(test.getDriveHandle(), 0L);
    }

    void deletingTheTestStopsTheHotlink()
    {
        // The drive lives outside the inner block, so it still exists while the test object is
        // destroyed. The block ends with the command page open, so the destructor itself has to
        // stop the hotlink.
        DriveOnAxis target(0x500001, 1);
        {
            QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
            test.getPageCmdDataPtr().m_StatusItems.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
            auto* pCase = new ScriptedTestCase(&test);
            test.setTestBasePtr(pCase);
            pCase->changeCurrentSelectedDrive(target.drive.get());
            test.setTestState(QOPEKTEST_INCOMPLETE);
            QCOMPARE(QoSim::runningHotlinks(), 1);
        }
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    void testModesAndStatusDetails()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // Without status items there is nothing to wait for, so the test modes count as active.
        // Once items are present and the flag is set, they have to be evaluated first.
        QVERIFY(test.isTestModesActive()); // no status items
        QVERIFY(!test.isStatusDetailsEnabled());
        QoPekPageCmdData& cmd = test.getPageCmdDataPtr();
        auto* hidden = new FakeStatusItem({});
        auto* shown = new FakeStatusItem({});
        cmd.m_StatusItems.append(hidden);
        cmd.m_StatusItems.append(shown);
        // The flag is kept apart from the list, so filling the list by hand does not set it.
        cmd.m_bHasStatusItems = true;
        QVERIFY(!test.isTestModesActive()); // not evaluated yet
        cmd.m_StatusItems.updateAllItems();
        QVERIFY(test.isTestModesActive());
        // Both items get the same result, with which no details are offered. Changing one of the
        // two is enough to enable them, so the check cannot be looking at the first item alone.
        hidden->setResult(true, false);
        shown->setResult(true, false);
        QVERIFY(!test.isStatusDetailsEnabled());
        shown->setResult(false, true);
        QVERIFY(test.isStatusDetailsEnabled());
    }

    // ------------------------------------------------------------ instance copies

    void instanceCopy()
    {
        // The root is filled with values that differ from the defaults, so a field missed by the
        // copy shows up as a default. The checks then fall into three groups: settings that are
        // taken over, results that are cleared, and objects the copy must own itself.
        QoPekTest root(QStringLiteral("Safe standstill"), true, QOPEKTEST_ROOT_ELEMENT);
        root.setTypKey(QStringLiteral("SBH"));
        root.setTypKeyNum(QStringLiteral("7"));
        root.setKey(QStringLiteral("SBH"));
        root.setHidden(true);
        root.setCurIndex(3);
        root.setParentIndex(3);
        root.setInstanceIndex(0);
        root.setCreatedByTemplate(true);
        root.setTestNameTextId(QStringLiteral("SBH_NAME"));
        root.setTextProcedure(QStringLiteral("Procedure"), false);
        root.setPromptPassText(QStringLiteral("Pass"), true);
        root.setXmlSessionPrefix(QStringLiteral("Sbh"));
        root.setXmlTemplatePrefix(QStringLiteral("SbhT"));
        root.setIsNcGlTest(true);
        root.setTimeLimit(12.5);
        root.setProblemAlarmSelectedOnPage(true);
        root.setTestResultText(QStringLiteral("result"));
        root.setTriggerConditionText(QStringLiteral("trigger"));
        // The file name belongs to the root's result. The copy drops the name, and the root must
        // still hold it afterwards.
        root.setTraceGraphFile(QStringLiteral("pek_SBH_1.png"));
        root.setTestFinishedTime(QStringLiteral("2024.03.05"));
        root.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("A,P,P"));
        root.getPageCmdDataPtr().m_iStepForCollection = 1;
        root.getPageCmdDataPtr().m_StatusItems.append(factoryItem(QStringLiteral("STATUS_A")));
        root.getPageCmdDataPtr().m_StatusItems.append(factoryItem(QStringLiteral("STATUS_B")));
        root.getPageResultDataPtr().m_LimitItems.append(limitItem(QStringLiteral("LIMIT_A"), QStringLiteral("5")));
        root.getPageResultDataPtr().m_bResultTextSet = true;
        // A root has no alarm records of its own; give it some to see that a copy leaves them.
        root.getPageResultDataPtr().m_pAlarmResultData = new QoPekAlarmResultData;
        QoPekAlarmItem alarm;
        alarm.m_lAlarmNumber = 27000;
        root.getAlarmResultData()->setAlarmList({alarm});
        root.getPageResultDataPtr().m_pAlarmTemplateData = new QoPekAlarmTemplateData;
        root.getAlarmTemplateData()->m_mustOccurAlarms.append(QoPekAlarmInfoItem());
        // Gives the root a test case so that the null pointer in the copy means something. A test
        // case is built for one particular test object, so an instance needs one of its own.
        root.setTestBasePtr(new FakeTestCase(&root));

        // Created on the heap so that it can be deleted in the middle of the function. The root is
        // examined again after that, when a shared record would already be freed.
        auto* pCopy = new QoPekTest(&root);
        QVERIFY(!pCopy->getIsRootItem());
        // The copy starts as an instance that has not run, whatever the root's state was. The root
        // was in the root state, and both states open the start page.
        QCOMPARE(int(pCopy->getTestState()), int(QOPEKTEST_NOT_RUN));
        QCOMPARE(int(pCopy->getActivePage()), int(QOPEKPAGE_START));
        QCOMPARE(pCopy->getTestBasePtr(), static_cast<QoPekTestBase*>(nullptr));
        QCOMPARE(pCopy->getTypKey(), QStringLiteral("SBH"));
        QCOMPARE(pCopy->getTypKeyNum(), QStringLiteral("7"));
        QCOMPARE(pCopy->getKey(), QStringLiteral("SBH"));
        QVERIFY(pCopy->getIsHidden());
        QCOMPARE(pCopy->getCurIndex(), 3);
        QVERIFY(pCopy->getCreatedByTemplate());
        QCOMPARE(pCopy->getTestNameText(), QStringLiteral("Safe standstill"));
        QCOMPARE(pCopy->getTestNameTextId(), QStringLiteral("SBH_NAME"));
        QCOMPARE(pCopy->getTextProcedure(false), QStringLiteral("Procedure"));
        QCOMPARE(pCopy->getPromptPassText(true), QStringLiteral("Pass"));
        QCOMPARE(pCopy->getXmlSessionPrefix(), QStringLiteral("Sbh"));
        QCOMPARE(pCopy->getXmlTemplatePrefix(), QStringLiteral("SbhT"));
        QVERIFY(pCopy->getIsNcGlTest());
        QVERIFY(!pCopy->isDefaultTimeLimit());
        QCOMPARE(pCopy->getTimeLimit(), 12.5);
        // The step list and the collection step are settings of the test type, so they are taken
        // over while the result page is emptied.
        QCOMPARE(pCopy->getPageCmdDataPtr().m_Steps.size(), 3);
        QCOMPARE(pCopy->getPageCmdDataPtr().m_iStepForCollection, 1);

        // The results are the root's, so they are cleared; its graph file is not removed.
        QVERIFY(!pCopy->isProblemAlarmSelectedOnPage());
        QCOMPARE(pCopy->getTestResultText(), QString());
        QCOMPARE(pCopy->getTriggerConditionText(), QString());
        QCOMPARE(pCopy->getTraceGraphFile(), QString());
        QCOMPARE(pCopy->getTestFinishedTime(), QString());
        QVERIFY(!pCopy->getPageResultDataPtr().m_bResultTextSet);
        QCOMPARE(root.getTraceGraphFile(), QStringLiteral("pek_SBH_1.png"));

        // Own alarm records, empty.
        QVERIFY(pCopy->getAlarmResultData());
        QVERIFY(pCopy->getAlarmTemplateData());
        QVERIFY(pCopy->getAlarmResultData() != root.getAlarmResultData());
        QVERIFY(pCopy->getAlarmTemplateData() != root.getAlarmTemplateData());
        QVector<QoPekAlarmItem> alarms;
        // getAlarmList() fills the vector and returns the count as a long, hence the 0L.
        QCOMPARE(pCopy->getAlarmResultData()->getAlarmList(alarms), 0L);
        QVERIFY(pCopy->getAlarmTemplateData()->m_mustOccurAlarms.isEmpty());

        // Own limit and status items.
        const QoPekLimitItemVector& copyLimits = pCopy->getPageResultDataPtr().m_LimitItems;
        QCOMPARE(copyLimits.size(), 1);
        // Compares addresses, because equal contents would not show whether the two lists point at
        // the same item.
        QVERIFY(copyLimits.at(0) != root.getPageResultDataPtr().m_LimitItems.at(0));
        QCOMPARE(copyLimits.at(0)->getTextId(), QStringLiteral("LIMIT_A"));
        QCOMPARE(limitValue(copyLimits.at(0)), QString()); // results cleared
        const QoPekStatusItemVector& copyItems = pCopy->getPageCmdDataPtr().m_StatusItems;
        QCOMPARE(copyItems.count(), 2);
        QVERIFY(copyItems.getItem(0) != root.getPageCmdDataPtr().m_StatusItems.getItem(0));
        // The second item is checked by its text id, which also shows that the copy keeps the
        // order of the list.
        QCOMPARE(copyItems.getItem(1)->getStatusItemInfo().m_szTextID, QStringLiteral("STATUS_B"));

        // Deleting the copy frees its limits, status items and alarm records. The counts and
        // values read from the root after this prove that they were separate objects.
        delete pCopy;
        // The root is untouched (the sanitizer build sees any shared record).
        QCOMPARE(root.getAlarmResultData()->getAlarmList(alarms), 1L);
        QCOMPARE(alarms.at(0).m_lAlarmNumber, 27000L);
        QCOMPARE(root.getAlarmTemplateData()->m_mustOccurAlarms.size(), 1);
        QCOMPARE(limitValue(root.getPageResultDataPtr().m_LimitItems.at(0)), QStringLiteral("5"));
        QCOMPARE(root.getPageCmdDataPtr().m_StatusItems.count(), 2);
        QCOMPARE(root.getTestResultText(), QStringLiteral("result"));
    }

    void copyOfAnInstanceWithResults()
    {
        QoPekTest root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        // The source is now an instance, which has alarm records of its own, unlike a root. A copy
        // of it must start with empty records as well.
        QoPekTest first(&root);
        QoPekAlarmItem alarm;
        alarm.m_lAlarmNumber = 201601;
        first.getAlarmResultData()->setAlarmList({alarm});
        first.setTestState(QOPEKTEST_RESULT_NOT_OK);
        {
            // The inner block destroys the second instance before the first one is read again. The
            // first must still hold its one alarm and its state.
            QoPekTest second(&first);
            QVector<QoPekAlarmItem> alarms;
            QCOMPARE(second.getAlarmResultData()->getAlarmList(alarms), 0L);
            QCOMPARE(int(second.getTestState()), int(QOPEKTEST_NOT_RUN));
        }
        QVector<QoPekAlarmItem> alarms;
        QCOMPARE(first.getAlarmResultData()->getAlarmList(alarms), 1L);
        QCOMPARE(int(first.getTestState()), int(QOPEKTEST_RESULT_NOT_OK));
    }

    void copyOfNothing()
    {
        // The cast selects the constructor that takes a pointer. A null source gives a usable
        // instance in state NOT_RUN with alarm records of its own, so callers of those getters
        // need no special case.
        QoPekTest copy(static_cast<const QoPekTest*>(nullptr));
        QVERIFY(!copy.getIsRootItem());
        QCOMPARE(int(copy.getTestState()), int(QOPEKTEST_NOT_RUN));
        QVERIFY(copy.getAlarmResultData());
        QVERIFY(copy.getAlarmTemplateData());
    }

    // ------------------------------------------------------------ command-step walk

    void stepWalk_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("collection");
        QTest::addColumn<bool>("testCase");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("desired");
        QTest::addColumn<int>("nextStep"); // the test case's getNextActiveStep; -1: the base's
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<int>("active"); // before the walk
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");

        // In the simple case the walk moves one step on from its start, and it stays on the last
        // step: from 0 to 1, from 1 to 2, and from 2 to 2.
        QTest::newRow("plain from 0") << "P,P,P" << 99 << true << ""
                                      << "" << -1 << false << 0 << 0 << 1;
        QTest::newRow("plain from 1") << "P,P,P" << 99 << true << ""
                                      << "" << -1 << false << 0 << 1 << 2;
        QTest::newRow("plain from last") << "P,P,P" << 99 << true << ""
                                         << "" << -1 << false << 0 << 2 << 2;
        // The walk does not leave the collection step when it starts there;
        // setDataCollectionStep() moves on from it. Starting behind it, as in the next row, is not
        // held back.
        QTest::newRow("collection step 0") << "P,P,P" << 0 << true << ""
                                           << "" << -1 << false << 0 << 0 << 0;
        QTest::newRow("collection step 0 from 1") << "P,P,P" << 0 << true << ""
                                                  << "" << -1 << false << 0 << 1 << 2;
        // A start outside the list is replaced by the active step. With -3 and active step 1 the
        // walk starts at 1 and ends on 2; with 9 and active step 2 it ends on 3.
        QTest::newRow("from below range: active") << "P,P,P,P" << 99 << true << ""
                                                  << "" << -1 << false << 1 << -3 << 2;
        QTest::newRow("from above range: active") << "P,P,P,P" << 99 << true << ""
                                                  << "" << -1 << false << 2 << 9 << 3;
        QTest::newRow("no axis chosen") << "A,P,P" << 99 << true << ""
                                        << "" << -1 << false << 0 << 0 << 0;
        // An axis step counts as done when the current selection equals the desired one and is not
        // empty. The neighbouring rows vary one side at a time, and the walk then stays on the
        // step.
        QTest::newRow("axis chosen") << "A,P,P" << 99 << true << "2.3:4"
                                     << "2.3:4" << -1 << false << 0 << 0 << 1;
        QTest::newRow("other axis desired") << "A,P,P" << 99 << true << "2.3:4"
                                            << "2.3:5" << -1 << false << 0 << 0 << 0;
        QTest::newRow("only desired") << "A,P,P" << 99 << true << ""
                                      << "2.3:4" << -1 << false << 0 << 0 << 0;
        // The walk passes over a later axis step that is already answered: it leaves 0, finds step
        // 1 done and ends on 2.
        QTest::newRow("chosen later step") << "P,A,P,P" << 99 << true << "1.1:1"
                                           << "1.1:1" << -1 << false << 0 << 0 << 2;
        QTest::newRow("no choice, base") << "A!,P,P" << 99 << true << "1.1:1"
                                         << "1.1:1" << -1 << false << 0 << 0 << 0;
        // For an axis step without choice the test case names the next step. The base answer
        // leaves the walk at 0, while an answer of 2 is taken as it is.
        QTest::newRow("no choice, case says 2") << "A!,P,P" << 99 << true << "1.1:1"
                                                << "1.1:1" << 2 << false << 0 << 0 << 2;
        // Step 7 does not exist in a list of three, so the answer is not taken. The result is 1,
        // the value the active step had before.
        QTest::newRow("no choice, case says too far") << "A!,P,P" << 99 << true << "1.1:1"
                                                      << "1.1:1" << 7 << false << 1 << 0 << 1;
        // The test case's answer of 2 has no effect as long as the current selection does not
        // match the desired one.
        QTest::newRow("no choice, not chosen") << "A!,P,P" << 99 << true << ""
                                               << "1.1:1" << 2 << false << 0 << 0 << 0;
        // Without a test case nobody can say whether an axis is chosen, so the walk stops at the
        // axis step instead of passing it.
        QTest::newRow("selection without test case") << "P,A,P" << 99 << false << ""
                                                     << "" << -1 << false << 0 << 0 << 1;
        QTest::newRow("selection without test case at start") << "A,P,P" << 99 << false << ""
                                                              << "" << -1 << false << 0 << 0 << 0;
        // A step with the text "none" is skipped while a template is active. The next row has the
        // same list without a template, and there the step is an ordinary stop.
        QTest::newRow("template none step") << "P,T,P,P" << 99 << true << ""
                                            << "" << -1 << true << 0 << 0 << 2;
        QTest::newRow("none step without template") << "P,T,P,P" << 99 << true << ""
                                                    << "" << -1 << false << 0 << 0 << 1;
        // PEK_NO_AXIS as desired axis hides the axis step, but again just while a template is
        // active.
        QTest::newRow("template no axis") << "P,A,P" << 99 << true << ""
                                          << "PEK_NO_AXIS" << -1 << true << 0 << 0 << 2;
        QTest::newRow("no axis without template") << "P,A,P" << 99 << true << ""
                                                  << "PEK_NO_AXIS" << -1 << false << 0 << 0 << 1;
        QTest::newRow("hidden start step") << "T,P,P" << 99 << true << ""
                                           << "" << -1 << true << 0 << 0 << 1;
        // The last step is the end of the walk whatever it contains. Even an unanswered or hidden
        // step is returned there, so with "T,T,T" the walk ends on 2.
        QTest::newRow("last step never examined") << "P,A" << 99 << true << ""
                                                  << "" << -1 << false << 0 << 0 << 1;
        QTest::newRow("all hidden up to the last") << "T,T,T" << 99 << true << ""
                                                   << "" << -1 << true << 0 << 0 << 2;
        QTest::newRow("one step") << "A" << 99 << true << ""
                                  << "" << -1 << false << 0 << 0 << 0;
        // With no steps the active step is left as it was. The two rows start from 0 and -1 to
        // show that the value is kept and not set to a default.
        QTest::newRow("empty list") << "" << 99 << true << ""
                                    << "" << -1 << false << 0 << 0 << 0;
        QTest::newRow("empty list keeps -1") << "" << 99 << true << ""
                                             << "" << -1 << false << -1 << 0 << -1;
    }

    void stepWalk()
    {
        QFETCH(QString, steps);
        QFETCH(int, collection);
        QFETCH(bool, testCase);
        QFETCH(QString, current);
        QFETCH(QString, desired);
        QFETCH(int, nextStep);
        QFETCH(bool, templateActive);
        QFETCH(int, active);
        QFETCH(int, from);
        QFETCH(int, expected);

        // The tree is declared before the logic, so it is destroyed after it.
        HmiTree tree;
        QoPekLogic logic(nullptr);
        // The peer class gives access to the private data. The test object reads the template flag
        // from this logic although none is passed to it.
        QoPekLogicTestPeer::priv(logic)->m_bTemplateActive = templateActive;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QoPekPageCmdData& cmd = test.getPageCmdDataPtr();
        cmd.m_Steps = makeSteps(steps);
        cmd.m_iStepForCollection = collection;
        // The active step is written directly, because going through setTestState() would already
        // walk the list.
        cmd.m_iActiveStep = active;
        if (testCase) {
            auto* pCase = new ScriptedTestCase(&test);
            pCase->setAxList(current, desired);
            pCase->nextActiveStep = nextStep;
            test.setTestBasePtr(pCase);
        }
        QCOMPARE(test.setNextActiveStep(from), expected);
        // The return value and the stored position must agree, since other code reads the field
        // and not the result of the call.
        QCOMPARE(cmd.m_iActiveStep, expected);
    }

    void selectionStepWithoutTestCaseIsTraced()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // An axis step at the start of the walk needs the test case to decide, and there is none.
        // The trace tells this stop from one where the axis is simply not chosen yet.
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("A,P"));
        const QStringList traces = captureTraceTexts([&] { test.setNextActiveStep(0); });
        QVERIFY(traces.contains(QStringLiteral("QoPekTest::setNextActiveStep ERROR: no instance pointer")));
    }

    void stepQueries()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QoPekTest test(QStringLiteral("FR"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("A,T,P"));
        // One index below the list and one just past its three steps. Both count as hidden and
        // disabled with an empty text, so a caller may ask without checking the range.
        for (int index : {-1, 3}) {
            QVERIFY(test.isStepHidden(index));
            QVERIFY(!test.isStepEnabled(index));
            QCOMPARE(test.getStepText(index, false), QString());
        }
        QVERIFY(test.isStepEnabled(0)); // no test case
        auto* pCase = new ScriptedTestCase(&test);
        test.setTestBasePtr(pCase);
        QVERIFY(test.isStepEnabled(0));
        // When the desired recording is "no trace", the axis step has nothing to select for and is
        // disabled. It stays in the list, because disabled and hidden are separate answers.
        pCase->desired.insert(QStringLiteral("TraceList"), QStringLiteral("STEP_TRACEAUSWAHL_NO_TRACE"));
        QVERIFY(!test.isStepEnabled(0));
        QVERIFY(test.isStepEnabled(1)); // only the axis step depends on the recording

        // Prepares both reasons for hiding: step 0 has no axis and step 1 has the text "none".
        // Neither takes effect until the template flag is set, which is why both are checked
        // before and after.
        pCase->setAxList(QString(), QStringLiteral("PEK_NO_AXIS"));
        QVERIFY(!test.isStepHidden(0));
        QVERIFY(!test.isStepHidden(1));
        QoPekLogicTestPeer::priv(logic)->m_bTemplateActive = true;
        QVERIFY(test.isStepHidden(0));
        QVERIFY(test.isStepHidden(1));
        QVERIFY(!test.isStepHidden(2));

        test.getPageCmdDataPtr().m_iActiveStep = 2;
        QVERIFY(test.isLastStepReached());
        test.getPageCmdDataPtr().m_iActiveStep = 1;
        QVERIFY(!test.isLastStepReached());
        // The last index is the size minus one, so an empty list has -1 as its last step. Active
        // step 1 is then not the last one, while -1 is.
        test.getPageCmdDataPtr().m_Steps.clear();
        QVERIFY(!test.isLastStepReached());
        test.getPageCmdDataPtr().m_iActiveStep = -1;
        QVERIFY(test.isLastStepReached());
    }

    void dataCollectionStep_data()
    {
        QTest::addColumn<int>("collection");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("afterStart");
        QTest::addColumn<int>("afterStop");

        // Starting the recording moves to the step after the collection step and stopping moves
        // one further. With collection step 1 that is 2 and then 3.
        QTest::newRow("collection 1 of 4") << 1 << 4 << 1 << 2 << 3;
        QTest::newRow("collection 99") << 99 << 4 << 1 << 1 << 1;
        // Step 3 is the last of four, so the step after it does not exist and the active step
        // stays at 1.
        QTest::newRow("collection on the last step") << 3 << 4 << 1 << 1 << 1;
        QTest::newRow("collection below the list") << -5 << 4 << 1 << 1 << 1;
        // The largest int must not be increased before it is compared with the list, since that
        // would overflow. The expected result is the same as for 99.
        QTest::newRow("collection int max") << int(INT_MAX) << 4 << 1 << 1 << 1;
    }

    void dataCollectionStep()
    {
        QFETCH(int, collection);
        QFETCH(int, steps);
        QFETCH(int, active);
        QFETCH(int, afterStart);
        QFETCH(int, afterStop);

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QoPekPageCmdData& cmd = test.getPageCmdDataPtr();
        QStringList kinds;
        for (int i = 0; i < steps; ++i)
            kinds.append(QStringLiteral("P"));
        cmd.m_Steps = makeSteps(kinds.join(QLatin1Char(',')));
        cmd.m_iStepForCollection = collection;
        cmd.m_iActiveStep = active;
        QCOMPARE(test.setDataCollectionStep(true), afterStart);
        // Called on the same object right after the start, so the expected value builds on the
        // position the first call left behind.
        QCOMPARE(test.setDataCollectionStep(false), afterStop);
    }

    void dataCollectionEnabled()
    {
        QoPekTest root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        root.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("P,P,P"));
        root.getPageCmdDataPtr().m_iStepForCollection = 1;
        root.setTestState(QOPEKTEST_INCOMPLETE);
        // Written after the state change because opening the command page walks the steps and
        // would overwrite it. The root is refused even in the state that allows an instance to
        // collect data.
        root.getPageCmdDataPtr().m_iActiveStep = 2;
        QVERIFY(!root.isDataCollectionEnabled());

        // The copy takes over the steps and the collection step, but starts in state NOT_RUN.
        // Collecting stays refused until it is on the command page.
        QoPekTest test(&root);
        test.getPageCmdDataPtr().m_iActiveStep = 2;
        QVERIFY(!test.isDataCollectionEnabled()); // state 2
        test.setTestState(QOPEKTEST_INCOMPLETE);  // walks to step 1
        QCOMPARE(test.getPageCmdDataPtr().m_iActiveStep, 1);
        QVERIFY(test.isDataCollectionEnabled());
        // Step 0 lies before the collection step, so collecting is refused again although the
        // state has not changed.
        test.getPageCmdDataPtr().m_iActiveStep = 0;
        QVERIFY(!test.isDataCollectionEnabled());
    }

    // ------------------------------------------------------------ texts

    void templateFlaggedTexts_data()
    {
        QTest::addColumn<QString>("text");   // procedure, collecting, pass, fail, step
        QTest::addColumn<QString>("before"); // stored with the flag set
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("expectedFlag");

        // For these three texts an empty value changes nothing: the old text and its template flag
        // both stay, even when the call says "catalogue". A value that is not empty replaces text
        // and flag together, with its blanks kept.
        for (const char* name : {"procedure", "collecting", "step"}) {
            const QString n = QLatin1String(name);
            QTest::addRow("%s: empty keeps (template)", name) << n << "old"
                                                              << "" << true << "old" << true;
            QTest::addRow("%s: empty keeps (catalogue)", name) << n << "old"
                                                               << "" << false << "old" << true;
            QTest::addRow("%s: catalogue text", name) << n << "old"
                                                      << "new" << false << "new" << false;
            QTest::addRow("%s: kept as given", name) << n << "old"
                                                     << " new " << true << " new " << true;
        }
        // These two prompts are trimmed before they are judged. Blanks from a template become
        // empty and are ignored, while blanks from the catalogue really empty the prompt and clear
        // the flag.
        for (const char* name : {"pass", "fail"}) {
            const QString n = QLatin1String(name);
            QTest::addRow("%s: blanks from a template keep", name) << n << "old"
                                                                   << "   " << true << "old" << true;
            QTest::addRow("%s: blanks from the catalogue empty", name) << n << "old"
                                                                       << "   " << false << "" << false;
            QTest::addRow("%s: trimmed", name) << n << "old"
                                               << "  new \t" << true << "new" << true;
            QTest::addRow("%s: catalogue text", name) << n << "old"
                                                      << "new" << false << "new" << false;
        }
    }

    void templateFlaggedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, value);
        QFETCH(bool, fromTemplate);
        QFETCH(QString, expected);
        QFETCH(bool, expectedFlag);

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("P"));
        // Selects the setter by the name in the row, so one table can serve five texts. A name
        // that matches none of the comparisons means the text of step 0.
        const std::function<void(const QString&, bool)> set = [&](const QString& s, bool b) {
            if (text == QLatin1String("procedure"))
                test.setTextProcedure(s, b);
            else if (text == QLatin1String("collecting"))
                test.setPromptCollectingData(s, b);
            else if (text == QLatin1String("pass"))
                test.setPromptPassText(s, b);
            else if (text == QLatin1String("fail"))
                test.setPromptFailText(s, b);
            else
                test.setStepText(0, s, b);
        };
        const std::function<QString(bool)> get = [&](bool b) {
            if (text == QLatin1String("procedure"))
                return test.getTextProcedure(b);
            if (text == QLatin1String("collecting"))
                return test.getPromptCollectingData(b);
            if (text == QLatin1String("pass"))
                return test.getPromptPassText(b);
            if (text == QLatin1String("fail"))
                return test.getPromptFailText(b);
            return test.getStepText(0, b);
        };
        set(before, true);
        set(value, fromTemplate);
        QCOMPARE(get(false), expected);
        // Asking with true returns the text just when it came from a template, and asking with
        // false returns it regardless. After "old" from a template and "new" from the catalogue,
        // the first gives an empty text and the second "new".
        QCOMPARE(get(true), expectedFlag ? expected : QString());
    }

    void stepTextOutOfRangeIsIgnored()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("P"));
        // The list has one step, so 1 is the first index past its end and -1 the last before its
        // start. Neither call may alter step 0 or its flag.
        test.setStepText(1, QStringLiteral("x"), true);
        test.setStepText(-1, QStringLiteral("x"), true);
        QCOMPARE(test.getStepText(0, false), QStringLiteral("STEP_0"));
        QCOMPARE(test.getStepText(0, true), QString()); // from the catalogue
    }

    void replaceText()
    {
        // The source sets no procedure and no collecting text, so both are empty. They must leave
        // the texts of the target alone, as an empty value does in the single setters.
        QoPekTest source(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        source.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("A,P"));
        source.getPageCmdDataPtr().m_Steps[1].m_bStepTextFromTemplate = true;
        source.setPromptPassText(QStringLiteral("pass new"), true);
        // The fail prompt is empty and comes from the catalogue. That clears the target's "fail",
        // while the empty procedure text above keeps its old value.
        source.setPromptFailText(QStringLiteral(""), false);

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setTextProcedure(QStringLiteral("procedure"), true);
        test.setPromptCollectingData(QStringLiteral("collecting"), true);
        test.setPromptPassText(QStringLiteral("pass"), true);
        test.setPromptFailText(QStringLiteral("fail"), true);
        test.getPageCmdDataPtr().m_Steps = makeSteps(QStringLiteral("P,P,P"));
        test.getPageCmdDataPtr().m_iActiveStep = 2;
        test.getPageCmdDataPtr().m_iStepForCollection = 1;

        test.replaceText(&source);
        QCOMPARE(test.getTextProcedure(true), QStringLiteral("procedure"));
        QCOMPARE(test.getPromptCollectingData(true), QStringLiteral("collecting"));
        QCOMPARE(test.getPromptPassText(false), QStringLiteral("pass new"));
        // The pass prompt was flagged as a template text in the source, but arrives as a catalogue
        // text. Asking for the template text therefore gives nothing.
        QCOMPARE(test.getPromptPassText(true), QString());
        QCOMPARE(test.getPromptFailText(false), QString());
        QCOMPARE(test.getPromptFailText(true), QString());
        const QoPekPageCmdData& cmd = test.getPageCmdDataPtr();
        // The step list is exchanged as a whole, including type and flag of each step. Three plain
        // steps become an axis step and a plain one.
        QCOMPARE(cmd.m_Steps.size(), 2);
        QCOMPARE(cmd.m_Steps.at(0).m_szStepTyp, QStringLiteral("AxList"));
        QCOMPARE(test.getStepText(1, true), QStringLiteral("STEP_1")); // the step's own flag
        // The position and the collection step are not part of the exchange. The active step stays
        // at 2 even though the new list ends at index 1.
        QCOMPARE(cmd.m_iActiveStep, 2);
        QCOMPARE(cmd.m_iStepForCollection, 1);
    }

    void replacedNameWithoutTestCase()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setKey(QStringLiteral("T7_2_SBH_2024.03.05_14:07:09:042"));
        // Without a test case there is nothing to fill the placeholders from, so the text comes
        // back unchanged, even though the key is set.
        QCOMPARE(test.getReplacedTestNameText(QStringLiteral("SBH %4 %1")), QStringLiteral("SBH %4 %1"));
    }

    // ------------------------------------------------------------ time limits

    void timeLimitWithoutLogic()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        auto* pCase = new ScriptedTestCase(&test);
        pCase->traceTimeLimit = 30.0;
        test.setTestBasePtr(pCase);
        // The test case would offer 30 seconds, but without a logic it is not even asked. The
        // default is 0, and the call counter proves that the chain stopped earlier.
        QCOMPARE(test.getDefaultTimeLimit(), 0.0);
        QCOMPARE(pCase->traceSettingsCalls, 0);
        QVERIFY(test.isDefaultTimeLimit());
        QCOMPARE(test.getTimeLimit(), 0.0);

        test.setTimeLimit(12.5);
        QVERIFY(!test.isDefaultTimeLimit());
        QCOMPARE(test.getTimeLimit(), 12.5);
        test.setTimeLimit(-1.0); // any value is kept; readers apply only positive ones
        QCOMPARE(test.getTimeLimit(), -1.0);
        // Drops the value set by hand, so getTimeLimit() follows the default again.
        test.useDefaultTimeLimit();
        QVERIFY(test.isDefaultTimeLimit());
        QCOMPARE(test.getTimeLimit(), 0.0);
    }

    void defaultTimeLimitChain()
    {
        HmiTree tree;
        QVERIFY(tree.writeFile(QStringLiteral("appl/sbh.xml"), "<trace timeLimit=\"10\" other=\"1\"/>\n"));
        QoPekLogic logic(nullptr);
        // The directories are pointed into the temporary tree, so the setting file is found there
        // by its bare name from the command page.
        QoPekLogicTestPeer::priv(logic)->m_szPekDirAppl = tree.path(QStringLiteral("appl"));
        QoPekLogicTestPeer::priv(logic)->m_szPekDirWrite = tree.path(QStringLiteral("user/data/safety/pek"));
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_szTraceSettingFile = QStringLiteral("sbh.xml");
        QCOMPARE(test.getDefaultTimeLimit(), 10.0); // the file alone
        QCOMPARE(test.getTimeLimit(), 10.0);

        // A test case that stops before the time limit (no drive) keeps the file's.
        test.setTestBasePtr(new FakeTestCase(&test));
        // The limit is built in stages: the file's value is read first and then offered to the
        // test case, which may replace it.
        QCOMPARE(test.getDefaultTimeLimit(), 10.0);

        // One that sets it replaces it.
        auto* pCase = new ScriptedTestCase(&test);
        pCase->traceTimeLimit = 2.5;
        test.setTestBasePtr(pCase);
        QCOMPARE(test.getDefaultTimeLimit(), 2.5);
        // With a limit that is not positive the scripted case leaves the file's value alone, so
        // the next check shows the new content of the file.
        pCase->traceTimeLimit = -1.0;

        // Read anew on every call.
        QVERIFY(tree.writeFile(QStringLiteral("appl/sbh.xml"), "<trace timeLimit=\"20.25\"/>\n"));
        QCOMPARE(test.getTimeLimit(), 20.25);
        QVERIFY(QFile::remove(tree.path(QStringLiteral("appl/sbh.xml"))));
        // With the file gone nothing is left from the earlier reading, so the limit is 0.
        QCOMPARE(test.getDefaultTimeLimit(), 0.0);
        // The case is asked once per query: for 2.5, for 20.25 and for the missing file. The last
        // call shows that it is asked even when no file was read.
        QCOMPARE(pCase->traceSettingsCalls, 3);
    }

    void maximumTimeLimit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("drive");
        QTest::addColumn<QVariant>("p9558");
        QTest::addColumn<double>("expected");

        QTest::newRow("no mode needed") << 0 << true << QVariant(30000) << 0.0;
        // The parameter holds milliseconds and the limit is in seconds, so 30000 gives 30.0. The
        // next row shows that a value stored as text is converted as well: "2500" gives 2.5.
        QTest::newRow("mode 1") << 1 << true << QVariant(30000) << 30.0;
        QTest::newRow("mode 2, text value") << 2 << true << QVariant(QStringLiteral("2500")) << 2.5;
        QTest::newRow("mode, no drive") << 1 << false << QVariant(30000) << 0.0;
        QTest::newRow("mode, parameter missing") << 1 << true << QVariant() << 0.0;
    }

    void maximumTimeLimit()
    {
        QFETCH(int, mode);
        QFETCH(bool, drive);
        QFETCH(QVariant, p9558);
        QFETCH(double, expected);

        DriveOnAxis target(0x500001, 1);
        // An invalid variant stands for a drive without this parameter, so nothing is stored. The
        // limit is then 0, as it is with no drive or with no test mode needed.
        if (p9558.isValid())
            target.drive->setData(QStringLiteral("9558"), p9558);
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.getPageCmdDataPtr().m_iPekTestModeNeeded = mode;
        // Asked before a test case is attached: there is no way to a drive yet, so the answer is 0
        // whatever mode the row has set.
        QCOMPARE(test.getMaximumTimeLimit(), 0.0); // no test case
        auto* pCase = new ScriptedTestCase(&test);
        test.setTestBasePtr(pCase);
        if (drive)
            pCase->changeCurrentSelectedDrive(target.drive.get());
        QCOMPARE(test.getMaximumTimeLimit(), expected);
        QCOMPARE(test.getPekTestModeNeeded(), mode);
    }

    // ------------------------------------------------------------ availability

    void availability_data()
    {
        QTest::addColumn<bool>("logic");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("ncGl");
        QTest::addColumn<QString>("enableNcGlTests"); // "-": not in the ini file
        QTest::addColumn<bool>("ncGlAxes");
        QTest::addColumn<bool>("testCase");
        QTest::addColumn<QString>("accepted"); // labels the test case accepts
        QTest::addColumn<bool>("expected");

        QTest::newRow("no logic") << false << false << false << "-" << true << false << "" << false;
        // The debug setting makes a test type available although the configuration is empty and
        // the test case accepts no drive.
        QTest::newRow("debug, no configuration read") << true << true << true << "-" << false << true << "" << true;
        // Without a test case nothing can refuse the type, so it counts as available.
        QTest::newRow("no test case") << true << false << false << "-" << false << false << "" << true;
        QTest::newRow("test case accepts the second drive")
            << true << false << false << "-" << false << true << "Y1" << true;
        QTest::newRow("test case accepts none") << true << false << false << "-" << false << true << "" << false;
        // An NCGL test passes three gates in turn: the ini key must be a number other than 0, the
        // configuration must have an NCGL axis, and the test case, if there is one, must accept a
        // drive. The rows fail one gate at a time.
        QTest::newRow("ncgl, key missing") << true << false << true << "-" << true << false << "" << false;
        QTest::newRow("ncgl, key 0") << true << false << true << "0" << true << false << "" << false;
        QTest::newRow("ncgl, key empty") << true << false << true << "" << true << false << "" << false;
        QTest::newRow("ncgl, key no number") << true << false << true << "yes" << true << false << "" << false;
        QTest::newRow("ncgl, key 1, no ncgl axes") << true << false << true << "1" << false << false << "" << false;
        QTest::newRow("ncgl, key 1, axes, no test case") << true << false << true << "1" << true << false << "" << true;
        QTest::newRow("ncgl, key 1, axes, accepted") << true << false << true << "1" << true << true << "X1" << true;
        QTest::newRow("ncgl, key 1, axes, refused") << true << false << true << "1" << true << true << "" << false;
    }

    void availability()
    {
        QFETCH(bool, logic);
        QFETCH(bool, debug);
        QFETCH(bool, ncGl);
        QFETCH(QString, enableNcGlTests);
        QFETCH(bool, ncGlAxes);
        QFETCH(bool, testCase);
        QFETCH(QString, accepted);
        QFETCH(bool, expected);

        HmiTree tree;
        QByteArray ini = "[debug]\n";
        if (debug)
            ini += "useDebugSettings=1\n";
        if (enableNcGlTests != QLatin1String("-"))
            ini += "enableNcGlTests=" + enableNcGlTests.toUtf8() + "\n";
        // Written before the logic is created, so that the settings are in place when it starts
        // up.
        QVERIFY(tree.writeIni(QStringLiteral("user"), ini));
        std::unique_ptr<QoPekLogic> pLogic(logic ? new QoPekLogic(nullptr) : nullptr);
        std::unique_ptr<ConfigModelBuilder> builder;
        // In the debug row the configuration stays empty on purpose, so the expected true cannot
        // come from a drive.
        if (logic && !debug) {
            builder.reset(new ConfigModelBuilder(pLogic->getConfigData()));
            QoPekIODrive x1 = ConfigModelBuilder::driveRecord(0x500001, 1, QStringLiteral("X1"));
            QoPekIODrive y1 = ConfigModelBuilder::driveRecord(0x500002, 2, QStringLiteral("Y1"));
            builder->addDrive(x1);
            builder->addDrive(y1);
            if (ncGlAxes) {
                QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"));
                // The axis is added first because the NCGL entry is built on the object that
                // addAxis() returns.
                builder->addElectronicAxisNcGL(builder->addAxis(axis));
            }
        }
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setIsNcGlTest(ncGl);
        ScriptedTestCase* pCase = nullptr;
        if (testCase) {
            pCase = new ScriptedTestCase(&test);
            // An empty text must not be inserted as a label; the empty set means that the case
            // refuses all drives.
            if (!accepted.isEmpty())
                pCase->acceptedDrives.insert(accepted);
            test.setTestBasePtr(pCase);
        }
        QCOMPARE(test.isTestTypAvailable(), expected);
        if (pCase && accepted == QLatin1String("Y1")) // in configuration order, up to the first accepted
            QCOMPARE(pCase->askedDrives, (QStringList{QStringLiteral("X1"), QStringLiteral("Y1")}));
    }

    void availabilityOnADrive()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        ConfigModelBuilder builder(logic.getConfigData());
        QoPekIODrive x1 = ConfigModelBuilder::driveRecord(0x500001, 1, QStringLiteral("X1"));
        QoPekIODrive y1 = ConfigModelBuilder::driveRecord(0x500002, 2, QStringLiteral("Y1"));
        QoPekDrive* pX1 = builder.addDrive(x1);
        QoPekDrive* pY1 = builder.addDrive(y1);

        QoPekTest root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        // This and the next line ask the same root: without a test case the question about a drive
        // is refused, while the question about the type is answered with yes.
        QVERIFY(!root.isTestAvailable(nullptr)); // no test case: false, even where the type is offered
        QVERIFY(root.isTestTypAvailable());
        auto* pRootCase = new ScriptedTestCase(&root);
        pRootCase->acceptedDrives.insert(QStringLiteral("Y1"));
        root.setTestBasePtr(pRootCase);
        QVERIFY(root.isTestAvailable(pX1)); // a root answers for the type
        QVERIFY(root.isTestAvailable(nullptr));

        // The copy comes without a test case, so it gets its own. Unlike the root, an instance
        // answers for the drive it is asked about, so X1 is refused.
        QoPekTest test(&root);
        auto* pCase = new ScriptedTestCase(&test);
        pCase->acceptedDrives.insert(QStringLiteral("Y1"));
        test.setTestBasePtr(pCase);
        QVERIFY(!test.isTestAvailable(pX1));
        QVERIFY(test.isTestAvailable(pY1));
        // Null asks whether there is a suitable drive at all. Y1 is enough for yes, and once the
        // accepted set is empty the answer turns to no.
        QVERIFY(test.isTestAvailable(nullptr));
        pCase->acceptedDrives.clear();
        QVERIFY(!test.isTestAvailable(nullptr));
    }

    // ------------------------------------------------------------ leaving a test

    void testCanLeave_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("logic");
        QTest::addColumn<QString>("mode"); // "", "readonly", "foreign", "template"
        QTest::addColumn<bool>("selectionEnabled");
        QTest::addColumn<bool>("expected");

        // An incomplete or merely complete test holds the user back regardless of the mode;
        // neither read-only nor an active template lifts this.
        for (int state : {3, 8}) {
            QTest::addRow("%d without logic", state) << state << false << "" << true << false;
            QTest::addRow("%d read-only", state) << state << true << "readonly" << true << false;
            QTest::addRow("%d template", state) << state << true << "template" << true << false;
        }
        // With a result, leaving is refused just while the result selection is disabled. Read-only
        // mode, a foreign session, an active template or a missing logic lift that, so these rows
        // disable the selection and still expect true.
        for (int state : {0, 1}) {
            QTest::addRow("%d without logic", state) << state << false << "" << false << true;
            QTest::addRow("%d selection disabled", state) << state << true << "" << false << false;
            QTest::addRow("%d selection enabled", state) << state << true << "" << true << true;
            QTest::addRow("%d read-only", state) << state << true << "readonly" << false << true;
            QTest::addRow("%d foreign session", state) << state << true << "foreign" << false << true;
            QTest::addRow("%d template", state) << state << true << "template" << false << true;
        }
        // The remaining states do not hold the user back, and neither do the invalid values 12 and
        // -1. The selection is disabled in these rows to show that it plays no part.
        for (int state : {2, 4, 5, 6, 7, 9, 12, -1})
            QTest::addRow("%d", state) << state << true << "" << false << true;
    }

    void testCanLeave()
    {
        QFETCH(int, state);
        QFETCH(bool, logic);
        QFETCH(QString, mode);
        QFETCH(bool, selectionEnabled);
        QFETCH(bool, expected);

        HmiTree tree;
        std::unique_ptr<QoPekLogic> pLogic(logic ? new QoPekLogic(nullptr) : nullptr);
        if (pLogic) {
            QoPekLogicPriv* d = QoPekLogicTestPeer::priv(*pLogic);
            // A reason other than PEK_INIT_INTACT stands for read-only here. The cast supplies a
            // value that differs from it.
            d->m_eReasonInitBroken =
                mode == QLatin1String("readonly") ? static_cast<PEK_reasonInitBroken>(2) : PEK_INIT_INTACT;
            d->m_bForeignSessionLoaded = mode == QLatin1String("foreign");
            d->m_bTemplateActive = mode == QLatin1String("template");
        }
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // Set before the state changes, and left alone by that change, so the row's value is what
        // getTestCanLeave() sees.
        test.getPageResultDataPtr().m_bResultSelectionEnabled = selectionEnabled;
        test.setTestState(static_cast<QoPekTestStatusEnum>(state));
        QCOMPARE(test.getTestCanLeave(), expected);
    }
};

// This file has a main() of its own, so it is built as a separate program from the subtype tests
// and shares no global state with them. It too runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TstQoPekTest)
#include "tst_qopektest.moc"
