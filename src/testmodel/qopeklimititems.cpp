/*
 * Holds the expected limits of a test beside the values found for it and compares the two.
 * QoPekLimitItem carries value, unit, limit and selection filters; its subclasses override
 * updateValuesFromTest to fetch the value from a drive, an axis, a test selection or a status
 * item. In those overrides the visibility is settled first, because a hidden item fetches nothing,
 * and checkDashOut follows the fetch. compareValueLimit works on the stored state alone, so an
 * update has to come before it. QoPekLimitItemFactory creates and copies items by type, and
 * QoPekLimitItemVector owns the items it points to and copies them deeply.
 */
#include "qopeklimititems.h"

#include "../foundation/qopektrace_p.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <cmath>
#include <utility>
#include <typeinfo>
#include <cstdint>
#include <limits>

// Compiles the members of this vector type into this translation unit, even those that no code
// below calls.
template class QVector<QoPekLimitItem*>;

namespace {

// An invalid variant and an empty text look alike to the callers, which take both as nothing
// there.
QString variantText(const QVariant& var)
{
    return var.isValid() ? var.toString() : QString();
}

// A code as the 32-bit value it is, for trace lines.
unsigned long traceCode(long lCode)
{
    // Where long has 64 bits, a negative code would otherwise print with its sign extended: -1
    // comes out as 0xFFFFFFFF, not as sixteen digits.
    return static_cast<uint32_t>(lCode);
}

// A missing test, test base or drive ends in null, so callers need only one check.
QoPekDrive* selectedDriveOf(QoPekTest* pTest)
{
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    return pTestBase ? pTestBase->getSelectedDrive() : nullptr;
}

// Three decimals and no exponent: 0.12345 gives "0.123" and 1500000 gives "1500000.000".
QString fixedText(double dValue)
{
    return QStringLiteral("%1").arg(dValue, 0, 'f', 3);
}

} // namespace

// Serves both as the text shown and as a marker: checkDashOut stores it as the value, and
// compareValueLimit recognises a dashed-out item by comparing with it.
const QString QoPekLimitItem::STR_DASHED_OUT = QStringLiteral("-------------");

QoPekLimitItem::QoPekLimitItem()
    : m_bVisible(true)
    , m_bErrorFlag(false)
    , m_bDashOutEmpty(false)
    , m_bProcessedByTrace(false)
    , m_eCompareType(QOPEKLIMITCMPTYPE_NUMERIC)
{
    PEK_TRC0("->QoPekLimitItem::QoPekLimitItem");
    PEK_TRC0("<-QoPekLimitItem::QoPekLimitItem");
}

QoPekLimitItem::QoPekLimitItem(const QoPekLimitItem& other) = default;
QoPekLimitItem& QoPekLimitItem::operator=(const QoPekLimitItem& other) = default;

QoPekLimitItem::~QoPekLimitItem()
{
    PEK_TRC0("->QoPekLimitItem::~QoPekLimitItem");
    PEK_TRC0("<-QoPekLimitItem::~QoPekLimitItem");
}

// The visibility is worked out anew, so an item hidden earlier shows again once the selection fits
// its filters.
void QoPekLimitItem::updateValuesFromTest(QoPekTest* pTest)
{
    // The value is the test case's: only visibility and dash-out are refreshed.
    m_bVisible = isVisibleBySelectionFilter(pTest);
    checkDashOut();
}

void QoPekLimitItem::updateAfterSessionLoad(QoPekTest* pTest)
{
    narrowVisibility(pTest);
}

// Can hide an item but not show it: a false m_bVisible stays false even when the filters match,
// whereas updateValuesFromTest sets the flag in either direction.
void QoPekLimitItem::narrowVisibility(QoPekTest* pTest)
{
    if (m_bVisible)
        m_bVisible = isVisibleBySelectionFilter(pTest);
}

void QoPekLimitItem::setVisible(bool bVisible)
{
    m_bVisible = bVisible;
}

void QoPekLimitItem::setErrorFlag(bool bErrorFlag)
{
    m_bErrorFlag = bErrorFlag;
}

