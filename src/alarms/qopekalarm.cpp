/*
 * Gathers alarms from the alarm server's event list into m_collectedAlarms and turns alarm numbers
 * and axis names into readable text. startCollection prepares the list through initAlarmServer,
 * connects its listChanged signal and activates it. A change then passes through
 * onAlarmListChanged to processListChange, which builds an item per event and inserts it, before
 * AlarmListChanged is emitted. Preparation and processing hold one alarm-list mutex, and the
 * configuration lock is taken inside it when a device name is looked up. getAlarmText stands
 * apart: it creates its own event sink per call and needs no running collection.
 */
#include "qopekalarm.h"

#include "../config/qopekconfdata_p.h"
#include "../foundation/qopektrace_p.h"
#include "qopekalarm_p.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"

#include <qoaesvcadapter.h>

#include <QMutexLocker>
#include <QRegularExpression>

#include <climits>
#include <new>

namespace {

// Recursive, so a thread that already holds it through qopekAlarmListLock() can enter
// initAlarmServer or processListChange without blocking itself.
QMutex s_alarmListLock(QMutex::Recursive);

// Alarm number ranges whose events carry the axis in attribute 1.
struct AxisRange
{
    unsigned long ulFirst;
    unsigned long ulLast;
};
// Both ends belong to the range: 27901 takes its axis from attribute 1, while 27902 falls through
// to the ini lookup in axisAttributeIndex.
const AxisRange s_axisRanges[] = {{27000, 27901}, {201600, 201799}, {230600, 230799}};

// Inclusive bounds that decide in getAlarmText which text source is asked. The lower one is also
// the offset subtracted from the number.
const unsigned long s_ulFirstDriveAlarm = 200000;
const unsigned long s_ulLastDriveAlarm = 299999;

// The alarms inserted when the debug settings are on: a full list to lay out pages with.
const int s_iDebugAlarms = 50;
const long s_lFirstDebugAlarm = 4711;

} // namespace

QMutex& qopekAlarmListLock()
{
    return s_alarmListLock;
}

// ---------------------------------------------------------------- private part

QoPekAlarmPriv::QoPekAlarmPriv(QoPekAlarm* pOwner) : m_pOwner(pOwner), m_pAlarmList(nullptr) {}

QoPekAlarmPriv::~QoPekAlarmPriv() = default;

// Splits a drive address of eight hex digits and a closing H into two bytes and a 16-bit value:
// "0102000AH" gives a=1, b=2, c=10. On any other name it returns -1 with all three at 0, so
// callers may use the outputs without checking the result.
int QoPekAlarmPriv::parseDeviceName(const QString& szName, int& a, int& b, int& c)
{
    // \z matches only at the very end of the string, whereas $ would also accept a trailing
    // newline.
    static const QRegularExpression s_driveDevice(QStringLiteral("\\A[0-9a-fA-F]{8}H\\z"));
    a = b = c = 0;
    if (szName.size() != 9 || !s_driveDevice.match(szName).hasMatch())
        return -1;
    a = szName.midRef(0, 2).toInt(nullptr, 16);
    b = szName.midRef(2, 2).toInt(nullptr, 16);
    c = szName.midRef(4, 4).toInt(nullptr, 16);
    return 0;
}

// Returns which event attribute holds the axis, or 0 for an alarm without one. The fixed ranges
// win over the ini file, so an entry there cannot redirect an alarm that lies inside them.
int QoPekAlarmPriv::axisAttributeIndex(unsigned long ulAlarmNumber)
{
    for (const AxisRange& range : s_axisRanges) {
        if (ulAlarmNumber >= range.ulFirst && ulAlarmNumber <= range.ulLast)
            return 1;
    }
    bool bOk = false;
    const long lIndex =
        QoPekIniFile::ReadQopekIni(QStringLiteral("alarm"), QString::number(ulAlarmNumber)).toLong(&bOk, 10);
    // Text that is not a number, zero and negative values all count as "no axis". Attribute 0
    // therefore cannot be configured as the axis.
    if (!bOk || lIndex <= 0)
        return 0;
    // Where long is wider than int, a huge entry is capped instead of wrapping, possibly to a
    // negative index.
    return static_cast<int>(qMin(lIndex, static_cast<long>(INT_MAX)));
}

