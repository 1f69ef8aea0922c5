/*
 * Keeps a process-wide registry of trace modules and writes their lines to an optional file and an
 * optional in-memory capture. A caller tests a line with accurateIf(), then calls setLineFile()
 * and at once the function it returns; the source position passes between these two through a
 * per-thread record. Registry, settings, file and capture share one state object behind one mutex,
 * while each module's switch words are read and written without it.
 */
#include "qotrc.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Carries the position from setLineFile() to writeFormatted(), whose printf-like signature has no
// room for it. The file name is kept as a pointer and must stay valid until the line is written.
struct PendingLine
{
    int line = 0;
    const char* file = nullptr;
    unsigned word = 0;
};

thread_local PendingLine t_pending;

struct TraceState
{
    QMutex mutex;
    QVector<QoTrc*> modules;
    // Both lists grow, shrink and clear together, so equal indexes belong to the same line.
    QStringList captureLines;
    QStringList captureTexts;
    bool captureEnabled = false; // a test aid: a long-running host must not grow it
    int captureLimit = 20000;
    // Tells an explicit default of 0 apart from none, in which case the environment decides.
    bool defaultBitsSet = false;
    unsigned defaultBits = 0;
    int initCount = 0;
    std::function<void()> initHook;
    QFile* out = nullptr;
    bool outTried = false;
};

TraceState& state()
{
    // Created on first use, so modules may register even during static initialisation.
    static TraceState s;
    return s;
}

unsigned bitsFromEnvironment()
{
    const QByteArray text = qgetenv("QOPEK_TRACE_BITS").trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // "0x10" gives 16 and "10" gives 10; text that does not parse gives 0, like an unset variable.
    const unsigned value = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toUInt(&ok, 16)
                                                                         : text.toUInt(&ok, 10);
    return ok ? value : 0;
}

// The caller must hold the state's mutex. The file is tried once per process: a failed open or a
// missing name is not retried.
void writeOut(TraceState& s, const QByteArray& line)
{
    if (!s.outTried) {
        s.outTried = true;
        const QString name = QString::fromLocal8Bit(qgetenv("QOPEK_TRACE_FILE"));
        if (!name.isEmpty()) {
            s.out = new QFile(name);
            if (!s.out->open(QIODevice::WriteOnly | QIODevice::Append)) {
                delete s.out;
                s.out = nullptr;
            }
        }
    }
    if (s.out) {
        s.out->write(line);
        s.out->write("\n");
        s.out->flush();
    }
}

int writeFormatted(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Text is cut to 2047 characters, while the returned n is the length the full text would have
    // had.
    const int n = vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    const PendingLine pending = t_pending;
    const QByteArray text(buffer);
    // Gives for example "a.cpp:42 10000001 text", the word padded to eight hex digits.
    QByteArray line = QByteArray(pending.file ? pending.file : "?") + ':' + QByteArray::number(pending.line) + ' '
                      + QByteArray::number(pending.word, 16).rightJustified(8, '0') + ' ' + text;
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    writeOut(s, line);
    if (s.captureEnabled) {
        s.captureLines.append(QString::fromLatin1(line));
        s.captureTexts.append(QString::fromLatin1(text));
        // Drop the oldest quarter at once so that a full capture costs no shift per line.
        if (s.captureLines.size() > s.captureLimit) {
            const int drop = s.captureLines.size() - s.captureLimit * 3 / 4;
            s.captureLines.erase(s.captureLines.begin(), s.captureLines.begin() + drop);
            s.captureTexts.erase(s.captureTexts.begin(), s.captureTexts.begin() + drop);
        }
    }
    return n;
}

bool passes(unsigned bits, unsigned flags, unsigned level, unsigned mask)
{
    // With bits 0x20000001 and mask 1, level 0x20000000 passes and 0x30000000 does not. Level bits
    // lie above the component bits, so the whole word can be compared.
    return (bits & mask) == mask && !(flags & 1u) && bits >= level;
}

} // namespace

