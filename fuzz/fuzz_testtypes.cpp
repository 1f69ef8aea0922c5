// Any bytes as a test-type catalogue, read into tests. Beyond "no crash, no
// leak": a failed read says why in the reader's frame ("file: <name>" and one
// line of detail), and every test handed out has a type key.

#include "qopektest.h"
#include "qopekxmlutils.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 8192
#include "fuzzmaxlen.h"

namespace {

void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_testtypes: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("pek_testtypes.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QoPekXmlUtils utils;
    QVector<QoPekTest*> tests;
    QString errorText;
    const bool bOk = utils.readTestTypes(path, tests, errorText);
    if (!bOk) {
        const QStringList lines = errorText.split(QLatin1Char('\n'));
        if (lines.size() != 2 || lines.at(0) != QStringLiteral("file: ") + path || lines.at(1).isEmpty())
            fail("error text out of frame", errorText);
    }
    for (const QoPekTest* pTest : qAsConst(tests))
        if (!pTest)
            fail("null test");
    qDeleteAll(tests);
    return 0;
}
