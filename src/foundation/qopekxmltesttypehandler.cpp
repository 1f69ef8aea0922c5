/*
 * Turns an XML catalogue of test types into QoPekTest objects while a SAX reader walks through it.
 * Each callback records the event in the private part (kind, tag stack, depth, current tag,
 * attributes) and calls setData, which passes it down a chain of handlers, one per container, that
 * pick the next step by the names at fixed stack positions. Start tags open a test, status item or
 * limit item, text fills it, and the end tag hands it to its parent. A handler's false means "not
 * recognised" and leads to a trace, not to a stop. Finished tests collect in a list that the
 * caller must take over, since the destructor frees just the unfinished objects.
 */
#include "qopekxmltesttypehandler.h"

#include "qopeklimititems.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekpagestartdata.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "qopektrace_p.h"
#include "qopekxmltesttypehandler_p.h"
#include "qopekxmlutils_p.h"

#include <QXmlParseException>

namespace {

const QString s_szTestTypes = QStringLiteral("TestTypes");
const QString s_szTestTyp = QStringLiteral("TestTyp");
const QString s_szIgnore = QStringLiteral("ignore");
const QString s_szTrue = QStringLiteral("True");
const QString s_szType = QStringLiteral("type");

// The catalogue's three kinds of yes/no value.
bool flagValue(const QString& value)
{
    // toInt gives 0 for text that is not a number, so "1" and "2" are true, while "0", "-1",
    // "True" and an empty string are false.
    return value.toInt(nullptr, 10) > 0;
}

bool nonzeroFlagValue(const QString& value)
{
    // Differs from flagValue for negative numbers alone: "-1" is true here. Text that is not a
    // number still gives 0 and so false.
    return value.toInt(nullptr, 10) != 0;
}

bool trueFlagValue(const QString& value)
{
    // An exact, case-sensitive comparison: "true", "1" and " True" all count as false.
    return value == s_szTrue;
}

const char* eventKindText(int iKind)
{
    switch (iKind) {
    case QoPekXmlTestTypeHandlerPriv::START_ELEMENT:
        return "START_ELEMENT";
    case QoPekXmlTestTypeHandlerPriv::DATA_ELEMENT:
        return "DATA_ELEMENT";
    default:
        return "END_ELEMENT";
    }
}

} // namespace

// ---------------------------------------------------------------- private part

QoPekXmlTestTypeHandlerPriv::QoPekXmlTestTypeHandlerPriv()
    : m_iEventKind(START_ELEMENT)
    , m_iDepth(0)
    , m_pCurrentTest(nullptr)
    , m_pCurrentStatusItem(nullptr)
    , m_pCurrentLimitItem(nullptr)
{
    // Set once for the shared step item. The reset in handleStep leaves this field alone, so the
    // value carries over to each step appended from it.
    m_stepItem.m_bStepTextFromTemplate = false;
}

QoPekXmlTestTypeHandlerPriv::~QoPekXmlTestTypeHandlerPriv()
{
    discardUnfinished();
    // The finished tests belong to whoever took the list.
    m_vecTests.clear();
}

void QoPekXmlTestTypeHandlerPriv::discardUnfinished()
{
    // Traces only when something is really open, so the routine call from the destructor stays
    // silent after a complete parse.
    if (m_pCurrentTest || m_pCurrentStatusItem || m_pCurrentLimitItem)
        PEK_TRC1("QoPekXmlTestTypeHandlerPriv::discardUnfinished: test=%p, status item=%p, limit item=%p",
                 static_cast<void*>(m_pCurrentTest), static_cast<void*>(m_pCurrentStatusItem),
                 static_cast<void*>(m_pCurrentLimitItem));
    // The open status and limit items are not yet part of the open test.
    delete m_pCurrentStatusItem;
    // Clearing each pointer makes a second call harmless, for instance an explicit discard
    // followed by the destructor.
    m_pCurrentStatusItem = nullptr;
    delete m_pCurrentLimitItem;
    m_pCurrentLimitItem = nullptr;
    delete m_pCurrentTest;
    m_pCurrentTest = nullptr;
}

void QoPekXmlTestTypeHandlerPriv::setErrorString(const QString& prefix, const QXmlParseException& exception)
{
    m_szErrorText = QStringLiteral("%1 Line %2 Col %3: %4")
                        .arg(prefix, QString::number(exception.lineNumber()), QString::number(exception.columnNumber()),
                             exception.message());
    PEK_TRC1("QoPekXmlTestTypeHandlerPriv::setErrorString: %s", PEK_CZ(m_szErrorText));
}

