/*
 * Turns live drive and NC readings into the status items of a test case: icons, texts, numbers and
 * positions with limits. A table maps each type key to a factory function that builds the matching
 * item, either with class defaults or from a reference item. An item names the variables it wants
 * through getHotlinkVariables; updateStatus then looks up their texts by name with
 * getHotLinkValue, parses them with the helpers at the top and stores value, visibility and
 * verdict in the members. The name fragments used in updateStatus therefore have to fit the paths
 * listed in getHotlinkVariables.
 */
#include "alarms/qopekstatusitems_p.h"

#include "foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <limits>

namespace {

// The creator table keeps the addresses of these strings and getType hands out references to them,
// so they have to live as long as the program; a local string would leave dangling pointers. A new
// item needs a key here, a class whose getType returns that key, and a row in
// qopekStatusItemCreators.
const QString s_keyActiveGlFunc = QStringLiteral("SHOW_ACTIVE_GL_FUNCTION");
const QString s_keyDrvAccess = QStringLiteral("SHOW_DRV_ACCESS");
const QString s_keyActiveAlarms = QStringLiteral("SHOW_ACTIVE_ALARMS");
const QString s_keyMonitoringFunc = QStringLiteral("SHOW_MONITORING_FUNC");
const QString s_keyAxisPosition = QStringLiteral("SHOW_AXIS_POSITION");
const QString s_keyBitCheck = QStringLiteral("SHOW_BIT_CHECK");
const QString s_keyJogMode = QStringLiteral("SHOW_JOG_MODE");
const QString s_keySbhActive = QStringLiteral("SHOW_SBH_ACTIVE");
const QString s_keyShInactive = QStringLiteral("SHOW_SH_INACTIVE");
const QString s_keySbhInactive = QStringLiteral("SHOW_SBH_INACTIVE");
const QString s_keyValue = QStringLiteral("SHOW_VALUE");
const QString s_keySlsLevel = QStringLiteral("SHOW_SLS_LEVEL");
const QString s_keyGearStep = QStringLiteral("SHOW_GEAR_STEP");
const QString s_keyPosAdjReference = QStringLiteral("SHOW_POSADJ_REFERENCE");
const QString s_keySeXActive = QStringLiteral("SHOW_SE_X_ACTIVE");
const QString s_keySeLimit = QStringLiteral("SHOW_SE_LIMIT");
const QString s_keySeAxisPosition = QStringLiteral("SHOW_SE_AXIS_POSITION");
const QString s_keySafeReferenced = QStringLiteral("SHOW_SAFE_REFERENCED");
const QString s_keySlpPosition = QStringLiteral("SHOW_SLP_POSITION");
const QString s_keySgXActive = QStringLiteral("SHOW_SG_X_ACTIVE");
const QString s_keyActiveSg = QStringLiteral("SHOW_ACTIVE_SG");
const QString s_keySgFactor = QStringLiteral("SHOW_SG_FACTOR");
const QString s_keyActVeloLimit = QStringLiteral("SHOW_SAFE_ACT_VELOLIMIT");
const QString s_keySgLevel = QStringLiteral("SHOW_SG_LEVEL");

const QString s_szFirstPreset = QStringLiteral("FIRST");

// One instance per item class gives the table plain function pointers with a common signature. The
// object comes from new, so ownership passes to the caller. With a null pRef the item gets its
// class defaults; any other pRef goes to the base class constructor and the defaults are skipped.
template <class Item> QoPekStatusItemBase* createItem(const QoPekStatusItemBase* pRef)
{
    return new Item(pRef);
}

// A live value as a signed 32-bit number in base 10: 0 for a text that is
// empty, no number or out of range.
int toWhole(const QString& szText, bool* pOk = nullptr)
{
    bool bOk = false;
    // Parsing in 64 bits lets the next line tell a number that is too large from one that fits:
    // "2147483648" parses here and is then rejected, where a plain cast to int would turn it
    // negative. Base 10 is fixed, so "0x10" is no number and "010" is ten.
    const qlonglong llValue = szText.toLongLong(&bOk, 10);
    bOk = bOk && llValue >= std::numeric_limits<qint32>::min() && llValue <= std::numeric_limits<qint32>::max();
    if (pOk)
        *pOk = bOk;
    // A real 0 and a bad text give the same result, so a caller for whom 0 has a meaning of its
    // own must pass pOk and test it.
    return bOk ? int(llValue) : 0;
}

// The same as an unsigned 32-bit number.
quint32 toUnsigned(const QString& szText, bool* pOk = nullptr)
{
    bool bOk = false;
    // The signed 64-bit type holds the full unsigned 32-bit range and negative numbers as well.
    // "4294967295" is accepted, which toWhole would reject, while "-1" parses and then fails the
    // range check instead of wrapping to a word with all bits set.
    const qlonglong llValue = szText.toLongLong(&bOk, 10);
    bOk = bOk && llValue >= 0 && llValue <= qlonglong(std::numeric_limits<quint32>::max());
    if (pOk)
        *pOk = bOk;
    return bOk ? quint32(llValue) : 0u;
}

double toDouble(const QString& szText)
{
    bool bOk = false;
    const double dValue = szText.toDouble(&bOk);
    return bOk ? dValue : 0.0;
}

// A stored configuration value as a number; a flag such as false is none.
bool storedDouble(const QVariant& value, double& rdValue)
{
    // QVariant would convert false to 0.0 and report success, so without the type test a flag
    // would pass as a stored limit of 0.
    if (!value.isValid() || value.userType() == QMetaType::Bool)
        return false;
    bool bOk = false;
    const double dValue = value.toDouble(&bOk);
    // The output is written only on success, so the caller can put a fallback into rdValue first
    // and ignore the return value; evaluatePosition does this with its limits.
    if (bOk)
        rdValue = dValue;
    return bOk;
}

bool isBitSet(quint32 uValue, int iBit)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined in C++. Bit
    // numbers that come from an item's configuration therefore have to pass isBitNumberValid
    // first; the other callers use fixed numbers below 32.
    return (uValue >> iBit) & 1u;
}

// Bit numbers the checkers can test in a 32-bit value.
bool isBitNumberValid(int iBit)
{
    return iBit >= 0 && iBit < 32;
}

// Value of the last attribute of the entry whose name holds "unit"; szDefault without one.
QString unitOf(const QoPekVariantBasedMap* pMap, const QString& szEntry, const QString& szDefault)
{
    QString szUnit = szDefault;
    // A null map is allowed and gives the default, just like an entry that has no matching
    // attribute.
    if (!pMap)
        return szUnit;
    const QVector<QoPekXmlAttribute> attributes = pMap->getAttributes(szEntry);
    for (const QoPekXmlAttribute& attribute : attributes) {
        // The loop does not stop at the first hit, so with two matching attributes the later one
        // wins. The match ignores case and accepts "unit" anywhere in the name.
        if (attribute.m_szName.contains(QLatin1String("unit"), Qt::CaseInsensitive))
            szUnit = attribute.m_szValue;
    }
    return szUnit;
}

// The answer of a selection asked with a preset: whatever the test case leaves in it.
QString selectionWithPreset(QoPekTestBase* pTestBase, const QString& szName, const QString& szPreset)
{
    // The same string carries the preset in and the answer out, so it has to be a modifiable local
    // copy rather than szPreset itself.
    QString szItem = szPreset;
    pTestBase->getSelection(szName, szItem, false);
    return szItem;
}

// Current index of a select list; the preset 0 stays when the test case does not answer.
int selectListIndex(QoPekTestBase* pTestBase, const QString& szName)
{
    // The call needs a list to fill, but only the index is of interest here. The index counts from
    // 0, so callers that show or compare level numbers starting at 1 have to add 1.
    QStringList list;
    int iIndex = 0;
    pTestBase->getSelectList(szName, list, &iIndex);
    return iIndex;
}

// The OK or the failed icon as the value, and the verdict.
void setIconResult(bool bFulfilled, bool& rbStatusEnabled, QoPekStatusItemInfo& rInfo)
{
    // Verdict and icon are written together so that they cannot disagree. The value of an icon
    // item is the path of the picture, taken from the item's own info, so the paths have to be in
    // place before the first update.
    rbStatusEnabled = bFulfilled;
    rInfo.m_vValue = bFulfilled ? rInfo.m_szOkIconPath : rInfo.m_szFailedIconPath;
}

void setDefaults(QoPekStatusItemInfo& rInfo, const QString& szTextId, QoPekStatusDisplayType eType, bool bDetailsOnly,
                 bool bShowAlways)
{
    // Only these four fields are touched; value, unit, limits and icon paths keep what the base
    // class gave them.
    rInfo.m_szTextID = szTextId;
    rInfo.m_eDisplayType = eType;
    rInfo.m_bDetailsOnly = bDetailsOnly;
    rInfo.m_bShowAlways = bShowAlways;
}