QoPekAlarmItem QoPekAlarmPriv::alarmItem(const QoAeEvent& event) const
{
    QoPekAlarmItem item;
    item.m_lAlarmNumber = static_cast<long>(event.getAlarmId());
    item.m_szAlarmText = event.getAttribute(-1).toString();
    const int iAxisIndex = axisAttributeIndex(event.getAlarmId());
    item.m_szAxis = iAxisIndex > 0 ? event.getAttribute(iAxisIndex).toString() : QString();
    // Takes the configuration lock while the alarm-list lock is held.
    item.m_szDevice = m_pOwner->convertDeviceName(item.m_szAxis);
    // Ten entries are appended whatever the event carries, so the position in m_szParams equals
    // the attribute number. getAlarmText counts on this numbering when it reads the drive address
    // from entry 1.
    for (int i = 0; i <= 9; ++i)
        item.m_szParams.append(event.getAttribute(i).toString());
    item.m_uiSourceId = event.getSourceId();
    return item;
}

// Goes through the whole current list on every change, not just the new events, and removes
// nothing from the collection itself. A null list or a null event is skipped.
void QoPekAlarmPriv::processListChange()
{
    PEK_TRC1("->QoPekAlarmPriv::processListChange");
    // Lock order: alarm list first, configuration second (device names).
    QMutexLocker lock(&s_alarmListLock);
    if (!m_pAlarmList) {
        PEK_TRC1("<-QoPekAlarmPriv::processListChange, no alarm list");
        return;
    }
    const QList<QoAeEvent*>* pEvents = m_pAlarmList->getList();
    if (!pEvents) {
        PEK_TRC0("E--QoPekAlarmPriv::processListChange: getList returned no list");
        return;
    }
    for (const QoAeEvent* pEvent : *pEvents) {
        if (!pEvent)
            continue;
        const QoPekAlarmItem item = alarmItem(*pEvent);
        // This '#'-separated line serves the trace only; the collection receives the item itself.
        const QString szAlarm = QStringList{QString::number(item.m_lAlarmNumber),
                                            QStringLiteral("?"),
                                            item.m_szAlarmText,
                                            pEvent->getTimestamp().toString(QStringLiteral("dd.MM.yyyy  hh:mm:ss")),
                                            QStringLiteral("?"),
                                            QStringLiteral("?"),
                                            QStringLiteral("?"),
                                            QStringLiteral("?"),
                                            QStringLiteral("?"),
                                            item.m_szAxis,
                                            QString::number(item.m_lAlarmNumber)}
                                    .join(QLatin1Char('#')) +
                                QLatin1Char('#');
        PEK_TRC1("szAlarm=%s", PEK_CZ(szAlarm));
        m_collectedAlarms.insertAlarm(item);
    }
    PEK_TRC1("<-QoPekAlarmPriv::processListChange, collected=%d", m_collectedAlarms.m_alarmList.size());
}

// Ends delivery but keeps the list object and its preparation, so startCollection can activate it
// again. Does nothing before the list has been created.
void QoPekAlarmPriv::disconnectList()
{
    if (!m_pAlarmList)
        return;
    QObject::disconnect(m_pAlarmList, SIGNAL(listChanged()), m_pOwner, SLOT(onAlarmListChanged()));
    m_pAlarmList->deactivate();
}

// ---------------------------------------------------------------- collector

QoPekAlarm::QoPekAlarm() : QObject(nullptr), d(new QoPekAlarmPriv(this))
{
    PEK_TRC0("->QoPekAlarm::QoPekAlarm");
    PEK_TRC0("<-QoPekAlarm::QoPekAlarm");
}

QoPekAlarm::~QoPekAlarm()
{
    PEK_TRC0("->QoPekAlarm::~QoPekAlarm");
    // Must come before the delete: it disconnects the signal and deactivates the list while the
    // object still exists.
    stopCollection();
    delete d->m_pAlarmList;
    d->m_pAlarmList = nullptr;
    d->m_collectedAlarms.clearAlarmList();
    PEK_TRC0("<-QoPekAlarm::~QoPekAlarm");
}