// Dispatches on the second level of the path. For /TestTypes/TestTyp/TypKey the depth is 3,
// position 1 selects handleTesttyp, and that method looks at position 2. Events under another root
// element, or under another name at position 1, end in the warning.
bool QoPekXmlTestTypeHandlerPriv::setData(const QString& value)
{
    bool bRecognised = false;
    if (!m_tagStack.isEmpty() && m_tagStack.first() == s_szTestTypes) {
        // Depth 1 has to be settled first: with just the root on the stack, nameAt(1) would read
        // past its end.
        if (m_iDepth == 1)
            bRecognised = true;
        else if (nameAt(1) == s_szTestTyp)
            bRecognised = handleTesttyp(value);
        else if (nameAt(1) == s_szIgnore)
            bRecognised = handleTesttypes();
    }
    if (!bRecognised)
        warnUnrecognised(value);
    // The callbacks return this value to the reader, which stops on false. Unknown content is
    // therefore skipped with a trace and the rest of the catalogue is still read.
    return true;
}

QString QoPekXmlTestTypeHandlerPriv::elementPath() const
{
    QString szPath;
    for (const QString& name : m_tagStack)
        szPath += QLatin1Char('/') + name;
    return szPath;
}

void QoPekXmlTestTypeHandlerPriv::warnUnrecognised(const QString& value) const
{
    // For text "abc" in an unknown leaf the trace names DATA_ELEMENT, a path such as
    // /TestTypes/TestTyp/Foo and the value abc. For start and end tags the value is empty.
    PEK_TRC1("QoPekXmlTestTypeHandlerPriv::setData: %s",
             PEK_CZ(QStringLiteral("Warnung: %1 %2=%3 noch nicht berücksichtigt oder falsche Gruppe")
                        .arg(QLatin1String(eventKindText(m_iEventKind)), elementPath(), value)));
}

bool QoPekXmlTestTypeHandlerPriv::isContainerEvent(int iPos) const
{
    // Start and end tags at the container's depth are its own by definition, because endElement
    // pops the stack after dispatching. Only text needs the closer check.
    return m_iEventKind != DATA_ELEMENT || isOwnText(iPos);
}

bool QoPekXmlTestTypeHandlerPriv::isOwnText(int iPos) const
{
    // After a child has been closed the current tag names that child, so
    // text that follows it is not the container's.
    return m_iEventKind == DATA_ELEMENT && m_iDepth == iPos + 1 && m_szCurrentTag == nameAt(iPos);
}

bool QoPekXmlTestTypeHandlerPriv::isLeafText(int iPos) const
{
    // The depth test comes before nameAt, so the position is known to be within the stack. For
    // /TestTypes/TestTyp/StartPage/TextNote the leaf is at position 3 and the depth must be 4;
    // text in an element nested below it has depth 5 and is refused.
    return m_iEventKind == DATA_ELEMENT && m_iDepth == iPos + 1 && m_szCurrentTag == nameAt(iPos);
}

// Everything inside "ignore" is skipped.
bool QoPekXmlTestTypeHandlerPriv::handleTesttypes()
{
    if (m_iEventKind == START_ELEMENT)
        PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleTesttypes WARNING: ignore tag starts here");
    else if (m_iEventKind == END_ELEMENT)
        PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleTesttypes WARNING: ignore tag ends here");
    // True at any depth below "ignore" keeps its whole content out of the warnings. This holds for
    // an "ignore" directly under the root, as setData looks for the name at position 1 only.
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleTesttyp(const QString& value)
{
    if (m_iDepth == 2) {
        switch (m_iEventKind) {
        case START_ELEMENT:
            // The open test is kept and the new start tag refused, since overwriting the pointer
            // would leak the open one.
            if (m_pCurrentTest) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleTesttyp ERROR: TestTyp start, pointer exists");
                return false;
            }
            m_pCurrentTest = new QoPekTest(QString(), true, QOPEKTEST_ROOT_ELEMENT);
            return true;
        case END_ELEMENT:
            // Traced but counted as handled. The list never receives a null entry from here, so
            // its users get real tests.
            if (!m_pCurrentTest) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleTesttyp ERROR: TestTyp end, no test pointer");
                return true;
            }
            // From here on the list holds the test. The pointer must be cleared with it, or
            // discardUnfinished would delete a test that the caller can already reach through the
            // list.
            m_vecTests.append(m_pCurrentTest);
            m_pCurrentTest = nullptr;
            return true;
        default:
            return isOwnText(1);
        }
    }
    // The depth is at least 3 here, which makes position 2 valid. The three pages are matched
    // before the depth limit because they have levels of their own below; the remaining children
    // are plain leaves.
    const QString& child = nameAt(2);
    if (child == QLatin1String("StartPage"))
        return handleStartPage(value);
    if (child == QLatin1String("CmdPage"))
        return handleCmdPage(value);
    if (child == QLatin1String("ResultPage"))
        return handleResultPage(value);
    if (m_iDepth > 3)
        return false;
    // Tags of a leaf pass without a look at the name, and the name is checked when its text
    // arrives. An unknown leaf with one piece of text is thus reported once instead of three
    // times, and an empty one not at all. The other containers with plain leaves work the same
    // way.
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    return isLeafText(2) && handleTesttypLeaf(child, value);
}

