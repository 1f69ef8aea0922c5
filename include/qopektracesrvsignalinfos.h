#pragma once
// The recorded-signal store of a trace run and its evaluation, behind the
// interface through which a test case reads the results of its run.

#include "qopeklogic_export.h"
#include "qopektracesettings.h"
#include "qopektracesrvmarkerinfo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class QXmlStreamAttributes;
namespace QoPekTraceCells {
class Columns;
class KeptColumns;
class NumberColumn;
} // namespace QoPekTraceCells

class QOPEKLOGIC_EXPORT QoPekTraceData
{
public:
    // The result ids: the contract with the test-case library.
    enum eTraceDataTyp : int {
        PEK_OVERTRAVEL_FROM_EXCEED = 0,
        PEK_OVERTRAVEL_FROM_START = 1,
        PEK_REACTION_TIME = 2,
        PEK_SPEED_EXCEED = 3,
        PEK_SELECTED_BRAKE = 4,
        PEK_TEST_SEQUENCE = 5,
        PEK_TORQUESIGN_IS_POSITIVE = 6,
        PEK_TORQUE_DURING_TEST = 7,
        PEK_BREAK_TEST_TIME = 8,
        PEK_REACTION_TIME_AT_EXCEED = 9,
        PEK_SPEED_EXCEED_2 = 10,
        PEK_OVERTRAVEL_SPEEDLIMIT_EXC = 11,
        PEK_REACTION_TIME_AT_UNDERSHOOT = 12,
        PEK_SAFE_SPEED_UNDERSHOOT = 13,
        PEK_OVERTRAVEL_SPEEDLIMIT_UNDER = 14,
        PEK_MARKER_B_TIME = 15,
        PEK_MARKER_Y_VALUE = 16,
        PEK_SPEED_EXCEED_FROM_EXCEED = 17,
        PEK_SBC_TEST_TIME = 18,
        PEK_SBC_TORQUE_START = 19,
        PEK_SBC_TORQUE_ADDITIONAL = 20,
        PEK_SBC_TORQUE_LIMITATION = 21,
        PEK_SPEED_DIRECTION_IS_POSITIVE = 22,
        PEK_MARKER_A_TIME = 23,
        PEK_MARKER_C_TIME = 24,
        PEK_MARKER_D_TIME = 25,
    };

    // Selects the evaluation by the test-type key ("SBH", "SBC", ...).
    virtual void setTypKey(const QString& szTypKey) = 0;
    // One result: a double as text with three decimals, an int, a bool, or
    // "-----" for no value; szParForUnit names the drive parameter whose unit
    // applies, or is empty.
    virtual QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) = 0;

protected:
    // Nothing deletes an implementation through the interface.
    ~QoPekTraceData() = default;
};

// One recorded signal as the evaluation sees it.
class QOPEKLOGIC_EXPORT QoPekTraceSrvSignalInfo
{
public:
    QoPekTraceSrvSignalInfo();
    QoPekTraceSrvSignalInfo(const QoPekTraceSrvSignalInfo& other);
    QoPekTraceSrvSignalInfo& operator=(const QoPekTraceSrvSignalInfo& other);
    virtual ~QoPekTraceSrvSignalInfo();

    QString dumpSignalInfoMembers(int index) const;

    int m_idx_Xmin; // row of the first change, -1 none
    int m_idx_Xmax; // row just after the last change, -1 none
    int m_idx_Ymin; // -1 when the first row holds the extreme
    int m_idx_Ymax;
    bool m_bDirIsPositive; // shown by the dump only
    double m_dXMin;
    double m_dXMax;
    double m_dYMin;
    double m_dYMax;
    double m_dYScaleMin; // Y axis range of the curve
    double m_dYScaleMax;
    double m_dMaxDelta; // change tolerance: 2 percent of the value range
    bool m_bScale;      // a value signal (bit mask 0) with a display entry
    unsigned long m_ulBitMask;
    bool m_bVisible;
    int m_iDataCol; // column of the signal in each row
    QString m_szDataKey;
    QString m_szSignal;
    QString m_szDataType;
};

