#pragma once
// The concrete live status items. Not exported: the library hands them out
// as QoPekStatusItemBase pointers, made by QoStatusItemFactory.

#include "qopekstatusitembase.h"

#include <QVector>

// One row of the factory's key table.
struct QoPekStatusItemCreator
{
    const QString* pKey;
    QoPekStatusItemBase* (*create)(const QoPekStatusItemBase* pRef);
};

// The factory's table in the order keys are compared.
const QVector<QoPekStatusItemCreator>& qopekStatusItemCreators();

// "SHOW_ACTIVE_GL_FUNCTION": shows whether every item of the test is fulfilled.
class QoPekStatusActiveGlFunc : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusActiveGlFunc(const QoPekStatusItemBase* pRef);
    ~QoPekStatusActiveGlFunc() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
    virtual void setStatusCheckResult(bool bCheckOK);

    static const QString& key();
};

// "SHOW_DRV_ACCESS": the drive lacks none of its enable signals (r46).
class QoPekStatusDrvAccess : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusDrvAccess(const QoPekStatusItemBase* pRef);
    ~QoPekStatusDrvAccess() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_ACTIVE_ALARMS": no safety alarm of the drive is pending.
class QoPekStatusAlarmActive : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusAlarmActive(const QoPekStatusItemBase* pRef);
    ~QoPekStatusAlarmActive() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;

private:
    // Change counters of the drive's buffers seen last; -1 before the first evaluation.
    int m_i944;
    int m_i2121;
    int m_i9744;
};

// "SHOW_MONITORING_FUNC": the safety function of the drive that is active.
class QoPekStatusMonitoringFunc : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusMonitoringFunc(const QoPekStatusItemBase* pRef);
    ~QoPekStatusMonitoringFunc() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_AXIS_POSITION": the axis position between its software limits.
class QoPekStatusAxisPosititon : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusAxisPosititon(const QoPekStatusItemBase* pRef);
    ~QoPekStatusAxisPosititon() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_BIT_CHECK": bits named by the catalogue have their wanted values.
class QoPekStatusBitChecker : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusBitChecker(const QoPekStatusItemBase* pRef);
    ~QoPekStatusBitChecker() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_JOG_MODE": the axis's mode group is in JOG mode.
class QoPekStatusJogMode : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusJogMode(const QoPekStatusItemBase* pRef);
    ~QoPekStatusJogMode() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SBH_ACTIVE": safe operating stop is active in the NC and in the drive.
class QoPekStatusSbhActive : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSbhActive(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSbhActive() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SH_INACTIVE": safe stop (SH) is not active.
class QoPekStatusShInActive : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusShInActive(const QoPekStatusItemBase* pRef);
    ~QoPekStatusShInActive() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SBH_INACTIVE": safe operating stop (SBH) is not active.
class QoPekStatusSbhInActive : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSbhInActive(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSbhInActive() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_VALUE": a drive value named by the catalogue, under its bit conditions.
class QoPekStatusValue : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusValue(const QoPekStatusItemBase* pRef);
    ~QoPekStatusValue() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SLS_LEVEL": the drive's active SLS level (r9722).
class QoPekStatusSlsLevel : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSlsLevel(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSlsLevel() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_GEAR_STEP": the drive's active gear step is the selected one.
class QoPekStatusGearStep : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusGearStep(const QoPekStatusItemBase* pRef);
    ~QoPekStatusGearStep() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_POSADJ_REFERENCE": the drive or the axis is referenced where it must be.
class QoPekStatusPosAdjustReference : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusPosAdjustReference(const QoPekStatusItemBase* pRef);
    ~QoPekStatusPosAdjustReference() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SE_X_ACTIVE": the selected SE limit set is the active one.
class QoPekStatusSe_X_Active : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSe_X_Active(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSe_X_Active() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SE_LIMIT": the one SE limit the test's selections name.
class QoPekStatusSeLimit : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSeLimit(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSeLimit() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SE_AXIS_POSITION": the axis position between the selected SE limits.
class QoPekStatusSeAxisPosititon : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSeAxisPosititon(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSeAxisPosititon() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;

private:
    // Axis entries of the limits of the last evaluation.
    QString m_szUpperLimitEntry;
    QString m_szLowerLimitEntry;
};

// "SHOW_SAFE_REFERENCED": the axis is safely referenced.
class QoPekStatusSeSafeReferenced : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSeSafeReferenced(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSeSafeReferenced() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SLP_POSITION": the axis position between the selected SLP limits of the drive.
class QoPekStatusSlpPosititon : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSlpPosititon(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSlpPosititon() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;

private:
    // Drive entries of the limits of the last evaluation.
    QString m_szUpperLimitEntry;
    QString m_szLowerLimitEntry;
};

// "SHOW_SG_X_ACTIVE": safe speed is active at the selected level.
class QoPekStatusSg_X_Active : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSg_X_Active(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSg_X_Active() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_ACTIVE_SG": the active safe speed level of the NC.
class QoPekStatusActiveSg : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusActiveSg(const QoPekStatusItemBase* pRef);
    ~QoPekStatusActiveSg() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SG_FACTOR": the selected SG override factor.
class QoPekStatusSgFactor : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSgFactor(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSgFactor() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SAFE_ACT_VELOLIMIT": the active safe speed limit, as the NC gives it.
class QoPekStatusActVeloLimit : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusActVeloLimit(const QoPekStatusItemBase* pRef);
    ~QoPekStatusActVeloLimit() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};

// "SHOW_SG_LEVEL": the drive's active SG level (r9722).
class QoPekStatusSgLevel : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusSgLevel(const QoPekStatusItemBase* pRef);
    ~QoPekStatusSgLevel() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
};