void QoPekLimitItem::setDashOutEmpty(bool bDashOutEmpty)
{
    m_bDashOutEmpty = bDashOutEmpty;
}

// Read by QoPekLimitSbtSelect and QoPekLimitSbtBrake during their update. Setting it does not
// lower an error flag that an earlier update raised; that takes setErrorFlag(false), or
// compareValueLimit goes on reporting an error.
void QoPekLimitItem::setProcessedByTrace(bool bProcessedByTrace)
{
    m_bProcessedByTrace = bProcessedByTrace;
}

void QoPekLimitItem::setTextId(const QString& szTextId)
{
    m_szTextId = szTextId;
}

void QoPekLimitItem::setLimit(QVariant varLimit)
{
    m_varLimit = std::move(varLimit);
}

void QoPekLimitItem::setCompareType(QoPekLimitCompareType eCompareType)
{
    m_eCompareType = eCompareType;
}

// Filters add up: the complete ones must all match, so a further filter can only narrow the
// visibility.
void QoPekLimitItem::appendSelFilter(const QoPekLimitSelFilter& filter)
{
    m_vecSelFilters.append(filter);
}

bool QoPekLimitItem::isItemVisible() const
{
    return m_bVisible;
}

bool QoPekLimitItem::getErrorFlag() const
{
    return m_bErrorFlag;
}

QString QoPekLimitItem::getTextId() const
{
    return m_szTextId;
}

bool QoPekLimitItem::hasTextId(const QString& szTextId) const
{
    // Most ids of a test differ in length.
    return m_szTextId.size() == szTextId.size() && m_szTextId == szTextId;
}

// Callers pass null for the parts they do not want. An invalid value or limit comes out as empty
// text.
void QoPekLimitItem::getData(QString* pszTextId, QString* pszValue, QString* pszUnit, QString* pszLimit) const
{
    if (pszTextId)
        *pszTextId = m_szTextId;
    if (pszValue)
        *pszValue = variantText(m_varValue);
    if (pszUnit)
        *pszUnit = m_szUnit;
    if (pszLimit)
        *pszLimit = variantText(m_varLimit);
}

// With bSplitUnit the first blank separates value and unit: " 12.5 mm" is trimmed, the blank is
// found at index 4, and "12.5" and "mm" are stored. Trimming first means that a blank can never be
// at index 0. Without a blank, or without splitting, the whole text is the value and an older unit
// is dropped.
void QoPekLimitItem::setValue(const QString& szValue, bool bSplitUnit)
{
    const QString szTrimmed = szValue.trimmed();
    const int iBlank = bSplitUnit ? szTrimmed.indexOf(QLatin1Char(' ')) : -1;
    if (iBlank > 0) {
        m_varValue = QVariant(szTrimmed.left(iBlank));
        m_szUnit = szTrimmed.mid(iBlank + 1);
    } else {
        m_varValue = QVariant(szTrimmed);
        m_szUnit.clear();
    }
}

void QoPekLimitItem::setValue(QVariant varValue, const QString& szUnit)
{
    // A double is stored as text with three decimals, and compareValueLimit converts that text
    // back. So 1.0004 becomes "1.000" and matches a limit of 1. Other types keep their variant.
    // The type is asked before the move, as varValue must not be read after it.
    if (varValue.type() == QVariant::Double)
        m_varValue = QVariant(QStringLiteral("%1").arg(varValue.toDouble(), 0, 'f', 3));
    else
        m_varValue = std::move(varValue);
    m_szUnit = szUnit;
}

// Resetting the trace flag too means that the next update of an Sbt item raises its error flag
// again until a new evaluation is recorded. Limit, filters and visibility stay.
void QoPekLimitItem::clearResults()
{
    clearValue();
    m_bErrorFlag = false;
    m_bProcessedByTrace = false;
}

void QoPekLimitItem::clearValue()
{
    m_varValue = QVariant();
    m_szUnit.clear();
}

