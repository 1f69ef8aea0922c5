/*
 * Holds the values behind a test's result page, together with the small position adjustment record
 * embedded in it. Most members copy themselves, but the alarm template and alarm result records
 * are held through owning raw pointers. That is why the copy constructor, the assignment and the
 * destructor are written out by hand. Both copying paths end up in copyAlarmData, which clones the
 * source's records and releases those held so far, so the two pointers must be null or owned
 * before it is called.
 */
#include "qopekpageresultdata.h"

#include "qopekalarmitem.h"

// Neither adjusted nor confirmed, with selection 0, until something else fills the record in.
QoPekPosAdjustData::QoPekPosAdjustData() : m_bAdjusted(false), m_bConfirmed(false), m_iSelection(0) {}

QoPekPosAdjustData::QoPekPosAdjustData(const QoPekPosAdjustData& other) = default;

// The flags and the selection are plain values, so a moved-from record still holds its old ones.
QoPekPosAdjustData::QoPekPosAdjustData(QoPekPosAdjustData&& other) noexcept = default;

QoPekPosAdjustData& QoPekPosAdjustData::operator=(const QoPekPosAdjustData& other) = default;

QoPekPosAdjustData& QoPekPosAdjustData::operator=(QoPekPosAdjustData&& other) noexcept = default;

QoPekPosAdjustData::~QoPekPosAdjustData() = default;

// Both alarm pointers start as null, which the code here accepts throughout: copying passes null
// on and deleting null does nothing.
QoPekPageResultData::QoPekPageResultData()
    : m_szTraceGraphFile(QLatin1String(""))
    , m_szTriggerConditionText(QLatin1String(""))
    , m_bHasAlarmViewer(false)
    , m_bHasLimitItems(false)
    , m_bHasTrace(false)
    , m_bHasResultText(false)
    , m_bResultTextSet(false)
    , m_bUseStopGroupLabel(false)
    , m_pAlarmTemplateData(nullptr)
    , m_pAlarmResultData(nullptr)
    , m_szTestNameText(QLatin1String(""))
    , m_bPromptFailTextFromTemplate(false)
    , m_bPromptPassTextFromTemplate(false)
    , m_bTestNameTextLangform(false)
    , m_bResultSelectionEnabled(false)
    , m_bReservedFlag(false)
{
}

// Members are listed one by one, so a new member has to be added here, in the assignment and, if
// it is a plain value, in the default constructor. One forgotten here is silently
// default-initialised instead of copied.
QoPekPageResultData::QoPekPageResultData(const QoPekPageResultData& other)
    : m_szTraceGraphFile(other.m_szTraceGraphFile)
    , m_szTriggerConditionText(other.m_szTriggerConditionText)
    , m_szReservedText1(other.m_szReservedText1)
    , m_szTestResultText(other.m_szTestResultText)
    , m_szReservedText2(other.m_szReservedText2)
    , m_szAxisGroupLabel(other.m_szAxisGroupLabel)
    , m_szAxisGroupList(other.m_szAxisGroupList)
    , m_bHasAlarmViewer(other.m_bHasAlarmViewer)
    , m_bHasLimitItems(other.m_bHasLimitItems)
    , m_bHasTrace(other.m_bHasTrace)
    , m_bHasResultText(other.m_bHasResultText)
    , m_bResultTextSet(other.m_bResultTextSet)
    , m_bUseStopGroupLabel(other.m_bUseStopGroupLabel)
    , m_pAlarmTemplateData(nullptr)
    , m_pAlarmResultData(nullptr)
    , m_szTestNameText(other.m_szTestNameText)
    , m_LimitItems(other.m_LimitItems)
    , m_PosAdjustData(other.m_PosAdjustData)
    , m_szPromptFailText(other.m_szPromptFailText)
    , m_bPromptFailTextFromTemplate(other.m_bPromptFailTextFromTemplate)
    , m_szPromptPassText(other.m_szPromptPassText)
    , m_bPromptPassTextFromTemplate(other.m_bPromptPassTextFromTemplate)
    , m_szTestNameTextId(other.m_szTestNameTextId)
    , m_bTestNameTextLangform(other.m_bTestNameTextLangform)
    , m_bResultSelectionEnabled(other.m_bResultSelectionEnabled)
    , m_bReservedFlag(other.m_bReservedFlag)
{
    // Needs the null pointers set in the initialiser list, because it deletes whatever the two
    // members hold before it stores the clones.
    copyAlarmData(other);
}

