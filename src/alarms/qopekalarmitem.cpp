/*
 * Stores alarms as plain value records and turns a list of them into one text per alarm type. A
 * result record takes alarms in two ways: insertAlarm adds single alarms and drops repeats, while
 * setAlarmList replaces the whole list and then builds the occurred, failed and missing texts from
 * it. Of these two only setAlarmList touches the texts, so a collected list gets them by being
 * passed through it. Nothing here takes a lock, so a record shared between threads has to be
 * guarded by its owner.
 */
#include "qopekalarmitem.h"

#include "../foundation/qopektrace_p.h"

// A fresh item counts as occurred and enabled, so setAlarmList would put it into the occurred text
// unless its type or flag is changed first.
QoPekAlarmItem::QoPekAlarmItem()
    : m_lAlarmNumber(0), m_iAlarmType(QOPEKALARMTYP_OCCURRED), m_uiSourceId(0), m_bEnabled(true)
{
    PEK_TRC0("->QoPekAlarmItem::QoPekAlarmItem");
    PEK_TRC0("<-QoPekAlarmItem::QoPekAlarmItem");
}

// The fields are copied one by one to make room for the trace. A new field must be added to this
// list by hand, otherwise copies get its default value, while the defaulted assignment below picks
// it up by itself.
QoPekAlarmItem::QoPekAlarmItem(const QoPekAlarmItem& other)
    : m_lAlarmNumber(other.m_lAlarmNumber)
    , m_szAlarmText(other.m_szAlarmText)
    , m_szDevice(other.m_szDevice)
    , m_szAxis(other.m_szAxis)
    , m_szExtra(other.m_szExtra)
    , m_szParams(other.m_szParams)
    , m_iAlarmType(other.m_iAlarmType)
    , m_uiSourceId(other.m_uiSourceId)
    , m_bEnabled(other.m_bEnabled)
{
    PEK_TRC0("->QoPekAlarmItem::QoPekAlarmItem, copy");
    PEK_TRC0("<-QoPekAlarmItem::QoPekAlarmItem, copy");
}

QoPekAlarmItem& QoPekAlarmItem::operator=(const QoPekAlarmItem& other) = default;

QoPekAlarmItem::~QoPekAlarmItem()
{
    PEK_TRC0("->QoPekAlarmItem::~QoPekAlarmItem");
    PEK_TRC0("<-QoPekAlarmItem::~QoPekAlarmItem");
}

bool QoPekAlarmItem::operator==(const QoPekAlarmItem& other) const
{
    // Axis, alarm type and enabled flag take no part in the comparison: two items that differ only
    // in these are equal, and insertAlarm keeps just the first of them.
    return m_lAlarmNumber == other.m_lAlarmNumber && m_szAlarmText == other.m_szAlarmText &&
           m_szDevice == other.m_szDevice && m_szExtra == other.m_szExtra && m_uiSourceId == other.m_uiSourceId &&
           m_szParams == other.m_szParams;
}

QString QoPekAlarmItem::getAlarmString() const
{
    // Number 27001 with the text "Stop" gives "27001 : Stop," and a line break, so entries can
    // simply be appended to each other. The text is filled in last, so a "%1" inside it stays as
    // it is.
    return QStringLiteral("%1 : %2,\n").arg(m_lAlarmNumber).arg(m_szAlarmText);
}

QoPekAlarmInfoItem::QoPekAlarmInfoItem()
{
    PEK_TRC0("->QoPekAlarmInfoItem::QoPekAlarmInfoItem");
    PEK_TRC0("<-QoPekAlarmInfoItem::QoPekAlarmInfoItem");
}

QoPekAlarmInfoItem::QoPekAlarmInfoItem(const QoPekAlarmInfoItem& other)
    : m_szNumber(other.m_szNumber), m_szChannel(other.m_szChannel), m_szAxis(other.m_szAxis)
{
    PEK_TRC0("->QoPekAlarmInfoItem::QoPekAlarmInfoItem, copy");
    PEK_TRC0("<-QoPekAlarmInfoItem::QoPekAlarmInfoItem, copy");
}

QoPekAlarmInfoItem& QoPekAlarmInfoItem::operator=(const QoPekAlarmInfoItem& other) = default;

QoPekAlarmInfoItem::~QoPekAlarmInfoItem()
{
    PEK_TRC0("->QoPekAlarmInfoItem::~QoPekAlarmInfoItem");
    PEK_TRC0("<-QoPekAlarmInfoItem::~QoPekAlarmInfoItem");
}

bool QoPekAlarmInfoItem::isChanged() const
{
    // A default-built item has three empty strings and therefore reports no change; one filled
    // field is enough.
    return !m_szNumber.isEmpty() || !m_szChannel.isEmpty() || !m_szAxis.isEmpty();
}

void QoPekAlarmInfoItem::dumpAlarmItem() const
{
    PEK_TRC2("Alarm: Number=%s Axis=%s, Channel=%s", PEK_CZ(m_szNumber), PEK_CZ(m_szAxis), PEK_CZ(m_szChannel));
}

QoPekAlarmResultData::QoPekAlarmResultData()
{
    PEK_TRC0("->QoPekAlarmResultData::QoPekAlarmResultData");
    PEK_TRC0("<-QoPekAlarmResultData::QoPekAlarmResultData");
}