// The current drive's axis, or null.
QoPekAxis* axisOf(QoPekDrive* pDrive)
{
    return pDrive ? pDrive->getAxis() : nullptr;
}

// NC signal words of the safe speed, in the order the items look them up.
struct SafeSpeedSignals
{
    // readSafeSpeedSignals fills this struct by position. The fields share one type, so reordering
    // them without changing that initializer would still compile and would mix up the NC and drive
    // words.
    quint32 uNc1;
    quint32 uNc2;
    quint32 uDrive1;
    quint32 uDrive2;

    // Level from bits 3 and 4 of NC signals 2, 1 to 4.
    int activeLevel() const { return int((uNc2 >> 3) & 0x3u) + 1; }
    // The speed counts as active only if NC and drive agree: bit 0 set in both first words and bit
    // 1 clear in both second words. With first words 1 and 1 and second words 0x8 and 0x0 it is
    // active at level 2; a second word of 0x2 on either side makes it inactive. The level has a
    // meaning only when this holds, so callers test it before they use activeLevel.
    bool isActive() const { return (uNc1 & 0x1u) && (uDrive1 & 0x1u) && !(uNc2 & 0x2u) && !(uDrive2 & 0x2u); }
};

const QStringList& safeSpeedVariables()
{
    // The list is built once, on the first call, and shared by the items that watch these signals.
    // The marker #AX_NR# stays in the text as it is; nothing in these functions replaces it with
    // an axis number.
    static const QStringList s_variables{QStringLiteral("/Nck/MachineAxis/safeOutputSig[#AX_NR#]"),
                                         QStringLiteral("/Nck/MachineAxis/safeOutputSig2[#AX_NR#]"),
                                         QStringLiteral("/Nck/MachineAxis/safeOutputSigDrive[#AX_NR#]"),
                                         QStringLiteral("/Nck/MachineAxis/safeOutputSigDrive2[#AX_NR#]")};
    return s_variables;
}

const QStringList& positionVariables()
{
    // Both measuring systems are listed because the one in use is known only at run time, when
    // evaluatePosition reads encChoice and builds the matching measPos name.
    static const QStringList s_variables{QStringLiteral("/Nck/MachineAxis/encChoice[#AX_NR#]"),
                                         QStringLiteral("/Nck/MachineAxis/measPos1[#AX_NR#]"),
                                         QStringLiteral("/Nck/MachineAxis/measPos2[#AX_NR#]")};
    return s_variables;
}

// Text of r9722's level bits: "#" unreadable, "PEK_NONE" without the function, else prefix and level.
QString driveLevelText(const QString& szValue, const QString& szPrefix)
{
    bool bOk = false;
    // The flag separates an unreadable text from a real 0: the first shows "#", the second goes on
    // to the bit test and shows that no function is active.
    const quint32 u9722 = toUnsigned(szValue, &bOk);
    if (!bOk)
        return QStringLiteral("#");
    // Bit 4 has to be tested before the level bits, since level bits of 0 would otherwise read as
    // level 1 even with the function off.
    if (!(u9722 & 0x10u))
        return QStringLiteral("PEK_NONE");
    // Bit 9 counts 1 and bit 10 counts 2, on top of a lowest level of 1. The value 0x10 gives
    // level 1, 0x210 gives 2, 0x410 gives 3 and 0x610 gives 4, shown for example as "SLS4".
    const int iLevel = 1 + int((u9722 >> 9) & 0x1u) + 2 * int((u9722 >> 10) & 0x1u);
    return szPrefix + QString::number(iLevel);
}

} // namespace

const QVector<QoPekStatusItemCreator>& qopekStatusItemCreators()
{
    // Each row must pair a key with the class whose getType returns that same key; a mismatched
    // pair would compile and build an item that reports another type. The rows hold addresses of
    // the key strings, not copies, and the table itself is built on the first call and then stays
    // for the whole run.
    static const QVector<QoPekStatusItemCreator> s_creators{
        {&s_keyActiveGlFunc, &createItem<QoPekStatusActiveGlFunc>},
        {&s_keyDrvAccess, &createItem<QoPekStatusDrvAccess>},
        {&s_keyActiveAlarms, &createItem<QoPekStatusAlarmActive>},
        {&s_keyMonitoringFunc, &createItem<QoPekStatusMonitoringFunc>},
        {&s_keyAxisPosition, &createItem<QoPekStatusAxisPosititon>},
        {&s_keyBitCheck, &createItem<QoPekStatusBitChecker>},
        {&s_keyJogMode, &createItem<QoPekStatusJogMode>},
        {&s_keySbhActive, &createItem<QoPekStatusSbhActive>},
        {&s_keyShInactive, &createItem<QoPekStatusShInActive>},
        {&s_keySbhInactive, &createItem<QoPekStatusSbhInActive>},
        {&s_keyValue, &createItem<QoPekStatusValue>},
        {&s_keySlsLevel, &createItem<QoPekStatusSlsLevel>},
        {&s_keyGearStep, &createItem<QoPekStatusGearStep>},
        {&s_keyPosAdjReference, &createItem<QoPekStatusPosAdjustReference>},
        {&s_keySeXActive, &createItem<QoPekStatusSe_X_Active>},
        {&s_keySeLimit, &createItem<QoPekStatusSeLimit>},
        {&s_keySeAxisPosition, &createItem<QoPekStatusSeAxisPosititon>},
        {&s_keySafeReferenced, &createItem<QoPekStatusSeSafeReferenced>},
        {&s_keySlpPosition, &createItem<QoPekStatusSlpPosititon>},
        {&s_keySgXActive, &createItem<QoPekStatusSg_X_Active>},
        {&s_keyActiveSg, &createItem<QoPekStatusActiveSg>},
        {&s_keySgFactor, &createItem<QoPekStatusSgFactor>},
        {&s_keyActVeloLimit, &createItem<QoPekStatusActVeloLimit>},
        {&s_keySgLevel, &createItem<QoPekStatusSgLevel>},
    };
    return s_creators;
}

// ---------------------------------------------------------------- QoPekStatusActiveGlFunc

QoPekStatusActiveGlFunc::QoPekStatusActiveGlFunc(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    // Defaults are set only for an item built from nothing. For an item made from pRef they would
    // overwrite what the base class constructor has set up from the reference, so the test for
    // null must stay. The other constructors here follow the same rule.
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_REQUIRE_STATE"), QOPEK_STATUS_DISPLAY_ICON, false,
                    false);
}

QoPekStatusActiveGlFunc::~QoPekStatusActiveGlFunc() = default;

const QString& QoPekStatusActiveGlFunc::key()
{
    return s_keyActiveGlFunc;
}

bool QoPekStatusActiveGlFunc::updateStatus(QoPekTestBase*)
{
    // No reading is evaluated here; the verdict comes from outside through setStatusCheckResult.
    // Each update puts the flag back to true but leaves the icon alone, so a failed result has to
    // be set after the update if the flag is to stay false.
    m_bStatusEnabled = true;
    m_bVisible = true;
    PEK_TRC2("<-QoPekStatusActiveGlFunc::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusActiveGlFunc::getType() const
{
    return s_keyActiveGlFunc;
}

QStringList QoPekStatusActiveGlFunc::getHotlinkVariables()
{
    // The empty list fits updateStatus, which looks up no live value.
    return QStringList();
}

void QoPekStatusActiveGlFunc::setStatusCheckResult(bool bCheckOK)
{
    // Delivers the verdict of a check made elsewhere. Flag and icon change together, as in
    // setIconResult, and the icon stays until the next call because updateStatus does not write
    // it.
    m_bStatusEnabled = bCheckOK;
    m_StatusItemInfo.m_vValue = bCheckOK ? m_StatusItemInfo.m_szOkIconPath : m_StatusItemInfo.m_szFailedIconPath;
}

// ---------------------------------------------------------------- QoPekStatusDrvAccess

QoPekStatusDrvAccess::QoPekStatusDrvAccess(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_DRV_ENABLED"), QOPEK_STATUS_DISPLAY_ICON, true, false);
}

QoPekStatusDrvAccess::~QoPekStatusDrvAccess() = default;

bool QoPekStatusDrvAccess::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusDrvAccess::updateStatus");
    // Hidden is the starting state, so that an early return leaves the item out of sight. Many of
    // the updates below begin the same way and turn visibility on only once they have what they
    // need.
    m_bVisible = false;
    if (!pTestBase) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusDrvAccess::updateStatus, bRet=%d", false);
        return false;
    }
    m_bVisible = true;
    // Bit 21 is no enable signal of the drive.
    const quint32 uMissing = toUnsigned(getHotLinkValue(QStringLiteral("46"))) & ~(1u << 21);
    // Any bit left after masking counts as a missing enable. A reading of 2097152 is bit 21 alone
    // and passes, while 2097153 leaves bit 0 and fails.
    const bool bFulfilled = uMissing == 0;
    if (!bFulfilled)
        PEK_TRC1("E--QoPekStatusDrvAccess::updateStatus p46 != 0 = 0x%lx", static_cast<unsigned long>(uMissing));
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusDrvAccess::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusDrvAccess::getType() const
{
    return s_keyDrvAccess;
}

QStringList QoPekStatusDrvAccess::getHotlinkVariables()
{
    return QStringList{QStringLiteral("46")};
}

// ---------------------------------------------------------------- QoPekStatusAlarmActive

QoPekStatusAlarmActive::QoPekStatusAlarmActive(const QoPekStatusItemBase* pRef)
    : QoPekStatusItemBase(pRef), m_i944(-1), m_i2121(-1), m_i9744(-1)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_NO_WARNING"), QOPEK_STATUS_DISPLAY_ICON, true, false);
}

