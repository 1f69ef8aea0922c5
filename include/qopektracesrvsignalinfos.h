#pragma once
// The evaluation interface of a recorded trace, through which a test case
// reads the results of its run, and the store behind it: the recorded rows,
// the signal records and the marker record of one trace run.

#include "qopeklogic_export.h"
#include "qopektracesettings.h"
#include "qopektracesrvmarkerinfo.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QXmlStreamAttributes;

class QOPEKLOGIC_EXPORT QoPekTraceData
{
public:
    // Selects the evaluation by the test-type key ("SBH", "SBC", ...).
    virtual void setTypKey(const QString& szTypKey) = 0;
    // One result; szParForUnit names the drive parameter whose unit applies, or is empty.
    virtual QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) = 0;

protected:
    // Nothing deletes an implementation through the interface.
    ~QoPekTraceData() = default;
};

// One recorded signal, in the order of the signal descriptor.
class QOPEKLOGIC_EXPORT QoPekTraceSrvSignalInfo
{
public:
    QoPekTraceSrvSignalInfo();
    QoPekTraceSrvSignalInfo(const QoPekTraceSrvSignalInfo& other) = default;
    QoPekTraceSrvSignalInfo& operator=(const QoPekTraceSrvSignalInfo& other) = default;
    virtual ~QoPekTraceSrvSignalInfo();

    int m_idx_Xmin;
    int m_idx_Xmax;
    int m_idx_Ymin;
    int m_idx_Ymax;
    bool m_bDirIsPositive;
    double m_dXMin;
    double m_dXMax;
    double m_dYMin;
    double m_dYMax;
    double m_dYScaleMin;
    double m_dYScaleMax;
    double m_dMaxDelta;
    bool m_bScale;
    unsigned long m_ulBitMask;
    bool m_bVisible;
    int m_iDataCol;
    QString m_szDataKey;
    QString m_szSignal;
    QString m_szDataType;
};

class QOPEKLOGIC_EXPORT QoPekTraceSrvSignalInfos : public QoPekTraceData
{
public:
    QoPekTraceSrvSignalInfos();
    virtual ~QoPekTraceSrvSignalInfos();

    void setTypKey(const QString& szTypKey) override;
    QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) override;

    // --- filled by the trace session, in this order per run ---
    void setMarkerSettings(const QoPekTraceSettings& settings);
    void clearTraceData();
    void setSignalDescriptorInXML(const QString& szDescriptor);
    void addTraceData(const QVector<QVector<QVariant>>& values, const QVector<double>& times,
                      const QVector<QVector<unsigned char>>& signalIds);
    // Evaluates the recorded rows against the display setup read back from the service.
    void analyzeData(const QString& szDisplaySetup);

    // A copy of one cell; invalid outside the rows or outside the row's columns.
    QVariant getLogDatum(int iIdx, int iCol) const;

    // --- the recorded-trace file's parts ---
    QString replaceValuesInDisplaySetup(const QString& szDisplaySetup);
    static bool replaceAttributeValue(QXmlStreamAttributes& attributes, const QString& name, const QString& value);
    QString getMarkerXmlString(const QoPekTraceSrvMarkerInfo& marker) const;
    QString getLogDataRecord(int iIdx, bool bCompressed) const;
    void getScalingXIdx(int& iFirst, int& iEnd) const;
    QString getSignalDescriptorInXML() const;

protected:
    QVector<QoPekTraceSrvSignalInfo> m_vecSignalInfo;
    QVector<QVector<QVariant>> m_vecLogData;
    QVector<QVector<unsigned char>> m_vecSignalIds;
    QVector<double> m_vecLogTime;
    QString m_szSignalDescriptorXML;
    QoPekTraceSrvMarkerInfo m_MarkerInfo;
    QoPekTraceSettings m_TraceSettings;
    QString m_szTypKey;
    bool m_bUseDebugSettings;
};
