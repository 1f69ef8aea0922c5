#pragma once
// The library's trace texts written while an action runs, every level on.

#include "foundation/qopektrace_p.h"

#include <qotrc.h>

#include <QStringList>

#include <functional>

inline QStringList captureTraceTexts(const std::function<void()>& action)
{
    QoTrc* pModule = pekTrcObj();
    const unsigned oldBits = pModule->bits();
    pModule->setBits(0x7FFFFFFF);
    QoTrc::setCaptureEnabled(true);
    QoTrc::clearCapture();
    action();
    const QStringList texts = QoTrc::capturedTexts();
    pModule->setBits(oldBits);
    QoTrc::clearCapture();
    return texts;
}