QoPekStatusAlarmActive::~QoPekStatusAlarmActive() = default;

bool QoPekStatusAlarmActive::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusAlarmActive::updateStatus");
    m_bVisible = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    // Both a missing test case and a missing drive end here, so the code below may use pTestBase
    // and pDrive without further tests.
    if (!pDrive) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusAlarmActive::updateStatus, bRet=%d", false);
        return false;
    }
    const int i944 = toWhole(getHotLinkValue(QStringLiteral("944")));
    const int i2121 = toWhole(getHotLinkValue(QStringLiteral("2121")));
    const int i9744 = toWhole(getHotLinkValue(QStringLiteral("9744")));
    // The buffers are read again only when the drive says one of them changed.
    if (i944 != m_i944 || i2121 != m_i2121 || i9744 != m_i9744) {
        // The remembered values start at -1 while an unreadable text gives 0, so the first pass
        // with a drive normally reloads the buffers. Later, a change in one value, such as 944
        // going from 5 to 6, is enough to reload faults, warnings and messages together.
        m_i944 = i944;
        m_i2121 = i2121;
        m_i9744 = i9744;
        pDrive->updateFaults();
        pDrive->updateWarnings();
        pDrive->updateGlMessages();
    }
    m_bVisible = true;
    QVector<long> alarms;
    // The check has to follow the reloads above, so that it does not judge buffers from before the
    // change that was just noticed.
    const bool bFulfilled = pTestBase->checkSafetyAlarmNumbers(true, true, true, alarms);
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusAlarmActive::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusAlarmActive::getType() const
{
    return s_keyActiveAlarms;
}

QStringList QoPekStatusAlarmActive::getHotlinkVariables()
{
    return QStringList{QStringLiteral("944"), QStringLiteral("2121"), QStringLiteral("9744")};
}

// ---------------------------------------------------------------- QoPekStatusMonitoringFunc

namespace {

// One row of the active-function table: the first whose bit is set names the function.
struct MonitoringRow
{
    // Chooses the word uMask applies to. The two words have separate conditions in updateStatus,
    // so a row can only hold if its own word is in use.
    bool bFrom9772; // else from r9722
    quint32 uMask;
    // Shown as it stands, without going through a text lookup. "SSM" is also compared by name in
    // updateStatus, so renaming it here means changing it there too.
    const char* szText;
};

// The order is the priority, because the search stops at the first row that holds. With 9722 at
// 0x11 both "STO(SMM)" and "SLS" match and the first is shown. Rows for the two words are mixed on
// purpose of that ranking, so they must not be regrouped by word.
const MonitoringRow s_monitoringRows[] = {
    {true, 0x2u, "STO(BF)"}, {false, 0x1u, "STO(SMM)"}, {true, 0x40u, "SS1(BF)"}, {false, 0x2u, "SS1(SMM)"},
    {false, 0x4u, "SS2"},    {false, 0x8u, "SOS"},      {false, 0x10u, "SLS"},    {false, 0x8000u, "SSM"},
};

// Functions that replace "-" or "SSM", first set bit of r9722 wins.
const MonitoringRow s_monitoringOverrides[] = {
    {false, 0x1000u, "SDI pos."},
    {false, 0x2000u, "SDI neg."},
    {false, 0x40u, "SPL"},
};

} // namespace

QoPekStatusMonitoringFunc::QoPekStatusMonitoringFunc(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_MONITORING_FUNC"), QOPEK_STATUS_DISPLAY_TEXT, true,
                    true);
}

QoPekStatusMonitoringFunc::~QoPekStatusMonitoringFunc() = default;

bool QoPekStatusMonitoringFunc::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusMonitoringFunc::updateStatus");
    // The dash is shown when no drive is there, when 9601 cannot be read and when no row holds.
    QString szText = QStringLiteral("-");
    m_bVisible = false;
    if (pTestBase && pTestBase->getCurrentDrive()) {
        m_bVisible = true;
        bool bOk9601 = false;
        const quint32 u9601 = toUnsigned(getHotLinkValue(QStringLiteral("9601")), &bOk9601);
        if (bOk9601) {
            // Bit 2 of 9601 marks the extended functions; the basic ones count with bit 0, or with
            // bit 3 as long as bit 2 is clear. So 0x8 means basic only, 0xC means extended only,
            // and 0x5 means both.
            const bool bBasic = (u9601 & 0x1u) || ((u9601 & 0x8u) && !(u9601 & 0x4u));
            const bool bExtended = u9601 & 0x4u;
            bool bOk9772 = false;
            bool bOk9722 = false;
            const quint32 u9772 = toUnsigned(getHotLinkValue(QStringLiteral("9772")), &bOk9772);
            const quint32 u9722 = toUnsigned(getHotLinkValue(QStringLiteral("9722")), &bOk9722);
            // A status word is used only if it could be read and 9601 enables its group of
            // functions. Bits standing in a word of a group that is not enabled are ignored.
            const bool bUse9772 = bOk9772 && bBasic;
            const bool bUse9722 = bOk9722 && bExtended;
            for (const MonitoringRow& row : s_monitoringRows) {
                // The row's own word decides. With 9601 at 0x8 and 9772 at 0x2 the first row holds
                // and "STO(BF)" is shown, whatever 9722 contains.
                const bool bHolds = row.bFrom9772 ? bUse9772 && (u9772 & row.uMask) : bUse9722 && (u9722 & row.uMask);
                if (bHolds) {
                    szText = QString::fromLatin1(row.szText);
                    break;
                }
            }
            // This second pass runs only over a dash or "SSM", so a stop function or "SLS" found
            // above is never replaced. With the extended functions on and 9722 at 0x9000, the
            // table gives "SSM" from bit 15 and bit 12 then changes it to "SDI pos."; at 0x8000
            // "SSM" stays.
            if ((szText == QLatin1String("-") || szText == QLatin1String("SSM")) && bUse9722) {
                for (const MonitoringRow& row : s_monitoringOverrides) {
                    if (u9722 & row.uMask) {
                        szText = QString::fromLatin1(row.szText);
                        break;
                    }
                }
            }
        }
    }
    m_StatusItemInfo.m_vValue = szText;
    // The item informs and does not judge, so flag and return value are true in all cases, even
    // when only the dash is shown.
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusMonitoringFunc::updateStatus, bRet=%d, szText=%s", true, PEK_CZ(szText));
    return true;
}

const QString& QoPekStatusMonitoringFunc::getType() const
{
    return s_keyMonitoringFunc;
}

QStringList QoPekStatusMonitoringFunc::getHotlinkVariables()
{
    return QStringList{QStringLiteral("9601"), QStringLiteral("9722"), QStringLiteral("9772")};
}

// ---------------------------------------------------------------- QoPekStatusAxisPosititon

QoPekStatusAxisPosititon::QoPekStatusAxisPosititon(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_ACTIVE_POSITION"), QOPEK_STATUS_DISPLAY_POSITION, true,
                    true);
}

QoPekStatusAxisPosititon::~QoPekStatusAxisPosititon() = default;

