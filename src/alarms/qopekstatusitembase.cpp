/*
 * Evaluates a list of status items against live control values and tells the user interface when
 * to redraw. Starting the hotlink collects the variables of all items, resolves them to link items
 * and subscribes to them through QoPekAsync. Each report replaces the stored values, and every
 * item is then updated and reads its value back through its parent vector. Link items and values
 * belong together by index, so the order in which the link items are built must be kept. Items are
 * owned by their vector and are copied through the factory, which keeps their concrete type.
 */
#include "qopekstatusitembase.h"

#include "alarms/qopekstatusitems_p.h"
#include "foundation/qopektrace_p.h"
#include "qopekasync.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopektestbase.h"

#include <cdcapi.h>

#include <QCoreApplication>
#include <QEvent>

// ---------------------------------------------------------------- QoPekStatusItemInfo

QoPekStatusItemInfo::QoPekStatusItemInfo()
    : m_eDisplayType(QOPEK_STATUS_DISPLAY_TEXT),
      m_bDetailsOnly(false),
      m_bShowAlways(false),
      m_szOkIconPath(QStringLiteral(":/icon/res/alarm_ok.png")),
      m_szFailedIconPath(QStringLiteral(":/icon/res/alarm_failed.png"))
{
}

QoPekStatusItemInfo::QoPekStatusItemInfo(const QoPekStatusItemInfo& other) = default;
QoPekStatusItemInfo& QoPekStatusItemInfo::operator=(const QoPekStatusItemInfo& other) = default;
QoPekStatusItemInfo::~QoPekStatusItemInfo() = default;

// ---------------------------------------------------------------- QoPekStatusItemBase

QoPekStatusItemBase::QoPekStatusItemBase()
    : m_bIsExtendedGiven(false),
      m_bIsExtended(false),
      m_bIsSBCGiven(false),
      m_bIsSBC(false),
      m_bStatusEnabled(false),
      m_bVisible(false),
      m_pParent(nullptr)
{
}

// Takes over the configuration of the reference but not its evaluation: the new item starts
// disabled, invisible and without a parent. A null reference gives the same item as the default
// constructor.
QoPekStatusItemBase::QoPekStatusItemBase(const QoPekStatusItemBase* pRef)
    : m_StatusItemInfo(pRef ? pRef->m_StatusItemInfo : QoPekStatusItemInfo()),
      m_Bits(pRef ? pRef->m_Bits : QList<QoPekStatusItemBit>()),
      m_SubtypeFilters(pRef ? pRef->m_SubtypeFilters : QList<QoPekStatusItemSubtypeFilter>()),
      m_bIsExtendedGiven(pRef && pRef->m_bIsExtendedGiven),
      m_bIsExtended(pRef && pRef->m_bIsExtended),
      m_bIsSBCGiven(pRef && pRef->m_bIsSBCGiven),
      m_bIsSBC(pRef && pRef->m_bIsSBC),
      m_szValueSource(pRef ? pRef->m_szValueSource : QString()),
      m_bStatusEnabled(false),
      m_bVisible(false),
      m_pParent(nullptr)
{
}

// The member-wise copy also takes the evaluated flags and the parent pointer, unlike the
// construction from a reference above.
QoPekStatusItemBase::QoPekStatusItemBase(const QoPekStatusItemBase& other) = default;
QoPekStatusItemBase& QoPekStatusItemBase::operator=(const QoPekStatusItemBase& other) = default;
QoPekStatusItemBase::~QoPekStatusItemBase() = default;

// Default for item types that follow no control value: the empty list adds nothing to the hotlink.
QStringList QoPekStatusItemBase::getHotlinkVariables()
{
    PEK_TRC1("E--QoPekStatusItemBase::getHotlinkVariables empty List!");
    return QStringList();
}

void QoPekStatusItemBase::setTextID(const QString& szTextID)
{
    m_StatusItemInfo.m_szTextID = szTextID;
}

void QoPekStatusItemBase::setOkIconPath(const QString& szPath)
{
    m_StatusItemInfo.m_szOkIconPath = szPath;
}

void QoPekStatusItemBase::setFailedIconPath(const QString& szPath)
{
    m_StatusItemInfo.m_szFailedIconPath = szPath;
}