bool QoPekXmlTestTypeHandlerPriv::handleTesttypLeaf(const QString& name, const QString& value)
{
    QoPekTest* pTest = m_pCurrentTest;
    // Without an open test there is nowhere to store the value; false makes setData report it.
    if (!pTest)
        return false;
    if (name == QLatin1String("TypKey"))
        pTest->setTypKey(value);
    else if (name == QLatin1String("TypKeyNum"))
        pTest->setTypKeyNum(value);
    else if (name == QLatin1String("TypIsNcGlTest"))
        pTest->setIsNcGlTest(flagValue(value));
    else if (name == QLatin1String("TypXmlTemplatePrefix"))
        pTest->setXmlTemplatePrefix(value);
    else if (name == QLatin1String("TypXmlSessionPrefix"))
        pTest->setXmlSessionPrefix(value);
    else if (name == QLatin1String("TreeName")) {
        QString szName = value;
        // m_attributes is replaced only by a start tag, so at the text of a leaf without children
        // it still holds that leaf's own attributes. With textid="True" the text is an identifier:
        // it is stored as such and looked up for the name. Otherwise the text itself is the name.
        if (m_attributes.value(QStringLiteral("textid")) == s_szTrue) {
            pTest->setTestNameTextId(value);
            szName = g_pekLogicBasics.getText(value, 1);
        }
        pTest->setTestNameText(szName);
    } else
        return false;
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleStartPage(const QString& value)
{
    // Depth 3 is the page element itself, depth 4 its leaves. There is no container below, so
    // anything deeper is refused.
    if (m_iDepth == 3)
        return isContainerEvent(2);
    if (m_iDepth > 4)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(3) || !m_pCurrentTest)
        return false;
    const QString& name = nameAt(3);
    // Bound as a reference, so the assignments below change the test's own page data. The
    // procedure text goes through a setter of the test instead.
    QoPekPageStartData& start = m_pCurrentTest->getPageStartDataPtr();
    if (name == QLatin1String("TextWarning"))
        start.m_szTextWarning = value;
    else if (name == QLatin1String("TextNote"))
        start.m_szTextNote = value;
    else if (name == QLatin1String("TextPurpose"))
        start.m_szTextPurpose = value;
    else if (name == QLatin1String("TextProcedure"))
        m_pCurrentTest->setTextProcedure(value, false);
    else
        return false;
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleCmdPage(const QString& value)
{
    if (m_iDepth == 3)
        return isContainerEvent(2);
    // The four sub-containers are matched before the depth check because their content lies deeper
    // than 4. What remains at this level is a single known leaf, hasAlarmViewer.
    const QString& child = nameAt(3);
    if (child == QLatin1String("StepList"))
        return handleStepList(value);
    if (child == QLatin1String("DataCollection"))
        return handleDataCollection(value);
    if (child == QLatin1String("StatusItemList"))
        return handleStatusItemList(value);
    if (child == QLatin1String("Settings"))
        return handleSettings(value);
    if (m_iDepth > 4)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(3) || !m_pCurrentTest)
        return false;
    if (child != QLatin1String("hasAlarmViewer"))
        return false;
    m_pCurrentTest->getPageCmdDataPtr().m_bHasAlarmViewer = flagValue(value);
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleStepList(const QString& value)
{
    // The container's own events have to be taken out here, as position 4 does not exist until the
    // depth is 5.
    if (m_iDepth == 4)
        return isContainerEvent(3);
    const QString& child = nameAt(4);
    if (child == QLatin1String("Step"))
        return handleStep(value);
    if (child != QLatin1String("EnableDataCollection") || m_iDepth > 5 || !m_pCurrentTest)
        return false;
    // Start tag, text and end tag alike: the collection starts at the next step.
    QoPekPageCmdData& cmd = m_pCurrentTest->getPageCmdDataPtr();
    // A step joins m_Steps at its end tag. After two closed steps the size is 2, which is the
    // index the third will get. The three events of this element give the same number, because no
    // step can be appended between them. If the element occurs again, the later one wins.
    cmd.m_iStepForCollection = cmd.m_Steps.size();
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleStep(const QString& value)
{
    if (m_iDepth == 5) {
        switch (m_iEventKind) {
        case START_ELEMENT:
            // One step item serves all steps in turn. Without this reset, a step lacking StepTyp
            // or StepVisibleIf would take over the value of the step before it.
            m_stepItem.m_szStepText.clear();
            m_stepItem.m_szStepTyp.clear();
            m_stepItem.m_szStepVisibleIf.clear();
            m_stepItem.m_bNoSelectionPossible = false;
            return true;
        case END_ELEMENT:
            // The collected step is dropped when no test is open, as there is no page to append it
            // to.
            if (!m_pCurrentTest) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStep ERROR: Step end, no test pointer");
                return true;
            }
            // Appending waits for the end tag so that the step is complete, whatever the order of
            // its children. It also fixes the index that EnableDataCollection relies on.
            m_pCurrentTest->getPageCmdDataPtr().m_Steps.append(m_stepItem);
            return true;
        default:
            return isOwnText(4);
        }
    }
    if (m_iDepth > 6)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(5) || !m_pCurrentTest)
        return false;
    const QString& name = nameAt(5);
    // Needed for what a step says about the whole page: the axis selection flag and the step at
    // which the collection starts.
    QoPekPageCmdData& cmd = m_pCurrentTest->getPageCmdDataPtr();
    if (name == QLatin1String("StepText")) {
        m_stepItem.m_szStepText = value;
    } else if (name == QLatin1String("StepTyp")) {
        m_stepItem.m_szStepTyp = value;
        // The step type is stored whatever it is; this one value also raises a flag for the page.
        // No later step lowers it, so one AxList step among several is enough.
        if (value == QLatin1String("AxList"))
            cmd.m_bHasAxisSelection = true;
    } else if (name == QLatin1String("StepVisibleIf")) {
        m_stepItem.m_szStepVisibleIf = value;
    } else if (name == QLatin1String("StepNoSelectionPossible")) {
        // Uses the nonzero rule, so "-1" switches this on, whereas the flags read with flagValue
        // treat it as off.
        m_stepItem.m_bNoSelectionPossible = nonzeroFlagValue(value);
    } else if (name == QLatin1String("EnableDataCollection")) {
        // The index this step will get.
        cmd.m_iStepForCollection = cmd.m_Steps.size();
    } else {
        return false;
    }
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleDataCollection(const QString& value)
{
    if (m_iDepth == 4)
        return isContainerEvent(3);
    const QString& child = nameAt(4);
    // Matched before the depth check because its leaves lie at depth 6, one level deeper than the
    // plain leaves of this container.
    if (child == QLatin1String("TraceSettings"))
        return handleTraceSettings(value);
    if (m_iDepth > 5)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(4) || !m_pCurrentTest)
        return false;
    // Text goes to the page data except for the prompt, which has a setter on the test. The test
    // mode is stored as a plain number, and text that is not a number becomes 0.
    QoPekPageCmdData& cmd = m_pCurrentTest->getPageCmdDataPtr();
    if (child == QLatin1String("DataCollectionText"))
        m_pCurrentTest->setPromptCollectingData(value, false);
    else if (child == QLatin1String("MsgBoxCloseAuto"))
        cmd.m_bMsgBoxCloseAuto = flagValue(value);
    else if (child == QLatin1String("PekTestMode"))
        cmd.m_iPekTestModeNeeded = value.toInt(nullptr, 10);
    else if (child == QLatin1String("CollectAlarms"))
        cmd.m_bCollectAlarms = flagValue(value);
    else
        return false;
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleTraceSettings(const QString& value)
{
    if (m_iDepth == 5)
        return isContainerEvent(4);
    if (m_iDepth > 6)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(5) || !m_pCurrentTest)
        return false;
    const QString& name = nameAt(5);
    QoPekPageCmdData& cmd = m_pCurrentTest->getPageCmdDataPtr();
    if (name == QLatin1String("TraceSettingFile"))
        cmd.m_szTraceSettingFile = value;
    else if (name == QLatin1String("TraceSampleRateFactor"))
        cmd.m_lTraceSampleRateFactor = value.toLong(nullptr, 10);
    else if (name == QLatin1String("TraceSampleTimeLimitMs"))
        cmd.m_lTraceSampleTimeLimitMs = value.toLong(nullptr, 10);
    else if (name == QLatin1String("TraceStartTriggerLevel"))
        cmd.m_dTraceStartTriggerLevel = value.toDouble();
    else if (name == QLatin1String("TraceStartTriggerDelayMs"))
        cmd.m_lTraceStartTriggerDelayMs = value.toLong(nullptr, 10);
    else if (name == QLatin1String("TraceShowMarker"))
        cmd.m_bTraceShowMarker = flagValue(value);
    else if (name == QLatin1String("TraceScaleTogether"))
        cmd.m_bTraceScaleTogether = flagValue(value);
    else
        return false;
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleSettings(const QString& value)
{
    if (m_iDepth == 4)
        return isContainerEvent(3);
    if (m_iDepth > 5)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    // The leaf check comes first and guarantees that position 4 exists. An unknown name and a
    // missing test are both answered with false and so reported.
    if (!isLeafText(4) || !m_pCurrentTest || nameAt(4) != QLatin1String("TraceRecordingTimeOption"))
        return false;
    m_pCurrentTest->getPageCmdDataPtr().m_bSettingsAvailable = flagValue(value);
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleStatusItemList(const QString& value)
{
    if (m_iDepth == 4)
        return isContainerEvent(3);
    // Stricter than the containers with leaves: any other child is refused on its tags as well as
    // its text, so each of those events produces a warning.
    return nameAt(4) == QLatin1String("StatusItem") && handleStatusItem(value);
}

bool QoPekXmlTestTypeHandlerPriv::handleStatusItem(const QString& value)
{
    if (m_iDepth == 5) {
        switch (m_iEventKind) {
        case START_ELEMENT: {
            // The item that is still open stays current; replacing the pointer would leak it.
            if (m_pCurrentStatusItem) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: new StatusItem, pointer exists");
                return false;
            }
            const QString szType = m_attributes.value(s_szType);
            // The factory needs the type as its key. Without it the pointer stays null, the item's
            // value elements are refused further down, and the end tag finds nothing to append.
            if (szType.isEmpty()) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: StatusItem without type attribute");
                return true;
            }
            // Null for a key the factory does not know: the item's values are then reported.
            m_pCurrentStatusItem = QoStatusItemFactory::getNewStatusItem(szType, nullptr);
            // The page flag is raised at the start tag already, before the item is filled and
            // appended.
            if (m_pCurrentTest)
                m_pCurrentTest->getPageCmdDataPtr().m_bHasStatusItems = true;
            return true;
        }
        case END_ELEMENT:
            // With both objects present the item passes to the test. Otherwise it is deleted here,
            // where deleting null does nothing. Either way the pointer is cleared, which lets the
            // next StatusItem start.
            if (m_pCurrentTest && m_pCurrentStatusItem) {
                m_pCurrentTest->appendNewStatusItem(m_pCurrentStatusItem);
            } else {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: StatusItem end, no pointer");
                delete m_pCurrentStatusItem;
            }
            m_pCurrentStatusItem = nullptr;
            return true;
        default:
            return isOwnText(4);
        }
    }
    const QString& child = nameAt(5);
    if (child == QLatin1String("StatusItemBit"))
        return handleStatusItemBit(value);
    // Handled before the null check below because the filter is built in a member of its own. A
    // missing item is noticed when the filter is to be applied.
    if (child == QLatin1String("StatusItemSubtype")) {
        if (m_iDepth > 6)
            return false;
        switch (m_iEventKind) {
        case START_ELEMENT: {
            // "SubType" is the default and a non-empty type attribute replaces it. With type="A"
            // and the text 5 the filter holds "A" and "5"; without the attribute it holds
            // "SubType" and "5". Clearing the value keeps that of an earlier filter out.
            m_subtypeFilter.szStepTyp = QStringLiteral("SubType");
            m_subtypeFilter.szSubType.clear();
            const QString szKey = m_attributes.value(s_szType);
            if (!szKey.isEmpty())
                m_subtypeFilter.szStepTyp = szKey;
            return true;
        }
        case END_ELEMENT:
            return true;
        default:
            if (!isLeafText(5))
                return false;
            // The filter is applied when its text arrives, as the key is already known from the
            // start tag. An element without text applies no filter.
            m_subtypeFilter.szSubType = value;
            if (m_pCurrentStatusItem)
                m_pCurrentStatusItem->setOnlyForSubType(m_subtypeFilter);
            else
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: StatusItemSubtype, no status item "
                         "pointer");
            return true;
        }
    }
    // Guards everything below: handleStatusItemValue uses the pointer without a check. Tags are
    // refused here too, so each event inside an item that could not be created is reported.
    if (!m_pCurrentStatusItem) {
        PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: data element, no status item pointer");
        return false;
    }
    if (m_iDepth > 6)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    return isLeafText(5) && handleStatusItemValue(child, value);
}

