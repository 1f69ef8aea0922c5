// Page data of the start, command and result pages: initial values and the
// copies of what the pages own (status items, limit items, alarm records).

#include "qopekalarmitem.h"
#include "qopeklimititems.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekpagestartdata.h"
#include "qopekstatusitembase.h"

#include <QtTest>

#include <memory>

namespace {

// No parent is passed and nothing here deletes the item: each test hands the result straight to a
// page's m_StatusItems. The pointer is used unchecked, so the type has to be one that the factory
// knows.
QoPekStatusItemBase* statusItem(const QString& type, const QString& textId)
{
    QoPekStatusItemBase* pItem = QoStatusItemFactory::getNewStatusItem(type, nullptr);
    pItem->setTextID(textId);
    pItem->setLowLimit(QVariant(3));
    return pItem;
}

// Number and text both come from lNumber, so alarm(27000) carries the text "alarm 27000".
QoPekAlarmItem alarm(long lNumber)
{
    QoPekAlarmItem item;
    item.m_lAlarmNumber = lNumber;
    item.m_szAlarmText = QStringLiteral("alarm %1").arg(lNumber);
    return item;
}

} // namespace

// Qt Test runs each private slot as a test of its own. The tests share no members and build the
// page objects they need, so their order does not matter.
class TstQoPekPageData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialValues()
    {
        const QoPekPageCmdData cmd;
        QVERIFY(cmd.m_Steps.isEmpty());
        // This one starts at 99 and not at 0, so on a fresh page it differs from m_iActiveStep.
        QCOMPARE(cmd.m_iStepForCollection, 99);
        QCOMPARE(cmd.m_iActiveStep, 0);
        QVERIFY(cmd.m_bMsgBoxCloseAuto);
        QVERIFY(cmd.m_bTraceScaleTogether);
        // The flags that start as false. A failure in this loop reports only the expression
        // !bFlag, not which flag it was.
        for (bool bFlag : {cmd.m_bTraceShowMarker, cmd.m_bCollectAlarms, cmd.m_bHasAlarmViewer, cmd.m_bHasStatusItems,
                           cmd.m_bReservedFlag, cmd.m_bHasAxisSelection, cmd.m_bPromptCollectingDataFromTemplate,
                           cmd.m_bSettingsAvailable})
            QVERIFY(!bFlag);
        QCOMPARE(cmd.m_lTraceSampleRateFactor, 0L);
        QCOMPARE(cmd.m_iPekTestModeNeeded, 0);
        QCOMPARE(cmd.m_StatusItems.count(), 0);

        const QoPekPageCmdStepItem step;
        // A default QString is null, so the step item has to assign an empty string itself to be
        // empty without being null.
        QVERIFY(!step.m_szStepTyp.isNull());
        QVERIFY(step.m_szStepTyp.isEmpty());
        QVERIFY(!step.m_bNoSelectionPossible && !step.m_bStepTextFromTemplate);

        const QoPekPageResultData result;
        // The cast gives both sides the same pointer type, as QCOMPARE expects.
        QCOMPARE(result.m_pAlarmResultData, static_cast<QoPekAlarmResultData*>(nullptr));
        QCOMPARE(result.m_pAlarmTemplateData, static_cast<QoPekAlarmTemplateData*>(nullptr));
        QVERIFY(result.m_LimitItems.isEmpty());
        QCOMPARE(result.m_PosAdjustData.m_iSelection, 0);
        QVERIFY(!result.m_bResultSelectionEnabled);

        const QoPekPageStartData start;
        QVERIFY(!start.m_bTextProcedureFromTemplate);
    }

    // Three items with different text ids let the test check order as well as number. Source, copy
    // and target each have to hold their own items, or destroying one page would leave dangling
    // pointers in another.
    void commandPageCopyClonesStatusItems()
    {
        QoPekPageCmdData source;
        source.m_StatusItems.append(statusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), QStringLiteral("A")));
        source.m_StatusItems.append(statusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), QStringLiteral("B")));
        source.m_StatusItems.append(statusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), QStringLiteral("C")));
        source.m_Steps.append(QoPekPageCmdStepItem());
        source.m_szTraceSettingFile = QStringLiteral("sbh.xml");
        source.m_iActiveStep = 2;

        auto pCopy = std::make_unique<QoPekPageCmdData>(source);
        QCOMPARE(pCopy->m_StatusItems.count(), 3);
        for (int i = 0; i < 3; ++i) {
            // A different address with the same type and text id shows a clone, not a shared
            // pointer.
            QVERIFY(pCopy->m_StatusItems.getItem(i) != source.m_StatusItems.getItem(i));
            QCOMPARE(pCopy->m_StatusItems.getItem(i)->getType(), source.m_StatusItems.getItem(i)->getType());
            QCOMPARE(pCopy->m_StatusItems.getItem(i)->getStatusItemInfo().m_szTextID,
                     source.m_StatusItems.getItem(i)->getStatusItemInfo().m_szTextID);
        }
        QCOMPARE(pCopy->m_Steps.size(), 1);
        QCOMPARE(pCopy->m_szTraceSettingFile, QStringLiteral("sbh.xml"));
        QCOMPARE(pCopy->m_iActiveStep, 2);

        // Assignment replaces the target's items with clones.
        QoPekPageCmdData target;
        // The target starts with one item of its own, so a count of 3 after the assignment, not 4,
        // shows that the old item is replaced and not kept in front.
        target.m_StatusItems.append(statusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), QStringLiteral("old")));
        target = *pCopy;
        QCOMPARE(target.m_StatusItems.count(), 3);
        QVERIFY(target.m_StatusItems.getItem(0) != pCopy->m_StatusItems.getItem(0));

        // The target was assigned from the copy, not from the source. Destroying the copy first
        // therefore shows that neither of the other two depends on its items.
        pCopy.reset();
        QCOMPARE(source.m_StatusItems.count(), 3);
        QCOMPARE(source.m_StatusItems.getItem(2)->getStatusItemInfo().m_szTextID, QStringLiteral("C"));
        QCOMPARE(target.m_StatusItems.getItem(1)->getStatusItemInfo().m_szTextID, QStringLiteral("B"));
    }

    // Limit items, alarm results and alarm template data are all held by raw pointer, so the copy
    // needs new objects for each of them. The text and the position data are compared by value.
    void resultPageCopyOwnsItsRecords()
    {
        QoPekPageResultData source;
        QoPekLimitItem* pLimit = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        pLimit->setTextId(QStringLiteral("LIMIT"));
        // The list takes the raw pointer and the test does not delete it. pLimit is kept only to
        // compare addresses with the copy.
        source.m_LimitItems.append(pLimit);
        source.m_pAlarmResultData = new QoPekAlarmResultData;
        source.m_pAlarmResultData->setAlarmList({alarm(27000)});
        source.m_pAlarmTemplateData = new QoPekAlarmTemplateData;
        source.m_pAlarmTemplateData->m_filteredAlarms.append(QoPekAlarmInfoItem());
        source.m_szTestNameText = QStringLiteral("SBH - new");
        source.m_PosAdjustData.m_szPositions[2] = QStringLiteral("12.5");

        auto pCopy = std::make_unique<QoPekPageResultData>(source);
        QCOMPARE(pCopy->m_LimitItems.size(), 1);
        QVERIFY(pCopy->m_LimitItems.at(0) != pLimit);
        QCOMPARE(pCopy->m_LimitItems.at(0)->getTextId(), QStringLiteral("LIMIT"));
        // The null check comes first because a null pointer would also differ from the source's
        // address and pass as a copy.
        QVERIFY(pCopy->m_pAlarmResultData && pCopy->m_pAlarmResultData != source.m_pAlarmResultData);
        QVERIFY(pCopy->m_pAlarmTemplateData && pCopy->m_pAlarmTemplateData != source.m_pAlarmTemplateData);
        QVector<QoPekAlarmItem> alarms;
        // The count is the return value, a long, hence 1L. The records themselves come back
        // through alarms.
        QCOMPARE(pCopy->m_pAlarmResultData->getAlarmList(alarms), 1L);
        QCOMPARE(pCopy->m_pAlarmTemplateData->m_filteredAlarms.size(), 1);
        QCOMPARE(pCopy->m_szTestNameText, QStringLiteral("SBH - new"));
        QCOMPARE(pCopy->m_PosAdjustData.m_szPositions[2], QStringLiteral("12.5"));

        // Assigning over records that are set frees them; a source without records leaves none.
        QoPekPageResultData empty;
        *pCopy = empty;
        QCOMPARE(pCopy->m_pAlarmResultData, static_cast<QoPekAlarmResultData*>(nullptr));
        QCOMPARE(pCopy->m_pAlarmTemplateData, static_cast<QoPekAlarmTemplateData*>(nullptr));
        QVERIFY(pCopy->m_LimitItems.isEmpty());
        *pCopy = source;
        *pCopy = *pCopy;
        // The copy was refilled from the source and then assigned to itself. An assignment that
        // frees its own records before copying them would lose the alarm or read freed memory
        // here.
        QCOMPARE(pCopy->m_pAlarmResultData->getAlarmList(alarms), 1L);

        // Whatever the copy frees must not be the source's, so every record of the source is read
        // once more after this.
        pCopy.reset();
        QCOMPARE(source.m_pAlarmResultData->getAlarmList(alarms), 1L);
        QCOMPARE(alarms.at(0).m_lAlarmNumber, 27000L);
        QCOMPARE(source.m_pAlarmTemplateData->m_filteredAlarms.size(), 1);
        QCOMPARE(source.m_LimitItems.at(0)->getTextId(), QStringLiteral("LIMIT"));
    }

    // An array element, a string list and a plain number each have to survive the move. The
    // moved-from objects are not read again, as their contents are not specified.
    void positionAdjustmentMoves()
    {
        QoPekPosAdjustData data;
        data.m_szUnits[3] = QStringLiteral("mm");
        data.m_szTexts = QStringList{QStringLiteral("a")};
        data.m_iSelection = 4;
        QoPekPosAdjustData moved(std::move(data));
        QCOMPARE(moved.m_szUnits[3], QStringLiteral("mm"));
        QCOMPARE(moved.m_szTexts, QStringList{QStringLiteral("a")});
        QCOMPARE(moved.m_iSelection, 4);
        QoPekPosAdjustData assigned;
        // This goes through move assignment into an existing object, where the step before used
        // the move constructor.
        assigned = std::move(moved);
        QCOMPARE(assigned.m_szUnits[3], QStringLiteral("mm"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstQoPekPageData)
#include "tst_qopekpagedata.moc"