void QoPekStatusItemBase::setDetailsOnly(bool bDetailsOnly)
{
    m_StatusItemInfo.m_bDetailsOnly = bDetailsOnly;
    // Show-always would win over details-only in isDisplayEnabled, so it is dropped here. Passing
    // false leaves it as it was.
    if (bDetailsOnly)
        m_StatusItemInfo.m_bShowAlways = false;
}

void QoPekStatusItemBase::setIsExtended(bool bIsExtended)
{
    m_bIsExtended = bIsExtended;
    // Records that the condition was given at all. Without this flag, "must not be extended" could
    // not be told apart from "does not matter".
    m_bIsExtendedGiven = true;
}

void QoPekStatusItemBase::setIsSBC(bool bIsSBC)
{
    m_bIsSBC = bIsSBC;
    m_bIsSBCGiven = true;
}

void QoPekStatusItemBase::setItemType(QoPekStatusDisplayType eType)
{
    m_StatusItemInfo.m_eDisplayType = eType;
}

void QoPekStatusItemBase::setValueSource(const QString& szValueSource)
{
    m_szValueSource = szValueSource;
}

void QoPekStatusItemBase::setLowLimit(const QVariant& vLow)
{
    m_StatusItemInfo.m_Limit.vLow = vLow;
    // One flag serves both limits: setting just one marks the pair as set, and the other limit
    // keeps its present value.
    m_StatusItemInfo.m_Limit.bSet = true;
}

void QoPekStatusItemBase::setHighLimit(const QVariant& vHigh)
{
    m_StatusItemInfo.m_Limit.vHigh = vHigh;
    m_StatusItemInfo.m_Limit.bSet = true;
}

void QoPekStatusItemBase::setBit(const QoPekStatusItemBit& bit)
{
    m_Bits.append(bit);
}

void QoPekStatusItemBase::setOnlyForSubType(const QoPekStatusItemSubtypeFilter& filter)
{
    // Filters add up: isSubtypeEnabled demands that all of them match, so two different subtypes
    // for the same step type can never both be met.
    m_SubtypeFilters.append(filter);
}

void QoPekStatusItemBase::setParent(QoPekStatusItemVector* pParent)
{
    m_pParent = pParent;
}

const QoPekStatusItemInfo& QoPekStatusItemBase::getStatusItemInfo() const
{
    return m_StatusItemInfo;
}

bool QoPekStatusItemBase::isStatusEnabled() const
{
    return m_bStatusEnabled;
}

bool QoPekStatusItemBase::isVisible() const
{
    return m_bVisible;
}

// Invisible items are never shown, and show-always items appear in both views. Any other item
// belongs to exactly one view: a details-only item shows in the details view, an ordinary one only
// outside it.
bool QoPekStatusItemBase::isDisplayEnabled(bool bDetailsView) const
{
    if (!m_bVisible)
        return false;
    if (m_StatusItemInfo.m_bShowAlways)
        return true;
    return bDetailsView == m_StatusItemInfo.m_bDetailsOnly;
}

// Splits "parameter.bit": "r722.3" gives "r722" and 3. Text without a dot or with more than one,
// such as "a.b.c", returns false and leaves both outputs untouched.
bool QoPekStatusItemBase::getParamAndBitFromXmlValue(const QString& szXmlValue, QString& szParam, int& iBit)
{
    if (szXmlValue.isEmpty() || !szXmlValue.contains(QLatin1Char('.')))
        return false;
    const QStringList parts = szXmlValue.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return false;
    szParam = parts.at(0);
    bool bOk = false;
    const int iValue = parts.at(1).toInt(&bOk, 10);
    // A bit part that is not a decimal number counts as bit 0, and the call still succeeds:
    // "r722.x" gives "r722" and 0.
    iBit = bOk ? iValue : 0;
    PEK_TRC3("D--QoPekStatusItemBase::getParamAndBitFromXmlValue, szParam=%s, iBit=%d", PEK_CZ(szParam), iBit);
    return true;
}

