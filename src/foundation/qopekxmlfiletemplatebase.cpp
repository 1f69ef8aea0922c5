/*
 * Moves the texts, time limit and axis selection of one test between its QoPekTest object and the
 * elements of its template section. addCommonXmlTemplateElements() lays out the elements, some
 * only if the page data of the test calls for them; updateXmlFromDataCommon() fills them and
 * updateDataFromXmlCommon() takes them back. getXmlDefaultValue() stands apart and finds a default
 * text by element name. Without a test, save and load change nothing and return 0.
 */
#include "qopekxmlfiletemplatebase.h"

#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektrace_p.h"

#include <cmath>

namespace {

const QString s_szAxisSelection = QStringLiteral("AxisSelection");
const QString s_szTraceSampleTimeLimitMs = QStringLiteral("TraceSampleTimeLimitMs");
const QString s_szTraceSampleRateFactor = QStringLiteral("TraceSampleRateFactor");
const QString s_szTraceRecordingTime = QStringLiteral("TraceRecordingTime");

struct DefaultValue
{
    const char* szName;
    // nullptr means that the value is built at run time. An empty string is a default in its own
    // right, as for TraceSettingFile.
    const char* szValue;
};

// In the order they are compared; "Name" is built from the test.
const DefaultValue s_defaultValues[] = {
    {"AxisSelection", "AX2"}, {"SBCAxisSelection", "AX2"}, {"SubtypeSelection", "B_PS"},
    {"Name", nullptr},        {"SLSSelection", "SLS1"},    {"Identification", "SLP1"},
    {"Brake", "1"},           {"Sequence", "1"},           {"SGSelection", "SG1"},
    {"SESelection", "SE1"},   {"TraceSettingFile", ""},    {"CollectAlarms", "0"},
};

} // namespace

QoPekXmlFileTemplateBase::QoPekXmlFileTemplateBase(QoPekTest* pTest) : QoPekXmlFileBase(pTest) {}

QoPekXmlFileTemplateBase::QoPekXmlFileTemplateBase(const QoPekXmlFileTemplateBase& other) = default;

QoPekXmlFileTemplateBase& QoPekXmlFileTemplateBase::operator=(const QoPekXmlFileTemplateBase& other) = default;

QoPekXmlFileTemplateBase::~QoPekXmlFileTemplateBase() = default;

QString QoPekXmlFileTemplateBase::getXmlDefaultValue(const QString& name)
{
    for (const DefaultValue& entry : s_defaultValues) {
        // The comparison is exact, including upper and lower case; "brake" would not find "Brake".
        if (name != QLatin1String(entry.szName))
            continue;
        // Tests the pointer, not the text, so the empty default of TraceSettingFile is returned
        // here as well.
        if (entry.szValue)
            return QLatin1String(entry.szValue);
        // Type key and instance index joined by a blank: key "ABC" and index 2 give "ABC 2".
        // Without a test the result is a null string.
        return m_pTest ? QStringLiteral("%1 %2").arg(m_pTest->getTypKey()).arg(m_pTest->getInstanceIndex()) : QString();
    }
    // A name outside the table still gets a visible text: "Prompt1" gives "Prompt1_DefText".
    return QStringLiteral("%1_DefText").arg(name);
}

void QoPekXmlFileTemplateBase::addCommonXmlTemplateElements()
{
    // The page data below decides which elements exist, so without a test no list can be made.
    if (!m_pTest)
        return;
    const QoPekPageCmdData& cmd = m_pTest->getPageCmdDataPtr();
    const QString none;
    auto add = [&](const QString& name) { addXmlElement(name, none, none, -1); };
    add(QStringLiteral("Key"));
    add(QStringLiteral("Name"));
    add(QStringLiteral("Description"));
    add(QStringLiteral("SummaryInstructions"));
    // Optional, which is why updateDataFromXmlCommon() asks whether the element exists before it
    // reads it.
    if (cmd.m_bHasAxisSelection)
        add(s_szAxisSelection);
    // The three numbered prompts are only laid out here; the common save and load do not touch
    // them.
    add(QStringLiteral("Prompt1"));
    add(QStringLiteral("Prompt2"));
    add(QStringLiteral("Prompt3"));
    add(QStringLiteral("PromptCollectingData"));
    add(QStringLiteral("TestConditions"));
    add(QStringLiteral("PromptPass"));
    add(QStringLiteral("PromptFail"));
    // Sample limit and rate factor appear only with a trace setting file, the recording time below
    // in each section.
    if (!cmd.m_szTraceSettingFile.isEmpty()) {
        add(s_szTraceSampleTimeLimitMs);
        add(s_szTraceSampleRateFactor);
    }
    add(s_szTraceRecordingTime);
}

