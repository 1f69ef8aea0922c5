#include "qopektestbase.h"

#include "../foundation/qopektrace_p.h"
#include "qopekcallbackifc.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"

namespace {

const QString s_szAxList = QStringLiteral("AxList");

// The section classes are complete only here; callers of the destructor need not know them.
template <typename Section> void deleteSection(Section*& pSection)
{
    delete pSection;
    pSection = nullptr;
}

} // namespace

QoPekTestBase::QoPekTestBase(QoPekTest* pParent)
    : m_pParent(pParent)
    , m_pXmlSessionData(nullptr)
    , m_pXmlTemplateData(nullptr)
    , m_pTraceData(nullptr)
    , m_bUseDebug(g_pekLogicBasics.isUseDebugEnabled())
    , m_bShowStopGroupLabel(false)
    , m_pCurrentDrive(nullptr)
    , m_pCurrentAxis(nullptr)
    , m_bNoAxisEntry(false)
    , m_iTraceFileNumber(0)
{
    PEK_TRC0("->QoPekTestBase::QoPekTestBase, pParent=%p", static_cast<void*>(pParent));
    PEK_TRC0("<-QoPekTestBase::QoPekTestBase");
}

QoPekTestBase::QoPekTestBase(const QoPekTestBase& other)
    : m_pParent(other.m_pParent)
    , m_pXmlSessionData(nullptr)
    , m_pXmlTemplateData(nullptr)
    , m_pTraceData(other.m_pTraceData)
    , m_bUseDebug(other.m_bUseDebug)
    , m_bShowStopGroupLabel(other.m_bShowStopGroupLabel)
    , m_loadedSel(other.m_loadedSel)
    , m_szCurrentSelId(other.m_szCurrentSelId)
    , m_szDesiredSelId(other.m_szDesiredSelId)
    , m_pCurrentDrive(other.m_pCurrentDrive)
    , m_pCurrentAxis(other.m_pCurrentAxis)
    , m_aSelectList(other.m_aSelectList)
    , m_bNoAxisEntry(other.m_bNoAxisEntry)
    , m_aMustOccurAlarms(other.m_aMustOccurAlarms)
    , m_aCannotOccurAlarms(other.m_aCannotOccurAlarms)
    , m_iTraceFileNumber(other.m_iTraceFileNumber)
{
}

QoPekTestBase& QoPekTestBase::operator=(const QoPekTestBase& other)
{
    if (this == &other)
        return *this;
    m_pParent = other.m_pParent;
    // The section objects stay: each belongs to the test base that made it.
    m_pTraceData = other.m_pTraceData;
    m_bUseDebug = other.m_bUseDebug;
    m_bShowStopGroupLabel = other.m_bShowStopGroupLabel;
    m_loadedSel = other.m_loadedSel;
    m_szCurrentSelId = other.m_szCurrentSelId;
    m_szDesiredSelId = other.m_szDesiredSelId;
    m_pCurrentDrive = other.m_pCurrentDrive;
    m_pCurrentAxis = other.m_pCurrentAxis;
    m_aSelectList = other.m_aSelectList;
    m_bNoAxisEntry = other.m_bNoAxisEntry;
    m_aMustOccurAlarms = other.m_aMustOccurAlarms;
    m_aCannotOccurAlarms = other.m_aCannotOccurAlarms;
    m_iTraceFileNumber = other.m_iTraceFileNumber;
    return *this;
}

QoPekTestBase::~QoPekTestBase()
{
    PEK_TRC0("->QoPekTestBase::~QoPekTestBase");
    stopHotlinkForSelectedDrive();
    deleteSection(m_pXmlSessionData);
    deleteSection(m_pXmlTemplateData);
    PEK_TRC0("<-QoPekTestBase::~QoPekTestBase");
}

// ---------------------------------------------------------------- virtual operations

long QoPekTestBase::getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx)
{
    Q_UNUSED(p_iCurIdx);
    if (szStepTyp != s_szAxList) {
        list.append(QStringLiteral("unknown StepTyp"));
        PEK_TRC1("QoPekTestBase::getSelectList: Error: unknown StepTyp");
    }
    return 0;
}

int QoPekTestBase::getNextActiveStep(int iStep)
{
    return iStep;
}

