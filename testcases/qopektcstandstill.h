#pragma once
// Safe standstill of an axis with NC-based safety: the axis is pushed out of
// its standstill; leaving the tolerance must stop it with STOP B.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeStandstill : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeStandstill(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();
    bool isModuloCheckNecessary() const override;

protected:
    // A violated standstill stops the axis with STOP B.
    PekStopReaction configuredStop() const override { return PEK_STOP_B; }
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    // Marks where the position leaves the standstill tolerance around the start position.
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    // The start position was read, the tolerance left, braking followed and the axis stood still.
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;

private:
    mutable bool m_bStartPositionRead = false; // of the last recording's settings
};
