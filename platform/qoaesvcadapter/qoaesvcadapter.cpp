/*
 * Serves the alarm list and the alarm text lookup from the simulated control; a nonzero code from
 * enterCall makes the call fail. The list needs init, then activate; from then on the subscription
 * callback queues each report under a mutex and emits listChanged, and getList takes one report
 * off the queue and turns it into QoAeEvent objects owned by the list. The event sink holds no
 * reports: after its own init it looks up texts by number and, for drive messages, fills in the
 * drive.
 */
#include "qoaesvcadapter.h"

#include <qosimalarms.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>

#include <QMutexLocker>

#include <algorithm>
#include <deque>
#include <memory>

QoAeEvent::QoAeEvent(unsigned alarmId, unsigned sourceId, const QString& text, const QStringList& attributes,
                     const QDateTime& timestamp)
    : m_uiAlarmId(alarmId), m_uiSourceId(sourceId), m_szText(text), m_attributes(attributes), m_timestamp(timestamp)
{
}

QVariant QoAeEvent::getAttribute(int index) const
{
    if (index == -1)
        return m_szText;
    if (index < 0 || index > 9)
        return QVariant();
    // An event with fewer parameters gives an empty text here, not an invalid value: with two
    // attributes, index 5 yields an empty string, while index 10 was already turned away above.
    return m_attributes.value(index);
}

// ---------------------------------------------------------------- alarm list

struct QoAeQAlarmPtrList::Priv
{
    // The list owns the events of the last fetch. A null entry among them does no harm, as
    // deleting null does nothing.
    ~Priv() { qDeleteAll(current); }

    bool bInit = false;
    bool bSortByTime = false;
    bool bDescending = false;
    int subscriberId = 0; // 0 while not active
    QMutex pendingMutex;  // the reports arrive on the service's thread
    // One element per report, the oldest in front, so that getList can hand them out in the order
    // they came.
    std::deque<QVector<QoSim::AlarmEvent>> pending;
    // getList returns the address of this very list, so a pointer the caller kept shows the new
    // content after the next fetch.
    QList<QoAeEvent*> current;
};

QoAeQAlarmPtrList::QoAeQAlarmPtrList(QObject* parent, const char* name) : QObject(parent), d(new Priv)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    QoSim::control().logCall(QStringLiteral("QoAeQAlarmPtrList::QoAeQAlarmPtrList"));
}

QoAeQAlarmPtrList::~QoAeQAlarmPtrList()
{
    // No report may reach a list that is going away.
    if (d->subscriberId)
        QoSim::alarms().unsubscribe(d->subscriberId);
}

long QoAeQAlarmPtrList::init()
{
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::init");
    // A failing repeat leaves an earlier success in force; the flag is not taken back.
    if (code == 0)
        d->bInit = true;
    return code;
}

long QoAeQAlarmPtrList::setSorting(QoAeSvcSorting sorting, QoAeSvcOrdering ordering)
{
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::setSorting",
                                                 QStringLiteral("%1,%2").arg(int(sorting)).arg(int(ordering)));
    if (code)
        return code;
    if (!d->bInit)
        return QoSim::SIM_ERR_GENERAL;
    // Only stored here; getList applies it to the next report it fetches. The ordering has no
    // effect unless the sorting is by time.
    d->bSortByTime = sorting == QOAE_SORT_BY_TIME;
    d->bDescending = ordering == QOAE_ORDER_DESCENDING;
    return 0;
}

long QoAeQAlarmPtrList::queryCategories(QVector<QoAeCategoryInfo>& categories)
{
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::queryCategories");
    if (code)
        return code;
    if (!d->bInit)
        return QoSim::SIM_ERR_GENERAL;
    // Entries are added behind whatever the caller's vector already holds.
    for (unsigned id : QoSim::alarms().categories())
        categories.append(QoAeCategoryInfo{id, QStringLiteral("Category %1").arg(id)});
    return 0;
}

long QoAeQAlarmPtrList::setReturnAttributes(unsigned categoryId, QList<long>& attributes)
{
    QStringList values;
    // qAsConst keeps the loop from detaching, and so copying, the caller's list. The numbers only
    // go into the call detail, such as "3 1,2" for category 3; they do not change what the events
    // carry.
    for (long value : qAsConst(attributes))
        values.append(QString::number(value));
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::setReturnAttributes",
                                                 QStringLiteral("%1 %2").arg(categoryId).arg(values.join(',')));
    if (code)
        return code;
    return d->bInit ? 0 : QoSim::SIM_ERR_GENERAL;
}

long QoAeQAlarmPtrList::activate()
{
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::activate");
    if (code)
        return code;
    if (!d->bInit)
        return QoSim::SIM_ERR_GENERAL;
    // A repeated call succeeds without a second subscription, which would queue each report twice.
    if (d->subscriberId)
        return 0;
    // The callback uses this raw pointer, so the subscription must end before the private data
    // goes; the destructor sees to that.
    Priv* pPriv = d.get();
    d->subscriberId = QoSim::alarms().subscribe(
        [this, pPriv](const QVector<QoSim::AlarmEvent>& list) {
            {
                // The inner block releases the mutex before the signal. A directly connected slot
                // runs inside the emit and may call getList, which locks the same non-recursive
                // mutex and would otherwise deadlock.
                QMutexLocker lock(&pPriv->pendingMutex);
                pPriv->pending.push_back(list);
            }
            Q_EMIT listChanged();
        },
        true);
    return 0;
}