using QoPekTraceSrvSignalInfoList = QVector<QoPekTraceSrvSignalInfo>;

// A supplied recording for the offline self-check of the evaluation.
class QOPEKLOGIC_EXPORT QoPekTraceUnitTestData
{
public:
    QoPekTraceSettings m_TraceSettings;
    QString m_szSignalDescriptor;
    QString m_szDisplaySetup;
    QVector<QVector<QVariant>> m_vecLogData;
    QVector<double> m_vecLogTime;
    QVector<QVector<unsigned char>> m_vecSignalIds;
    QStringList m_szResults; // out: result texts in query order
};

class QOPEKLOGIC_EXPORT QoPekTraceSrvSignalInfos : public QoPekTraceData
{
public:
    QoPekTraceSrvSignalInfos();
    QoPekTraceSrvSignalInfos(const QoPekTraceSrvSignalInfos&) = delete;
    QoPekTraceSrvSignalInfos& operator=(const QoPekTraceSrvSignalInfos&) = delete;

    void setTypKey(const QString& szTypKey) override;
    QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) override;
    virtual ~QoPekTraceSrvSignalInfos();

    // The store, in the order of one trace run: settings, clear, then per
    // fetched portion the descriptor and the rows.
    void setMarkerSettings(const QoPekTraceSettings& settings);
    void clearTraceData();
    void addTraceData(const QVector<QVector<QVariant>>& values, const QVector<double>& times,
                      const QVector<QVector<unsigned char>>& signalIds);
    void setSignalDescriptorInXML(const QString& szDescriptor);
    QString getSignalDescriptorInXML() const;
    // A copy of the cell; invalid outside the rows or the row's columns.
    QVariant getLogDatum(int iIdx, int iCol) const;
    // The whole store to the trace at the most detailed level.
    void dumpTraceData() const;

    // Results (ids of eTraceDataTyp).
    static QString getStringOfTraceDataTyp(int eTraceDataTyp);
    int getSignalValueAt(int iSig, int iIdx, double& dValue) const;
    bool getSignalDirectionIsPositive(int iSig) const;
    double getTorqueActualValue(int iSig) const;
    int getBrakeTestSequence() const;
    int getSelectedBrake() const;
    bool getBrakeTestTorqueSignIsPositive() const;
    // Offline self-check: loads the recording, evaluates it and collects the
    // result texts of the name's ids; unknown names and null records are ignored.
    void setUnitTestData(const QString& szTestName, QoPekTraceUnitTestData* pData);

    // The evaluation of the stored recording for the test-type key.
    void analyzeData(const QString& szDisplaySetup);

    // Its steps, called by analyzeData in order.
    int createTraceSrvSignalInfo(const QString& szSignalDescriptor, QoPekTraceSrvSignalInfoList& rList) const;
    long interpretDisplaySetup(const QString& szDisplaySetup, QoPekTraceSrvSignalInfoList& rList) const;
    void initTraceSrvSignalInfo(QoPekTraceSrvSignalInfoList& rList) const;
    void analyzeConvertModuloValues(int iCol, QoPekTraceSettings& rSettings);
    void analyzeConvertValues(int iSig, double dFactor, const QoPekTraceSrvSignalInfoList& rList);
    void analyzeSetMinMaxValues(QoPekTraceSrvSignalInfoList& rList) const;
    void analyzeSetFirstSignalChange(QoPekTraceSrvSignalInfoList& rList) const;
    void analyzeSetLastSignalChange(QoPekTraceSrvSignalInfoList& rList) const;
    int getMeanValue(int iFromIdx, int iToIdx, int iCol, double& rdMean) const;
    void analyzeGetXMinMaxIdx(QoPekTraceSrvSignalInfoList& rList, int& riXMinIdx, int& riXMaxIdx,
                              int& riScalingXStartIdx, int& riScalingXEndIdx) const;
    void setYScalingValues(QoPekTraceSrvSignalInfoList& rList) const;
    int analyzeFindBMarkerIdx(int iCol, bool bDirIsPositive, double dYValue) const;
    int analyzeFindCMarkerIdx(int iBIdx, bool bDirIsPositive, const QoPekTraceSrvSignalInfo& rSignal) const;
    int analyzeBrakeTestTime(const QoPekTraceSrvSignalInfo& rSignal, int& riTestTimeStartIdx,
                             int& riTestTimeEndIdx) const;
    void analyzeBrakeData(const QoPekTraceSrvSignalInfo& rTorqueSignal, int& riTestTimeStartIdx,
                          int& riTestTimeEndIdx) const;
    int analyzeSSM_Data(const QoPekTraceSrvSignalInfoList& rList, int& riA, int& riB, int& riC, int& riD) const;

    // What the recorded-trace file takes from the store.
    QString replaceValuesInDisplaySetup(const QString& szDisplaySetup) const;
    static bool replaceAttributeValue(QXmlStreamAttributes& rAttributes, const QString& szName, const QString& szValue);
    static QString getMarkerXmlString(const QoPekTraceSrvMarkerInfo& rMarkerInfo);
    QString getLogDataRecord(int iIdx, bool bCompressed) const;
    // The whole recording: first 0, end the number of rows.
    void getScalingXIdx(int& riFirst, int& riEnd) const;

    QoPekTraceSrvSignalInfoList m_vecSignalInfo;    // replaced at the end of each evaluation
    QVector<QVector<QVariant>> m_vecLogData;        // rows; corrected and scaled columns rewritten in place
    QVector<QVector<unsigned char>> m_vecSignalIds; // per row: the signal number of each column
    QVector<double> m_vecLogTime;
    QString m_szSignalDescriptorXML; // "dataSignal" elements, one per line
    QoPekTraceSrvMarkerInfo m_MarkerInfo;
    QoPekTraceSettings m_TraceSettings;
    QString m_szTypKey;
    bool m_bUseDebugSettings; // the debug flag at the last setMarkerSettings
    bool m_bResultsDiscarded; // the run's data never reached the evaluation: getTraceData has no results

