/*
 * Keeps the library's shared state: the current logic object and the debug switch in
 * g_pekLogicBasics, and the cache and object word behind the trace lines. The getters start from
 * the logic pointer and follow it to the configuration, the test or the callback, giving null or a
 * fallback where a link is absent. A trace line passes the quick test on pekTrcCache first;
 * pekTrcLine then fetches the trace object, which is created on first use.
 */
#include "qopeklogicbasics.h"

#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "qopektrace_p.h"

#include <qotrc.h>

// Version record: found by version tools through its first line.
#define QOPEK_VERSION_RECORD                                                                                 \
    "@(#) $program_version_id:\n" QOPEK_VERSION_TEXT "\n" QOPEK_VERSION_TEXT "." QOPEK_BUILD_NUMBER          \
    "\n" __DATE__ "\n" __TIME__ "\n\n" QOPEK_PRODUCT_NAME "\nqopeklogic"

namespace {

// The index is the bit number in a trace mask: PEK_TRC_POLLING is 0x8, bit 3, entry 3. The 28
// entries fill bits 0 to 27, just below the levels, which start at 0x10000000.
const char* const s_componentNames[28] = {
    "QoPek", "QoPekDialog", "QoPekAtcGen", "QoPekPollingBase", "QoPekAutomated", "?", "?", "?", "?", "?",
    "",      "",            "",            "?",                "",               "",  "",  "",  "",  "",
    "",      "",            "",            "?",                "?",              "?", "?", "?"};

const char* const s_componentDescriptions[28] = {
    "Acceptance Test", "UI for acceptance test", "Certificate generator", "Data update via hotlink",
    "PEK - Automatio Client", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", ""};

// Before the first registration every line passes the quick test, so that
// QoTrc::accurateIf can register the module and take over the cache.
const volatile unsigned s_initialBits = 0x7FFFFFFF;
const volatile unsigned s_initialFlags = 0;

int noTrace(const char*, ...)
{
    return 0;
}

} // namespace

QoPekLogicBasics g_pekLogicBasics;
QoTrcCachedInfo_ pekTrcCache = {&s_initialBits, &s_initialFlags};
uintptr_t pekTrcObjWord = 0;

QoTrc* pekTrcObj()
{
    // The word has three states: 0 is not initialised yet, 1 is no trace object, anything else is
    // the object's address. If init leaves 0, this call gives null and the next one tries again.
    const uintptr_t word = pekTrcObjWord;
    if (word == 1)
        return nullptr;
    if (word != 0)
        return reinterpret_cast<QoTrc*>(word);
    QoTrc::init("QoPek", s_componentNames, s_componentDescriptions, 28, &pekTrcObjWord, 0x3FFFFFFF,
                0x3FFFFFFF);
    return pekTrcObjWord > 1 ? reinterpret_cast<QoTrc*>(pekTrcObjWord) : nullptr;
}

bool pekTrcIf(unsigned level, unsigned mask)
{
    return pekTrcQuickIf(level, mask);
}

QoTrc::PrintfFunc pekTrcLine(int line, const char* file, unsigned word)
{
    QoTrc* trc = pekTrcObj();
    // noTrace stands in for a missing trace object, so PEK_TRACE can call the result without a
    // check.
    return trc ? trc->setLineFile(line, file, word, false) : &noTrace;
}

const char* qoVerGetVersion()
{
    static const char s_version[] = QOPEK_VERSION_RECORD;
    return s_version;
}

QoPekLogicBasics::QoPekLogicBasics() : m_pLogic(nullptr), m_bUseDebug(false)
{
    // No trace lines here: this object is built during static initialisation,
    // before the trace library may be ready.
}

QoPekLogicBasics::~QoPekLogicBasics() = default;

QoPekLogicBasics& QoPekLogicBasics::operator=(const QoPekLogicBasics& other)
{
    m_pLogic = other.m_pLogic.load();
    m_bUseDebug = other.m_bUseDebug.load();
    return *this;
}

void QoPekLogicBasics::setLogicPtr(QoPekLogic* pLogic)
{
    PEK_TRACE(PEK_LVL1, PEK_TRC_DIALOG, "->QoPekLogicBasics::setLogicPtr, pLogic=%p", static_cast<void*>(pLogic));
    if (pLogic) {
        bool ok = false;
        const int value = QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useDebugSettings"))
                              .trimmed()
                              .toInt(&ok, 10);
        m_bUseDebug = ok && value != 0;
    }
    // Stored after the flag, so whoever sees the new pointer finds its debug setting in place. The
    // setting "2" switches debug on; "0", "yes" or an empty one switch it off. A null pointer
    // leaves the flag as it was.
    m_pLogic = pLogic;
    PEK_TRACE(PEK_LVL1, PEK_TRC_DIALOG, "<-QoPekLogicBasics::setLogicPtr, m_bUseDebug=%d", m_bUseDebug.load());
}

QoPekLogic* QoPekLogicBasics::getLogicPtr()
{
    return m_pLogic;
}

QoPekConfigData* QoPekLogicBasics::getConfigurationPtr()
{
    QoPekLogic* pLogic = m_pLogic;
    return pLogic ? pLogic->getConfigData() : nullptr;
}

QoPekTestBase* QoPekLogicBasics::getTestBasePtr()
{
    // Read once into a local, so the null test and the call use the same pointer even if
    // setLogicPtr runs in between.
    QoPekLogic* pLogic = m_pLogic;
    if (!pLogic)
        return nullptr;
    QoPekTest* pTest = pLogic->getCurrentTest();
    return pTest ? pTest->getTestBasePtr() : nullptr;
}

bool QoPekLogicBasics::isUseDebugEnabled()
{
    return m_bUseDebug;
}

QString QoPekLogicBasics::getText(const QString& textId, int iKind)
{
    // Without a logic object or callback the id itself is the text.
    QString szText = textId;
    if (QoPekLogic* pLogic = m_pLogic) {
        QoPekCallbackIfc* pCallback = pLogic->getCallBackPtr();
        if (pCallback)
            szText = pCallback->getTextForId(textId, iKind, 0, QString());
    }
    return szText;
}
