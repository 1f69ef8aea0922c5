#pragma once
// What the harnesses that load a file into a whole logic share: a logic on
// the shipped catalogue with the shipped test cases, in an HMI tree of its
// own, with the configuration read from the default simulated machine, so
// that a load compares with a machine that has axes, drives and types. The
// including harness defines QOPEK_FUZZER_NAME first.

#include "config/qopekconfdata_p.h"
#include "qopekerrors.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "sequence/qopeklogicpriv_p.h"

#include <qohmifileaccessqt.h>
#include <qosimmachine.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" QoPekTestCasesIfc* qo_create_qopektestcases();

namespace {

const char* const fuzzerName = QOPEK_FUZZER_NAME;

void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s: %s %s\n", fuzzerName, what, qPrintable(detail));
    std::abort();
}

struct Harness
{
    Harness()
    {
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(fuzzerName), nullptr};
        app = new QCoreApplication(argc, argv);
        QDir root(dir.path());
        for (const char* szFolder : {"orvanta/korvan/hmi/appl", "orvanta/korvan/hmi/cfg", "user"})
            root.mkpath(QString::fromLatin1(szFolder));
        for (const char* szFile : {"appl/pek_testtypes.xml", "appl/qopekparamconfig.xml", "cfg/qopek.ini"})
            if (!QFile::copy(QStringLiteral(QOPEK_SOURCE_DIR "/data/") + QLatin1String(szFile),
                             dir.filePath(QStringLiteral("orvanta/korvan/hmi/") + QLatin1String(szFile))))
                fail("cannot install", QLatin1String(szFile));
        QoHmiFileAccessQt::setHmiRoot(dir.path());
        QString szError;
        if (!QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError))
            fail("cannot load the simulated machine", szError);
        logic = new QoPekLogic(nullptr);
        d = priv(*logic);
        d->m_pTestCases = qo_create_qopektestcases();
        logic->initLogic();
        QEventLoop loop;
        QObject::connect(logic, &QoPekLogic::finishedReadConfData, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        logic->startConfDataReadAsync();
        loop.exec();
        if (!logic->isOnline() || logic->getPekWritePathWithNcu().isEmpty())
            fail("the configuration read did not end online");
        // libFuzzer ends with exit(): the logic, with its worker thread, goes
        // first, before the statics that thread waits on.
        static Harness* s_pHarness = this;
        std::atexit([] {
            delete s_pHarness->logic;
            s_pHarness->logic = nullptr;
        });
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
    static QoPekLogicPriv* priv(QoPekLogic& logic) { return QoPekLogicPriv::of(logic); }
};

QoPekLogicPriv* Harness::priv(QoPekLogic& logic)
{
    return QoPekLogicTestPeer::priv(logic);
}

// The list keeps its shape and a load adds at most one instance per input byte.
inline void checkList(QoPekLogicPriv* d, int iBaseSize, size_t size)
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
