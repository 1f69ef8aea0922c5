#pragma once
// Stand-in of the control's alarm and event service: the alarm list with its
// change signal, the alarm events in it, the categories, and the event sink
// that gives alarm texts.
//
// listChanged() is emitted on the service's own thread, the first time right
// after activate() with the list as it stands, then on every change; each
// emission has its own list, which the next getList() returns, so no change
// is lost between two reports.

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <new>

enum QoAeSvcSorting : int {
    QOAE_SORT_NONE = 0,
    QOAE_SORT_BY_TIME = 1,
};

enum QoAeSvcOrdering : int {
    QOAE_ORDER_ASCENDING = 0,
    QOAE_ORDER_DESCENDING = 1,
};

struct QoAeCategoryInfo
{
    unsigned uiCategoryId = 0;
    QString szName;
};

// One alarm event of the list.
class QoAeEvent
{
public:
    QoAeEvent() = default;
    QoAeEvent(unsigned alarmId, unsigned sourceId, const QString& text, const QStringList& attributes,
              const QDateTime& timestamp);

    unsigned getAlarmId() const { return m_uiAlarmId; }
    unsigned getSourceId() const { return m_uiSourceId; }
    // -1 the alarm text, 0 to 9 the parameters; an invalid value for any other.
    QVariant getAttribute(int index) const;
    QDateTime getTimestamp() const { return m_timestamp; }

private:
    unsigned m_uiAlarmId = 0;
    unsigned m_uiSourceId = 0;
    QString m_szText;
    QStringList m_attributes;
    QDateTime m_timestamp;
};

class QoAeQAlarmPtrList : public QObject
{
    Q_OBJECT
public:
    explicit QoAeQAlarmPtrList(QObject* parent = nullptr, const char* name = nullptr);
    ~QoAeQAlarmPtrList() override;

    long init();
    long setSorting(QoAeSvcSorting sorting, QoAeSvcOrdering ordering);
    long queryCategories(QVector<QoAeCategoryInfo>& categories);
    long setReturnAttributes(unsigned categoryId, QList<long>& attributes);
    // Needs a successful init(); reports start with the current list.
    long activate();
    long deactivate();
    // The list of the oldest report not yet fetched (the last one when all
    // are; empty before the first); entries stay valid until the next call.
    // Null when the simulated control has a fault "QoAeQAlarmPtrList::getList"
    // pending; a fault "QoAeQAlarmPtrList::nullEntry" puts a null entry first.
    QList<QoAeEvent*>* getList();

Q_SIGNALS:
    void listChanged();

private:
    struct Priv;
    std::unique_ptr<Priv> const d;
};

class QoAeQEventSink : public QObject
{
    Q_OBJECT
public:
    explicit QoAeQEventSink(QObject* parent = nullptr, const char* name = nullptr);
    ~QoAeQEventSink() override;

    // Creation fails (null) when the simulated control has a fault
    // "QoAeQEventSink::create" pending.
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    long init(const QString& sinkName);
    // The text of drive message `messageNumber` of the drive a.b:c.
    long getDreviaTextWithParams(unsigned a, unsigned b, unsigned c, unsigned messageNumber, const QString& params,
                                 unsigned& textId, QString& text, QString& helpText, bool& bHasHelp,
                                 unsigned& severity);
    // The alarm's text with its parameter markers %0 to %9.
    long getRawAlarmText(unsigned second, unsigned alarmId, QString& text);
    long fini();

private:
    QString m_szName;
    bool m_bInit = false;
};
