// The test-type catalogue read into root tests: the shipped catalogue, the
// value conversions, what the reader does not know, status and limit items,
// and catalogues that break off.

#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekpagestartdata.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "qopekxmltesttypehandler.h"
#include "qopekxmlutils.h"
#include "recordingcallback.h"
#include "tracecapture.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

namespace {

// The values of a status item that its class keeps to itself.
class StatusProbe : public QoPekStatusItemBase
{
public:
    // Takes a copy of the item's values into this class, where the protected members can be
    // reached. The item in the catalogue is only read and stays as it was.
    explicit StatusProbe(const QoPekStatusItemBase* pItem) { copyValuesFromReference(pItem); }
    bool updateStatus(QoPekTestBase*) override { return false; }
    // Returns a reference, so the string must outlive the call; hence the static local.
    const QString& getType() const override
    {
        static const QString s_key;
        return s_key;
    }
    QStringList getHotlinkVariables() override { return {}; }

    // Writes each expected bit as parameter=bit in list order, for example $A_INSE[1].0=1. A bit
    // without a parameter shows as =0, so incomplete entries stay visible in a comparison.
    QStringList bits() const
    {
        QStringList list;
        for (const QoPekStatusItemBit& bit : m_Bits)
            list << QStringLiteral("%1=%2").arg(bit.szParam).arg(bit.iBit);
        return list;
    }
    // Gives each filter as step type=subtype, for example Brake=2, in the order in which the item
    // holds them.
    QStringList subtypeFilters() const
    {
        QStringList list;
        for (const QoPekStatusItemSubtypeFilter& filter : m_SubtypeFilters)
            list << filter.szStepTyp + QLatin1Char('=') + filter.szSubType;
        return list;
    }
    // Prints two pairs of digits, first whether the value was given and then the value itself. The
    // text sbc 1/0 means given as false, which 0/0 for a value not given at all keeps apart.
    QString flags() const
    {
        return QStringLiteral("extended %1/%2 sbc %3/%4")
            .arg(int(m_bIsExtendedGiven))
            .arg(int(m_bIsExtended))
            .arg(int(m_bIsSBCGiven))
            .arg(int(m_bIsSBC));
    }
    QString valueSource() const { return m_szValueSource; }
};

// Copies only the common base part of a limit item, so items of every derived class can be passed
// in. What a derived class adds, such as a value source, is lost in the copy and has to be read
// from the original item.
class LimitProbe : public QoPekLimitItem
{
public:
    explicit LimitProbe(const QoPekLimitItem& item) : QoPekLimitItem(item) {}
    QStringList filters() const
    {
        QStringList list;
        for (const QoPekLimitSelFilter& filter : m_vecSelFilters)
            list << filter.szSelectionType + QLatin1Char('=') + filter.szSelectionValue;
        return list;
    }
    // Handed out as int so that it can be compared with the enumerator cast to int.
    int compareType() const { return m_eCompareType; }
    bool dashOutEmpty() const { return m_bDashOutEmpty; }
};

// Owns what a read handed out.
struct Catalogue
{
    // Frees the tests together with the catalogue. Pointers got from byKey(), and references into
    // their page data, are valid only while the catalogue lives. It is passed on by unique_ptr,
    // and a copy would own the same tests a second time.
    ~Catalogue() { qDeleteAll(tests); }
    QVector<QoPekTest*> tests;
    QString errorText;
    bool bOk = false;
    QStringList traces;

    // Compares the key exactly, blanks included, and returns the first match. The result is null
    // for an absent key, and most callers use it unchecked, so they should ask only for keys that
    // the file under test contains.
    QoPekTest* byKey(const QString& key) const
    {
        for (QoPekTest* pTest : tests)
            if (pTest->getTypKey() == key)
                return pTest;
        return nullptr;
    }
    QStringList keys() const
    {
        QStringList list;
        for (const QoPekTest* pTest : tests)
            list << pTest->getTypKey();
        return list;
    }
    // The unrecognised-content reports, without their fixed frame.
    QStringList warnings() const
    {
        // Cuts a report down to its event, path and text. A line made of this head, START_ELEMENT
        // /TestTypes/Extra= and the closing phrase becomes START_ELEMENT /TestTypes/Extra=. The
        // search for the phrase runs from the end, so the same words inside the reported text do
        // not shorten it.
        static const QString s_head = QStringLiteral("QoPekXmlTestTypeHandlerPriv::setData: Warnung: ");
        QStringList list;
        for (const QString& line : traces) {
            if (!line.startsWith(s_head))
                continue;
            QString text = line.mid(s_head.size());
            text.truncate(text.lastIndexOf(QLatin1String(" noch nicht ")));
            list << text;
        }
        return list;
    }
    // Counts the lines that contain the text, not the occurrences, so a line that holds it twice
    // still counts once.
    int countTrace(const QString& text) const
    {
        int n = 0;
        for (const QString& line : traces)
            n += line.contains(text) ? 1 : 0;
        return n;
    }
};

// Reads one file with a reader of its own and collects the traces written during that call only.
// The reader is gone when the function returns, so every check on the result also relies on the
// tests not needing it any more. A failed read is not reported here; the caller has to look at
// bOk.
std::unique_ptr<Catalogue> readCatalogue(const QString& fileName)
{
    auto pCatalogue = std::make_unique<Catalogue>();
    QoPekXmlUtils utils;
    pCatalogue->traces = captureTraceTexts(
        [&] { pCatalogue->bOk = utils.readTestTypes(fileName, pCatalogue->tests, pCatalogue->errorText); });
    return pCatalogue;
}

// The directory macro must expand to a string literal, because the compiler joins it with the path
// that follows.
QString fixture(const char* name)
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/catalogue/") + QLatin1String(name);
}

