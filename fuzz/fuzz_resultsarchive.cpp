// Any bytes as a results archive, loaded into a logic on the default
// simulated machine whose control folder holds a saved session. Beyond "no
// crash, no leak": the job ends and clears the work-in-progress flag; nothing
// is left beside the control's folder; an archive that is refused, damaged or
// holds no session leaves the control's files byte for byte as they were, and
// an accepted one leaves a session in their place.

#define QOPEK_FUZZER_NAME "fuzz_resultsarchive"
#include "fuzzlogicharness.h"

#define QOPEK_FUZZ_MAX_LEN 16384
#include "fuzzmaxlen.h"

#include <QMap>

namespace {

using Files = QMap<QString, QByteArray>;

// Reads the folder's own files, without subfolders. Hidden and system files are included so that a
// leftover of that kind shows up in the comparison.
Files filesOf(const QString& szFolder)
{
    Files files;
    const QDir dir(szFolder);
    for (const QString& szName : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(dir.filePath(szName));
        // A file that cannot be opened gets a marker, so it does not pass for an empty one.
        files.insert(szName, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Removes the whole folder first, so files and subfolders that the archive added do not survive
// into the next input.
void putFiles(const QString& szFolder, const Files& files)
{
    QDir dir(szFolder);
    dir.removeRecursively();
    if (!QDir().mkpath(szFolder))
        fail("cannot restore the control's folder");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(dir.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            fail("cannot restore", it.key());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    static const QString szFolder = harness.logic->getPekWritePathWithNcu();
    static const QString szParent = harness.logic->getPekWritePath();
    // Taken once, after the session and an image were written, and used both as the expected
    // content and as the source for restoring.
    static const Files previous = [] {
        if (harness.logic->saveSession(QString()) != 0)
            fail("cannot save the session");
        {
            QFile image(szFolder + QStringLiteral("/pek_SBH_1_X1_0.png"));
            if (!image.open(QIODevice::WriteOnly) || image.write("image of an earlier run\n") <= 0)
                fail("cannot write an image");
        }
        return filesOf(szFolder);
    }();
    // Must come after the snapshot above: saving the session may create the control's folder,
    // which would otherwise count as left behind.
    static const QStringList parentEntries =
        QDir(szParent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QoPekLogicPriv* d = harness.d;

    const QString szArchive = harness.dir.filePath(QStringLiteral("input.zip"));
    {
        QFile file(szArchive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Starts as an error, so that a load which never reports an end is not taken for an accepted
    // one.
    long lEnd = 1;
    int iEnds = 0;
    QEventLoop loop;
    // Connected before the load starts, so that no end is missed. With the loop as context the
    // lambda runs in this thread, even if the signal comes from another.
    const QMetaObject::Connection connection =
        QObject::connect(&d->m_AtcGen, &QoPekAtcGen::processReady, &loop, [&](int, long lError) {
            lEnd = lError;
            ++iEnds;
            loop.quit();
        });
    // Anything but 0 means refused at once, and then no end is waited for.
    const long lStart = harness.logic->loadResults(szArchive);
    if (lStart == 0) {
        // A job that does not report within 60 seconds leaves iEnds at 0, and the check below
        // fails.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        if (iEnds != 1)
            fail("the job did not end once");
    }
    QObject::disconnect(connection);
    if (harness.logic->isWorkInProgress())
        fail("work in progress after the job");
    if (QDir(szParent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name) !=
        parentEntries)
        fail("something was left beside the control's folder");
    const Files now = filesOf(szFolder);
    if (now != previous) {
        // A refusal can come from the call itself or from the job's end; after either, the files
        // must still have their old content.
        if (lStart != 0 || lEnd != 0)
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                if (previous.value(it.key()) != it.value())
                    fail("a refused archive changed the control's file", it.key() + QLatin1Char('\n') +
                                                                             QString::fromUtf8(it.value().left(2000)));
        if (!now.contains(QStringLiteral("atcert.xml")))
            fail("the control's session was replaced by none");
        // The snapshot is never taken again, so the folder has to match it before the next input.
        putFiles(szFolder, previous);
    }
    checkList(d, harness.iBaseSize, size);
    // The harness serves all inputs of the process. Without this reset, the tests and flags of one
    // input would affect the next, and a crash might not repeat from its input alone.
    d->deleteAllTestInstances();
    d->updateModelIndex();
    d->m_bForeignSessionLoaded = false;
    d->m_bTemplateActive = false;
    return 0;
}