bool QoPekXmlTestTypeHandlerPriv::handleStatusItemValue(const QString& name, const QString& value)
{
    QoPekStatusItemBase* pItem = m_pCurrentStatusItem;
    if (name == QLatin1String("StatusItemDetailsOnly")) {
        // The yes/no values of status items follow the "True" rule. A "1", which the page flags
        // accept, means false here.
        pItem->setDetailsOnly(trueFlagValue(value));
    } else if (name == QLatin1String("StatusItemText")) {
        pItem->setTextID(value);
    } else if (name == QLatin1String("StatusItemOKImage")) {
        pItem->setOkIconPath(value);
    } else if (name == QLatin1String("StatusItemFailedImage")) {
        pItem->setFailedIconPath(value);
    } else if (name == QLatin1String("StatusItemExtended")) {
        pItem->setIsExtended(trueFlagValue(value));
    } else if (name == QLatin1String("StatusItemSBC")) {
        pItem->setIsSBC(trueFlagValue(value));
    } else if (name == QLatin1String("StatusItemDisplayType")) {
        // An unknown display type calls no setter, so the item keeps the type it had, and the
        // value is reported.
        if (value == QLatin1String("Text"))
            pItem->setItemType(QOPEK_STATUS_DISPLAY_TEXT);
        else if (value == QLatin1String("Long"))
            pItem->setItemType(QOPEK_STATUS_DISPLAY_LONG);
        else if (value == QLatin1String("Double"))
            pItem->setItemType(QOPEK_STATUS_DISPLAY_DOUBLE);
        else if (value == QLatin1String("Percent"))
            pItem->setItemType(QOPEK_STATUS_DISPLAY_PERCENT);
        else
            return false;
    } else if (name == QLatin1String("StatusItemValueSource")) {
        pItem->setValueSource(value);
    } else if (name == QLatin1String("StatusItemValueLimitLow")) {
        // Both limits are handed over as strings inside a QVariant. Nothing is converted here, so
        // text that is not a number is not noticed at this point.
        pItem->setLowLimit(QVariant(value));
    } else if (name == QLatin1String("StatusItemValueLimitHigh")) {
        pItem->setHighLimit(QVariant(value));
    } else {
        return false;
    }
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleStatusItemBit(const QString& value)
{
    if (m_iDepth == 6) {
        switch (m_iEventKind) {
        case START_ELEMENT:
            // Starts each bit from a default-constructed value, so a missing parameter or bit
            // value is not inherited from the bit before.
            if (m_pCurrentStatusItem)
                m_statusItemBit = QoPekStatusItemBit();
            else
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: start StatusItemBit, no status item "
                         "pointer");
            return true;
        case END_ELEMENT:
            // Handed over at the end tag, when parameter and value have both had their chance to
            // arrive, in either order.
            if (m_pCurrentStatusItem)
                m_pCurrentStatusItem->setBit(m_statusItemBit);
            else
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleStatusItem ERROR: StatusItemBit end, no status item "
                         "pointer");
            return true;
        // Text directly inside this element is accepted without a warning, also after a child has
        // been closed; the other containers check it with isOwnText.
        default:
            return true;
        }
    }
    if (m_iDepth > 7)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    // No status item is required here, because the values go into the member m_statusItemBit. The
    // end tag decides whether they are used.
    if (!isLeafText(6))
        return false;
    const QString& name = nameAt(6);
    if (name == QLatin1String("StatusItemBitParam")) {
        m_statusItemBit.szParam = value;
        return true;
    }
    if (name == QLatin1String("StatusItemBitValue")) {
        bool ok = false;
        const int iBit = value.toInt(&ok, 10);
        // The ok flag is essential: toInt gives 0 on failure, which would pass as a valid bit. "0"
        // and "1" are stored; "2", "-1" and "x" are refused and leave the earlier value in place.
        if (!ok || (iBit != 0 && iBit != 1))
            return false;
        m_statusItemBit.iBit = iBit;
        return true;
    }
    return false;
}