// Prepares the server list once: init, sorting with the newest first, then the categories. A
// negative result from any of these returns early with m_bListPrepared still false, so the next
// call runs the steps again on the same object.
long QoPekAlarm::initAlarmServer()
{
    PEK_TRC1("->QoPekAlarm::initAlarmServer");
    QMutexLocker lock(&s_alarmListLock);
    if (d->m_pAlarmList && d->m_bListPrepared) {
        PEK_TRC1("<-QoPekAlarm::initAlarmServer, already initialised");
        return 0;
    }
    // The list object is created once; a preparation that failed is retried on
    // it, so that a failure is never reported as success later.
    if (!d->m_pAlarmList)
        d->m_pAlarmList = new QoAeQAlarmPtrList(this, nullptr);
    long lError = d->m_pAlarmList->init();
    if (lError < 0) {
        PEK_TRC0("E--QoPekAlarm::initAlarmServer: init lError=0x%lX", lError);
        return lError;
    }
    lError = d->m_pAlarmList->setSorting(QOAE_SORT_BY_TIME, QOAE_ORDER_DESCENDING);
    if (lError < 0) {
        PEK_TRC0("E--QoPekAlarm::initAlarmServer: setSorting lError=0x%lX", lError);
        return lError;
    }
    QVector<QoAeCategoryInfo> categories;
    lError = d->m_pAlarmList->queryCategories(categories);
    if (lError < 0) {
        PEK_TRC0("E--QoPekAlarm::initAlarmServer: queryCategories lError=0x%lX", lError);
        return lError;
    }
    // Set before the attributes are requested, so a category that refuses them is traced but does
    // not cause the preparation to be repeated.
    d->m_bListPrepared = true;
    for (const QoAeCategoryInfo& category : qAsConst(categories)) {
        // -1 is the attribute alarmItem reads as the alarm text.
        QList<long> attributes{-1};
        lError = d->m_pAlarmList->setReturnAttributes(category.uiCategoryId, attributes);
        if (lError < 0)
            PEK_TRC0("E--QoPekAlarm::initAlarmServer: setReturnAttributes(%u) lError=0x%lX", category.uiCategoryId,
                     lError);
    }
    PEK_TRC1("<-QoPekAlarm::initAlarmServer, lError=0x%lX", lError);
    return lError;
}

long QoPekAlarm::startCollection()
{
    PEK_TRC1("->QoPekAlarm::startCollection");
    // Each start begins with an empty collection; alarms from an earlier run are dropped.
    d->m_collectedAlarms.clearAlarmList();
    initAlarmServer();
    if (g_pekLogicBasics.isUseDebugEnabled()) {
        for (int i = 0; i < s_iDebugAlarms; ++i) {
            QoPekAlarmItem item;
            // Numbers run from 4711 to 4760, with the texts "TestAlarm 0" to "TestAlarm 49".
            item.m_lAlarmNumber = s_lFirstDebugAlarm + i;
            item.m_szAlarmText = QStringLiteral("TestAlarm %1").arg(i);
            item.m_szDevice = QStringLiteral("X1");
            d->m_collectedAlarms.insertAlarm(item);
        }
    }
    if (d->m_pAlarmList) {
        // Without this, a second start would connect the slot twice and process every change
        // twice. Connecting before activate() also lets a change signalled during activation reach
        // the slot.
        d->disconnectList();
        connect(d->m_pAlarmList, SIGNAL(listChanged()), this, SLOT(onAlarmListChanged()));
        d->m_pAlarmList->activate();
    }
    PEK_TRC1("<-QoPekAlarm::startCollection");
    return 0;
}

// Collected alarms stay readable through getAlarmList after the stop.
long QoPekAlarm::stopCollection()
{
    PEK_TRC1("->QoPekAlarm::stopCollection");
    d->disconnectList();
    PEK_TRC1("<-QoPekAlarm::stopCollection");
    return 0;
}

long QoPekAlarm::getAlarmList(QVector<QoPekAlarmItem>& alarmList) const
{
    PEK_TRC1("->QoPekAlarm::getAlarmList");
    const long lCount = d->m_collectedAlarms.getAlarmList(alarmList);
    PEK_TRC1("<-QoPekAlarm::getAlarmList, count=%ld", lCount);
    return lCount;
}

// Empties the collection only. The list stays connected, so the next change inserts all events it
// then holds again.
void QoPekAlarm::clearAlarmList()
{
    PEK_TRC1("->QoPekAlarm::clearAlarmList");
    d->m_collectedAlarms.clearAlarmList();
    PEK_TRC1("<-QoPekAlarm::clearAlarmList");
}