// The order of the checks decides the result: the error flag comes before any value, then a
// missing value, then dashes, then a missing limit. An empty item with its error flag set
// therefore reports an error, not a missing value.
QoPekLimitItem::QoPekLimitCompare QoPekLimitItem::compareValueLimit() const
{
    if (m_bErrorFlag)
        return QOPEKLIMITCMP_ERROR;

    const QString szValue = variantText(m_varValue);
    const QString szLimit = variantText(m_varLimit);
    if (szValue.isEmpty())
        return QOPEKLIMITCMP_NO_VALUE;
    if (szValue == STR_DASHED_OUT)
        return QOPEKLIMITCMP_DASHED_OUT;
    // Past this point both texts are non-empty. The prefix comparison below relies on it, since an
    // empty text begins every other text and would always match.
    if (szLimit.isEmpty())
        return QOPEKLIMITCMP_NO_LIMIT;

    switch (m_eCompareType) {
    // Compares numbers, not texts: "12.500" matches a limit of "12.5", which
    // QOPEKLIMITCMPTYPE_STRINGFULL would reject. A value with its unit still in the text, such as
    // "12.5 mm", does not convert and is not comparable.
    case QOPEKLIMITCMPTYPE_NUMERIC: {
        bool bValueOk = false;
        bool bLimitOk = false;
        const double dValue = m_varValue.toDouble(&bValueOk);
        const double dLimit = m_varLimit.toDouble(&bLimitOk);
        // "nan" and "inf" convert, but are no numbers to compare.
        if (!bValueOk || !bLimitOk || !std::isfinite(dValue) || !std::isfinite(dLimit))
            return QOPEKLIMITCMP_NOT_COMPARABLE;
        if (dValue > dLimit)
            return QOPEKLIMITCMP_ABOVE_LIMIT;
        if (dValue < dLimit)
            return QOPEKLIMITCMP_BELOW_LIMIT;
        return QOPEKLIMITCMP_MATCH;
    }
    case QOPEKLIMITCMPTYPE_STRINGBEGIN: {
        // The shorter text must begin the longer one, whichever side it is on. With the limit
        // "V05.2", both "V05.20" and "V05" match, while "V05.3" does not.
        const bool bBegins = szValue.size() > szLimit.size() ? szValue.startsWith(szLimit, Qt::CaseSensitive)
                                                             : szLimit.startsWith(szValue, Qt::CaseSensitive);
        return bBegins ? QOPEKLIMITCMP_MATCH : QOPEKLIMITCMP_NO_MATCH;
    }
    case QOPEKLIMITCMPTYPE_STRINGFULL:
        return szValue == szLimit ? QOPEKLIMITCMP_MATCH : QOPEKLIMITCMP_NO_MATCH;
    }
    // Reached only if m_eCompareType holds a value that no case above names.
    return QOPEKLIMITCMP_NOT_COMPARABLE;
}

// Does nothing unless m_bDashOutEmpty is set. Text of blanks alone counts as empty. The unit goes
// too, so that no unit stands beside the dashes.
void QoPekLimitItem::checkDashOut()
{
    if (m_bDashOutEmpty && variantText(m_varValue).trimmed().isEmpty()) {
        m_varValue = QVariant(STR_DASHED_OUT);
        m_szUnit.clear();
    }
}

// An item is visible when the test's current selections match all its complete filters. An item
// without filters is visible even for a null test.
bool QoPekLimitItem::isVisibleBySelectionFilter(QoPekTest* pTest)
{
    if (m_vecSelFilters.isEmpty())
        return true;

    // With filters but no test base there is nothing to check them against, and the item is
    // hidden.
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    if (!pTestBase) {
        PEK_TRC1("QoPekLimitItem::isVisibleBySelectionFilter ERROR: no TestBase pointer");
        return false;
    }

    for (const QoPekLimitSelFilter& filter : qAsConst(m_vecSelFilters)) {
        // A filter lacking its type or its value sets no condition.
        if (filter.szSelectionType.isEmpty() || filter.szSelectionValue.isEmpty())
            continue;
        QString szSelected;
        // The first selection that is not found, empty or different settles the matter. With
        // filters A=1 and B=2 and a test at A=1, B=3, the first filter passes and the second hides
        // the item.
        if (!pTestBase->getSelection(filter.szSelectionType, szSelected, true) || szSelected.isEmpty() ||
            szSelected != filter.szSelectionValue)
            return false;
    }
    return true;
}