QoPekPageResultData& QoPekPageResultData::operator=(const QoPekPageResultData& other)
{
    // Saves the work of copying onto itself; copyAlarmData would survive it too, as it clones
    // before it deletes.
    if (this == &other)
        return *this;
    m_szTraceGraphFile = other.m_szTraceGraphFile;
    m_szTriggerConditionText = other.m_szTriggerConditionText;
    m_szReservedText1 = other.m_szReservedText1;
    m_szTestResultText = other.m_szTestResultText;
    m_szReservedText2 = other.m_szReservedText2;
    m_szAxisGroupLabel = other.m_szAxisGroupLabel;
    m_szAxisGroupList = other.m_szAxisGroupList;
    m_bHasAlarmViewer = other.m_bHasAlarmViewer;
    m_bHasLimitItems = other.m_bHasLimitItems;
    m_bHasTrace = other.m_bHasTrace;
    m_bHasResultText = other.m_bHasResultText;
    m_bResultTextSet = other.m_bResultTextSet;
    m_bUseStopGroupLabel = other.m_bUseStopGroupLabel;
    // Must not become two plain pointer assignments: the old records would leak and both objects
    // would later delete the same ones.
    copyAlarmData(other);
    m_szTestNameText = other.m_szTestNameText;
    m_LimitItems = other.m_LimitItems;
    m_PosAdjustData = other.m_PosAdjustData;
    m_szPromptFailText = other.m_szPromptFailText;
    m_bPromptFailTextFromTemplate = other.m_bPromptFailTextFromTemplate;
    m_szPromptPassText = other.m_szPromptPassText;
    m_bPromptPassTextFromTemplate = other.m_bPromptPassTextFromTemplate;
    m_szTestNameTextId = other.m_szTestNameTextId;
    m_bTestNameTextLangform = other.m_bTestNameTextLangform;
    m_bResultSelectionEnabled = other.m_bResultSelectionEnabled;
    m_bReservedFlag = other.m_bReservedFlag;
    return *this;
}

// Releases the two records held by raw pointer; the other members clean up after themselves once
// this body has run.
QoPekPageResultData::~QoPekPageResultData()
{
    delete m_pAlarmTemplateData;
    m_pAlarmTemplateData = nullptr;
    delete m_pAlarmResultData;
    m_pAlarmResultData = nullptr;
}

// Sharing the pointers would leave two owners of one record.
void QoPekPageResultData::copyAlarmData(const QoPekPageResultData& other)
{
    // Both clones are made before an old record is touched. If other is this same object, its
    // records are therefore still alive while they are read. A source without a record gives null,
    // so the target loses its own record as well.
    QoPekAlarmTemplateData* pTemplate =
        other.m_pAlarmTemplateData ? new QoPekAlarmTemplateData(*other.m_pAlarmTemplateData) : nullptr;
    QoPekAlarmResultData* pResult =
        other.m_pAlarmResultData ? new QoPekAlarmResultData(*other.m_pAlarmResultData) : nullptr;
    // From here until the new pointers are stored, the members point at freed records, so nothing
    // that reads them may be put in between.
    delete m_pAlarmTemplateData;
    delete m_pAlarmResultData;
    m_pAlarmTemplateData = pTemplate;
    m_pAlarmResultData = pResult;
}