namespace {

// The drive address of an axis with an assigned drive, or the name itself.
QString driveOfAxis(const QString& szName)
{
    QoPekConfigData* pConfigData = g_pekLogicBasics.getConfigurationPtr();
    if (!pConfigData) {
        PEK_TRC2("QoPekAlarm::convertDeviceName pConfigData=0!");
        return szName;
    }
    // Held while the axes and drives are walked: a read on the worker thread
    // deletes and rebuilds them. Callers holding the alarm-list lock may take
    // it; the other order is never taken.
    QoPekConfigLock lock;
    const QVector<QoPekAxis*> axes = pConfigData->getAxesWithAssignedDrives();
    for (const QoPekAxis* pAxis : axes) {
        if (!pAxis || pAxis->getName() != szName)
            continue;
        // An axis of the right name but without a drive does not end the search; if no later one
        // matches, the name comes back unchanged.
        if (const QoPekDrive* pDrive = pAxis->getAssignedDrive())
            return pDrive->getIdString();
        PEK_TRC2("QoPekAlarm::convertDeviceName pDrive=0!");
    }
    return szName;
}

} // namespace

// A drive address is formatted directly, "0102000AH" becoming "1.2:10", and needs no configuration
// lock. Any other name is looked up as an axis.
QString QoPekAlarm::convertDeviceName(const QString& szName) const
{
    PEK_TRC2("->QoPekAlarm::convertDeviceName, szName=%s", PEK_CZ(szName));
    int a = 0, b = 0, c = 0;
    const QString szDevice = QoPekAlarmPriv::parseDeviceName(szName, a, b, c) == 0
                                 ? QStringLiteral("%1.%2:%3").arg(a).arg(b).arg(c)
                                 : driveOfAxis(szName);
    PEK_TRC2("<-QoPekAlarm::convertDeviceName, szDevice=%s", PEK_CZ(szDevice));
    return szDevice;
}

long QoPekAlarm::getAlarmText(const QString& szSinkName, unsigned long ulAlarmNumber, unsigned long ulSecond,
                              const QStringList& params, QString& szText) const
{
    PEK_TRC1("->QoPekAlarm::getAlarmText, ulAlarmNumber=%lu", ulAlarmNumber);
    QoAeQEventSink* pSink = new (std::nothrow) QoAeQEventSink(nullptr, nullptr);
    if (!pSink) {
        PEK_TRC0("E--QoPekAlarm::getAlarmText: no event sink");
        return -1;
    }
    pSink->init(szSinkName);
    QString szLocal;
    long lError = 0;
    // Drive texts are asked for by the number within the range: 201612 is passed as 1612. If entry
    // 1 is missing or is no drive address, the address stays 0, 0, 0.
    if (ulAlarmNumber >= s_ulFirstDriveAlarm && ulAlarmNumber <= s_ulLastDriveAlarm) {
        int a = 0, b = 0, c = 0;
        if (params.size() > 1)
            QoPekAlarmPriv::parseDeviceName(params.at(1), a, b, c);
        unsigned uiTextId = 0, uiSeverity = 0;
        QString szHelp;
        bool bHasHelp = false;
        lError = pSink->getDreviaTextWithParams(unsigned(a), unsigned(b), unsigned(c),
                                                unsigned(ulAlarmNumber - s_ulFirstDriveAlarm), QString(), uiTextId,
                                                szLocal, szHelp, bHasHelp, uiSeverity);
    } else {
        lError = pSink->getRawAlarmText(unsigned(ulSecond), unsigned(ulAlarmNumber), szLocal);
        if (lError == 0) {
            // Placeholders count from 0, so "%1" is replaced by the second parameter.
            for (int i = 0; i < params.size(); ++i)
                szLocal.replace(QLatin1Char('%') + QString::number(i), params.at(i));
        }
    }
    // Any nonzero result leaves szText as the caller passed it. On success the full alarm number
    // leads the text, also for drive alarms.
    if (lError == 0)
        szText = QString::number(ulAlarmNumber) + QLatin1Char(' ') + szLocal;
    pSink->fini();
    delete pSink;
    PEK_TRC1("<-QoPekAlarm::getAlarmText, lError=0x%lX", lError);
    return lError;
}

// The signal goes out after processListChange has released its lock, and also when there was no
// list to process.
void QoPekAlarm::onAlarmListChanged()
{
    PEK_TRC1("->QoPekAlarm::onAlarmListChanged");
    d->processListChange();
    Q_EMIT AlarmListChanged();
    PEK_TRC1("<-QoPekAlarm::onAlarmListChanged");
}