bool QoPekStatusAxisPosititon::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusAxisPosititon::updateStatus");
    m_bVisible = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    if (!pDrive) {
        // A position is information only: without a drive, or below without an axis, the item is
        // hidden but does not count as failed.
        m_bStatusEnabled = true;
        PEK_TRC2("<-QoPekStatusAxisPosititon::updateStatus, bRet=%d", true);
        return true;
    }
    m_bVisible = true;
    QoPekAxis* pAxis = pDrive->getAxis();
    if (!pAxis) {
        m_bVisible = false;
        m_bStatusEnabled = true;
        PEK_TRC2("<-QoPekStatusAxisPosititon::updateStatus, bRet=%d", true);
        return true;
    }
    // Marks the two limits as present; the values follow at the end of the function, so no return
    // may be put in between.
    m_StatusItemInfo.m_Limit.bSet = true;

    // encChoice picks the measuring system: a reading of 2 leads to the name "measPos2" in the
    // next line.
    const int iEncoder = toWhole(getHotLinkValue(QStringLiteral("encChoice")));
    const double dActualPos = toDouble(getHotLinkValue(QStringLiteral("measPos%1").arg(iEncoder)));
    const double dSafePos = toDouble(getHotLinkValue(QStringLiteral("safemeaspos")));
    const int iPlcPlus = toWhole(getHotLinkValue(QStringLiteral(".2")));
    const int iPlcMinus = toWhole(getHotLinkValue(QStringLiteral(".3")));
    // A 0 selects the first limit and any other number the one ending in 2. The open bracket in
    // "$MA_POS_LIMIT_MINUS[" is needed because the name without it is also the beginning of
    // "$MA_POS_LIMIT_MINUS2".
    const double dLowerSwLimit = toDouble(getHotLinkValue(iPlcPlus == 0 ? QStringLiteral("$MA_POS_LIMIT_MINUS[")
                                                                        : QStringLiteral("$MA_POS_LIMIT_MINUS2")));
    const double dUpperSwLimit = toDouble(getHotLinkValue(iPlcMinus == 0 ? QStringLiteral("$MA_POS_LIMIT_PLUS[")
                                                                         : QStringLiteral("$MA_POS_LIMIT_PLUS2")));
    const QString szUnit = unitOf(pAxis, QStringLiteral("$MA_POS_LIMIT_MINUS"), QStringLiteral("-"));

    // The actual position between the two software limits is the normal case; the block below
    // replaces all three values together.
    double dShown = dActualPos;
    double dLower = dLowerSwLimit;
    double dUpper = dUpperSwLimit;
    QoPekTest* pTest = pTestBase->getParent();
    if (pTest && pTest->getIsNcGlTest()) {
        // In an NC test a modulo axis shows its safe position inside the modulo range instead of
        // software limits. With a range start of -180 and a range of 360 the limits become -180
        // and 180. An axis that is not modulo keeps the values set above.
        const bool bModulo = pAxis->getData(QStringLiteral("$MA_ROT_IS_MODULO")).toBool();
        const double dRange = pAxis->getData(QStringLiteral("$MA_MODULO_RANGE")).toDouble();
        const double dRangeStart = pAxis->getData(QStringLiteral("$MA_MODULO_RANGE_START")).toDouble();
        if (bModulo) {
            dShown = dSafePos;
            dLower = dRangeStart;
            dUpper = dRangeStart + dRange;
        }
    }
    m_StatusItemInfo.m_vValue = dShown;
    m_StatusItemInfo.m_Limit.vLow = dLower;
    m_StatusItemInfo.m_Limit.vHigh = dUpper;
    m_StatusItemInfo.m_szUnit = szUnit;
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusAxisPosititon::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusAxisPosititon::getType() const
{
    return s_keyAxisPosition;
}

QStringList QoPekStatusAxisPosititon::getHotlinkVariables()
{
    // Both software limits of each direction are requested, since the choice between them is made
    // from live values at each update and can change while the item is shown.
    return QStringList{QStringLiteral("/Nck/MachineAxis/encChoice[#AX_NR#]"),
                       QStringLiteral("/Nck/MachineAxis/measPos1[#AX_NR#]"),
                       QStringLiteral("/Nck/MachineAxis/measPos2[#AX_NR#]"),
                       QStringLiteral("/Nck/MachineAxis/safemeaspos[#AX_NR#]"),
                       QStringLiteral("#PLC_LIMIT_PLUS#"),
                       QStringLiteral("#PLC_LIMIT_MINUS#"),
                       QStringLiteral("$MA_POS_LIMIT_MINUS"),
                       QStringLiteral("$MA_POS_LIMIT_MINUS2"),
                       QStringLiteral("$MA_POS_LIMIT_PLUS"),
                       QStringLiteral("$MA_POS_LIMIT_PLUS2")};
}

// ---------------------------------------------------------------- QoPekStatusBitChecker

QoPekStatusBitChecker::QoPekStatusBitChecker(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    // The catalogue gives the text id.
    if (!pRef)
        setDefaults(m_StatusItemInfo, QString(), QOPEK_STATUS_DISPLAY_ICON, false, true);
}

QoPekStatusBitChecker::~QoPekStatusBitChecker() = default;

bool QoPekStatusBitChecker::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusBitChecker::updateStatus");
    m_bVisible = false;
    if (!pTestBase || !pTestBase->getCurrentDrive()) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusBitChecker::updateStatus, bRet=%d", false);
        return false;
    }
    // A disabled subtype means the bits do not apply to this test: the item is hidden and counts
    // as fulfilled, so it does not hold up the result.
    if (!isSubtypeEnabled(pTestBase)) {
        setIconResult(true, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusBitChecker::updateStatus, bRet=%d", true);
        return true;
    }
    m_bVisible = true;
    // The bits are joined by AND and start from true, so an item without any bits is fulfilled.
    bool bFulfilled = true;
    for (const QoPekStatusItemBit& bit : qAsConst(m_Bits)) {
        QString szVariable;
        int iBitNumber = 0;
        // A configuration entry that cannot be split into a variable and a bit number fails the
        // item and ends the loop, unlike a live value that cannot be read, which is skipped.
        if (!getParamAndBitFromXmlValue(bit.szParam, szVariable, iBitNumber)) {
            PEK_TRC1("E--QoPekStatusBitChecker::updateStatus Paramete not set or not valid !!!");
            bFulfilled = false;
            break;
        }
        const QString szValue = getHotLinkValue(szVariable);
        bool bOk = false;
        const quint32 uValue = toUnsigned(szValue, &bOk);
        if (!bOk) {
            PEK_TRC1("E--Fehler beim Konvertieren von %s = %lu", PEK_CZ(szValue), static_cast<unsigned long>(uValue));
            continue;
        }
        // A bit the value does not have cannot be checked: skipped like a value that cannot be read.
        if (!isBitNumberValid(iBitNumber)) {
            PEK_TRC1("E--QoPekStatusBitChecker::updateStatus bit %d of %s out of range", iBitNumber,
                     PEK_CZ(bit.szParam));
            continue;
        }
        // The wanted state has to be 0 or 1, because it is compared with a bool turned into int. A
        // value of 8 with bit number 3 gives 1, which satisfies a wanted 1 and fails a wanted 0.
        // The first mismatch settles the verdict.
        if (int(isBitSet(uValue, iBitNumber)) != bit.iBit) {
            PEK_TRC1("E--QoPekStatusBitChecker::updateStatus p%s != %d", PEK_CZ(bit.szParam), bit.iBit);
            bFulfilled = false;
            break;
        }
    }
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusBitChecker::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusBitChecker::getType() const
{
    return s_keyBitCheck;
}

QStringList QoPekStatusBitChecker::getHotlinkVariables()
{
    QStringList variables;
    for (const QoPekStatusItemBit& bit : qAsConst(m_Bits)) {
        QString szVariable;
        int iBitNumber = 0;
        // Entries that cannot be split are left out here without a message; updateStatus reports
        // them and fails. Two bits of the same parameter put its name into the list twice.
        if (getParamAndBitFromXmlValue(bit.szParam, szVariable, iBitNumber))
            variables.append(szVariable);
    }
    return variables;
}

// ---------------------------------------------------------------- QoPekStatusJogMode

QoPekStatusJogMode::QoPekStatusJogMode(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_JOG_MODE"), QOPEK_STATUS_DISPLAY_ICON, true, false);
}

QoPekStatusJogMode::~QoPekStatusJogMode() = default;

bool QoPekStatusJogMode::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusJogMode::updateStatus");
    m_bVisible = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    if (!pDrive) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusJogMode::updateStatus, bRet=%d", false);
        return false;
    }
    // A drive without an axis has no jog mode to check, so the item is hidden and passes, while a
    // missing drive above fails.
    if (!pDrive->getAxis()) {
        setIconResult(true, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusJogMode::updateStatus, bRet=%d", true);
        return true;
    }
    m_bVisible = true;
    bool bOk = false;
    // toWhole gives 0 for an unreadable text too, and 0 is the wanted mode, so bOk has to be part
    // of the condition. It must stand to the right of the comparison: && works from left to right,
    // and the call on the left is what sets the flag.
    bool bFulfilled = toWhole(getHotLinkValue(QStringLiteral("opmode")), &bOk) == 0 && bOk;
    if (bFulfilled)
        bFulfilled = toWhole(getHotLinkValue(QStringLiteral("machFunc")), &bOk) != 3 && bOk;
    // By now both conditions have been applied: opmode must read as 0 and machFunc as a number
    // other than 3. An opmode of 0 with a machFunc of 3 fails, and so does a machFunc that cannot
    // be read.
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusJogMode::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusJogMode::getType() const
{
    return s_keyJogMode;
}

QStringList QoPekStatusJogMode::getHotlinkVariables()
{
    PEK_TRC2("->QoPekStatusJogMode::getHotlinkVariables");
    // Mode group 1 and channel 1 are the fallback when there is no test case, no configuration
    // object or no usable reply, so two valid paths come back in each of these cases.
    int iModeGroup = 1;
    int iChannel = 1;
    if (QoPekTestBase* pTestBase = g_pekLogicBasics.getTestBasePtr()) {
        if (QoPekConfigData* pConfig = QoPekConfigData::getInstance(nullptr)) {
            const QStringList names{
                QStringLiteral("/Nck/Nck/ActBag"),
                QStringLiteral("/Nck/MachineAxis/chanNoAxisIsActive[%1]").arg(pTestBase->getAxisNumber())};
            QStringList values;
            // Unlike the other items, this one reads from the control while it lists its
            // variables, because the paths contain the axis's channel and the mode group. These
            // numbers are fixed into the returned paths, so the list has to be fetched again after
            // the axis or its channel changes.
            const long lError = pConfig->readVar(names, values);
            // A reply without both values is taken as a failed read.
            if (lError == 0 && values.size() >= names.size()) {
                // The replies are taken in the order of names: the mode group first, then the
                // channel. Replies of 1 and 2 lead to opmode[U1] and machFunc[u2].
                iModeGroup = toWhole(values.at(0));
                iChannel = toWhole(values.at(1));
            } else {
                PEK_TRC2("QoPekStatusJogMode::getHotlinkVariables, readVar lError=0x%lX, %d values",
                         static_cast<unsigned long>(static_cast<quint32>(lError)), values.size());
            }
        }
    }
    const QStringList variables{QStringLiteral("/bag/state/opmode[U%1]").arg(iModeGroup),
                                QStringLiteral("/Channel/State/machFunc[u%1]").arg(iChannel)};
    PEK_TRC2("<-QoPekStatusJogMode::getHotlinkVariables, iModeGroup=%d, iChannel=%d", iModeGroup, iChannel);
    return variables;
}

// ---------------------------------------------------------------- QoPekStatusSbhActive

QoPekStatusSbhActive::QoPekStatusSbhActive(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SBH_ACTIVE"), QOPEK_STATUS_DISPLAY_ICON, true, true);
}

QoPekStatusSbhActive::~QoPekStatusSbhActive() = default;

bool QoPekStatusSbhActive::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusSbhActive::updateStatus");
    m_bVisible = true;
    const int iNc2 = toWhole(getHotLinkValue(QStringLiteral("safeOutputSig2")));
    const int iDrive2 = toWhole(getHotLinkValue(QStringLiteral("safeOutputSigDrive2")));
    // Bit 1 has to be set on both sides, NC and drive. Words of 2 and 2 fulfil the item, 2 and 0
    // do not.
    const bool bFulfilled = (iNc2 & 0x2) && (iDrive2 & 0x2);
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusSbhActive::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusSbhActive::getType() const
{
    return s_keySbhActive;
}

QStringList QoPekStatusSbhActive::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/nck/machineaxis/safeOutputSig2[#AX_NR#]"),
                       QStringLiteral("/nck/machineaxis/safeOutputSigDrive2[#AX_NR#]")};
}

