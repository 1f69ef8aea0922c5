#include "qopektracesrvsignalinfos.h"

#include "../foundation/qopektrace_p.h"

QoPekTraceSrvSignalInfo::QoPekTraceSrvSignalInfo()
    : m_idx_Xmin(-1)
    , m_idx_Xmax(-1)
    , m_idx_Ymin(-1)
    , m_idx_Ymax(-1)
    , m_bDirIsPositive(false)
    , m_dXMin(0.0)
    , m_dXMax(0.0)
    , m_dYMin(0.0)
    , m_dYMax(0.0)
    , m_dYScaleMin(0.0)
    , m_dYScaleMax(0.0)
    , m_dMaxDelta(0.0)
    , m_bScale(false)
    , m_ulBitMask(0)
    , m_bVisible(false)
    , m_iDataCol(0)
{
}

QoPekTraceSrvSignalInfo::~QoPekTraceSrvSignalInfo() = default;

QoPekTraceSrvSignalInfos::QoPekTraceSrvSignalInfos() : m_bUseDebugSettings(false)
{
}

QoPekTraceSrvSignalInfos::~QoPekTraceSrvSignalInfos() = default;

void QoPekTraceSrvSignalInfos::setTypKey(const QString& szTypKey)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::setTypKey %s", PEK_CZ(szTypKey));
    m_szTypKey = szTypKey;
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::setTypKey");
}

QVariant QoPekTraceSrvSignalInfos::getTraceData(int eTraceDataTyp, QString& szParForUnit)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::getTraceData %d", eTraceDataTyp);
    szParForUnit.clear();
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::getTraceData");
    return QVariant();
}

void QoPekTraceSrvSignalInfos::setMarkerSettings(const QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::setMarkerSettings");
    m_TraceSettings = settings;
    m_MarkerInfo.m_bShowMarker = settings.m_bShowMarker;
    m_MarkerInfo.m_bScaleTogether = settings.m_bScaleTogether;
    m_MarkerInfo.m_iSpeedSignalId = settings.m_iSpeedSignalId;
    m_MarkerInfo.m_iPositionSignalId = settings.m_iPositionSignalId;
    m_MarkerInfo.m_iMarker_Y_SignalId = settings.m_iMarker_Y_SignalId;
    m_MarkerInfo.m_iMarker_C_SignalId = settings.m_iMarker_C_SignalId;
    m_MarkerInfo.m_iMarker_C2_SignalId = settings.m_iMarker_C2_SignalId;
    m_MarkerInfo.m_iTorqueSignalId = settings.m_iTorqueSignalId;
    m_MarkerInfo.m_iBreakSignalId = settings.m_iBreakSignalId;
    m_MarkerInfo.m_iSequenceSignalId = settings.m_iSequenceSignalId;
    m_MarkerInfo.m_TorqueSignSignalId = settings.m_TorqueSignSignalId;
    m_MarkerInfo.m_SSM_StatusSignalId = settings.m_SSM_StatusSignalId;
    m_MarkerInfo.m_dMarker_Y_Value = settings.m_dMarker_Y_Value;
    m_MarkerInfo.m_szMarker_color = settings.m_szMarker_color;
    m_MarkerInfo.m_iTextsize = settings.m_iTextsize;
    m_MarkerInfo.m_szMarker_legendTexts = settings.m_szMarker_legendTexts;
    m_MarkerInfo.m_dStartPosition = settings.m_dStartPosition;
    m_bUseDebugSettings = g_pekLogicBasics.isUseDebugEnabled();
    PEK_TRC2("\n%s\n", PEK_CZ(settings.dumpTraceSettingsMembers()));
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::setMarkerSettings");
}

void QoPekTraceSrvSignalInfos::clearTraceData()
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::clearTraceData");
    m_vecLogData.clear();
    m_vecLogTime.clear();
    m_vecSignalIds.clear();
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::clearTraceData");
}

void QoPekTraceSrvSignalInfos::setSignalDescriptorInXML(const QString& szDescriptor)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::setSignalDescriptorInXML");
    if (!szDescriptor.isEmpty()) {
        m_szSignalDescriptorXML = szDescriptor;
        m_szSignalDescriptorXML.replace(QStringLiteral("/><dataSignal"), QStringLiteral("/>\n  <dataSignal"));
    }
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::setSignalDescriptorInXML");
}

void QoPekTraceSrvSignalInfos::addTraceData(const QVector<QVector<QVariant>>& values, const QVector<double>& times,
                                            const QVector<QVector<unsigned char>>& signalIds)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::addTraceData rows=%d", int(values.size()));
    m_vecLogData += values;
    m_vecLogTime += times;
    m_vecSignalIds += signalIds;
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::addTraceData");
}

void QoPekTraceSrvSignalInfos::analyzeData(const QString& szDisplaySetup)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::analyzeData");
    Q_UNUSED(szDisplaySetup);
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::analyzeData");
}

QVariant QoPekTraceSrvSignalInfos::getLogDatum(int iIdx, int iCol) const
{
    if (iIdx < 0 || iIdx >= m_vecLogData.size()) {
        PEK_TRC2("QoPekTraceSrvSignalInfos::getLogDatum  iIdx=%d ungueltig", iIdx);
        return QVariant();
    }
    const QVector<QVariant>& row = m_vecLogData.at(iIdx);
    if (iCol < 0 || iCol >= row.size()) {
        PEK_TRC2("QoPekTraceSrvSignalInfos::getLogDatum [%d] iCol=%d  ungueltig", iIdx, iCol);
        return QVariant();
    }
    return row.at(iCol);
}
