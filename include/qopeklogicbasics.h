#pragma once
// The one global access point of the library, the trace-module glue and the
// shared constant strings.

#include "qopeklogic_export.h"

#include <QString>

#include <atomic>
#include <cstdint>

class QoPekLogic;
class QoPekConfigData;
class QoPekTestBase;
class QoTrc;
struct QoTrcCachedInfo_;

// Shared constant strings; every source file that includes this header has its own copy.
static const QString szPEK_NO_AXIS = QStringLiteral("PEK_NO_AXIS");         // selection id of "no axis"
static const QString szPEK_STEP_NONE = QStringLiteral("none");               // template text that removes a step
static const QString szPEK_UNUSED_FIELD = QStringLiteral("PEK_UNUSED_FIELD"); // for the user interface

class QOPEKLOGIC_EXPORT QoPekLogicBasics
{
public:
    QoPekLogicBasics();
    ~QoPekLogicBasics();
    QoPekLogicBasics& operator=(const QoPekLogicBasics& other);

    void setLogicPtr(QoPekLogic* pLogic);
    QoPekLogic* getLogicPtr();
    QoPekConfigData* getConfigurationPtr();
    QoPekTestBase* getTestBasePtr();
    bool isUseDebugEnabled();
    QString getText(const QString& textId, int iKind);

private:
    // Also read by the configuration read on the worker thread.
    std::atomic<QoPekLogic*> m_pLogic;
    std::atomic<bool> m_bUseDebug;
};

QOPEKLOGIC_EXPORT extern QoPekLogicBasics g_pekLogicBasics;

// Trace module "QoPek": registered on the first call; null while registration is under way.
QOPEKLOGIC_EXPORT QoTrc* pekTrcObj();
// Trace test for (level << 28, component mask).
QOPEKLOGIC_EXPORT bool pekTrcIf(unsigned level, unsigned mask);

// Quick-test cache of the module (points at the module's switch and flags words
// once QoTrc::accurateIf has run); read inline by the trace macros.
QOPEKLOGIC_EXPORT extern QoTrcCachedInfo_ pekTrcCache;
// The module object word: 0 not registered, 1 registration under way, else the QoTrc object.
QOPEKLOGIC_EXPORT extern uintptr_t pekTrcObjWord;

extern "C" QOPEKLOGIC_EXPORT const char* qoVerGetVersion();