QoPekLimitItemParam::QoPekLimitItemParam() = default;
QoPekLimitItemParam::QoPekLimitItemParam(const QoPekLimitItemParam& other) = default;
QoPekLimitItemParam& QoPekLimitItemParam::operator=(const QoPekLimitItemParam& other) = default;
QoPekLimitItemParam::~QoPekLimitItemParam() = default;

// Names the drive data that updateValuesFromTest reads, and the same name is used to ask for the
// unit.
void QoPekLimitItemParam::setValueSource(const QString& szValueSource)
{
    m_szValueSource = szValueSource;
}

QString QoPekLimitItemParam::getValueSource() const
{
    return m_szValueSource;
}

// The old value is cleared before the read, so a hidden item, a missing drive or a failed read
// cannot leave a stale value behind. Such an item then compares as having no value, or as dashed
// out if m_bDashOutEmpty is set, provided that its error flag is not set.
void QoPekLimitItemParam::updateValuesFromTest(QoPekTest* pTest)
{
    m_bVisible = isVisibleBySelectionFilter(pTest);
    clearValue();
    QoPekDrive* pDrive = m_bVisible ? selectedDriveOf(pTest) : nullptr;
    if (pDrive) {
        QString szValue;
        // Zero means success. Only then is the unit fetched; after an error, value and unit both
        // stay empty.
        const long lError = pDrive->readDrvData(m_szValueSource, szValue);
        if (lError == 0) {
            m_varValue = QVariant(szValue);
            m_szUnit = pDrive->getAttribute(m_szValueSource, QStringLiteral("unit"));
        } else {
            PEK_TRC1("QoPekLimitItemParam::updateValuesFromTest ERROR: QoMd lError=0x%lX when reading %s",
                     traceCode(lError), PEK_CZ(m_szValueSource));
        }
    }
    checkDashOut();
}

QoPekLimitItemAxisMdValue::QoPekLimitItemAxisMdValue() = default;
QoPekLimitItemAxisMdValue::QoPekLimitItemAxisMdValue(const QoPekLimitItemAxisMdValue& other) = default;
QoPekLimitItemAxisMdValue& QoPekLimitItemAxisMdValue::operator=(const QoPekLimitItemAxisMdValue& other) = default;
QoPekLimitItemAxisMdValue::~QoPekLimitItemAxisMdValue() = default;

void QoPekLimitItemAxisMdValue::setValueSource(const QString& szValueSource)
{
    m_szValueSource = szValueSource;
}

QString QoPekLimitItemAxisMdValue::getValueSource() const
{
    return m_szValueSource;
}

// Follows the same steps as QoPekLimitItemParam, but takes the value from the axis of the selected
// drive.
void QoPekLimitItemAxisMdValue::updateValuesFromTest(QoPekTest* pTest)
{
    m_bVisible = isVisibleBySelectionFilter(pTest);
    clearValue();
    QoPekDrive* pDrive = m_bVisible ? selectedDriveOf(pTest) : nullptr;
    if (pDrive) {
        const QoPekAxis* pAxis = pDrive->getAxis();
        if (!pAxis) {
            // The "-" stays only if dash-out is off. Otherwise checkDashOut below finds the value
            // empty, stores the dashes and clears this unit again.
            m_szUnit = QStringLiteral("-");
        } else {
            const QVariant datum = pAxis->getData(m_szValueSource);
            // Doubles are rounded here because m_varValue is set directly below, past the rounding
            // in setValue: 2.71828 becomes "2.718".
            const QString szText = datum.type() == QVariant::Double ? fixedText(datum.toDouble()) : variantText(datum);
            if (szText.isEmpty()) {
                PEK_TRC1("QoPekLimitItemAxisMdValue::updateValuesFromTest ERROR: QoPekAxis when reading %s",
                         PEK_CZ(m_szValueSource));
            } else {
                m_varValue = QVariant(szText);
                // The last attribute that names a unit wins.
                for (const QoPekXmlAttribute& attribute : pAxis->getAttributes(m_szValueSource)) {
                    if (attribute.m_szName.contains(QLatin1String("unit"), Qt::CaseInsensitive))
                        m_szUnit = attribute.m_szValue;
                }
            }
        }
    }
    checkDashOut();
}

