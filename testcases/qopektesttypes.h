#pragma once
// The test cases of the shipped test types, one class each. Each knows which
// drives its safety function runs on and what its steps offer there; the
// common behaviour is QoPekTcCommon's.

#include "qopektccommon.h"

class QoPekTest;

// Safe standstill of an axis with NC-based safety.
class QoPekTcSafeStandstill : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeStandstill(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();
    bool isModuloCheckNecessary() const override;

protected:
    // The alarm of the stop reaction the configuration sets for the violation.
    QVector<long> expectedAlarms() const override;
    bool acceptsDrive(const QoPekDrive& drive) const override;
    // Marks where the position leaves the standstill tolerance around the start position.
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    // Failed when the recording shows the axis beyond the standstill tolerance and not stopped.
    bool checkTraceResults(QString& szMessage) const override;

public:
    void onTraceDataCollected() override;

private:
    bool m_bMovingAtEnd = false; // the last recorded row still shows a speed
};

// Safe brake control by the drive.
class QoPekTcSafeBrakeControl : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeBrakeControl(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Safely reduced speed of an axis with NC-based safety.
class QoPekTcSafelyReducedSpeed : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyReducedSpeed(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();
    // "SGLevel" lists all four levels; its current index is the selected level less one.
    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override;

protected:
    // The alarm of the stop reaction the configuration sets for the violation.
    QVector<long> expectedAlarms() const override;
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Safely limited speed of the drive.
class QoPekTcSafelyLimitedSpeed : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyLimitedSpeed(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Safe speed monitor of the drive.
class QoPekTcSafeSpeedMonitor : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeSpeedMonitor(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    bool acceptsDrive(const QoPekDrive& drive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Safe software limits of an axis with NC-based safety.
class QoPekTcSafeSoftwareLimits : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeSoftwareLimits(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();
    bool isModuloCheckNecessary() const override;

protected:
    // The alarm of the stop reaction the configuration sets for the violation.
    QVector<long> expectedAlarms() const override;
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Safely limited position of the drive.
class QoPekTcSafelyLimitedPosition : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyLimitedPosition(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// Stop reactions of the drive.
class QoPekTcSafeStopReactions : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeStopReactions(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    // The alarm of the selected stop reaction.
    QVector<long> expectedAlarms() const override;
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// External stops of an axis with NC-based safety.
class QoPekTcExternalStops : public QoPekTcCommon
{
public:
    explicit QoPekTcExternalStops(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    // The alarm of the selected stop reaction.
    QVector<long> expectedAlarms() const override;
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};

// A new test case for the test's type; null for a type this library does not know.
QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest);