// Combines up to three conditions: extended, SBC and the subtype filters. A condition that was not
// given does not restrict, and the first one that fails decides. An item that must be basic and
// SBC accepts "B_CU_SBC" but rejects "B_CU" at the second check and "E_PS_SBC" at the first.
bool QoPekStatusItemBase::isSubtypeEnabled(QoPekTestBase* pTestBase)
{
    if (!pTestBase)
        return false;
    static const QStringList basicSubtypes{QStringLiteral("B_CU"), QStringLiteral("B_CU_SBC"), QStringLiteral("B_PS"),
                                           QStringLiteral("B_PS_SBC")};
    static const QStringList sbcSubtypes{QStringLiteral("B_CU_SBC"), QStringLiteral("B_PS_SBC"),
                                         QStringLiteral("E_PS_SBC"), QStringLiteral("E_PS_ENC_SBC")};
    bool bEnabled = true;
    if (m_bIsExtendedGiven) {
        QString szSubType = QStringLiteral("FIRST");
        pTestBase->getSelection(QStringLiteral("SubType"), szSubType, false);
        // Everything outside the basic list counts as extended, including an unknown subtype or
        // the preset "FIRST" should it remain.
        const bool bExtended = !basicSubtypes.contains(szSubType);
        bEnabled = m_bIsExtended == bExtended;
    }
    if (bEnabled && m_bIsSBCGiven) {
        QString szSubType = QStringLiteral("FIRST");
        pTestBase->getSelection(QStringLiteral("SubType"), szSubType, false);
        // Here the list works the other way round: a subtype missing from it counts as one without
        // SBC.
        const bool bSbc = sbcSubtypes.contains(szSubType);
        bEnabled = m_bIsSBC == bSbc;
    }
    if (bEnabled) {
        for (const QoPekStatusItemSubtypeFilter& filter : qAsConst(m_SubtypeFilters)) {
            QString szValue;
            // The value starts empty for each filter, so no selection of an earlier filter can
            // carry over.
            pTestBase->getSelection(filter.szStepTyp, szValue, false);
            if (szValue != filter.szSubType) {
                bEnabled = false;
                break;
            }
        }
    }
    PEK_TRC2("<-QoPekStatusItemBase::isSubtypeEnabled, bEnabled=%d", bEnabled);
    return bEnabled;
}

void QoPekStatusItemBase::copyValuesFromReference(const QoPekStatusItemBase* pRef)
{
    // A null reference changes nothing, so the item keeps its own configuration.
    if (!pRef)
        return;
    m_StatusItemInfo = pRef->m_StatusItemInfo;
    m_Bits = pRef->m_Bits;
    m_SubtypeFilters = pRef->m_SubtypeFilters;
    m_bIsExtendedGiven = pRef->m_bIsExtendedGiven;
    m_bIsExtended = pRef->m_bIsExtended;
    m_bIsSBCGiven = pRef->m_bIsSBCGiven;
    m_bIsSBC = pRef->m_bIsSBC;
    m_szValueSource = pRef->m_szValueSource;
    // A clone starts unevaluated and gets its parent from the vector that evaluates it.
    m_bStatusEnabled = false;
    m_bVisible = false;
}

QString QoPekStatusItemBase::getHotLinkValue(const QString& szVariable)
{
    // The parent is set by the vector just before it updates the item. An item evaluated outside a
    // vector has none and gets an empty value.
    if (!m_pParent) {
        PEK_TRC1("->QoPekStatusItemBase::getHotLinkValue  m_pParent=0!");
        return QString();
    }
    return m_pParent->getHotLinkValue(szVariable);
}

// ---------------------------------------------------------------- QoPekStatusItemVector

namespace {

// NC type of the K5L control; every other answer, and a failed query, means K7L.
constexpr unsigned long NC_TYPE_K5L = 16000;

} // namespace

QoPekStatusItemVector::QoPekStatusItemVector()
    : QObject(nullptr), m_pTestBase(nullptr), m_pAsync(nullptr), m_bAllItemsEnabled(false)
{
    PEK_TRC0("->QoPekStatusItemVector::QoPekStatusItemVector");
    PEK_TRC0("<-QoPekStatusItemVector::QoPekStatusItemVector");
}

// A QObject cannot be copied, so the base is built anew and the assignment clones the items. The
// copy has no hotlink, test case or values of its own until it is started.
QoPekStatusItemVector::QoPekStatusItemVector(const QoPekStatusItemVector& other)
    : QObject(nullptr), m_pTestBase(nullptr), m_pAsync(nullptr), m_bAllItemsEnabled(false)
{
    PEK_TRC0("->QoPekStatusItemVector::QoPekStatusItemVector(copy)");
    *this = other;
    PEK_TRC0("<-QoPekStatusItemVector::QoPekStatusItemVector(copy)");
}