long QoPekXmlFileTemplateBase::updateXmlFromDataCommon()
{
    PEK_TRC1("->QoPekXmlFileTemplateBase::updateXmlFromDataCommon");
    if (!m_pTest)
        return 0;
    setXmlValue(QStringLiteral("Key"), m_pTest->getKey());
    setXmlValue(QStringLiteral("Name"), m_pTest->getTestNameText());
    setXmlValue(QStringLiteral("Description"), QString());
    setXmlValue(QStringLiteral("SummaryInstructions"), m_pTest->getTextProcedure(true));
    setXmlValue(QStringLiteral("PromptCollectingData"), m_pTest->getPromptCollectingData(true));
    setXmlValue(QStringLiteral("TestConditions"), m_pTest->getTriggerConditionText());
    setXmlValue(QStringLiteral("PromptPass"), m_pTest->getPromptPassText(true));
    setXmlValue(QStringLiteral("PromptFail"), m_pTest->getPromptFailText(true));

    // The same limit is written in both units: 2.5 seconds become "2500" and "2.5". A default
    // limit leaves both elements as they are.
    if (!m_pTest->isDefaultTimeLimit()) {
        const double dSeconds = m_pTest->getTimeLimit();
        setXmlValue(s_szTraceSampleTimeLimitMs, QString::number(dSeconds * 1000.0, 'g', 6));
        setXmlValue(s_szTraceRecordingTime, QString::number(dSeconds, 'g', 6));
    }

    QString szSelection;
    if (QoPekTestBase* pTestBase = m_pTest->getTestBasePtr()) {
        szSelection = pTestBase->getCurrentAxisSelectionLabel();
        // The list selection is asked only when the current label is empty. Without a test base
        // the text stays empty and is written that way.
        if (szSelection.isEmpty())
            pTestBase->getSelection(QStringLiteral("AxList"), szSelection, true);
    }
    setXmlValue(s_szAxisSelection, szSelection);
    PEK_TRC1("<-QoPekXmlFileTemplateBase::updateXmlFromDataCommon, lError=0x%lX", 0L);
    return 0;
}

long QoPekXmlFileTemplateBase::updateDataFromXmlCommon()
{
    PEK_TRC1("->QoPekXmlFileTemplateBase::updateDataFromXmlCommon");
    if (!m_pTest)
        return 0;
    // Key and name are taken over without a comparison, unlike in the session load, which checks
    // them against an active template.
    m_pTest->setKey(getXmlValue(QStringLiteral("Key")));
    m_pTest->setTestNameText(getXmlValue(QStringLiteral("Name")));
    // An empty template text leaves the test's text as it is.
    m_pTest->setTextProcedure(getXmlValue(QStringLiteral("SummaryInstructions")), true);
    m_pTest->setPromptCollectingData(getXmlValue(QStringLiteral("PromptCollectingData")), true);
    m_pTest->setTriggerConditionText(getXmlValue(QStringLiteral("TestConditions")));
    m_pTest->setPromptPassText(getXmlValue(QStringLiteral("PromptPass")), true);
    m_pTest->setPromptFailText(getXmlValue(QStringLiteral("PromptFail")), true);

    // The recording time in seconds wins over the older limit in milliseconds.
    const QString szSeconds = getXmlValue(s_szTraceRecordingTime);
    // With no seconds, "2500" milliseconds give 2.5. If both are empty the result is 0, which the
    // check below rejects, so the test keeps its limit. Seconds that are present but unreadable
    // also give 0; the milliseconds are not tried then.
    const double dTimeLimit =
        szSeconds.isEmpty() ? getXmlValue(s_szTraceSampleTimeLimitMs).toDouble() / 1000.0 : szSeconds.toDouble();
    // "inf" converts too; a recording that never ends is no time limit.
    if (std::isfinite(dTimeLimit) && dTimeLimit > 0.0)
        m_pTest->setTimeLimit(dTimeLimit);

    // Empty or unreadable text gives 0, and the factor in the page data stays. Base 10 is fixed,
    // so "010" is ten and not an octal eight.
    const long lFactor = getXmlValue(s_szTraceSampleRateFactor).toLong(nullptr, 10);
    if (lFactor > 0)
        m_pTest->getPageCmdDataPtr().m_lTraceSampleRateFactor = lFactor;

    // The call is made even if the element does not exist; the test base then gets a null string
    // as its selection.
    if (QoPekTestBase* pTestBase = m_pTest->getTestBasePtr())
        pTestBase->setTemplateSelection(isExistingElement(s_szAxisSelection) ? getXmlValue(s_szAxisSelection)
                                                                             : QString());
    PEK_TRC1("<-QoPekXmlFileTemplateBase::updateDataFromXmlCommon, lError=0x%lX", 0L);
    return 0;
}