QoPekLimitItemSelection::QoPekLimitItemSelection() = default;
QoPekLimitItemSelection::QoPekLimitItemSelection(const QoPekLimitItemSelection& other) = default;
QoPekLimitItemSelection& QoPekLimitItemSelection::operator=(const QoPekLimitItemSelection& other) = default;
QoPekLimitItemSelection::~QoPekLimitItemSelection() = default;

void QoPekLimitItemSelection::setTestSelection(const QString& szTestSelection)
{
    m_szTestSelection = szTestSelection;
}

QString QoPekLimitItemSelection::getTestSelection() const
{
    return m_szTestSelection;
}

// Relies on m_bVisible being up to date. The old value is cleared before the early return, so a
// hidden item or a missing test base leaves the item empty.
void QoPekLimitItemSelection::updateSelectionFromTest(QoPekTest* pTest)
{
    clearValue();
    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    if (!m_bVisible || !pTestBase)
        return;
    if (m_szTestSelection == QLatin1String("AxList")) {
        // A session of another machine shows what it holds, not this machine's drives.
        QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
        // A missing logic object is treated like read-only mode: the label then comes from the
        // loaded session.
        const QString szLabel = !pLogic || pLogic->isReadOnlyModeActive() ? pTestBase->getLoadedSessionLabel()
                                                                          : pTestBase->getCurrentSelectionLabel(false);
        setValue(QVariant(szLabel), QString());
        return;
    }
    QString szSelected;
    if (pTestBase->getSelection(m_szTestSelection, szSelected, true))
        setValue(QVariant(szSelected), QString());
    else
        PEK_TRC1("QoPekLimitItemSelection::updateSelectionFromTest ERROR: selection %s not found",
                 PEK_CZ(m_szTestSelection));
}

// The order matters: updateSelectionFromTest looks at m_bVisible, and checkDashOut looks at the
// value it leaves.
void QoPekLimitItemSelection::updateValuesFromTest(QoPekTest* pTest)
{
    m_bVisible = isVisibleBySelectionFilter(pTest);
    updateSelectionFromTest(pTest);
    checkDashOut();
}

// Beyond narrowing the visibility, this reads the selection from the test again, so the value the
// item held before is replaced or cleared.
void QoPekLimitItemSelection::updateAfterSessionLoad(QoPekTest* pTest)
{
    narrowVisibility(pTest);
    updateSelectionFromTest(pTest);
}

QoPekLimitSbtSelect::QoPekLimitSbtSelect() = default;
QoPekLimitSbtSelect::QoPekLimitSbtSelect(const QoPekLimitSbtSelect& other) = default;
QoPekLimitSbtSelect& QoPekLimitSbtSelect::operator=(const QoPekLimitSbtSelect& other) = default;
QoPekLimitSbtSelect::~QoPekLimitSbtSelect() = default;

// The error flag is raised after the selection is read, so the item shows its value while
// compareValueLimit reports an error. Once m_bProcessedByTrace is set, the flag is left as it
// stands.
void QoPekLimitSbtSelect::updateValuesFromTest(QoPekTest* pTest)
{
    QoPekLimitItemSelection::updateValuesFromTest(pTest);
    // Wrong until the trace evaluation has confirmed the selection.
    if (!m_bProcessedByTrace)
        m_bErrorFlag = true;
}

// Leaves out the new reading that QoPekLimitItemSelection does at this point, so the value already
// in the item is kept.
void QoPekLimitSbtSelect::updateAfterSessionLoad(QoPekTest* pTest)
{
    narrowVisibility(pTest);
}