// ---------------------------------------------------------------- bit items

namespace {

// One bit of one NC signal word: the item is fulfilled when it has the wanted state.
// Returns whether the bit is set.
bool evaluateSignalBit(QoPekStatusItemBase& rItem, const QString& szName, int iBit, bool bWantSet,
                       bool& rbStatusEnabled, bool& rbVisible, QoPekStatusItemInfo& rInfo)
{
    // The function works on references to the item's own fields, so the calling updateStatus needs
    // no assignments of its own.
    rbVisible = true;
    const bool bSet = isBitSet(quint32(toWhole(rItem.getHotLinkValue(szName))), iBit);
    // The verdict goes into the flag and the icon, while the return value is the raw bit. For
    // items that want the bit clear the two are opposite: a set bit returns true and shows the
    // failed icon.
    setIconResult(bSet == bWantSet, rbStatusEnabled, rInfo);
    return bSet;
}

} // namespace

QoPekStatusShInActive::QoPekStatusShInActive(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SH_INACTIVE"), QOPEK_STATUS_DISPLAY_ICON, true, true);
}

QoPekStatusShInActive::~QoPekStatusShInActive() = default;

bool QoPekStatusShInActive::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusShInActive::updateStatus");
    // Bit 12 has to be clear. A word of 4096 has just this bit set and gives the failed icon; 0
    // gives the OK icon.
    const bool bRet = evaluateSignalBit(*this, QStringLiteral("safeOutputSig2"), 12, false, m_bStatusEnabled,
                                        m_bVisible, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusShInActive::updateStatus, bRet=%d", bRet);
    return bRet;
}

const QString& QoPekStatusShInActive::getType() const
{
    return s_keyShInactive;
}

QStringList QoPekStatusShInActive::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/nck/machineaxis/safeOutputSig2[#AX_NR#]")};
}

QoPekStatusSbhInActive::QoPekStatusSbhInActive(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SBH_INACTIVE"), QOPEK_STATUS_DISPLAY_ICON, true, true);
}

QoPekStatusSbhInActive::~QoPekStatusSbhInActive() = default;

bool QoPekStatusSbhInActive::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusSbhInActive::updateStatus");
    // Looks at the same bit 1 as the SBH active item but wants it clear, and reads the NC word
    // only, which is why a single variable is requested.
    const bool bRet = evaluateSignalBit(*this, QStringLiteral("safeOutputSig2"), 1, false, m_bStatusEnabled, m_bVisible,
                                        m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusSbhInActive::updateStatus, bRet=%d", bRet);
    return bRet;
}

const QString& QoPekStatusSbhInActive::getType() const
{
    return s_keySbhInactive;
}

QStringList QoPekStatusSbhInActive::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/nck/machineaxis/safeOutputSig2[#AX_NR#]")};
}

QoPekStatusSeSafeReferenced::QoPekStatusSeSafeReferenced(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_DRIVE_REFERENCE"), QOPEK_STATUS_DISPLAY_ICON, true,
                    true);
}

QoPekStatusSeSafeReferenced::~QoPekStatusSeSafeReferenced() = default;

bool QoPekStatusSeSafeReferenced::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusSeSafeReferenced::updateStatus");
    // The bracket keeps "safeOutputSig2[...]" of another item on the hotlink from answering.
    const bool bRet = evaluateSignalBit(*this, QStringLiteral("safeOutputSig["), 7, true, m_bStatusEnabled, m_bVisible,
                                        m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusSeSafeReferenced::updateStatus, bRet=%d", bRet);
    return bRet;
}

const QString& QoPekStatusSeSafeReferenced::getType() const
{
    return s_keySafeReferenced;
}

QStringList QoPekStatusSeSafeReferenced::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/nck/machineaxis/safeOutputSig[#AX_NR#]")};
}

// ---------------------------------------------------------------- QoPekStatusValue

QoPekStatusValue::QoPekStatusValue(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_PERCENT"), QOPEK_STATUS_DISPLAY_DOUBLE, true, false);
}

QoPekStatusValue::~QoPekStatusValue() = default;

bool QoPekStatusValue::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusValue::updateStatus");
    m_bVisible = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    if (!pDrive) {
        // The item shows a value and gives no verdict: the flag is true and the return value false
        // on all paths, and the conditions below decide only whether it is visible.
        m_bStatusEnabled = true;
        PEK_TRC2("<-QoPekStatusValue::updateStatus, bRet=%d", false);
        return false;
    }
    bool bEnabled = isSubtypeEnabled(pTestBase);
    if (bEnabled) {
        for (const QoPekStatusItemBit& bit : qAsConst(m_Bits)) {
            QString szParam;
            int iBitNumber = 0;
            if (!getParamAndBitFromXmlValue(bit.szParam, szParam, iBitNumber)) {
                PEK_TRC1("E--QoPekStatusValue::updateStatus Paramete not set or not valid !!!");
                bEnabled = false;
                break;
            }
            bool bOk = false;
            // The conditions are checked against the drive's stored data and not against live
            // values, so the bit parameters do not have to appear in getHotlinkVariables.
            const int iValue = pDrive->getData(szParam).toInt(&bOk);
            // An entry that is no number, or a bit it does not have, cannot be checked.
            if (!bOk || !isBitNumberValid(iBitNumber))
                continue;
            // The cast to unsigned keeps the bit pattern, so a negative entry can be tested up to
            // bit 31: -1 has all 32 bits set.
            if (int(isBitSet(quint32(iValue), iBitNumber)) != bit.iBit) {
                PEK_TRC1("E--QoPekStatusValue::updateStatus p%s != %d", PEK_CZ(bit.szParam), bit.iBit);
                bEnabled = false;
                break;
            }
        }
    }
    m_bVisible = bEnabled;
    if (bEnabled) {
        // Value and unit are refreshed only while the item is visible. The current unit is passed
        // as the default, so a source without a unit attribute keeps the unit set before.
        m_StatusItemInfo.m_vValue = pDrive->getData(m_szValueSource);
        m_StatusItemInfo.m_szUnit = unitOf(pDrive, m_szValueSource, m_StatusItemInfo.m_szUnit);
    }
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusValue::updateStatus, bRet=%d", false);
    return false;
}