QoPekAlarmResultData::QoPekAlarmResultData(const QoPekAlarmResultData& other)
    : m_szAlarms(other.m_szAlarms)
    , m_szFailAlarms(other.m_szFailAlarms)
    , m_szMissingAlarms(other.m_szMissingAlarms)
    , m_alarmList(other.m_alarmList)
{
    PEK_TRC0("->QoPekAlarmResultData::QoPekAlarmResultData, copy");
    PEK_TRC0("<-QoPekAlarmResultData::QoPekAlarmResultData, copy");
}

QoPekAlarmResultData& QoPekAlarmResultData::operator=(const QoPekAlarmResultData& other) = default;

QoPekAlarmResultData::~QoPekAlarmResultData()
{
    PEK_TRC0("->QoPekAlarmResultData::~QoPekAlarmResultData");
    PEK_TRC0("<-QoPekAlarmResultData::~QoPekAlarmResultData");
}

void QoPekAlarmResultData::insertAlarm(const QoPekAlarmItem& alarm)
{
    PEK_TRC1("->QoPekAlarmResultData::insertAlarm, lAlarmNumber=%ld", alarm.m_lAlarmNumber);
    // Linear search with operator==. On a repeat the stored item stays untouched and the new one
    // is discarded. New alarms go to the front, so inserting A, B, A leaves the list B, A.
    const bool bInserted = !exist(alarm);
    if (bInserted)
        m_alarmList.prepend(alarm);
    PEK_TRC1("<-QoPekAlarmResultData::insertAlarm, bInserted=%d", bInserted);
}

bool QoPekAlarmResultData::exist(const QoPekAlarmItem& alarm) const
{
    for (const QoPekAlarmItem& stored : m_alarmList) {
        if (stored == alarm)
            return true;
    }
    return false;
}

long QoPekAlarmResultData::getAlarmList(QVector<QoPekAlarmItem>& alarmList) const
{
    PEK_TRC1("->QoPekAlarmResultData::getAlarmList");
    // Replaces the caller's list and hands out disabled items too; the count is that of the whole
    // list, not of the alarms that appear in the texts.
    alarmList = m_alarmList;
    const long lCount = m_alarmList.size();
    PEK_TRC1("<-QoPekAlarmResultData::getAlarmList, lCount=%ld", lCount);
    return lCount;
}

void QoPekAlarmResultData::setAlarmList(const QVector<QoPekAlarmItem>& alarmList)
{
    PEK_TRC1("->QoPekAlarmResultData::setAlarmList, count=%d", alarmList.size());
    // Taken before clearing: the argument may be this record's own list.
    const QVector<QoPekAlarmItem> newList = alarmList;
    clearAlarmList();
    m_alarmList = newList;
    for (const QoPekAlarmItem& alarm : qAsConst(m_alarmList)) {
        // A disabled alarm stays in the list but adds no text. With 1 occurred, 2 failed but
        // disabled and 3 missing, the list has three items, the failed text is empty and the other
        // two hold one entry each.
        if (!alarm.m_bEnabled)
            continue;
        switch (alarm.m_iAlarmType) {
        case QOPEKALARMTYP_OCCURRED:
            m_szAlarms += alarm.getAlarmString();
            break;
        case QOPEKALARMTYP_FAILED:
            m_szFailAlarms += alarm.getAlarmString();
            break;
        case QOPEKALARMTYP_MISSING:
            m_szMissingAlarms += alarm.getAlarmString();
            break;
        // An alarm of another type is kept in the list without appearing in any text.
        default:
            break;
        }
    }
    PEK_TRC1("<-QoPekAlarmResultData::setAlarmList");
}

// Empties the list together with its three texts, so that no text outlives the alarms it was built
// from.
void QoPekAlarmResultData::clearAlarmList()
{
    PEK_TRC1("->QoPekAlarmResultData::clearAlarmList");
    m_szAlarms.clear();
    m_szFailAlarms.clear();
    m_szMissingAlarms.clear();
    m_alarmList.clear();
    PEK_TRC1("<-QoPekAlarmResultData::clearAlarmList");
}

QoPekAlarmTemplateData::QoPekAlarmTemplateData()
{
    PEK_TRC0("->QoPekAlarmTemplateData::QoPekAlarmTemplateData");
    PEK_TRC0("<-QoPekAlarmTemplateData::QoPekAlarmTemplateData");
}

QoPekAlarmTemplateData::QoPekAlarmTemplateData(const QoPekAlarmTemplateData& other)
    : m_mustOccurAlarms(other.m_mustOccurAlarms)
    , m_cannotOccurAlarms(other.m_cannotOccurAlarms)
    , m_filteredAlarms(other.m_filteredAlarms)
{
    PEK_TRC0("->QoPekAlarmTemplateData::QoPekAlarmTemplateData, copy");
    PEK_TRC0("<-QoPekAlarmTemplateData::QoPekAlarmTemplateData, copy");
}

QoPekAlarmTemplateData& QoPekAlarmTemplateData::operator=(const QoPekAlarmTemplateData& other) = default;

QoPekAlarmTemplateData::~QoPekAlarmTemplateData()
{
    PEK_TRC0("->QoPekAlarmTemplateData::~QoPekAlarmTemplateData");
    m_mustOccurAlarms.clear();
    m_cannotOccurAlarms.clear();
    m_filteredAlarms.clear();
    PEK_TRC0("<-QoPekAlarmTemplateData::~QoPekAlarmTemplateData");
}