QStringList stepTexts(const QoPekTest* pTest)
{
    QStringList list;
    for (const QoPekPageCmdStepItem& step : pTest->getPageCmdDataPtr().m_Steps)
        list << step.m_szStepText;
    return list;
}

// Gives a null pointer for an index outside the list. A dynamic_cast of it is null as well, so
// where the cast is verified first, a missing item fails the check in the same way as an item of
// the wrong class.
QoPekLimitItem* limitItem(const QoPekTest* pTest, int i)
{
    return pTest->getPageResultDataPtr().m_LimitItems.value(i);
}

} // namespace

class TstQoPekXmlTestTypeHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Applies the general rules to every shipped type first and then looks at single types whose
    // settings differ from the others.
    void shippedCatalogue()
    {
        const auto c = readCatalogue(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"));
        QVERIFY2(c->bOk, qPrintable(c->errorText));
        // The comparison covers the order as well as the content, so moving or adding a type in
        // the catalogue needs a change here.
        QCOMPARE(c->keys(), QStringList({"SBH", "SBC", "SBT", "SG", "SLS", "SSM", "SE", "SLP", "SS2", "XS", "SPL"}));
        // Every element is one the reader knows, every status item type one the factory knows.
        QVERIFY2(c->warnings().isEmpty(), qPrintable(c->warnings().join(QLatin1Char('\n'))));
        // A wrong status item type is reported by the factory in its own words and not in the form
        // that warnings() collects, so it needs this separate count.
        QCOMPARE(c->countTrace(QStringLiteral("invalid status item type")), 0);
        for (const QoPekTest* pTest : c->tests) {
            QVERIFY(pTest->getIsRootItem());
            QCOMPARE(pTest->getTestState(), QOPEKTEST_ROOT_ELEMENT);
            QVERIFY(!pTest->getXmlSessionPrefix().isEmpty());
            QVERIFY(!pTest->getXmlTemplatePrefix().isEmpty());
            const QoPekPageCmdData& cmd = pTest->getPageCmdDataPtr();
            // Live status needs the drive of an axis selection.
            if (cmd.m_bHasAxisSelection) {
                QVERIFY2(cmd.m_bHasStatusItems && cmd.m_StatusItems.count() > 0, qPrintable(pTest->getTypKey()));
                QCOMPARE(cmd.m_StatusItems.getItem(0)->getType(), QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
            }
            QVERIFY(pTest->getPageResultDataPtr().m_bHasLimitItems);
            // The value is an index into the step list that starts at 0, so it must stay below the
            // number of steps.
            QVERIFY(cmd.m_iStepForCollection < cmd.m_Steps.size());
        }

        const QoPekTest* pSbh = c->byKey(QStringLiteral("SBH"));
        QCOMPARE(pSbh->getTypKeyNum(), QStringLiteral("1"));
        // Standstill and external stops are monitored by the NC on these machines.
        QVERIFY(pSbh->getIsNcGlTest());
        QVERIFY(c->byKey(QStringLiteral("XS"))->getIsNcGlTest());
        QVERIFY(c->byKey(QStringLiteral("SG"))->getIsNcGlTest());
        QVERIFY(!c->byKey(QStringLiteral("SLS"))->getIsNcGlTest());
        QCOMPARE(pSbh->getTestNameTextId(), QStringLiteral("PEK_TREE_SBH"));
        QCOMPARE(stepTexts(pSbh), QStringList({"STEP_SELECT_AXIS", "STEP_SBH_BRING_TO_STANDSTILL", "STEP_SBH_ACTIVATE",
                                               "STEP_START_DATA_COLLECTION", "STEP_SBH_TRAVERSE_AXIS"}));
        const QoPekPageCmdData& sbh = pSbh->getPageCmdDataPtr();
        QCOMPARE(sbh.m_Steps.at(0).m_szStepTyp, QStringLiteral("AxList"));
        QVERIFY(sbh.m_bHasAxisSelection);
        // Index 3 is the fourth step in the list above, STEP_START_DATA_COLLECTION.
        QCOMPARE(sbh.m_iStepForCollection, 3);
        QCOMPARE(sbh.m_szTraceSettingFile, QStringLiteral("pek_trace_sbh.xml"));
        QCOMPARE(sbh.m_lTraceSampleTimeLimitMs, 10000L);
        QVERIFY(sbh.m_bCollectAlarms);
        QVERIFY(sbh.m_bSettingsAvailable);
        QCOMPARE(sbh.m_StatusItems.count(), 4);
        QCOMPARE(sbh.m_StatusItems.getItem(2)->getType(), QStringLiteral("SHOW_AXIS_POSITION"));
        QCOMPARE(pSbh->getPageResultDataPtr().m_LimitItems.size(), 5);
        // The cast shows which class the factory has chosen for the item's type; the value source
        // belongs to that class and not to the common base.
        auto* pTolerance = dynamic_cast<QoPekLimitItemAxisMdValue*>(limitItem(pSbh, 1));
        QVERIFY(pTolerance);
        QCOMPARE(pTolerance->getTextId(), QStringLiteral("LIMIT_SBH_TOLERANCE"));
        QCOMPARE(pTolerance->getValueSource(), QStringLiteral("$MA_SAFE_STANDSTILL_TOL"));
        auto* pPosition = dynamic_cast<QoPekLimitItemStatus*>(limitItem(pSbh, 2));
        QVERIFY(pPosition);
        QCOMPARE(pPosition->getStatusItemId(), QStringLiteral("STATUS_AXIS_POSITION"));

        const QoPekTest* pSbc = c->byKey(QStringLiteral("SBC"));
        QVERIFY(!pSbc->getIsNcGlTest());
        // Index 1 is the second step, the one where nothing can be selected. The step after it is
        // tied to one value of SubType by its condition.
        QVERIFY(pSbc->getPageCmdDataPtr().m_Steps.at(1).m_bNoSelectionPossible);
        QCOMPARE(pSbc->getPageCmdDataPtr().m_Steps.at(2).m_szStepVisibleIf, QStringLiteral("SubType=B_CU_SBC"));
        // Drives are keyed by the bare parameter number.
        auto* pEnable = dynamic_cast<QoPekLimitItemParam*>(limitItem(pSbc, 2));
        QVERIFY(pEnable);
        QCOMPARE(pEnable->getValueSource(), QStringLiteral("9602"));

        // The collection step given inside a step, and the brake test's own limit-item classes.
        const QoPekTest* pSbt = c->byKey(QStringLiteral("SBT"));
        QCOMPARE(pSbt->getPageCmdDataPtr().m_iStepForCollection, 3);
        QVERIFY(!pSbt->getMsgBoxCloseAuto());
        QVERIFY(dynamic_cast<QoPekLimitSbtBrake*>(limitItem(pSbt, 1)));
        QCOMPARE(dynamic_cast<QoPekLimitSbtSelect*>(limitItem(pSbt, 2))->getTestSelection(), QStringLiteral("Sequence"));
        // Both filters belong to the same item, and the probe lists them in the order in which
        // they are held.
        QCOMPARE(LimitProbe(*limitItem(pSbt, 3)).filters(), QStringList({"BrakeList=1", "Sequence=1"}));

        const QoPekTest* pSpl = c->byKey(QStringLiteral("SPL"));
        QCOMPARE(pSpl->getTestNameTextId(), QStringLiteral("PEK_TREE_SPL"));
        QVERIFY(!pSpl->getPageCmdDataPtr().m_bHasAxisSelection);
        QCOMPARE(pSpl->getPageCmdDataPtr().m_szTraceSettingFile, QStringLiteral("pek_trace_spl.xml"));
        QCOMPARE(pSpl->getPageCmdDataPtr().m_iStepForCollection, 0);
    }

    void conversions()
    {
        RecordingCallback callback;
        // The object only has to exist: while it does, the name of a test is looked up and comes
        // back as <PEK_TREE_SBH>. It must therefore live until the names are compared, and as a
        // local it is gone before the next test function runs.
        QoPekLogic logic(&callback);
        const auto c = readCatalogue(fixture("conversions.xml"));
        QVERIFY2(c->bOk, qPrintable(c->errorText));
        QVERIFY(c->errorText.isEmpty());
        // The blanks around the first key are kept, so a lookup with plain SBH would find nothing.
        // The tests are taken by their position here.
        QCOMPARE(c->keys(), QStringList({" SBH ", "SG", "XS"}));

        const QoPekTest* pSbh = c->tests.at(0);
        QVERIFY(pSbh->getIsRootItem());
        QCOMPARE(pSbh->getTestState(), QOPEKTEST_ROOT_ELEMENT);
        QVERIFY(!pSbh->getIsNcGlTest()); // not a number
        QCOMPARE(pSbh->getTestNameTextId(), QStringLiteral("PEK_TREE_SBH"));
        QCOMPARE(pSbh->getTestNameText(), QStringLiteral("<PEK_TREE_SBH>"));
        const QoPekPageStartData& start = pSbh->getPageStartDataPtr();
        QCOMPARE(start.m_szTextWarning, QStringLiteral("Keep clear"));
        // Line breaks and indentation inside a text are part of its value and are not trimmed.
        QCOMPARE(start.m_szTextNote, QStringLiteral("\n        Indented note\n      "));
        QCOMPARE(start.m_szTextPurpose, QStringLiteral("Purpose"));
        QCOMPARE(pSbh->getTextProcedure(false), QStringLiteral("Procedure"));
        // The text from the catalogue is found with false only. The one fetched with true stays
        // empty after reading a catalogue.
        QVERIFY(pSbh->getTextProcedure(true).isEmpty());

        const QoPekPageCmdData& cmd = pSbh->getPageCmdDataPtr();
        QVERIFY(cmd.m_bHasAlarmViewer);
        // The positions matter for the checks that follow: each one looks at a step by its index
        // in this list.
        QCOMPARE(stepTexts(pSbh), QStringList({"STEP_1", "STEP_2", "STEP_3"}));
        QCOMPARE(cmd.m_Steps.at(0).m_szStepVisibleIf, QStringLiteral("SubType=B_PS"));
        QVERIFY(cmd.m_Steps.at(0).m_bNoSelectionPossible); // -1 is not 0
        QVERIFY(cmd.m_Steps.at(1).m_szStepVisibleIf.isEmpty());
        QVERIFY(!cmd.m_Steps.at(1).m_bNoSelectionPossible);
        QVERIFY(!cmd.m_Steps.at(2).m_bStepTextFromTemplate);
        QVERIFY(cmd.m_bHasAxisSelection);
        // The empty element in the list counts; the empty one inside the third step does not.
        QCOMPARE(cmd.m_iStepForCollection, 2);
        QCOMPARE(pSbh->getPromptCollectingData(false), QStringLiteral("PEK_COLLECTING"));
        QVERIFY(!cmd.m_bMsgBoxCloseAuto);
        QCOMPARE(cmd.m_iPekTestModeNeeded, 2);
        QVERIFY(cmd.m_bCollectAlarms);
        QCOMPARE(cmd.m_szTraceSettingFile, QStringLiteral("pek_trace_sbh.xml"));
        QCOMPARE(cmd.m_lTraceSampleRateFactor, 4L);
        QCOMPARE(cmd.m_lTraceSampleTimeLimitMs, 8000L);
        QCOMPARE(cmd.m_dTraceStartTriggerLevel, 0.25);
        QCOMPARE(cmd.m_lTraceStartTriggerDelayMs, 150L);
        QVERIFY(!cmd.m_bTraceShowMarker); // -1 is not above 0
        QVERIFY(cmd.m_bTraceScaleTogether);
        QVERIFY(cmd.m_bSettingsAvailable);
        QVERIFY(!cmd.m_bHasStatusItems);

        const QoPekPageResultData& result = pSbh->getPageResultDataPtr();
        // Each part of the result page has a flag of its own, so two can be set while the alarm
        // viewer and the limit items stay off.
        QVERIFY(result.m_bHasTrace);
        QVERIFY(result.m_bHasResultText);
        QVERIFY(!result.m_bHasAlarmViewer);
        QVERIFY(!result.m_bHasLimitItems);
        QCOMPARE(pSbh->getPromptPassText(false), QStringLiteral("PEK_OK"));
        QCOMPARE(pSbh->getPromptFailText(false), QStringLiteral("PEK_NOT_OK"));

        const QoPekTest* pSg = c->tests.at(1);
        QVERIFY(pSg->getIsNcGlTest());
        // Only "True" makes the name a text id.
        QCOMPARE(pSg->getTestNameText(), QStringLiteral("PEK_TREE_SG"));
        QVERIFY(pSg->getTestNameTextId().isEmpty());
        const QoPekPageCmdData& sg = pSg->getPageCmdDataPtr();
        QVERIFY(sg.m_Steps.at(1).m_szStepVisibleIf.isEmpty());
        QCOMPARE(sg.m_iStepForCollection, 2);
        QVERIFY(!sg.m_bHasAxisSelection);
        QCOMPARE(sg.m_lTraceSampleRateFactor, 0L);
        QCOMPARE(sg.m_dTraceStartTriggerLevel, 1000.0);
        QVERIFY(sg.m_bMsgBoxCloseAuto); // the default stays

        // Text reported in pieces: the last piece is the value.
        QCOMPARE(c->tests.at(2)->getTestNameText(), QStringLiteral("stops"));
        // Starts and ends have to balance, three of each. Together with the empty list of warnings
        // this shows that the ignored parts are noted in the trace but not reported as unknown
        // content.
        QCOMPARE(c->countTrace(QStringLiteral("handleTesttypes WARNING: ignore tag starts here")), 3);
        QCOMPARE(c->countTrace(QStringLiteral("handleTesttypes WARNING: ignore tag ends here")), 3);
        QVERIFY(c->warnings().isEmpty());
    }

    void nameWithoutLogic()
    {
        // The same file as in conversions(), but with no QoPekLogic alive. The name is still a
        // text id, and without a lookup the id itself is returned, without the angle brackets.
        const auto c = readCatalogue(fixture("conversions.xml"));
        QCOMPARE(c->tests.at(0)->getTestNameText(), QStringLiteral("PEK_TREE_SBH"));
    }

    void unknownContent()
    {
        const auto c = readCatalogue(fixture("unknown-content.xml"));
        // Unknown content does not make the read fail. The known parts around it are still taken
        // over, as the single type and its single step show.
        QVERIFY(c->bOk);
        QCOMPARE(c->keys(), QStringList{QStringLiteral("SBH")});
        QCOMPARE(stepTexts(c->tests.at(0)), QStringList{QStringLiteral("STEP_1")});
        QVERIFY(!c->tests.at(0)->getPageCmdDataPtr().m_bHasStatusItems);
        QVERIFY(!c->tests.at(0)->getPageResultDataPtr().m_bHasLimitItems);
        // Each entry is an event, the path of the element and its text after the equals sign, in
        // document order. Elements such as Extra report start, text and end, while Foo and
        // TextBogus, directly below a known group, report their text alone. The whole list is
        // compared, so an additional report fails the test just as a missing one does.
        const QStringList expected{
            "START_ELEMENT /TestTypes/Extra=",
            "START_ELEMENT /TestTypes/Extra/TypKey=",
            "DATA_ELEMENT /TestTypes/Extra/TypKey=NOT_READ",
            "END_ELEMENT /TestTypes/Extra/TypKey=",
            "END_ELEMENT /TestTypes/Extra=",
            "START_ELEMENT /TestTypes/TestTyp/TypKey/Nested=",
            "DATA_ELEMENT /TestTypes/TestTyp/TypKey/Nested=deep",
            "END_ELEMENT /TestTypes/TestTyp/TypKey/Nested=",
            "DATA_ELEMENT /TestTypes/TestTyp=\n    late text\n    ",
            "DATA_ELEMENT /TestTypes/TestTyp/Foo=foo text",
            "START_ELEMENT /TestTypes/TestTyp/ignore/Deep=",
            "DATA_ELEMENT /TestTypes/TestTyp/ignore/Deep=inside",
            "END_ELEMENT /TestTypes/TestTyp/ignore/Deep=",
            "DATA_ELEMENT /TestTypes/TestTyp/StartPage/TextBogus=bogus",
            "START_ELEMENT /TestTypes/TestTyp/CmdPage/StepList/Stepp=",
            "START_ELEMENT /TestTypes/TestTyp/CmdPage/StepList/Stepp/StepText=",
            "DATA_ELEMENT /TestTypes/TestTyp/CmdPage/StepList/Stepp/StepText=misplaced",
            "END_ELEMENT /TestTypes/TestTyp/CmdPage/StepList/Stepp/StepText=",
            "END_ELEMENT /TestTypes/TestTyp/CmdPage/StepList/Stepp=",
            "START_ELEMENT /TestTypes/TestTyp/CmdPage/StatusItemList/Status=",
            "END_ELEMENT /TestTypes/TestTyp/CmdPage/StatusItemList/Status=",
            "START_ELEMENT /TestTypes/TestTyp/ResultPage/LimitItemList/Limit=",
            "END_ELEMENT /TestTypes/TestTyp/ResultPage/LimitItemList/Limit=",
        };
        QCOMPARE(c->warnings(), expected);
    }

    void otherDocumentElement()
    {
        const auto c = readCatalogue(fixture("other-root.xml"));
        // A different document element is no error for the reader: the call succeeds and simply
        // delivers no tests.
        QVERIFY(c->bOk);
        QVERIFY(c->tests.isEmpty());
        // One report per start tag, text and end tag.
        QCOMPARE(c->warnings().size(), 7);
    }

    void statusItems()
    {
        const auto c = readCatalogue(fixture("status-items.xml"));
        QVERIFY(c->bOk);
        // A reference into a test that the catalogue owns, so it is valid until the end of this
        // function.
        const QoPekPageCmdData& cmd = c->byKey(QStringLiteral("SBC"))->getPageCmdDataPtr();
        QVERIFY(cmd.m_bHasStatusItems);
        // The item of the unknown type is skipped.
        QCOMPARE(cmd.m_StatusItems.count(), 2);

        const QoPekStatusItemBase* pItem = cmd.m_StatusItems.getItem(0);
        const QoPekStatusItemInfo& info = pItem->getStatusItemInfo();
        QCOMPARE(info.m_szTextID, QStringLiteral("PEK_STATE"));
        QCOMPARE(info.m_szOkIconPath, QStringLiteral("ok.png"));
        QCOMPARE(info.m_szFailedIconPath, QStringLiteral("failed.png"));
        QVERIFY(!info.m_bDetailsOnly); // only "True" counts
        QCOMPARE(info.m_eDisplayType, QOPEK_STATUS_DISPLAY_PERCENT);
        QVERIFY(info.m_Limit.bSet);
        // The limits are kept as the text from the file and are not turned into numbers, so they
        // are compared with variants that hold strings.
        QCOMPARE(info.m_Limit.vLow, QVariant(QStringLiteral("-5")));
        QCOMPARE(info.m_Limit.vHigh, QVariant(QStringLiteral("7.5")));
        // The remaining values have no public access, so they are read from a copy.
        const StatusProbe probe(pItem);
        QCOMPARE(probe.valueSource(), QStringLiteral("r9714[0]"));
        QCOMPARE(probe.flags(), QStringLiteral("extended 1/1 sbc 1/0"));
        QCOMPARE(probe.subtypeFilters(), QStringList({"SubType=B_PS_SBC", "Brake=2"}));
        // A value other than 0 or 1 leaves the expected bit at 0; so does a word.
        QCOMPARE(probe.bits(), QStringList({"$A_INSE[1].0=1", "$A_INSE[2].3=0", "=0"}));

        // A word outside the list sets nothing.
        QCOMPARE(cmd.m_StatusItems.getItem(1)->getStatusItemInfo().m_eDisplayType, QOPEK_STATUS_DISPLAY_ICON);

        QCOMPARE(c->countTrace(QStringLiteral("QoStatusItemFactory::getNewStatusItem ERROR: invalid status item "
                                              "type SHOW_NO_SUCH_ITEM")),
                 1);
        // After an unknown type there is no current item, so the elements inside it have nowhere
        // to store their values. Each of them leaves an error in the trace and reading goes on.
        QCOMPARE(c->countTrace(QStringLiteral("handleStatusItem ERROR: StatusItemSubtype, no status item pointer")), 1);
        QCOMPARE(c->countTrace(QStringLiteral("handleStatusItem ERROR: start StatusItemBit, no status item pointer")),
                 1);
        QCOMPARE(c->countTrace(QStringLiteral("handleStatusItem ERROR: StatusItemBit end, no status item pointer")), 1);
        QCOMPARE(c->countTrace(QStringLiteral("handleStatusItem ERROR: StatusItem without type attribute")), 1);
        // Two item ends find no pointer: that of the unknown type and that of the item without a
        // type attribute.
        QCOMPARE(c->countTrace(QStringLiteral("handleStatusItem ERROR: StatusItem end, no pointer")), 2);
        // Values that are not accepted are reported like unknown content, with their path and
        // text. Only these three entries are looked for, since the list may hold others.
        QVERIFY(c->warnings().contains(QStringLiteral("DATA_ELEMENT /TestTypes/TestTyp/CmdPage/StatusItemList/"
                                                      "StatusItem/StatusItemBit/StatusItemBitValue=2")));
        QVERIFY(c->warnings().contains(QStringLiteral("DATA_ELEMENT /TestTypes/TestTyp/CmdPage/StatusItemList/"
                                                      "StatusItem/StatusItemDisplayType=Icon")));
        QVERIFY(c->warnings().contains(QStringLiteral(
            "DATA_ELEMENT /TestTypes/TestTyp/CmdPage/StatusItemList/StatusItem/StatusItemText=IGNORED")));

        // Without a type there is no item and no presence flag.
        const QoPekPageCmdData& noType = c->byKey(QStringLiteral("NOTYPE"))->getPageCmdDataPtr();
        QVERIFY(!noType.m_bHasStatusItems);
        QCOMPARE(noType.m_StatusItems.count(), 0);
    }

    void limitItems()
    {
        const auto c = readCatalogue(fixture("limit-items.xml"));
        QVERIFY(c->bOk);
        const QoPekTest* pTest = c->byKey(QStringLiteral("SBT"));
        QVERIFY(pTest->getPageResultDataPtr().m_bHasLimitItems);
        QCOMPARE(pTest->getPageResultDataPtr().m_LimitItems.size(), 7);

        // A plain value takes none of the class-bound values, and says so.
        const QoPekLimitItem* pValue = limitItem(pTest, 0);
        // Compares the exact class. A dynamic_cast to the base would accept every derived item too
        // and prove nothing here.
        QCOMPARE(typeid(*pValue), typeid(QoPekLimitItem));
        QCOMPARE(pValue->getTextId(), QStringLiteral("LIMIT_VALUE"));
        QCOMPARE(LimitProbe(*pValue).compareType(), int(QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGBEGIN));
        QVERIFY(LimitProbe(*pValue).dashOutEmpty());
        // The value source, the selection and the status item id each need a certain derived
        // class. Given to a plain item they are dropped with an error that names the element, and
        // the item itself stays in the list.
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlTestTypeHandler::handleLimitItem ERROR: LimitValueSource for "
                                              "wrong item type")),
                 1);
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlTestTypeHandler::handleLimitItem ERROR: "
                                              "QoPekLimitItemAxisMdValue for wrong item type")),
                 1);
        QCOMPARE(c->countTrace(QStringLiteral("handleLimitItem ERROR: LimitItemSelection for wrong item type")), 2);
        QCOMPARE(c->countTrace(QStringLiteral("handleLimitItem ERROR: LimitStatusItemId for wrong item type")), 1);

        const auto* pParam = dynamic_cast<const QoPekLimitItemParam*>(limitItem(pTest, 1));
        QVERIFY(pParam);
        QCOMPARE(pParam->getValueSource(), QStringLiteral("p10209"));
        // A filter without a selection type is not dropped; it appears with an empty left side as
        // =2.
        QCOMPARE(LimitProbe(*pParam).filters(), QStringList({"Brake=1", "=2"}));
        QCOMPARE(LimitProbe(*pParam).compareType(), int(QoPekLimitItem::QOPEKLIMITCMPTYPE_NUMERIC));
        QVERIFY(!LimitProbe(*pParam).dashOutEmpty());
        // A compare word that the reader does not know is reported with its path and text.
        QVERIFY(c->warnings().contains(QStringLiteral(
            "DATA_ELEMENT /TestTypes/TestTyp/ResultPage/LimitItemList/LimitItem/LimitCompareType=Exact")));

        const auto* pMd = dynamic_cast<const QoPekLimitItemAxisMdValue*>(limitItem(pTest, 2));
        QVERIFY(pMd);
        QCOMPARE(pMd->getValueSource(), QStringLiteral("$MA_SAFE_STANDSTILL_TOL"));
        QCOMPARE(LimitProbe(*pMd).compareType(), int(QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGFULL));
        QCOMPARE(dynamic_cast<const QoPekLimitItemSelection*>(limitItem(pTest, 3))->getTestSelection(),
                 QStringLiteral("AxList"));
        // The brake-test classes are selection items too.
        QCOMPARE(dynamic_cast<const QoPekLimitSbtSelect*>(limitItem(pTest, 4))->getTestSelection(),
                 QStringLiteral("Brake"));
        QCOMPARE(dynamic_cast<const QoPekLimitSbtBrake*>(limitItem(pTest, 5))->getTestSelection(),
                 QStringLiteral("Sequence"));
        QCOMPARE(dynamic_cast<const QoPekLimitItemStatus*>(limitItem(pTest, 6))->getStatusItemId(),
                 QStringLiteral("STATUS_SBH_ACTIVE"));

        // An unknown type gives no item; every event of its values is reported.
        QCOMPARE(c->countTrace(QStringLiteral("QoPekLimitItemFactory::getNewLimitItem ERROR: unknown item type "
                                              "Unknown")),
                 1);
        // The item was never created, so each text inside it is refused separately, which gives
        // six errors for one unknown type. The filter start and the item end are counted on their
        // own below.
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlTestTypeHandler::handleLimitItem ERROR: data element, no limit "
                                              "item pointer")),
                 6);
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlTestTypeHandler::handleLimitItem ERROR: LimitSelectionFilter, "
                                              "no limit item")),
                 1);
        QCOMPARE(c->countTrace(QStringLiteral("handleLimitItem ERROR: LimitItem end, no pointer")), 2);
        QCOMPARE(c->countTrace(QStringLiteral("handleLimitItem ERROR: LimitItem without type attribute")), 1);
        // The presence flag depends on an item really being created; an element without a type
        // leaves it off.
        QVERIFY(!c->byKey(QStringLiteral("NOTYPE"))->getPageResultDataPtr().m_bHasLimitItems);
    }

    void cutOff_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("limitItemsOfFirst");
        // The number tells how many limit items the completed first type has in that file. It
        // differs between the files and shows that this type arrives with its own content,
        // whatever was open at the break.
        QTest::newRow("in a status item") << fixture("cut-in-status-item.xml") << 1;
        QTest::newRow("in a limit item") << fixture("cut-in-limit-item.xml") << 0;
        QTest::newRow("nested too deeply") << fixture("cut-in-deep-nesting.xml") << 0;
    }

    // The types completed before the break reach the caller; the one being
    // read, with its open status or limit item, is freed (the sanitizer
    // build checks that nothing leaks).
    void cutOff()
    {
        QFETCH(QString, file);
        QFETCH(int, limitItemsOfFirst);
        const auto c = readCatalogue(file);
        // The read fails although tests are delivered, so a caller has to free them in this case
        // as well; here the catalogue does it.
        QVERIFY(!c->bOk);
        // The message has two lines: the first is file: and the path, the second holds the
        // parser's fatalError text. The count of one line break makes sure that nothing further is
        // appended.
        QVERIFY2(c->errorText.startsWith(QStringLiteral("file: ") + file + QLatin1Char('\n')),
                 qPrintable(c->errorText));
        QCOMPARE(c->errorText.count(QLatin1Char('\n')), 1);
        QVERIFY(c->errorText.contains(QLatin1String("fatalError:")));
        QCOMPARE(c->keys(), QStringList{QStringLiteral("SBH")});
        QCOMPARE(c->tests.at(0)->getPageResultDataPtr().m_LimitItems.size(), limitItemsOfFirst);
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlUtils::readTestTypes: parsing failed: file: ")), 1);
        // The unfinished type is given up once, even when an item inside it was open too.
        QCOMPARE(c->countTrace(QStringLiteral("QoPekXmlTestTypeHandlerPriv::discardUnfinished")), 1);
    }

    void missingFile()
    {
        const QString file = fixture("no such catalogue.xml");
        const auto c = readCatalogue(file);
        QVERIFY(!c->bOk);
        QVERIFY(c->tests.isEmpty());
        // A file that cannot be opened gives a message with the same first line as one that breaks
        // off, so callers can show both alike.
        QVERIFY(c->errorText.startsWith(QStringLiteral("file: ") + file + QLatin1Char('\n')));
    }

    // The tests of a read belong to the caller: the next read, and the end of
    // the reader, leave them alone.
    void testsOutliveTheReader()
    {
        // Uses plain vectors instead of the Catalogue helper, because one reader has to fill two
        // lists before it is destroyed.
        QVector<QoPekTest*> first;
        QVector<QoPekTest*> second;
        QString errorText;
        {
            QoPekXmlUtils utils;
            QVERIFY(utils.readTestTypes(fixture("conversions.xml"), first, errorText));
            // The same file is read again with the same reader, which must hand out new tests and
            // leave those in the first list untouched.
            QVERIFY(utils.readTestTypes(fixture("conversions.xml"), second, errorText));
        }
        // The reader has gone out of scope here, so these accesses would touch freed memory if it
        // still owned the tests.
        QCOMPARE(first.size(), 3);
        QCOMPARE(first.at(2)->getTypKey(), QStringLiteral("XS"));
        QCOMPARE(second.at(0)->getTypKey(), QStringLiteral(" SBH "));
        // The two lists must not share a test, since each is freed completely.
        qDeleteAll(first);
        qDeleteAll(second);
    }
};

// The tests read files and compare values without any window, so a core application is enough.
QTEST_GUILESS_MAIN(TstQoPekXmlTestTypeHandler)
#include "tst_qopekxmltesttypehandler.moc"
