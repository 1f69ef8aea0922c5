#include "qopeklimititems.h"

#include "../foundation/qopektrace_p.h"
#include "qopektest.h"
#include "qopektestbase.h"

template class QVector<QoPekLimitItem*>;

namespace {

QString variantText(const QVariant& var)
{
    return var.isValid() ? var.toString() : QString();
}

} // namespace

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

void QoPekLimitItem::updateValuesFromTest(QoPekTest*)
{
    PEK_TRC1("I--QoPekLimitItem::updateValuesFromTest: no refresh, the item keeps its values");
}

void QoPekLimitItem::updateAfterSessionLoad(QoPekTest*)
{
    PEK_TRC1("I--QoPekLimitItem::updateAfterSessionLoad: no refresh, the item keeps its values");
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
    m_varLimit = varLimit;
}

void QoPekLimitItem::setCompareType(QoPekLimitCompareType eCompareType)
{
    m_eCompareType = eCompareType;
}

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
    if (varValue.type() == QVariant::Double)
        m_varValue = QVariant(QStringLiteral("%1").arg(varValue.toDouble(), 0, 'f', 3));
    else
        m_varValue = varValue;
    m_szUnit = szUnit;
}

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
    if (szLimit.isEmpty())
        return QOPEKLIMITCMP_NO_LIMIT;

    switch (m_eCompareType) {
    case QOPEKLIMITCMPTYPE_NUMERIC: {
        bool bValueOk = false;
        bool bLimitOk = false;
        const double dValue = m_varValue.toDouble(&bValueOk);
        const double dLimit = m_varLimit.toDouble(&bLimitOk);
        if (!bValueOk || !bLimitOk)
            return QOPEKLIMITCMP_NOT_COMPARABLE;
        if (dValue > dLimit)
            return QOPEKLIMITCMP_ABOVE_LIMIT;
        if (dValue < dLimit)
            return QOPEKLIMITCMP_BELOW_LIMIT;
        return QOPEKLIMITCMP_MATCH;
    }
    case QOPEKLIMITCMPTYPE_STRINGBEGIN: {
        const bool bBegins = szValue.size() > szLimit.size() ? szValue.startsWith(szLimit, Qt::CaseSensitive)
                                                             : szLimit.startsWith(szValue, Qt::CaseSensitive);
        return bBegins ? QOPEKLIMITCMP_MATCH : QOPEKLIMITCMP_NO_MATCH;
    }
    case QOPEKLIMITCMPTYPE_STRINGFULL:
        return szValue == szLimit ? QOPEKLIMITCMP_MATCH : QOPEKLIMITCMP_NO_MATCH;
    }
    return QOPEKLIMITCMP_NOT_COMPARABLE;
}

void QoPekLimitItem::checkDashOut()
{
    if (m_bDashOutEmpty && variantText(m_varValue).trimmed().isEmpty()) {
        m_varValue = QVariant(STR_DASHED_OUT);
        m_szUnit.clear();
    }
}

bool QoPekLimitItem::isVisibleBySelectionFilter(QoPekTest* pTest)
{
    if (m_vecSelFilters.isEmpty())
        return true;

    QoPekTestBase* pTestBase = pTest ? pTest->getTestBasePtr() : nullptr;
    if (!pTestBase) {
        PEK_TRC1("QoPekLimitItem::isVisibleBySelectionFilter ERROR: no TestBase pointer");
        return false;
    }

    for (const QoPekLimitSelFilter& filter : qAsConst(m_vecSelFilters)) {
        if (filter.szSelectionType.isEmpty() || filter.szSelectionValue.isEmpty())
            continue;
        QString szSelected;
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

void QoPekLimitItemParam::setValueSource(const QString& szValueSource)
{
    m_szValueSource = szValueSource;
}

QString QoPekLimitItemParam::getValueSource() const
{
    return m_szValueSource;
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

QoPekLimitSbtSelect::QoPekLimitSbtSelect() = default;
QoPekLimitSbtSelect::QoPekLimitSbtSelect(const QoPekLimitSbtSelect& other) = default;
QoPekLimitSbtSelect& QoPekLimitSbtSelect::operator=(const QoPekLimitSbtSelect& other) = default;
QoPekLimitSbtSelect::~QoPekLimitSbtSelect() = default;

QoPekLimitSbtBrake::QoPekLimitSbtBrake() = default;
QoPekLimitSbtBrake::QoPekLimitSbtBrake(const QoPekLimitSbtBrake& other) = default;
QoPekLimitSbtBrake& QoPekLimitSbtBrake::operator=(const QoPekLimitSbtBrake& other) = default;
QoPekLimitSbtBrake::~QoPekLimitSbtBrake() = default;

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

QoPekLimitItem* QoPekLimitItemFactory::copyLimitItem(const QoPekLimitItem* pItem)
{
    if (!pItem)
        return nullptr;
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

QoPekLimitItemVector::QoPekLimitItemVector(const QoPekLimitItemVector& other) : QVector<QoPekLimitItem*>()
{
    *this = other;
}

QoPekLimitItemVector& QoPekLimitItemVector::operator=(const QoPekLimitItemVector& other)
{
    if (this == &other)
        return *this;
    cleanItemVector();
    for (const QoPekLimitItem* pItem : other) {
        if (!pItem)
            continue;
        if (QoPekLimitItem* pCopy = QoPekLimitItemFactory::copyLimitItem(pItem))
            append(pCopy);
    }
    return *this;
}

QoPekLimitItemVector::~QoPekLimitItemVector()
{
    cleanItemVector();
}

void QoPekLimitItemVector::cleanItemVector()
{
    for (QoPekLimitItem* pItem : qAsConst(*this))
        delete pItem;
    clear();
}