void QoTrc::init(const char* moduleName, const char* const* componentNames,
                 const char* const* componentDescriptions, int componentCount, uintptr_t* pObjWord,
                 unsigned, unsigned)
{
    if (!pObjWord)
        return;
    TraceState& s = state();
    *pObjWord = 1;
    // The hook is copied under the lock but called without it, as it may use functions here that
    // take the same mutex. It runs before the switch word is chosen, so defaults it sets already
    // apply to this module.
    std::function<void()> hook;
    {
        QMutexLocker lock(&s.mutex);
        ++s.initCount;
        hook = s.initHook;
    }
    if (hook)
        hook();
    auto* module = new QoTrc;
    module->m_moduleName = QString::fromLatin1(moduleName);
    for (int i = 0; i < componentCount; ++i) {
        module->m_componentNames.append(QString::fromLatin1(componentNames[i]));
        module->m_componentDescriptions.append(QString::fromLatin1(componentDescriptions[i]));
    }
    {
        QMutexLocker lock(&s.mutex);
        module->m_bits = s.defaultBitsSet ? s.defaultBits : bitsFromEnvironment();
        s.modules.append(module);
    }
    *pObjWord = reinterpret_cast<uintptr_t>(module);
}

bool QoTrc::accurateIf(unsigned level, unsigned mask, QoTrcCachedInfo_* cache, ObjFunc objFunc)
{
    QoTrc* module = objFunc ? objFunc() : nullptr;
    if (!module)
        return false;
    if (cache) {
        // The cache is filled even if the line is switched off, so later tests can read the words
        // directly. Without a module it stays untouched.
        cache->pBits = &module->m_bits;
        cache->pFlags = &module->m_flags;
    }
    return passes(module->m_bits, module->m_flags, level, mask);
}

QoTrc* QoTrc::qoTrcObj()
{
    static uintptr_t word = 0;
    if (word == 0) {
        static const char* const names[] = {"General"};
        static const char* const descriptions[] = {"Host"};
        init("QoHost", names, descriptions, 1, &word, 0x3FFFFFFF, 0x3FFFFFFF);
    }
    // While registration is running the word is 1, so a nested call gets null and does not
    // register again.
    return word > 1 ? reinterpret_cast<QoTrc*>(word) : nullptr;
}

QByteArray QoTrc::QString2cz(const QString& text)
{
    return text.toLatin1();
}

QoTrc::PrintfFunc QoTrc::setLineFile(int line, const char* file, unsigned word, bool)
{
    t_pending.line = line;
    t_pending.file = file;
    t_pending.word = word;
    return &writeFormatted;
}

void QoTrc::setBits(unsigned bits)
{
    m_bits = bits;
}

void QoTrc::setSuspended(bool suspended)
{
    // Only bit 0 changes; the switch word is kept, so resuming restores the former level and
    // components.
    m_flags = suspended ? (m_flags | 1u) : (m_flags & ~1u);
}

QoTrc* QoTrc::findModule(const QString& moduleName)
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    for (QoTrc* module : qAsConst(s.modules))
        if (module->m_moduleName == moduleName)
            return module;
    return nullptr;
}

void QoTrc::setDefaultBits(unsigned bits)
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    s.defaultBitsSet = true;
    s.defaultBits = bits;
}

void QoTrc::setCaptureEnabled(bool enabled)
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    // Turning the capture off keeps the lines collected so far.
    s.captureEnabled = enabled;
}

void QoTrc::setCaptureLimit(int lines)
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    // At the minimum of 4 a trim still leaves 3 lines. A lower limit takes effect with the next
    // captured line.
    s.captureLimit = lines < 4 ? 4 : lines;
}

bool QoTrc::isCaptureEnabled()
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.captureEnabled;
}

QStringList QoTrc::capturedLines()
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.captureLines;
}

QStringList QoTrc::capturedTexts()
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.captureTexts;
}

void QoTrc::clearCapture()
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    s.captureLines.clear();
    s.captureTexts.clear();
}

int QoTrc::initCount()
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.initCount;
}

void QoTrc::setInitHook(std::function<void()> hook)
{
    TraceState& s = state();
    QMutexLocker lock(&s.mutex);
    s.initHook = std::move(hook);
}