private:
    bool namesSignal(int iSig, int iCount) const { return iSig >= 0 && iSig < iCount; }
    // getLogDatum without the copy, for the evaluation's passes.
    const QVariant& cellAt(int iIdx, int iCol) const
    {
        if (iIdx >= 0 && iIdx < m_vecLogData.size()) {
            const QVector<QVariant>& row = m_vecLogData.at(iIdx);
            if (iCol >= 0 && iCol < row.size())
                return row.at(iCol);
        }
        return noCellAt(iIdx, iCol);
    }
    const QVariant& noCellAt(int iIdx, int iCol) const;
    double rowTime(int iIdx) const;
    bool rowInTimes(int iIdx) const { return iIdx >= 0 && iIdx < m_vecLogTime.size(); }
    // The typed copy of the columns while analyzeData runs, else null.
    QoPekTraceCells::Columns* m_pColumns = nullptr;
    // The rows' columns as typed arrays, made as the rows arrive by addTraceData.
    std::unique_ptr<QoPekTraceCells::KeptColumns> m_pKept;
    // Before the evaluation rewrites cells of the rows: whether the kept
    // columns are rewritten along (else they describe the rows no more).
    bool keptWrittenAlong();
    QoPekTraceCells::NumberColumn numberColumn(int iCol) const;
    // A value signal's value, or a bit signal's bit value (1.0 or 0.0), at one row.
    double signalValueAt(int iIdx, const QoPekTraceSrvSignalInfo& rSignal, bool* pbOk) const;
    int testTimeMiddleRow() const;
    bool testTimeSpanValid() const;
    QVariant traceDataValue(int eTraceDataTyp, QString& szParForUnit) const;
    double markerValueDiff(int iSig, int iMarker, int iMarker2, bool& rbOk) const;
    // Both markers lie on recorded rows.
    bool markersFound(int iFirst, int iSecond) const;
    // The signal was recorded and at least one of its cells is a number.
    bool signalHasValue(int iSig) const;
};