bool QoPekXmlTestTypeHandlerPriv::handleResultPage(const QString& value)
{
    if (m_iDepth == 3)
        return isContainerEvent(2);
    const QString& child = nameAt(3);
    // The list is matched before the depth check, since its items reach down to depth 6 while the
    // page's own leaves end at 4.
    if (child == QLatin1String("LimitItemList"))
        return handleLimitItemList(value);
    if (m_iDepth > 4)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    if (!isLeafText(3) || !m_pCurrentTest)
        return false;
    QoPekPageResultData& result = m_pCurrentTest->getPageResultDataPtr();
    // hasAlarmViewer also exists on the command page. The two are independent: this one is stored
    // in the result data, the other in the command data.
    if (child == QLatin1String("hasTrace"))
        result.m_bHasTrace = flagValue(value);
    else if (child == QLatin1String("hasResultText"))
        result.m_bHasResultText = flagValue(value);
    else if (child == QLatin1String("comboOkText"))
        m_pCurrentTest->setPromptPassText(value, false);
    else if (child == QLatin1String("comboNotOkText"))
        m_pCurrentTest->setPromptFailText(value, false);
    else if (child == QLatin1String("hasAlarmViewer"))
        result.m_bHasAlarmViewer = flagValue(value);
    else
        return false;
    return true;
}