const QString& QoPekStatusValue::getType() const
{
    return s_keyValue;
}

QStringList QoPekStatusValue::getHotlinkVariables()
{
    // Without this test an item with no source would request a variable with an empty name.
    return m_szValueSource.isEmpty() ? QStringList() : QStringList{m_szValueSource};
}

// ---------------------------------------------------------------- QoPekStatusSlsLevel, QoPekStatusSgLevel

QoPekStatusSlsLevel::QoPekStatusSlsLevel(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_CURRENT_SLS_LEVEL"), QOPEK_STATUS_DISPLAY_TEXT, true,
                    false);
}

QoPekStatusSlsLevel::~QoPekStatusSlsLevel() = default;

bool QoPekStatusSlsLevel::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusSlsLevel::updateStatus");
    m_bVisible = true;
    // Shares the bit decoding with the SG level item below; only the prefix differs. A value of
    // 0x210 reads "SLS2" here and "SG2" there.
    m_StatusItemInfo.m_vValue = driveLevelText(getHotLinkValue(QStringLiteral("9722")), QStringLiteral("SLS"));
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusSlsLevel::updateStatus, bRet=%d", false);
    return false;
}

const QString& QoPekStatusSlsLevel::getType() const
{
    return s_keySlsLevel;
}

QStringList QoPekStatusSlsLevel::getHotlinkVariables()
{
    return QStringList{QStringLiteral("9722")};
}

QoPekStatusSgLevel::QoPekStatusSgLevel(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_CURRENT_SG_LEVEL"), QOPEK_STATUS_DISPLAY_TEXT, true,
                    false);
}

QoPekStatusSgLevel::~QoPekStatusSgLevel() = default;

bool QoPekStatusSgLevel::updateStatus(QoPekTestBase*)
{
    PEK_TRC2("->QoPekStatusSgLevel::updateStatus");
    m_bVisible = true;
    m_StatusItemInfo.m_vValue = driveLevelText(getHotLinkValue(QStringLiteral("9722")), QStringLiteral("SG"));
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusSgLevel::updateStatus, bRet=%d", false);
    return false;
}

const QString& QoPekStatusSgLevel::getType() const
{
    return s_keySgLevel;
}

QStringList QoPekStatusSgLevel::getHotlinkVariables()
{
    return QStringList{QStringLiteral("9722")};
}

// ---------------------------------------------------------------- QoPekStatusGearStep

QoPekStatusGearStep::QoPekStatusGearStep(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_POS_GEAR_STEP_ACTIVE"), QOPEK_STATUS_DISPLAY_ICON,
                    false, false);
}

QoPekStatusGearStep::~QoPekStatusGearStep() = default;

bool QoPekStatusGearStep::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusGearStep::updateStatus");
    m_bVisible = false;
    // The item only shows whether the gear steps agree; it never fails the test's result.
    m_bStatusEnabled = true;
    if (!pTestBase) {
        PEK_TRC2("<-QoPekStatusGearStep::updateStatus, bRet=%d", false);
        return false;
    }
    bool bOk = false;
    const quint32 u9720 = toUnsigned(getHotLinkValue(QStringLiteral("9720")), &bOk);
    if (!bOk) {
        // The sign for an unreadable value is stored while the item is still hidden, so an item
        // that was visible before disappears until 9720 can be read again.
        m_StatusItemInfo.m_vValue = QStringLiteral("#");
        PEK_TRC2("<-QoPekStatusGearStep::updateStatus, bRet=%d", false);
        return false;
    }
    // The drive reports the gear step in bits 24 to 26, counted from 0 to 7. A value of 0x2000000
    // means 2, which corresponds to the third entry of the list.
    const int iDriveGearStep = int((u9720 >> 24) & 0x7u);
    const int iIndex = selectListIndex(pTestBase, QStringLiteral("GearList"));
    if (iIndex >= 0) {
        // The text counts from 1 while the comparison below counts from 0: index 2 is shown as
        // step 3. The text id is replaced by the finished text, built again from the original id
        // at each update, so the marker is there to be filled each time.
        m_StatusItemInfo.m_szTextID = pTestBase->getText(QStringLiteral("PEK_STATE_POS_GEAR_STEP_ACTIVE"))
                                          .replace(QLatin1String("%1"), QString::number(iIndex + 1));
        m_bVisible = true;
    } else {
        m_StatusItemInfo.m_szTextID = QStringLiteral("---");
    }
    // A negative index cannot equal a drive step between 0 and 7, so a list without a selection
    // gets the failed icon, although the item is then hidden.
    m_StatusItemInfo.m_vValue =
        iIndex == iDriveGearStep ? m_StatusItemInfo.m_szOkIconPath : m_StatusItemInfo.m_szFailedIconPath;
    PEK_TRC2("<-QoPekStatusGearStep::updateStatus, bRet=%d, iIndex=%d, iDriveGearStep=%d", false, iIndex,
             iDriveGearStep);
    return false;
}

const QString& QoPekStatusGearStep::getType() const
{
    return s_keyGearStep;
}

QStringList QoPekStatusGearStep::getHotlinkVariables()
{
    return QStringList{QStringLiteral("9720")};
}

// ---------------------------------------------------------------- QoPekStatusPosAdjustReference

QoPekStatusPosAdjustReference::QoPekStatusPosAdjustReference(const QoPekStatusItemBase* pRef)
    : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_DRIVE_REFERENCE"), QOPEK_STATUS_DISPLAY_ICON, true,
                    true);
}

QoPekStatusPosAdjustReference::~QoPekStatusPosAdjustReference() = default;

bool QoPekStatusPosAdjustReference::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusPosAdjustReference::updateStatus");
    m_bVisible = false;
    bool bFulfilled = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    if (!pDrive) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusPosAdjustReference::updateStatus, bRet=%d", false);
        return false;
    }
    bool bOk = false;
    const quint32 u9501 = toUnsigned(getHotLinkValue(QStringLiteral("9501")), &bOk);
    // Without 9501 it cannot be decided which side does the referencing, so an unreadable text
    // fails the item instead of counting as 0.
    if (!bOk) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusPosAdjustReference::updateStatus, bRet=%d", false);
        return false;
    }
    // The drive does the referencing if bit 1 is set, or if bits 2 and 23 are set together. The
    // comparison with the whole mask is what demands both: 0x4 or 0x800000 alone does not count,
    // while 0x800004 does.
    const bool bDriveReferencing = (u9501 & 0x2u) || (u9501 & 0x800004u) == 0x800004u;
    if (bDriveReferencing) {
        m_StatusItemInfo.m_szTextID = QStringLiteral("PEK_STATE_DRIVE_REFERENCE");
        m_bVisible = true;
        // Bit 23 of 9722 gives the answer. The target has to stay a bool: any nonzero result of
        // the mask becomes true.
        bFulfilled = toUnsigned(getHotLinkValue(QStringLiteral("9722"))) & 0x800000u;
    } else if (!pDrive->getAxis()) {
        // With no axis and no referencing by the drive there is nothing to check; the item passes,
        // stays hidden and loses its text, so that no text of an earlier update remains.
        m_StatusItemInfo.m_szTextID.clear();
        bFulfilled = true;
    } else {
        const quint32 uRefPtStatus = toUnsigned(getHotLinkValue(QStringLiteral("/Nck/MachineAxis/refPtStatus")));
        // Bit 1 says whether the axis question applies, and bit 0 answers it. A status of 3 passes
        // visibly and 2 fails visibly; with 1 or 0 the item is hidden and passes.
        if (uRefPtStatus & 0x2u) {
            m_StatusItemInfo.m_szTextID = QStringLiteral("PEK_STATE_AXIS_REFERENCE");
            m_bVisible = true;
            bFulfilled = uRefPtStatus & 0x1u;
        } else {
            m_StatusItemInfo.m_szTextID.clear();
            bFulfilled = true;
        }
    }
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusPosAdjustReference::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusPosAdjustReference::getType() const
{
    return s_keyPosAdjReference;
}

QStringList QoPekStatusPosAdjustReference::getHotlinkVariables()
{
    return QStringList{QStringLiteral("9501"), QStringLiteral("9722"),
                       QStringLiteral("/Nck/MachineAxis/refPtStatus[#AX_NR#]")};
}

