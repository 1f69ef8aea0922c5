// Any bytes as a customizing template, loaded into a logic on the shipped
// catalogue with the shipped test cases, saved as a template again and
// unloaded. Beyond "no crash, no leak": a load adds at most one instance per
// element, the list keeps its shape, what the writer produces loads again
// without an error, and unloading leaves no template behind.

#include "config/qopekconfdata_p.h"
#include "qopekerrors.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "sequence/qopeklogicpriv_p.h"

#include <qohmifileaccessqt.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" QoPekTestCasesIfc* qo_create_qopektestcases();

namespace {

void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_template: %s %s\n", what, qPrintable(detail));
    std::abort();
}

struct Harness
{
    Harness()
    {
        static int argc = 1;
        static char name[] = "fuzz_template";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        QDir root(dir.path());
        root.mkpath(QStringLiteral("orvanta/korvan/hmi/appl"));
        root.mkpath(QStringLiteral("user"));
        QFile::copy(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"),
                    dir.filePath(QStringLiteral("orvanta/korvan/hmi/appl/pek_testtypes.xml")));
        QoHmiFileAccessQt::setHmiRoot(dir.path());
        logic = new QoPekLogic(nullptr);
        d = priv(*logic);
        d->m_pTestCases = qo_create_qopektestcases();
        logic->initLogic();
        QoPekConfigDataPriv::get(logic->getConfigData())->m_communicationOK = true;
        input = dir.filePath(QStringLiteral("input.xml"));
        output = dir.filePath(QStringLiteral("output.xml"));
        iBaseSize = d->m_Tests.size();
    }

    static QoPekLogicPriv* priv(QoPekLogic& logic);

    QCoreApplication* app;
    QTemporaryDir dir;
    QoPekLogic* logic;
    QoPekLogicPriv* d;
    QString input;
    QString output;
    int iBaseSize;
};

} // namespace

// The entry object's private part, as the tests reach it.
class QoPekLogicTestPeer
{
public:
    static QoPekLogicPriv* priv(QoPekLogic& logic) { return logic.m_pPriv; }
};

QoPekLogicPriv* Harness::priv(QoPekLogic& logic)
{
    return QoPekLogicTestPeer::priv(logic);
}

void checkList(QoPekLogicPriv* d, int iBaseSize, size_t size)
{
    const int iAdded = d->m_Tests.size() - iBaseSize;
    if (iAdded < 0 || size_t(iAdded) > size)
        fail("implausible number of instances");
    for (int i = 0; i < d->m_Tests.size(); ++i) {
        QoPekTest* pTest = d->m_Tests.at(i);
        if (!pTest || pTest->getCurIndex() != i)
            fail("list index out of step");
    }
    if (!d->m_Tests.first()->getIsRootItem() || !d->m_Tests.last()->getIsRootItem())
        fail("list shape lost");
}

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