bool QoPekTestBase::getSelection(const QString& szStepTyp, QString& szSelectedItem, bool bDesired) const
{
    if (szStepTyp == s_szAxList) {
        szSelectedItem = bDesired ? m_szDesiredSelId : m_szCurrentSelId;
        return true;
    }
    szSelectedItem.clear();
    PEK_TRC1("QoPekTestBase::getSelection: Error: unknown StepTyp");
    return false;
}

void QoPekTestBase::setSelection(const QString& szStepTyp, int iSelectedIdx)
{
    PEK_TRC1("QoPekTestBase::setSelection, szStepTyp=%s, iSelectedIdx=%d", PEK_CZ(szStepTyp), iSelectedIdx);
}

void QoPekTestBase::setSelection(const QString& szStepTyp, const QString& szSelectedItem)
{
    PEK_TRC1("QoPekTestBase::setSelection, szStepTyp=%s, szSelectedItem=%s", PEK_CZ(szStepTyp), PEK_CZ(szSelectedItem));
}

void QoPekTestBase::clearSelection(const QString& szStepTyp)
{
    setSelection(szStepTyp, -1);
}

void QoPekTestBase::copySelections(QoPekTestBase* pSource)
{
    if (!pSource)
        return;
    QString szSelected;
    pSource->getSelection(s_szAxList, szSelected, false);
    setSelection(s_szAxList, szSelected);
}

QMap<QString, QString> QoPekTestBase::getTestParamMap() const
{
    return QMap<QString, QString>();
}

long QoPekTestBase::getTraceSettings(QoPekTraceSettings& rSettings)
{
    PEK_TRC1("->QoPekTestBase::getTraceSettings");
    rSettings.m_dDriveSampleRate = 0.0;
    rSettings.m_dServoSampleRate = 0.0;
    rSettings.m_dIpoSampleRate = 0.0;
    rSettings.m_lDriveHdl = 0;
    rSettings.m_bIsLinearAxis = false;
    if (!m_pCurrentDrive) {
        PEK_TRC1("<-QoPekTestBase::getTraceSettings, pCurrentDrive=0!!");
        return -1;
    }
    // Nothing more is filled in: a record that is not complete is reported as one.
    PEK_TRC1("<-QoPekTestBase::getTraceSettings, record not filled, lError=0x%lX", -1L);
    return -1;
}

TestSpecificParameterNames QoPekTestBase::getTestSpecificParameterNames()
{
    return TestSpecificParameterNames();
}

QStringList QoPekTestBase::getTestSpecificHotlinkParams()
{
    return QStringList();
}

void QoPekTestBase::resetInstanceCounter() {}

QoPekAlarmTypEnum QoPekTestBase::isAlarmEnabled(long lAlarmNumber, const QString& szAxis, long lValue)
{
    PEK_TRC2("QoPekTestBase::isAlarmEnabled, lAlarmNumber=%ld, szAxis=%s, lValue=%ld", lAlarmNumber, PEK_CZ(szAxis),
             lValue);
    return QOPEKALARMTYP_OCCURRED;
}

void QoPekTestBase::updateDefaultAlarms()
{
    for (QoPekAlarmExpectation& expectation : m_aMustOccurAlarms)
        expectation.bFound = false;
}

bool QoPekTestBase::isModuloCheckNecessary() const
{
    return false;
}

bool QoPekTestBase::isTestAvailable(QoPekDrive*) const
{
    return false;
}

bool QoPekTestBase::getDataCollectionPrompt(QStringList&) const
{
    return false;
}

bool QoPekTestBase::checkTestResult(QString&) const
{
    return true;
}

void QoPekTestBase::onTraceDataCollected() {}

bool QoPekTestBase::isStopTriggerConditionOk(long, const QStringList&)
{
    return true;
}

bool QoPekTestBase::getMessageAfterTestStateChange(QString&)
{
    return false;
}

QString QoPekTestBase::getReplacedTestNameText(const QString& szTestName) const
{
    QString szName = szTestName;
    szName.replace(QLatin1String("%1"), m_szCurrentSelId);
    const QStringList parts = (m_pParent ? m_pParent->getKey() : QString()).split(QLatin1Char('_'));
    // A type root's key has no second part: its instance number is unknown.
    szName.replace(QLatin1String("%4"), parts.size() > 1 ? parts.at(1) : QString());
    return szName;
}