QoPekStatusItemVector& QoPekStatusItemVector::operator=(const QoPekStatusItemVector& other)
{
    // Needed because the next step deletes the own items, which on self-assignment would be the
    // very ones to clone.
    if (this == &other)
        return *this;
    cleanItemVector();
    m_Items.reserve(other.m_Items.size());
    for (QoPekStatusItemBase* pItem : other.m_Items) {
        if (!pItem)
            continue;
        // The factory is asked by type, so a clone has the concrete class of its source. An item
        // of unknown type yields null and is left out, which can make the copy shorter than the
        // original.
        if (QoPekStatusItemBase* pClone = QoStatusItemFactory::getNewStatusItem(pItem->getType(), pItem))
            m_Items.append(pClone);
    }
    return *this;
}

QoPekStatusItemVector::~QoPekStatusItemVector()
{
    PEK_TRC0("->QoPekStatusItemVector::~QoPekStatusItemVector");
    // The hotlink ends before the items go, because a report would update them.
    stoppHotlink();
    cleanItemVector();
    PEK_TRC0("<-QoPekStatusItemVector::~QoPekStatusItemVector");
}

void QoPekStatusItemVector::cleanItemVector()
{
    qDeleteAll(m_Items);
    m_Items.clear();
}

// The vector takes ownership: the item is deleted when the vector is cleaned, assigned to or
// destroyed. Null is ignored.
void QoPekStatusItemVector::append(QoPekStatusItemBase* pItem)
{
    if (pItem)
        m_Items.append(pItem);
}

int QoPekStatusItemVector::count() const
{
    return m_Items.size();
}

QoPekStatusItemBase* QoPekStatusItemVector::getItem(int iIndex) const
{
    // An index out of range gives null. The pointer stays owned by the vector and becomes invalid
    // when the items are cleaned.
    return iIndex >= 0 && iIndex < m_Items.size() ? m_Items.at(iIndex) : nullptr;
}

long QoPekStatusItemVector::startHotlink(QoPekTestBase* pTestBase)
{
    PEK_TRC1("->QoPekStatusItemVector::startHotlink, pTestBase=%p", static_cast<void*>(pTestBase));
    // Remembered for the updates, which run later when reports arrive, so the test case must live
    // until the hotlink is stopped. With null the access object is still created, but nothing is
    // subscribed.
    m_pTestBase = pTestBase;
    if (!m_pAsync)
        m_pAsync = new QoPekAsync(QStringLiteral("QoPekStatusItemVector"));
    if (m_pAsync && pTestBase) {
        const long lDriveHandle = pTestBase->getDriveHandle();
        const int iAxisNumber = pTestBase->getAxisNumber();
        bool bIsK7L = true;
        CDcApi dcApi;
        unsigned long ulNcType = 0;
        if (dcApi.Btss_N_Y_nckType(&ulNcType) == 0 && ulNcType == NC_TYPE_K5L)
            bIsK7L = false;
        QStringList linkItems;
        getAllLinkItems(m_pAsync, iAxisNumber, lDriveHandle, bIsK7L, linkItems);
        // Stored before the start so that the first report already finds its matching names. The
        // service gets the same list in the same order.
        m_LinkItems = linkItems;
        m_pAsync->setLinkItems(m_LinkItems);
        // A repeated start reuses the access object. Without this disconnect each start would add
        // a connection and every report would be handled several times.
        disconnect(m_pAsync, SIGNAL(ValueChangedSignal(long, QStringList)), this,
                   SLOT(onValueChanged(long, QStringList)));
        const bool bRet = connect(m_pAsync, SIGNAL(ValueChangedSignal(long, QStringList)), this,
                                  SLOT(onValueChanged(long, QStringList)));
        PEK_TRC2("connect ValueChangedSignal: bRet=%d", bRet);
        m_pAsync->startHotlink();
    }
    PEK_TRC1("<-QoPekStatusItemVector::startHotlink, lError=0x%lX", 0L);
    return 0;
}

QoPekTestBase* QoPekStatusItemVector::getHotlinkOwner() const
{
    // The test case pointer is not cleared on a stop, so the access object decides whether a
    // hotlink still belongs to it.
    return m_pAsync ? m_pTestBase : nullptr;
}