QoPekLimitSbtBrake::QoPekLimitSbtBrake() = default;
QoPekLimitSbtBrake::QoPekLimitSbtBrake(const QoPekLimitSbtBrake& other) = default;
QoPekLimitSbtBrake& QoPekLimitSbtBrake::operator=(const QoPekLimitSbtBrake& other) = default;
QoPekLimitSbtBrake::~QoPekLimitSbtBrake() = default;

// The two flags decide whether the value is read again. Not processed: the error flag is raised
// and the value is read. Processed with an error: it is read as well. Processed without an error:
// the stored value stays.
void QoPekLimitSbtBrake::updateValuesFromTest(QoPekTest* pTest)
{
    m_bVisible = isVisibleBySelectionFilter(pTest);
    // Set on every update, so a name given through setTestSelection does not last beyond it.
    m_szTestSelection = QStringLiteral("BrakeList");
    bool bRefresh = true;
    if (!m_bProcessedByTrace)
        m_bErrorFlag = true;
    else
        bRefresh = m_bErrorFlag; // keeps what a successful evaluation gave
    // Clearing happens inside this condition, unlike in the other classes, because a value that is
    // to be kept must not be wiped first.
    if (bRefresh && m_bVisible) {
        clearValue();
        QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
        QString szSelected;
        if (pTestBase && pTestBase->getSelection(m_szTestSelection, szSelected, true))
            setValue(QVariant(szSelected), QString());
        else
            PEK_TRC1("QoPekLimitSbtBrake::updateSelectionFromTest ERROR: selection %s not found",
                     PEK_CZ(m_szTestSelection));
    }
    checkDashOut();
}

void QoPekLimitSbtBrake::updateAfterSessionLoad(QoPekTest* pTest)
{
    narrowVisibility(pTest);
}

QoPekLimitItemStatus::QoPekLimitItemStatus() = default;
QoPekLimitItemStatus::QoPekLimitItemStatus(const QoPekLimitItemStatus& other) = default;
QoPekLimitItemStatus& QoPekLimitItemStatus::operator=(const QoPekLimitItemStatus& other) = default;
QoPekLimitItemStatus::~QoPekLimitItemStatus() = default;

void QoPekLimitItemStatus::setStatusItemId(const QString& szStatusItemId)
{
    m_szStatusItemId = szStatusItemId;
}

QString QoPekLimitItemStatus::getStatusItemId() const
{
    return m_szStatusItemId;
}

// Looks up the status item by its text id among the page's status items and takes over its value.
// The item is visible only if its filters match and a status item that was found is visible
// itself.
void QoPekLimitItemStatus::updateValuesFromTest(QoPekTest* pTest)
{
    m_bVisible = isVisibleBySelectionFilter(pTest);
    clearValue();
    if (m_bVisible) {
        const QoPekStatusItemBase* pStatusItem = nullptr;
        if (pTest) {
            const QoPekStatusItemVector& items = pTest->getPageCmdDataPtr().m_StatusItems;
            // The loop condition ends the search at the first match, so with duplicate ids the
            // first one counts.
            for (int i = 0; i < items.count() && !pStatusItem; ++i) {
                const QoPekStatusItemBase* pItem = items.getItem(i);
                if (pItem && pItem->getStatusItemInfo().m_szTextID == m_szStatusItemId)
                    pStatusItem = pItem;
            }
        }
        // A status item that is not found leaves this item visible but without a value.
        if (!pStatusItem) {
            PEK_TRC1("QoPekLimitItemStatus::updateValuesFromTest ERROR: status item not found or is not visible ID=%s",
                     PEK_CZ(m_szStatusItemId));
        } else {
            // The filters have already passed here, so the status item's own visibility decides.
            // If it is hidden, the value stays cleared.
            m_bVisible = pStatusItem->isVisible();
            if (!m_bVisible)
                PEK_TRC1("QoPekLimitItemStatus::updateValuesFromTest: status item %s is invisible",
                         PEK_CZ(m_szStatusItemId));
            else
                takeStatusValue(pStatusItem->getStatusItemInfo());
        }
    }
    checkDashOut();
}

