// Any bytes as a customizing template, loaded into a logic on the shipped
// catalogue with the shipped test cases, saved as a template again and
// unloaded. Beyond "no crash, no leak": a load adds at most one instance per
// element, the list keeps its shape, what the writer produces loads again
// without an error, and unloading leaves no template behind.

#define QOPEK_FUZZER_NAME "fuzz_template"
#include "fuzzlogicharness.h"

#define QOPEK_FUZZ_MAX_LEN 16384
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
    const long lLoad = harness.logic->loadTemplate(harness.input);
    checkList(d, harness.iBaseSize, size);
    if (lLoad == 0) {
        // Completed instances are what the writer keeps.
        for (QoPekTest* pTest : qAsConst(d->m_Tests))
            if (!pTest->getIsRootItem())
                pTest->setTestState(QOPEKTEST_RESULT_OK);
        if (harness.logic->saveTemplate(harness.output, false) != 0)
            fail("save failed");
        if (harness.logic->loadTemplate(harness.output) != 0)
            fail("written template not readable");
        checkList(d, harness.iBaseSize, size);
    }
    harness.logic->unloadTemplate(true);
    if (d->m_bTemplateActive || QFile::exists(d->getCustomTemplateFile()))
        fail("template left after unloading");
    d->deleteAllTestInstances();
    d->updateModelIndex();
    return 0;
}