long QoPekStatusItemVector::stoppHotlink()
{
    PEK_TRC1("->QoPekStatusItemVector::stoppHotlink, m_pAsync=%p", static_cast<void*>(m_pAsync));
    if (m_pAsync) {
        // The order matters: disconnecting keeps new reports from this vector, stopping and
        // deleting ends the reporting, and only then can the queue be emptied for good. Calling it
        // without a hotlink does nothing.
        disconnect(m_pAsync, SIGNAL(ValueChangedSignal(long, QStringList)), this,
                   SLOT(onValueChanged(long, QStringList)));
        m_pAsync->stoppHotlink();
        delete m_pAsync; // waits for a report under way
        m_pAsync = nullptr;
        // Reports already queued to this vector belong to the stopped hotlink.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    }
    PEK_TRC1("<-QoPekStatusItemVector::stoppHotlink, lError=0x%lX", 0L);
    return 0;
}

// Sorts the variables of all items into drive parameters, which are resolved together in one call,
// and all others, which are resolved singly. The result lists the drive items first.
void QoPekStatusItemVector::getAllLinkItems(QoPekAsync* pAsync, int iAxisNumber, long lDriveHandle, bool bIsK7L,
                                            QStringList& linkItems)
{
    QStringList driveParams;
    QStringList otherVariables;
    // Data block of the axis: axis 1 gives 31 on a K7L and 3800 on a K5L, axis 2 gives 32 and
    // 3801. The PLC limit placeholders below become bits in this block, for example DB31.DBX12.2.
    const QString szDataBlock = QString::number(iAxisNumber + (bIsK7L ? 30 : 3799));
    for (QoPekStatusItemBase* pItem : qAsConst(m_Items)) {
        if (!pItem)
            continue;
        const QStringList variables = pItem->getHotlinkVariables();
        for (const QString& szVariable : variables) {
            // A leading ASCII digit marks a drive parameter. The extra range check is needed
            // because isDigit also accepts the digits of other scripts.
            if (!szVariable.isEmpty() && szVariable.at(0).isDigit() && szVariable.at(0).unicode() < 128) {
                if (!driveParams.contains(szVariable))
                    driveParams.append(szVariable);
                continue;
            }
            QString szItem;
            if (szVariable.contains(QLatin1String("$MA"))) {
                QStringList items;
                const long lError = pAsync->getLinkItem(QOMD_ACC_AXIS, iAxisNumber, QStringList{szVariable}, items);
                if (lError != 0 || items.isEmpty()) {
                    // Without a link item the datum cannot be followed; the item shows it as unreadable.
                    PEK_TRC1("E--QoPekStatusItemVector::getAllLinkItems, no link item for %s, lError=0x%lX",
                             PEK_CZ(szVariable), lError);
                    continue;
                }
                szItem = items.first();
            } else if (szVariable.contains(QLatin1String("#PLC_LIMIT_PLUS#"))) {
                szItem = QStringLiteral("DB%1.DBX12.2").arg(szDataBlock);
            } else if (szVariable.contains(QLatin1String("#PLC_LIMIT_MINUS#"))) {
                szItem = QStringLiteral("DB%1.DBX12.3").arg(szDataBlock);
            } else if (szVariable.contains(QLatin1String("#AX_NR#"))) {
                szItem = szVariable;
                szItem.replace(QLatin1String("#AX_NR#"), QString::number(iAxisNumber));
            } else {
                szItem = szVariable;
            }
            // Compared after resolving, so two items that follow the same variable share one
            // subscription and one value.
            if (!otherVariables.contains(szItem))
                otherVariables.append(szItem);
        }
    }
    linkItems.clear();
    // If this fails the list stays empty and the hotlink runs with the other variables alone.
    // Names and values still match, because the same list is used for both.
    if (!driveParams.isEmpty())
        pAsync->getDriveLinkItems(lDriveHandle, driveParams, linkItems);
    linkItems += otherVariables;
    for (int i = 0; i < linkItems.size(); ++i)
        PEK_TRC2("HotlinkVariables: [%d]:%s", i, PEK_CZ(linkItems.at(i)));
}

// Arrives through the event queue when the report comes from another thread, so the items are
// updated on the thread of this vector.
void QoPekStatusItemVector::onValueChanged(long lError, const QStringList& rValues)
{
    PEK_TRC1("->QoPekStatusItemVector::onValueChanged, lError=0x%lX", lError);
    // Only the running hotlink's reports count: the items' test case may be gone after a stop.
    if (!m_pAsync || sender() != m_pAsync) {
        PEK_TRC1("<-QoPekStatusItemVector::onValueChanged, not the running hotlink");
        return;
    }
    // The values are stored before the update because the items read them back by getHotLinkValue.
    // The error code is only traced.
    m_Values = rValues;
    updateAllItems();
    // Emitted after all items are up to date, so a redraw does not see a half-updated list.
    if (QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr())
        pLogic->emitUpdateSignal();
    PEK_TRC1("<-QoPekStatusItemVector::onValueChanged");
}

void QoPekStatusItemVector::updateAllItems()
{
    // Starts as true and is cleared by the first item that is not enabled, so an empty vector
    // counts as fully enabled.
    m_bAllItemsEnabled = true;
    for (int i = 0; i < m_Items.size(); ++i) {
        QoPekStatusItemBase* pItem = m_Items.at(i);
        if (!pItem)
            continue;
        // Must come before updateStatus: items reach the reported values only through their
        // parent, and freshly created or cloned items have none yet.
        pItem->setParent(this);
        pItem->updateStatus(m_pTestBase);
        if (!pItem->isStatusEnabled()) {
            m_bAllItemsEnabled = false;
            PEK_TRC2("Item[%d] %s nicht enabled!", i, PEK_CZ(pItem->getStatusItemInfo().m_szTextID));
        }
    }
    // A second pass, because the overall item may stand anywhere in the list and its result needs
    // the status of every item, including those behind it. Only the first overall item gets the
    // result.
    for (QoPekStatusItemBase* pItem : qAsConst(m_Items)) {
        if (!pItem || pItem->getType() != QoPekStatusActiveGlFunc::key())
            continue;
        if (auto* pOverall = dynamic_cast<QoPekStatusActiveGlFunc*>(pItem)) {
            pOverall->setStatusCheckResult(m_bAllItemsEnabled);
            break;
        }
    }
}

// Finds the first link item that contains the given text and returns the value at the same index.
// A hit at index 2 with only two reported values gives an empty string, and later link items are
// not tried.
QString QoPekStatusItemVector::getHotLinkValue(const QString& szVariable)
{
    for (int i = 0; i < m_LinkItems.size(); ++i) {
        if (!m_LinkItems.at(i).contains(szVariable))
            continue;
        if (i < m_Values.size()) {
            PEK_TRC3("QoPekStatusItemVector::getHotLinkValue, szVariable=%s, szVal=%s", PEK_CZ(szVariable),
                     PEK_CZ(m_Values.at(i)));
            return m_Values.at(i);
        }
        PEK_TRC1("QoPekStatusItemVector::getHotLinkValue: size different!");
        return QString();
    }
    // An unknown variable also gives an empty string, so callers cannot tell it from an empty
    // value; the trace shows the difference.
    PEK_TRC1("Wert f\xfc" "r %s nicht gefunden", PEK_CZ(szVariable));
    return QString();
}

bool QoPekStatusItemVector::isAllItemsEnabled() const
{
    return m_bAllItemsEnabled;
}

// ---------------------------------------------------------------- QoStatusItemFactory

QoStatusItemFactory::QoStatusItemFactory()
{
    PEK_TRC0("->QoStatusItemFactory::QoStatusItemFactory");
    PEK_TRC0("<-QoStatusItemFactory::QoStatusItemFactory");
}

QoStatusItemFactory::~QoStatusItemFactory()
{
    PEK_TRC0("->QoStatusItemFactory::~QoStatusItemFactory");
    PEK_TRC0("<-QoStatusItemFactory::~QoStatusItemFactory");
}

// Creates an item of the type named by the key, configured like the reference if one is given. The
// caller owns the result.
QoPekStatusItemBase* QoStatusItemFactory::getNewStatusItem(const QString& szKey, const QoPekStatusItemBase* pRef)
{
    // A clone passes its item's own key: found by address, without a text
    // compare per entry (the keys are distinct).
    for (const QoPekStatusItemCreator& entry : qopekStatusItemCreators()) {
        // Compares addresses, not contents. A key that is an equal but separate string falls
        // through to the text search below.
        if (&szKey == entry.pKey)
            return entry.create(pRef);
    }
    for (const QoPekStatusItemCreator& entry : qopekStatusItemCreators()) {
        if (szKey == *entry.pKey)
            return entry.create(pRef);
    }
    PEK_TRC1("QoStatusItemFactory::getNewStatusItem ERROR: invalid status item type %s", PEK_CZ(szKey));
    // Callers must expect null for an unknown key; the vector's assignment skips such items.
    return nullptr;
}