long QoAeQAlarmPtrList::deactivate()
{
    // The code is only returned at the end: the subscription and the queue are dropped even when
    // the call fails.
    const long code = QoSim::control().enterCall("QoAeQAlarmPtrList::deactivate", QString(), false);
    if (d->subscriberId) {
        QoSim::alarms().unsubscribe(d->subscriberId);
        d->subscriberId = 0;
    }
    // Cleared after unsubscribing; the other way round, a report arriving in between would stay
    // queued for the next activation.
    QMutexLocker lock(&d->pendingMutex);
    d->pending.clear();
    return code;
}

QList<QoAeEvent*>* QoAeQAlarmPtrList::getList()
{
    // A failing call loses the report it would have returned.
    const bool bFails = QoSim::control().enterCall("QoAeQAlarmPtrList::getList", QString(), false) != 0;
    QVector<QoSim::AlarmEvent> list;
    {
        QMutexLocker lock(&d->pendingMutex);
        // With nothing queued the last list is returned untouched. For queued reports A and B,
        // three calls give A, B and B again.
        if (d->pending.empty())
            return bFails ? nullptr : &d->current;
        list = d->pending.front();
        d->pending.pop_front();
    }
    // Left before the old events are deleted, so those from the last good call stay valid.
    if (bFails)
        return nullptr;
    // Raising order is the order of time; keys grow with it.
    if (d->bSortByTime)
        std::stable_sort(list.begin(), list.end(), [this](const QoSim::AlarmEvent& a, const QoSim::AlarmEvent& b) {
            // Keys 3, 1, 2 become 1, 2, 3, or 3, 2, 1 when descending.
            return d->bDescending ? a.key > b.key : a.key < b.key;
        });
    // From here on, event pointers from the previous fetch are dead.
    qDeleteAll(d->current);
    d->current.clear();
    // A fault armed under this name puts one null entry at the head of the
    // list, as a damaged service reply would; its code has no meaning here.
    long lUnusedCode = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoAeQAlarmPtrList::nullEntry"), &lUnusedCode))
        d->current.append(nullptr);
    for (const QoSim::AlarmEvent& event : qAsConst(list))
        d->current.append(new QoAeEvent(unsigned(event.alarmId), unsigned(event.sourceId), event.text, event.attributes,
                                        event.timestamp));
    return &d->current;
}

// ---------------------------------------------------------------- event sink

QoAeQEventSink::QoAeQEventSink(QObject* parent, const char* name) : QObject(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

QoAeQEventSink::~QoAeQEventSink() = default;

// Since this form is noexcept, a null result makes the new expression skip the constructor and
// yield null, which the caller must check.
void* QoAeQEventSink::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (QoSim::control().enterCall("QoAeQEventSink::create", QString(), false) != 0)
        return nullptr;
    return ::operator new(size, std::nothrow);
}

void* QoAeQEventSink::operator new(std::size_t size)
{
    // Plain new may not return null, so this form only logs and does not ask for a failure code.
    QoSim::control().logCall(QStringLiteral("QoAeQEventSink::create"));
    return ::operator new(size);
}

void QoAeQEventSink::operator delete(void* p) noexcept
{
    ::operator delete(p);
}

long QoAeQEventSink::init(const QString& sinkName)
{
    const long code = QoSim::control().enterCall("QoAeQEventSink::init", sinkName);
    // Kept even on failure, because fini reports it. A failing repeat also closes a sink that was
    // open, unlike init of the alarm list.
    m_szName = sinkName;
    m_bInit = code == 0;
    return code;
}

long QoAeQEventSink::getDreviaTextWithParams(unsigned a, unsigned b, unsigned c, unsigned messageNumber,
                                             const QString& params, unsigned& textId, QString& text, QString& helpText,
                                             bool& bHasHelp, unsigned& severity)
{
    const QString address = QStringLiteral("%1.%2:%3").arg(a).arg(b).arg(c);
    const long code =
        QoSim::control().enterCall("QoAeQEventSink::getDreviaTextWithParams",
                                   QStringLiteral("%1 %2 %3").arg(address).arg(messageNumber).arg(params));
    if (code)
        return code;
    if (!m_bInit)
        return QoSim::SIM_ERR_GENERAL;
    // The drive must exist: its name and address fill markers %0 and %1.
    const QVector<QoSim::DriveObject> objects = QoSim::drives().objects(QoSim::Drives::DriveObjectList);
    auto drive = std::find_if(objects.begin(), objects.end(), [&](const QoSim::DriveObject& o) {
        return o.cuBusNr == a && o.cuBusAddr == b && o.doId == c;
    });
    QString raw;
    // An unknown drive and an unknown message give the same code. The text is read into a local,
    // so the outputs are still untouched at this point.
    if (drive == objects.end() || !QoSim::alarms().alarmText(200000 + messageNumber, &raw))
        return QoSim::SIM_ERR_NOT_FOUND;
    text = QoSim::Alarms::fillText(raw, QStringList{drive->name, address});
    // Drive messages sit in the alarm texts at an offset of 200000: message 7900 is alarm 207900.
    // The params argument only goes into the call detail.
    textId = 200000 + messageNumber;
    helpText.clear();
    bHasHelp = false;
    severity = 1;
    return 0;
}

long QoAeQEventSink::getRawAlarmText(unsigned second, unsigned alarmId, QString& text)
{
    // The first number plays no part in the lookup; it is only part of the call detail.
    const long code =
        QoSim::control().enterCall("QoAeQEventSink::getRawAlarmText", QStringLiteral("%1 %2").arg(second).arg(alarmId));
    if (code)
        return code;
    if (!m_bInit)
        return QoSim::SIM_ERR_GENERAL;
    return QoSim::alarms().alarmText(alarmId, &text) ? 0 : QoSim::SIM_ERR_NOT_FOUND;
}

long QoAeQEventSink::fini()
{
    // Cleared first, so the sink is closed whatever code the call returns.
    m_bInit = false;
    return QoSim::control().enterCall("QoAeQEventSink::fini", m_szName, false);
}
