// Any bytes as a session file, loaded into a logic on the shipped catalogue
// with the shipped test cases and a configuration that reports the control
// online, then saved again. Beyond "no crash, no leak": a load adds at most
// one instance per element, the list keeps its shape, and what the writer
// then produces is read again without an error.

#define QOPEK_FUZZER_NAME "fuzz_session"
#include "fuzzlogicharness.h"

#define QOPEK_FUZZ_MAX_LEN 24576
#include "fuzzmaxlen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    QoPekLogicPriv* d = harness.d;
    {
        QFile file(harness.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    harness.logic->loadSession(harness.input);
    checkList(d, harness.iBaseSize, size);

    d->m_bForeignSessionLoaded = false;
    if (harness.logic->saveSession(harness.output) != 0)
        fail("save failed");
    const long lReload = d->loadSession(harness.output);
    if (lReload == QOPEK_ERR_FILE_NOT_READABLE)
        fail("written session not readable");
    d->deleteAllTestInstances();
    d->updateModelIndex();
    d->m_bForeignSessionLoaded = false;
    d->m_bTemplateActive = false;
    return 0;
}