bool QoPekXmlTestTypeHandlerPriv::handleLimitItemList(const QString& value)
{
    if (m_iDepth == 4)
        return isContainerEvent(3);
    // As with status items, a child of any other name is refused for tags and text alike.
    return nameAt(4) == QLatin1String("LimitItem") && handleLimitItem(value);
}

bool QoPekXmlTestTypeHandlerPriv::handleLimitItem(const QString& value)
{
    if (m_iDepth == 5) {
        switch (m_iEventKind) {
        case START_ELEMENT: {
            if (m_pCurrentLimitItem) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleLimitItem ERROR: new LimitItem, pointer exists");
                return false;
            }
            const QString szType = m_attributes.value(s_szType);
            // Leaves the pointer null, so the value elements of this item are refused and its end
            // tag has nothing to hand over.
            if (szType.isEmpty()) {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleLimitItem ERROR: LimitItem without type attribute");
                return true;
            }
            m_pCurrentLimitItem = QoPekLimitItemFactory::getNewLimitItem(szType);
            if (m_pCurrentTest)
                m_pCurrentTest->getPageResultDataPtr().m_bHasLimitItems = true;
            return true;
        }
        case END_ELEMENT:
            // Same transfer as for status items: the test receives the complete item, or the item
            // is deleted here, and the pointer is cleared in both cases.
            if (m_pCurrentTest && m_pCurrentLimitItem) {
                m_pCurrentTest->appendNewLimitItem(m_pCurrentLimitItem);
            } else {
                PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleLimitItem ERROR: LimitItem end, no pointer");
                delete m_pCurrentLimitItem;
            }
            m_pCurrentLimitItem = nullptr;
            return true;
        default:
            return isOwnText(4);
        }
    }
    const QString& child = nameAt(5);
    if (child == QLatin1String("LimitSelectionFilter")) {
        if (m_iDepth > 6)
            return false;
        switch (m_iEventKind) {
        case START_ELEMENT: {
            // A fresh filter, so that neither type nor value of the previous one remains. Its
            // built-in selection type stands unless the attribute supplies another.
            m_selFilter = QoPekLimitSelFilter();
            const QString szType = m_attributes.value(s_szType);
            if (!szType.isEmpty())
                m_selFilter.szSelectionType = szType;
            return true;
        }
        case END_ELEMENT:
            return true;
        default:
            if (!isLeafText(5))
                return false;
            // The text completes the filter, which is passed on at once. One limit item can carry
            // several of these elements, each starting from a fresh filter.
            m_selFilter.szSelectionValue = value;
            if (m_pCurrentLimitItem)
                m_pCurrentLimitItem->appendSelFilter(m_selFilter);
            else
                PEK_TRC1("QoPekXmlTestTypeHandler::handleLimitItem ERROR: LimitSelectionFilter, no limit item");
            return true;
        }
    }
    // Ensures the non-null pointer that handleLimitItemValue counts on. The filter above does not
    // need it, as it checks for itself.
    if (!m_pCurrentLimitItem) {
        PEK_TRC1("QoPekXmlTestTypeHandler::handleLimitItem ERROR: data element, no limit item pointer");
        return false;
    }
    if (m_iDepth > 6)
        return false;
    if (m_iEventKind != DATA_ELEMENT)
        return true;
    return isLeafText(5) && handleLimitItemValue(child, value);
}

