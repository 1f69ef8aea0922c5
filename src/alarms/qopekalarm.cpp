#include "qopekalarm.h"

#include "qopekalarmitem.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"

#include <QRegularExpression>

class QoPekAlarmPriv
{
public:
    explicit QoPekAlarmPriv(QoPekAlarm* pOwner) : m_pOwner(pOwner) {}
    virtual ~QoPekAlarmPriv() = default;

    QoPekAlarm* m_pOwner;
    QVector<QoPekAlarmItem> m_alarmList;
};

QoPekAlarm::QoPekAlarm() : QObject(nullptr), d(new QoPekAlarmPriv(this))
{
    PEK_TRC0("->QoPekAlarm::QoPekAlarm");
    PEK_TRC0("<-QoPekAlarm::QoPekAlarm");
}

QoPekAlarm::~QoPekAlarm()
{
    PEK_TRC0("->QoPekAlarm::~QoPekAlarm");
    PEK_TRC0("<-QoPekAlarm::~QoPekAlarm");
}

QString QoPekAlarm::convertDeviceName(const QString& szName) const
{
    static const QRegularExpression s_driveDevice(QStringLiteral("\\A[0-9a-fA-F]{8}H\\z"));
    if (s_driveDevice.match(szName).hasMatch()) {
        const unsigned long ulBusNo = szName.midRef(0, 2).toULong(nullptr, 16);
        const unsigned long ulBusAddr = szName.midRef(2, 2).toULong(nullptr, 16);
        const unsigned long ulDoId = szName.midRef(4, 4).toULong(nullptr, 16);
        return QStringLiteral("%1.%2:%3").arg(ulBusNo).arg(ulBusAddr).arg(ulDoId);
    }
    QoPekConfigData* pConfigData = g_pekLogicBasics.getConfigurationPtr();
    if (!pConfigData) {
        PEK_TRC2("QoPekAlarm::convertDeviceName pConfigData=0!");
        return szName;
    }
    const QVector<QoPekAxis*> axes = pConfigData->getAxesWithAssignedDrives();
    for (const QoPekAxis* pAxis : axes) {
        if (!pAxis || pAxis->getName() != szName)
            continue;
        if (const QoPekDrive* pDrive = pAxis->getAssignedDrive())
            return pDrive->getIdString();
        PEK_TRC2("QoPekAlarm::convertDeviceName pDrive=0!");
    }
    return szName;
}

void QoPekAlarm::clearAlarmList()
{
    d->m_alarmList.clear();
}

long QoPekAlarm::getAlarmList(QVector<QoPekAlarmItem>& rAlarms) const
{
    rAlarms = d->m_alarmList;
    return rAlarms.size();
}
