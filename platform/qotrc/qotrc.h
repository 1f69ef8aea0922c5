#pragma once
// Stand-in of the maker's trace library.
//
// A module registers once with init(); every line is classified by one word,
// level in bits 28-30, component mask in bits 0-27. Callers keep a cache record
// pointing at the module's switch word and flags word so that a switched-off
// line costs two reads and a compare; accurateIf() maintains that cache.
//
// Lines go to the file named by QOPEK_TRACE_FILE (none: nowhere); the switch
// word of a new module comes from QOPEK_TRACE_BITS (hex or decimal, default 0).
// Tests read written lines from an in-memory capture, off unless turned on.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct QoTrcCachedInfo_
{
    const volatile unsigned* pBits;
    const volatile unsigned* pFlags;
};

class QoTrc
{
public:
    typedef int (*PrintfFunc)(const char* format, ...);
    typedef QoTrc* (*ObjFunc)();

    // Registers a module. *pObjWord is 1 while registration is under way and
    // holds the module object (as a pointer-sized word) afterwards.
    static void init(const char* moduleName, const char* const* componentNames,
                     const char* const* componentDescriptions, int componentCount,
                     uintptr_t* pObjWord, unsigned reserved1, unsigned reserved2);

    // Full test of a line against the module that objFunc returns; points the
    // cache at that module's words.
    static bool accurateIf(unsigned level, unsigned mask, QoTrcCachedInfo_* cache, ObjFunc objFunc);

    // The host's general trace object.
    static QoTrc* qoTrcObj();

    // 8-bit text of a QString for a "%s" argument (keep the temporary alive
    // for the call: QoTrc::QString2cz(s).constData()).
    static QByteArray QString2cz(const QString& text);

    // Prepares one line; the returned function formats and writes it.
    PrintfFunc setLineFile(int line, const char* file, unsigned word, bool flag);

    unsigned bits() const { return m_bits; }
    const volatile unsigned* bitsWord() const { return &m_bits; }
    const volatile unsigned* flagsWord() const { return &m_flags; }
    void setBits(unsigned bits);
    void setSuspended(bool suspended);
    QString moduleName() const { return m_moduleName; }
    QStringList componentNames() const { return m_componentNames; }
    QStringList componentDescriptions() const { return m_componentDescriptions; }

    // --- test and host support ---
    static QoTrc* findModule(const QString& moduleName);
    static void setDefaultBits(unsigned bits); // for modules registered later
    // The capture is off until a test turns it on; when on it keeps about the
    // newest `lines` lines (20000 by default), dropping the oldest.
    static void setCaptureEnabled(bool enabled);
    static bool isCaptureEnabled();
    static void setCaptureLimit(int lines);
    static QStringList capturedLines(); // "file:line word text", newest last
    static QStringList capturedTexts(); // the formatted texts only
    static void clearCapture();
    static int initCount();
    static void setInitHook(std::function<void()> hook); // called inside init(), word = 1

private:
    QoTrc() = default;
    ~QoTrc() = default;

    volatile unsigned m_bits = 0;
    volatile unsigned m_flags = 0;
    QString m_moduleName;
    QStringList m_componentNames;
    QStringList m_componentDescriptions;
};