bool QoPekXmlTestTypeHandlerPriv::handleLimitItemValue(const QString& name, const QString& value)
{
    QoPekLimitItem* pItem = m_pCurrentLimitItem;
    if (name == QLatin1String("LimitItemText")) {
        pItem->setTextId(value);
    } else if (name == QLatin1String("LimitCompareType")) {
        // The comparison names are matched exactly. An unknown one returns false before any setter
        // is called, so the item keeps its previous compare type.
        if (value == QLatin1String("Numeric"))
            pItem->setCompareType(QoPekLimitItem::QOPEKLIMITCMPTYPE_NUMERIC);
        else if (value == QLatin1String("StringBegin"))
            pItem->setCompareType(QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGBEGIN);
        else if (value == QLatin1String("StringFull"))
            pItem->setCompareType(QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGFULL);
        else
            return false;
    } else if (name == QLatin1String("LimitItemSelection")) {
        // The brake-test items derive from the selection item and take it too.
        if (auto* pSelection = dynamic_cast<QoPekLimitItemSelection*>(pItem))
            pSelection->setTestSelection(value);
        else
            PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleLimitItem ERROR: LimitItemSelection for wrong item type");
    } else if (name == QLatin1String("LimitStatusItemId")) {
        // The setter exists on one kind of item only, so the type is tested at run time. A
        // mismatch is traced with its own message and still counts as handled, which avoids a
        // second, general warning. The two value sources below work alike.
        if (auto* pStatus = dynamic_cast<QoPekLimitItemStatus*>(pItem))
            pStatus->setStatusItemId(value);
        else
            PEK_TRC1("QoPekXmlTestTypeHandlerPriv::handleLimitItem ERROR: LimitStatusItemId for wrong item type");
    } else if (name == QLatin1String("LimitValueSource")) {
        if (auto* pParam = dynamic_cast<QoPekLimitItemParam*>(pItem))
            pParam->setValueSource(value);
        else
            PEK_TRC1("QoPekXmlTestTypeHandler::handleLimitItem ERROR: LimitValueSource for wrong item type");
    } else if (name == QLatin1String("LimitMdValueSource")) {
        if (auto* pMd = dynamic_cast<QoPekLimitItemAxisMdValue*>(pItem))
            pMd->setValueSource(value);
        else
            PEK_TRC1("QoPekXmlTestTypeHandler::handleLimitItem ERROR: QoPekLimitItemAxisMdValue for wrong item type");
    } else if (name == QLatin1String("LimitDashEmpty")) {
        // Read with the "True" rule, so "1" leaves this off.
        pItem->setDashOutEmpty(trueFlagValue(value));
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- handler

QoPekXmlTestTypeHandler::QoPekXmlTestTypeHandler() : m_pPriv(new QoPekXmlTestTypeHandlerPriv) {}

QoPekXmlTestTypeHandler::~QoPekXmlTestTypeHandler()
{
    // Also frees a test or item left open by a parse that broke off. The list goes with it, so a
    // reference from getTestList must not be used afterwards, and the tests must be taken out
    // before.
    delete m_pPriv;
}

bool QoPekXmlTestTypeHandler::startElement(const QString&, const QString& localName, const QString&,
                                           const QXmlAttributes& atts)
{
    QoPekXmlTestTypeHandlerPriv* d = m_pPriv;
    // The reader recurses per level: stop it before the stack runs out.
    if (d->m_tagStack.size() >= g_iPekXmlMaxDepth) {
        // Checked before the push, so the stack is unchanged and the refused element gets no
        // event. This is the one place where a callback here returns false; the stored reason lets
        // errorString explain it.
        d->m_szStopReason = pekXmlTooDeepText();
        return false;
    }
    // All fields must be set before setData, because the handlers read the event from them and
    // receive just the text as a parameter. The depth equals the stack size: with TestTypes and
    // TestTyp open it is 2, at positions 0 and 1.
    d->m_iEventKind = QoPekXmlTestTypeHandlerPriv::START_ELEMENT;
    d->m_tagStack.push(localName);
    d->m_iDepth = d->m_tagStack.size();
    d->m_szCurrentTag = localName;
    d->m_attributes = atts;
    return d->setData(QString());
}

bool QoPekXmlTestTypeHandler::endElement(const QString&, const QString&, const QString&)
{
    QoPekXmlTestTypeHandlerPriv* d = m_pPriv;
    d->m_iEventKind = QoPekXmlTestTypeHandlerPriv::END_ELEMENT;
    if (d->m_tagStack.isEmpty())
        return true;
    // Stays on the closed element after the pop. This is how isOwnText tells a container's leading
    // text from text that follows a child.
    d->m_szCurrentTag = d->m_tagStack.top();
    // Dispatched before the pop, so an end tag is seen at the same depth and path as its start
    // tag. Popping first would credit it to the parent.
    const bool bRet = d->setData(QString());
    d->m_tagStack.pop();
    d->m_iDepth = d->m_tagStack.size();
    return bRet;
}

bool QoPekXmlTestTypeHandler::characters(const QString& ch)
{
    // Line breaks and indentation between tags arrive as text as well and would cause a warning
    // each. It also means that a blank value reaches no setter.
    if (ch.trimmed().isEmpty())
        return true;
    m_pPriv->m_iEventKind = QoPekXmlTestTypeHandlerPriv::DATA_ELEMENT;
    // Passed on untrimmed, so texts keep their outer spaces, and names compared exactly, such as
    // "AxList", must come without any.
    return m_pPriv->setData(ch);
}

bool QoPekXmlTestTypeHandler::warning(const QXmlParseException& exception)
{
    // The three report callbacks share one text field, so getErrorText gives the latest report,
    // and its prefix tells the severity.
    m_pPriv->setErrorString(QStringLiteral("warning:"), exception);
    return true;
}

bool QoPekXmlTestTypeHandler::error(const QXmlParseException& exception)
{
    m_pPriv->setErrorString(QStringLiteral("error:"), exception);
    return true;
}

bool QoPekXmlTestTypeHandler::fatalError(const QXmlParseException& exception)
{
    m_pPriv->setErrorString(QStringLiteral("fatalError:"), exception);
    return true;
}

QString QoPekXmlTestTypeHandler::errorString() const
{
    // The reader asks for this text when a callback has returned false. The stored reason takes
    // precedence, since the base class knows nothing of the depth limit.
    return m_pPriv->m_szStopReason.isEmpty() ? QXmlDefaultHandler::errorString() : m_pPriv->m_szStopReason;
}

QString QoPekXmlTestTypeHandler::getErrorText() const
{
    return m_pPriv->m_szErrorText;
}

QVector<QoPekTest*>& QoPekXmlTestTypeHandler::getTestList()
{
    // A reference to the internal list, so the caller can take the tests out and empty it. It
    // contains the tests whose end tag was seen; one still open is not in it.
    return m_pPriv->m_vecTests;
}

void QoPekXmlTestTypeHandler::discardUnfinished()
{
    // Touches just the open objects. Tests already in the list stay there for the caller, even
    // when the parse ended early.
    m_pPriv->discardUnfinished();
}
