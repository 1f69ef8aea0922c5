/*
 * Moves the simulated machine's description into the overview page's data and turns that data back
 * into printable lines. Both directions go through the table m_ovwDataProp, whose row index is the
 * data id: filling searches it by session element, printing filters it by group and orders it by
 * position.
 */
#include "hostoverview.h"

#include "hostcallback.h"
#include "qopekpageoverviewdata.h"

#include <qosimmachine.h>

#include <QMap>

#include <utility>

namespace {

// The data id of a value by the session element that holds it.
int dataIdOf(const QString& szSessionElement)
{
    for (int iId = 0; iId < QoPekPageOverviewData::m_iDataPropSize; ++iId) {
        if (QoPekPageOverviewData::m_ovwDataProp[iId].m_szSessElement == szSessionElement)
            return iId;
    }
    // No row has this element. fillOverview then skips the entry without a message.
    return -1;
}

constexpr int s_iMachineGroup = 6;
constexpr int s_iKindTrueFalse = 2;

} // namespace

void fillOverview(QoPekPageOverviewData& data, const QoSim::MachineOverview& overview, const QDateTime& runStart)
{
    const std::pair<const char*, QString> entries[] = {
        {"MachineDesignation", overview.designation},
        {"MachineType", overview.type},
        {"MachineSerialNumber", overview.serialNumber},
        {"MachineManufacturer", overview.manufacturer},
        {"MachinePLCManufacturer", overview.plcManufacturer},
        {"MachineUltimateCustomer", overview.customer},
        {"TestNameOfTester", overview.tester},
        {"MachineTestDateTime", runStart.toString(QStringLiteral("yyyy-MM-dd hh:mm"))},
    };
    for (const auto& entry : entries) {
        const int iId = dataIdOf(QLatin1String(entry.first));
        if (iId >= 0 && !entry.second.isEmpty())
            data.setData(iId, entry.second);
    }
}

QStringList overviewPageLines(QoPekPageOverviewData& data, const HostCallback& texts)
{
    // The map sorts by its key: ids 4 and 9 at positions 2 and 1 come out as 9, then 4. If two
    // rows had the same position, the later id would replace the earlier one.
    QMap<int, int> idByPosition;
    for (int iId = 0; iId < QoPekPageOverviewData::m_iDataPropSize; ++iId) {
        const QoPekOverview_DataId& row = QoPekPageOverviewData::m_ovwDataProp[iId];
        if (row.m_iGroup == s_iMachineGroup && row.m_iOverviewIdx >= 0)
            idByPosition.insert(row.m_iOverviewIdx, iId);
    }
    QStringList lines;
    for (int iId : qAsConst(idByPosition)) {
        const QoPekOverview_DataId& row = QoPekPageOverviewData::m_ovwDataProp[iId];
        QString szValue = data.getData(iId);
        // Yes/no values are "True"/"False" or the text ids of yes and no.
        if (row.m_iValueKind == s_iKindTrueFalse)
            szValue = szValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("SESS_ELEM_TYPE_YES")
                          : QStringLiteral("SESS_ELEM_TYPE_NO");
        // Comes after the yes/no step, because that step yields text ids that are resolved here. A
        // value that is no known text id is kept as it is.
        if (texts.hasText(szValue))
            szValue = texts.text(szValue);
        lines << texts.text(row.m_szLabelTextId) + QStringLiteral(": ") +
                     (szValue.isEmpty() ? QStringLiteral("(not filled in)") : szValue);
    }
    return lines;
}