// Turns the raw value into text according to the display type. An unknown type is only traced and
// leaves value and unit empty, as the caller has cleared them.
void QoPekLimitItemStatus::takeStatusValue(const QoPekStatusItemInfo& info)
{
    switch (info.m_eDisplayType) {
    case QOPEK_STATUS_DISPLAY_TEXT:
    case QOPEK_STATUS_DISPLAY_LONG:
        // Text and whole numbers pass unchanged, but a variant that holds a double still gets its
        // three decimals in setValue.
        setValue(info.m_vValue, info.m_szUnit);
        break;
    case QOPEK_STATUS_DISPLAY_DOUBLE:
        setValue(QVariant(fixedText(info.m_vValue.toDouble())), info.m_szUnit);
        break;
    case QOPEK_STATUS_DISPLAY_PERCENT:
        // The unit is empty because the percent sign is already part of the text. Such a text does
        // not convert to a number, so a numeric comparison finds it not comparable.
        setValue(QVariant(getPercentString(info.m_vValue, info.m_Limit.vLow.toDouble(), info.m_Limit.vHigh.toDouble())),
                 QString());
        break;
    default:
        PEK_TRC1("QoPekLimitItemStatus::updateValuesFromTest ERROR: cannot handle this status item type %lu",
                 static_cast<unsigned long>(info.m_eDisplayType));
        break;
    }
}

// Shows the value followed by its position between dLow and dHigh in percent. For 75 between 50
// and 100, the offset 25 is divided by 0.5, which gives 50%.
QString QoPekLimitItemStatus::getPercentString(QVariant value, double dLow, double dHigh)
{
    double dPercent = value.toDouble() - dLow;
    const double dRange = dHigh - dLow;
    // An empty range would mean a division by zero. The offset is then used unscaled: 7 with both
    // limits at 5 gives 2%.
    if (dRange != 0.0)
        dPercent = dPercent / (dRange / 100.0);
    // Cut toward zero after adding a half; a value beyond int stays at its end.
    const double dRounded = std::trunc(dPercent + 0.5);
    // Converting a double outside the range of int is undefined in C++, so both ends are caught
    // before the cast. NaN fails both comparisons, is kept out by the last check and leaves 0.
    int iPercent = 0;
    if (dRounded >= double(std::numeric_limits<int>::max()))
        iPercent = std::numeric_limits<int>::max();
    else if (dRounded <= double(std::numeric_limits<int>::min()))
        iPercent = std::numeric_limits<int>::min();
    else if (!std::isnan(dRounded))
        iPercent = int(dRounded);
    // The form of arg with several texts fills all markers in one pass, so a value that itself
    // contains something like %2 is not filled a second time.
    return QStringLiteral("%1 %2 %3%").arg(value.toString(), QString(QChar(0x225C)), QString::number(iPercent));
}

// The caller owns the new item. Names are compared with regard to case, and an unknown one gives
// null, so the result must be checked before use.
QoPekLimitItem* QoPekLimitItemFactory::getNewLimitItem(const QString& szTypeName)
{
    if (szTypeName == QLatin1String("Value"))
        return new QoPekLimitItem;
    if (szTypeName == QLatin1String("ParamValue"))
        return new QoPekLimitItemParam;
    if (szTypeName == QLatin1String("AxisMdValue"))
        return new QoPekLimitItemAxisMdValue;
    if (szTypeName == QLatin1String("TestSelection"))
        return new QoPekLimitItemSelection;
    if (szTypeName == QLatin1String("SbtSelection"))
        return new QoPekLimitSbtSelect;
    if (szTypeName == QLatin1String("SbtBrake"))
        return new QoPekLimitSbtBrake;
    if (szTypeName == QLatin1String("StatusItem"))
        return new QoPekLimitItemStatus;
    PEK_TRC1("QoPekLimitItemFactory::getNewLimitItem ERROR: unknown item type %s", PEK_CZ(szTypeName));
    return nullptr;
}