// ---------------------------------------------------------------- QoPekStatusSe_X_Active

QoPekStatusSe_X_Active::QoPekStatusSe_X_Active(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SE1_ACTIVE"), QOPEK_STATUS_DISPLAY_ICON, true, true);
}

QoPekStatusSe_X_Active::~QoPekStatusSe_X_Active() = default;

bool QoPekStatusSe_X_Active::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSe_X_Active::updateStatus");
    m_bVisible = false;
    if (!pTestBase) {
        setIconResult(false, m_bStatusEnabled, m_StatusItemInfo);
        PEK_TRC2("<-QoPekStatusSe_X_Active::updateStatus, bRet=%d", false);
        return false;
    }
    m_bVisible = true;
    const quint32 uInputs = toUnsigned(getHotLinkValue(QStringLiteral("safeInputSig")));
    const QString szSet = selectionWithPreset(pTestBase, QStringLiteral("SePosition"), s_szFirstPreset);
    // The first set is chosen by an empty answer or "SE1"; any other text means the second.
    const bool bFirstSet = szSet.isEmpty() || szSet == QLatin1String("SE1");
    const bool bSecondActive = uInputs & 0x1000u;
    // One bit serves both sets: bit 12 clear means the first is active, set means the second.
    // Inputs of 0x1000 thus fulfil the item when the second set is selected and fail it when the
    // first is.
    const bool bFulfilled = bFirstSet ? !bSecondActive : bSecondActive;
    // The text follows the selection, not the active set, so a failed icon stands beside the set
    // the test asked for.
    m_StatusItemInfo.m_szTextID =
        bFirstSet ? QStringLiteral("PEK_STATE_SE1_ACTIVE") : QStringLiteral("PEK_STATE_SE2_ACTIVE");
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusSe_X_Active::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusSe_X_Active::getType() const
{
    return s_keySeXActive;
}

QStringList QoPekStatusSe_X_Active::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/nck/machineaxis/safeInputSig[#AX_NR#]")};
}

// ---------------------------------------------------------------- QoPekStatusSeLimit

QoPekStatusSeLimit::QoPekStatusSeLimit(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_LIMIT_VALUE"), QOPEK_STATUS_DISPLAY_DOUBLE, true, true);
}

QoPekStatusSeLimit::~QoPekStatusSeLimit() = default;

bool QoPekStatusSeLimit::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSeLimit::updateStatus");
    m_bVisible = false;
    QoPekAxis* pAxis = axisOf(pTestBase ? pTestBase->getCurrentDrive() : nullptr);
    if (!pAxis) {
        m_bStatusEnabled = false;
        PEK_TRC2("<-QoPekStatusSeLimit::updateStatus, bRet=%d", false);
        return false;
    }
    m_StatusItemInfo.m_Limit.bSet = true;
    m_bVisible = true;
    // The limit type is asked with what the first question left in the same string.
    const QString szSet = selectionWithPreset(pTestBase, QStringLiteral("SePosition"), s_szFirstPreset);
    const bool bFirstSet = szSet.isEmpty() || szSet == QLatin1String("SE1");
    const QString szType = selectionWithPreset(pTestBase, QStringLiteral("SeLimitType"), szSet);
    const bool bUpper = szType.isEmpty() || szType == QLatin1String("SE_UPPER_POSITIVE");
    // Set and direction together name the stored entry: "SE1" with "SE_UPPER_POSITIVE" gives
    // $MA_SAFE_POS_LIMIT_PLUS[0], and the second set with another direction gives
    // $MA_SAFE_POS_LIMIT_MINUS[1].
    const QString szEntry = QStringLiteral("$MA_SAFE_POS_LIMIT_%1[%2]")
                                .arg(bUpper ? QStringLiteral("PLUS") : QStringLiteral("MINUS"))
                                .arg(bFirstSet ? 0 : 1);
    m_StatusItemInfo.m_vValue = pAxis->getData(szEntry);
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusSeLimit::updateStatus, bRet=%d, szEntry=%s", true, PEK_CZ(szEntry));
    return true;
}

const QString& QoPekStatusSeLimit::getType() const
{
    return s_keySeLimit;
}

QStringList QoPekStatusSeLimit::getHotlinkVariables()
{
    // The limit comes from the axis's stored data, so there is no live variable to follow.
    return QStringList();
}

// ---------------------------------------------------------------- position items

namespace {

// What differs between the SE position of the axis and the SLP position of the drive.
struct LimitSetRule
{
    // Name of the selection put to the test case; the next field is the answer that stands for set
    // 0. An empty answer also means set 0, and other texts mean set 1.
    const char* szSelection;
    const char* szFirstSetAnswer;
    // Entry patterns, %1 the set index 0 or 1.
    const char* szUpperEntry;
    const char* szLowerEntry;
    // Tells which of the two limit entries supplies the unit, as only one of them is asked for it.
    bool bUnitFromUpper;
};

// The rules are filled by position, with the upper entry before the lower one. Swapping the two
// patterns would compile and exchange the limits on display.
const LimitSetRule s_seRule{"SePosition", "SE1", "$MA_SAFE_POS_LIMIT_PLUS[%1]", "$MA_SAFE_POS_LIMIT_MINUS[%1]", false};
const LimitSetRule s_slpRule{"SlpPosition", "SLP1", "9534[%1]", "9535[%1]", true};

// Writes value, limits and unit of a position item; the limit entries chosen go to the two names.
void evaluatePosition(QoPekStatusItemBase& rItem, QoPekTestBase* pTestBase, const QoPekVariantBasedMap* pConfig,
                      const LimitSetRule& rule, QString& rszUpperEntry, QString& rszLowerEntry,
                      QoPekStatusItemInfo& rInfo)
{
    // pTestBase and pConfig are used without a test, so both callers have to rule out null before
    // they come here.
    QString szUnit = QStringLiteral("-");
    rInfo.m_Limit.bSet = true;
    const int iEncoder = toWhole(rItem.getHotLinkValue(QStringLiteral("encChoice")));
    const double dActualPos = toDouble(rItem.getHotLinkValue(QStringLiteral("measPos%1").arg(iEncoder)));

    rszUpperEntry.clear();
    rszLowerEntry.clear();
    const QString szSet = selectionWithPreset(pTestBase, QString::fromLatin1(rule.szSelection), s_szFirstPreset);
    const int iSet = szSet.isEmpty() || szSet == QLatin1String(rule.szFirstSetAnswer) ? 0 : 1;
    // The chosen names go to the item's members as well, so that they can still be read there
    // after the update. For the SLP rule and set 1 they are 9534[1] and 9535[1].
    rszUpperEntry = QString::fromLatin1(rule.szUpperEntry).arg(iSet);
    rszLowerEntry = QString::fromLatin1(rule.szLowerEntry).arg(iSet);
    szUnit = unitOf(pConfig, rule.bUnitFromUpper ? rszUpperEntry : rszLowerEntry, szUnit);

    // A limit that is not stored as a number falls back to the actual position. At position 12.5
    // with only an upper limit of 100 stored, the range runs from 12.5 to 100.
    double dLower = dActualPos;
    double dUpper = dActualPos;
    storedDouble(pConfig->getData(rszLowerEntry), dLower);
    storedDouble(pConfig->getData(rszUpperEntry), dUpper);

    rInfo.m_vValue = dActualPos;
    rInfo.m_Limit.vLow = dLower;
    rInfo.m_Limit.vHigh = dUpper;
    rInfo.m_szUnit = szUnit;
}

} // namespace

QoPekStatusSeAxisPosititon::QoPekStatusSeAxisPosititon(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_ACTIVE_POSITION"), QOPEK_STATUS_DISPLAY_POSITION, true,
                    true);
}

QoPekStatusSeAxisPosititon::~QoPekStatusSeAxisPosititon() = default;

bool QoPekStatusSeAxisPosititon::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSeAxisPosititon::updateStatus");
    m_bVisible = false;
    QoPekAxis* pAxis = axisOf(pTestBase ? pTestBase->getCurrentDrive() : nullptr);
    if (!pAxis) {
        // Here a missing axis counts as a failure, whereas the plain axis position item passes
        // without one.
        m_bStatusEnabled = false;
        PEK_TRC2("<-QoPekStatusSeAxisPosititon::updateStatus, bRet=%d", false);
        return false;
    }
    m_bVisible = true;
    // The axis supplies the limits, and its null test above covers the precondition of
    // evaluatePosition.
    evaluatePosition(*this, pTestBase, pAxis, s_seRule, m_szUpperLimitEntry, m_szLowerLimitEntry, m_StatusItemInfo);
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusSeAxisPosititon::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusSeAxisPosititon::getType() const
{
    return s_keySeAxisPosition;
}