QString QoPekTestBase::getStepText(int) const
{
    return QString();
}

double QoPekTestBase::getStopDelayTime() const
{
    return 0.0;
}

bool QoPekTestBase::isFunctionSkEnabled(const QString& szFunction)
{
    // In debug mode the command page offers a jump to the results.
    if (szFunction == QLatin1String("cmdpage_goto_results"))
        return m_bUseDebug;
    return false;
}

// ---------------------------------------------------------------- services

QoPekTest* QoPekTestBase::getParent() const
{
    return m_pParent;
}

QString QoPekTestBase::getText(const QString& szTextId)
{
    QString szText = szTextId;
    if (QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr()) {
        if (QoPekCallbackIfc* pCallback = pLogic->getCallBackPtr())
            szText = pCallback->getTextForId(szTextId, 1, 0, QString());
    }
    return szText;
}

bool QoPekTestBase::isOnline() const
{
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    if (!pLogic) {
        PEK_TRC1("->QoPekTestBase::isOnline(), Logic pointer is NULL!!!");
        return false;
    }
    return pLogic->isOnline();
}

QoPekDrive* QoPekTestBase::getSelectedDrive() const
{
    return m_pCurrentDrive;
}

QoPekDrive* QoPekTestBase::getCurrentDrive()
{
    PEK_TRC2("QoPekTestBase::getCurrentDrive, m_pCurrentDrive=%p", static_cast<void*>(m_pCurrentDrive));
    return m_pCurrentDrive;
}

int QoPekTestBase::getAxisNumber() const
{
    if (!m_pCurrentAxis) {
        PEK_TRC2("QoPekTestBase: m_pCurrentAxis=0 !");
        return 0;
    }
    return static_cast<int>(m_pCurrentAxis->getAxisNumber());
}

long QoPekTestBase::getDriveHandle() const
{
    if (!m_pCurrentDrive) {
        PEK_TRC2("QoPekTestBase: pCurrentDrive=0 !");
        return 0;
    }
    return static_cast<long>(m_pCurrentDrive->getHandle());
}

QoPekXmlFileResultBase* QoPekTestBase::getXmlSessionDataPtr()
{
    return m_pXmlSessionData;
}

QoPekXmlFileTemplateBase* QoPekTestBase::getXmlTemplateDataPtr()
{
    return m_pXmlTemplateData;
}

void QoPekTestBase::setTraceDataPtr(QoPekTraceData* pTraceData)
{
    m_pTraceData = pTraceData;
    if (m_pTraceData)
        m_pTraceData->setTypKey(m_pParent ? m_pParent->getTypKey() : QString());
}

int QoPekTestBase::getNextTraceFileNumber()
{
    return ++m_iTraceFileNumber;
}

void QoPekTestBase::startHotlinkForSelectedDrive()
{
    if (!m_pCurrentDrive || !m_pParent || m_pParent->getTestState() != QOPEKTEST_INCOMPLETE)
        return;
    PEK_TRC1("QoPekTestBase::startHotlinkForSelectedDrive, m_pCurrentDrive=%p", static_cast<void*>(m_pCurrentDrive));
    m_pParent->getPageCmdDataPtr().m_StatusItems.startHotlink(this);
}

void QoPekTestBase::stopHotlinkForSelectedDrive()
{
    if (m_pParent)
        m_pParent->getPageCmdDataPtr().m_StatusItems.stoppHotlink();
}

bool QoPekTestBase::changeCurrentSelectedDrive(QoPekDrive* pDrive)
{
    PEK_TRC1("->QoPekTestBase::changeCurrentSelectedDrive, pDrive=%p", static_cast<void*>(pDrive));
    stopHotlinkForSelectedDrive();
    m_pCurrentDrive = pDrive;
    m_pCurrentAxis = pDrive ? pDrive->getAxis() : nullptr;
    startHotlinkForSelectedDrive();
    PEK_TRC1("<-QoPekTestBase::changeCurrentSelectedDrive");
    return true;
}