// The caller owns the copy. An item of a class derived further from those listed is found by the
// dynamic_cast chain and copied as the listed class it derives from, without what its own class
// adds. A new item class needs an entry in both chains to be copied in full.
QoPekLimitItem* QoPekLimitItemFactory::copyLimitItem(const QoPekLimitItem* pItem)
{
    if (!pItem)
        return nullptr;
    // Every instance copies its type's items: the classes of this library by
    // their exact type first, one compare each.
    const std::type_info& type = typeid(*pItem);
    if (type == typeid(QoPekLimitItem))
        return new QoPekLimitItem(*pItem);
    if (type == typeid(QoPekLimitItemParam))
        return new QoPekLimitItemParam(static_cast<const QoPekLimitItemParam&>(*pItem));
    if (type == typeid(QoPekLimitItemSelection))
        return new QoPekLimitItemSelection(static_cast<const QoPekLimitItemSelection&>(*pItem));
    if (type == typeid(QoPekLimitItemStatus))
        return new QoPekLimitItemStatus(static_cast<const QoPekLimitItemStatus&>(*pItem));
    if (type == typeid(QoPekLimitItemAxisMdValue))
        return new QoPekLimitItemAxisMdValue(static_cast<const QoPekLimitItemAxisMdValue&>(*pItem));
    if (type == typeid(QoPekLimitSbtBrake))
        return new QoPekLimitSbtBrake(static_cast<const QoPekLimitSbtBrake&>(*pItem));
    if (type == typeid(QoPekLimitSbtSelect))
        return new QoPekLimitSbtSelect(static_cast<const QoPekLimitSbtSelect&>(*pItem));
    // Subclasses before their bases, so that a copy keeps the most derived class.
    if (auto p = dynamic_cast<const QoPekLimitSbtBrake*>(pItem))
        return new QoPekLimitSbtBrake(*p);
    if (auto p = dynamic_cast<const QoPekLimitSbtSelect*>(pItem))
        return new QoPekLimitSbtSelect(*p);
    if (auto p = dynamic_cast<const QoPekLimitItemSelection*>(pItem))
        return new QoPekLimitItemSelection(*p);
    if (auto p = dynamic_cast<const QoPekLimitItemStatus*>(pItem))
        return new QoPekLimitItemStatus(*p);
    if (auto p = dynamic_cast<const QoPekLimitItemParam*>(pItem))
        return new QoPekLimitItemParam(*p);
    if (auto p = dynamic_cast<const QoPekLimitItemAxisMdValue*>(pItem))
        return new QoPekLimitItemAxisMdValue(*p);
    return new QoPekLimitItem(*pItem);
}

QoPekLimitItemVector::QoPekLimitItemVector() = default;

// The base starts empty instead of being copied, because a plain QVector copy would share the item
// pointers and both destructors would delete the same items.
QoPekLimitItemVector::QoPekLimitItemVector(const QoPekLimitItemVector& other) : QVector<QoPekLimitItem*>()
{
    *this = other;
}

// Makes a deep copy, so that each vector deletes only its own items.
QoPekLimitItemVector& QoPekLimitItemVector::operator=(const QoPekLimitItemVector& other)
{
    if (this == &other)
        return *this;
    // Copy first: the source may hold an item of this vector.
    QVector<QoPekLimitItem*> copies;
    copies.reserve(other.size());
    // Null entries are dropped, so the copy can be shorter: three entries with one null among them
    // give two.
    for (const QoPekLimitItem* pItem : other) {
        if (!pItem)
            continue;
        if (QoPekLimitItem* pCopy = QoPekLimitItemFactory::copyLimitItem(pItem))
            copies.append(pCopy);
    }
    // The old items are deleted only when the copies are complete. The local vector holds plain
    // pointers and deletes nothing when it goes out of scope, so ownership passes to this vector.
    cleanItemVector();
    QVector<QoPekLimitItem*>::operator=(copies);
    return *this;
}

QoPekLimitItemVector::~QoPekLimitItemVector()
{
    cleanItemVector();
}

// qAsConst keeps the loop from detaching shared data. Clearing afterwards prevents a second
// delete; a plain QVector copy of this list, however, still holds the deleted pointers.
void QoPekLimitItemVector::cleanItemVector()
{
    for (QoPekLimitItem* pItem : qAsConst(*this))
        delete pItem;
    clear();
}