QStringList QoPekStatusSeAxisPosititon::getHotlinkVariables()
{
    return positionVariables();
}

QoPekStatusSlpPosititon::QoPekStatusSlpPosititon(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_ACTIVE_POSITION"), QOPEK_STATUS_DISPLAY_POSITION, true,
                    true);
}

QoPekStatusSlpPosititon::~QoPekStatusSlpPosititon() = default;

bool QoPekStatusSlpPosititon::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSlpPosititon::updateStatus");
    m_bVisible = false;
    QoPekDrive* pDrive = pTestBase ? pTestBase->getCurrentDrive() : nullptr;
    if (!pDrive) {
        m_bStatusEnabled = false;
        PEK_TRC2("<-QoPekStatusSlpPosititon::updateStatus, bRet=%d", false);
        return false;
    }
    // The SLP limits belong to the drive: without an axis the item is only hidden.
    m_bVisible = pDrive->getAxis() != nullptr;
    // The drive supplies the limits, which is why this call is made even when the item is hidden.
    evaluatePosition(*this, pTestBase, pDrive, s_slpRule, m_szUpperLimitEntry, m_szLowerLimitEntry, m_StatusItemInfo);
    m_bStatusEnabled = true;
    PEK_TRC2("<-QoPekStatusSlpPosititon::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusSlpPosititon::getType() const
{
    return s_keySlpPosition;
}

QStringList QoPekStatusSlpPosititon::getHotlinkVariables()
{
    return positionVariables();
}

// ---------------------------------------------------------------- safe speed items

namespace {

// The opening bracket in each name makes it match only the path of its own variable.
SafeSpeedSignals readSafeSpeedSignals(QoPekStatusItemBase& rItem)
{
    // The four values follow the field order of SafeSpeedSignals, and evaluatePosition-style
    // lookups by a shorter name would not do: "safeOutputSig" is the beginning of all four names.
    return SafeSpeedSignals{toUnsigned(rItem.getHotLinkValue(QStringLiteral("safeOutputSig["))),
                            toUnsigned(rItem.getHotLinkValue(QStringLiteral("safeOutputSig2["))),
                            toUnsigned(rItem.getHotLinkValue(QStringLiteral("safeOutputSigDrive["))),
                            toUnsigned(rItem.getHotLinkValue(QStringLiteral("safeOutputSigDrive2[")))};
}

} // namespace

QoPekStatusSg_X_Active::QoPekStatusSg_X_Active(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SG1_ACTIVE"), QOPEK_STATUS_DISPLAY_ICON, true, true);
}

QoPekStatusSg_X_Active::~QoPekStatusSg_X_Active() = default;

bool QoPekStatusSg_X_Active::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSg_X_Active::updateStatus");
    m_bVisible = true;
    if (!pTestBase) {
        m_bStatusEnabled = false;
        PEK_TRC2("<-QoPekStatusSg_X_Active::updateStatus, bRet=%d", false);
        return false;
    }
    const SafeSpeedSignals sig = readSafeSpeedSignals(*this);
    // The list index counts from 0 and the levels from 1, so index 0 stands for SG1. A negative
    // index gives a level of 0 or less, which activeLevel, ranging from 1 to 4, can never equal.
    const int iSelectedLevel = selectListIndex(pTestBase, QStringLiteral("SGLevel")) + 1;
    m_StatusItemInfo.m_szTextID =
        QStringLiteral("PEK_STATE_SG%1_ACTIVE").replace(QLatin1String("%1"), QString::number(iSelectedLevel));
    // Activity and level both have to fit. With the safe speed active and level bits of 0x10 the
    // level is 3, so only a selected index of 2 fulfils the item.
    const bool bFulfilled = sig.isActive() && sig.activeLevel() == iSelectedLevel;
    setIconResult(bFulfilled, m_bStatusEnabled, m_StatusItemInfo);
    PEK_TRC2("<-QoPekStatusSg_X_Active::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusSg_X_Active::getType() const
{
    return s_keySgXActive;
}

QStringList QoPekStatusSg_X_Active::getHotlinkVariables()
{
    return safeSpeedVariables();
}

QoPekStatusActiveSg::QoPekStatusActiveSg(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_CURRENT_SG_LEVEL"), QOPEK_STATUS_DISPLAY_TEXT, true,
                    true);
}

QoPekStatusActiveSg::~QoPekStatusActiveSg() = default;

bool QoPekStatusActiveSg::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusActiveSg::updateStatus");
    m_bVisible = false;
    if (!pTestBase) {
        m_bStatusEnabled = false;
        PEK_TRC2("<-QoPekStatusActiveSg::updateStatus, bRet=%d", false);
        return false;
    }
    const SafeSpeedSignals sig = readSafeSpeedSignals(*this);
    const bool bFulfilled = sig.isActive();
    // The level is read only when the safe speed is active; otherwise the text for PEK_NONE is
    // shown, because level bits of 0 would look like SG1.
    m_StatusItemInfo.m_vValue =
        bFulfilled ? QStringLiteral("SG%1").arg(sig.activeLevel()) : pTestBase->getText(QStringLiteral("PEK_NONE"));
    m_bVisible = true;
    // Unlike the level items that read 9722, this one also judges: with no active safe speed it is
    // visible and fails.
    m_bStatusEnabled = bFulfilled;
    PEK_TRC2("<-QoPekStatusActiveSg::updateStatus, bRet=%d", bFulfilled);
    return bFulfilled;
}

const QString& QoPekStatusActiveSg::getType() const
{
    return s_keyActiveSg;
}

QStringList QoPekStatusActiveSg::getHotlinkVariables()
{
    return safeSpeedVariables();
}

// ---------------------------------------------------------------- QoPekStatusSgFactor

QoPekStatusSgFactor::QoPekStatusSgFactor(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SEL_SG_FACTOR"), QOPEK_STATUS_DISPLAY_PERCENT, true,
                    true);
}

QoPekStatusSgFactor::~QoPekStatusSgFactor() = default;

bool QoPekStatusSgFactor::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusSgFactor::updateStatus");
    m_bVisible = true;
    m_bStatusEnabled = true;
    if (pTestBase) {
        const QString szOverride = getHotLinkValue(QStringLiteral("activeSvOverride"));
        // The comparison is made on the text, so only exactly "-1" brings up the message that no
        // factor is selected; other readings are shown as they arrive.
        if (szOverride == QLatin1String("-1"))
            m_StatusItemInfo.m_vValue = pTestBase->getText(QStringLiteral("PEK_STATE_NO_SG_FACTOR"));
        else
            m_StatusItemInfo.m_vValue = szOverride;
    }
    // Without a test case the value of the last update stays in place, and the result is true in
    // both cases.
    PEK_TRC2("<-QoPekStatusSgFactor::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusSgFactor::getType() const
{
    return s_keySgFactor;
}

QStringList QoPekStatusSgFactor::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/Nck/MachineAxis/activeSvOverride[#AX_NR#]")};
}

// ---------------------------------------------------------------- QoPekStatusActVeloLimit

QoPekStatusActVeloLimit::QoPekStatusActVeloLimit(const QoPekStatusItemBase* pRef) : QoPekStatusItemBase(pRef)
{
    if (!pRef)
        setDefaults(m_StatusItemInfo, QStringLiteral("PEK_STATE_SAFE_SG_SPEED_LIMIT"), QOPEK_STATUS_DISPLAY_DOUBLE,
                    true, false);
}

QoPekStatusActVeloLimit::~QoPekStatusActVeloLimit() = default;

bool QoPekStatusActVeloLimit::updateStatus(QoPekTestBase* pTestBase)
{
    PEK_TRC2("->QoPekStatusActVeloLimit::updateStatus");
    m_bVisible = true;
    m_bStatusEnabled = true;
    QoPekAxis* pAxis = axisOf(pTestBase ? pTestBase->getCurrentDrive() : nullptr);
    if (!pAxis) {
        // The item stays visible without an axis and keeps its last value and unit; only the
        // return value tells the caller that nothing was refreshed.
        PEK_TRC2("<-QoPekStatusActVeloLimit::updateStatus, bRet=%d", false);
        return false;
    }
    // The text is passed on unparsed. The live variable brings no unit, so the next line takes it
    // from the stored limit entry with index 0 and shows "-" if that has none.
    m_StatusItemInfo.m_vValue = getHotLinkValue(QStringLiteral("safeActVeloLimit"));
    m_StatusItemInfo.m_szUnit = unitOf(pAxis, QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), QStringLiteral("-"));
    PEK_TRC2("<-QoPekStatusActVeloLimit::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusActVeloLimit::getType() const
{
    return s_keyActVeloLimit;
}

QStringList QoPekStatusActVeloLimit::getHotlinkVariables()
{
    return QStringList{QStringLiteral("/Nck/MachineAxis/safeActVeloLimit[#AX_NR#]")};
}
