/*
 * Runs one job at a time: a public start method checks its arguments, claims the generator through
 * begin and hands the work to a thread. The worker leaves its JobEnd under a mutex and posts
 * onWorkerDone, which joins the thread and runs the stored continuation on the generator's thread,
 * so that thread needs a running event loop. For the archive jobs the continuation is finish,
 * which frees the generator and emits processReady; a certificate job first resolves its texts
 * there and starts a second worker. Aborting only sets a flag that the work polls between steps.
 */
#include "qopekatcgen.h"

#include "qopekcertificate_p.h"

#include <qopekcallbackifc.h>

#include <KZip>
#include <KZipFileEntry>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace {

struct JobEnd
{
    long code = 0;
    QString arg;
};

JobEnd failure(long code, const QString& arg)
{
    return JobEnd{code, arg};
}

const char* const kMarkerName = "qopekresults.format";
const char* const kFormat = "1";

JobEnd packArchive(const QStringList& inputs, const QString& archive, const std::atomic<bool>& aborted)
{
    for (const QString& input : inputs) {
        if (!QFileInfo(input).isFile())
            return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, input);
    }
    // The archive is written under a name of its own beside the target and
    // renamed over it only once complete: a failed or aborted save leaves the
    // old archive as it was. (The archive object commits whatever it has
    // written when it is destroyed, so it never writes to the target itself.)
    QTemporaryFile part(archive + QStringLiteral(".part-XXXXXX"));
    if (!part.open())
        return failure(QoPekAtcGen::ERR_WRITE, archive);
    part.close();
    JobEnd end;
    {
        KZip zip(part.fileName());
        if (!zip.open(QIODevice::WriteOnly))
            return failure(QoPekAtcGen::ERR_WRITE, archive);
        bool ok = zip.writeFile(QString::fromLatin1(kMarkerName), QByteArray(kFormat) + '\n');
        QStringList names;
        for (const QString& input : inputs) {
            if (aborted) {
                end = failure(QoPekAtcGen::ERR_ABORTED, QString());
                break;
            }
            // For a/log.txt and b/log.txt both names are log.txt, so the first input in the list
            // is packed and the second skipped.
            const QString name = QFileInfo(input).fileName();
            if (names.contains(name))
                continue; // the archive is flat: one entry per name
            names << name;
            QFile file(input);
            if (!file.open(QIODevice::ReadOnly)) {
                end = failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, input);
                break;
            }
            const QByteArray data = file.readAll();
            ok = ok && file.error() == QFileDevice::NoError && zip.writeFile(name, data);
        }
        // close comes first in the condition so that it runs even after a failed write; an abort
        // or a missing file found in the loop keeps its own code.
        if (!zip.close() || !ok) {
            if (!end.code)
                end = failure(QoPekAtcGen::ERR_WRITE, archive);
        }
    }
    if (end.code)
        return end; // the part file goes with its object
    // The temporary file is created for its owner alone, so the old archive's permissions are
    // carried over, or 0644 is set for a new one.
    const QFile::Permissions permissions = QFileInfo::exists(archive)
                                               ? QFile::permissions(archive)
                                               : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::ReadOther;
    QFile::setPermissions(part.fileName(), permissions);
    // Unlike QFile::rename this can replace an existing target; both names lie in one folder, so
    // the move stays within one file system.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(archive).constData()) != 0)
        return failure(QoPekAtcGen::ERR_WRITE, archive);
    part.setAutoRemove(false);
    return JobEnd{};
}

// A results archive is flat: plain files beside the marker. Folders, links
// and names that leave the target ("..", absolute names) are refused whole.
bool isPlainEntryName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Each entry is checked against its recorded size and CRC-32 before anything
// is written, and read in pieces, so that a damaged or oversized entry never
// reaches the target and never has to fit into memory.
const qint64 kMaxEntrySize = qint64(256) << 20;
// Limits the archive file as well as the sum of the recorded sizes. The marker counts too: four
// entries of 256 MiB reach exactly 1 GiB, and the marker's two bytes then exceed it.
const qint64 kMaxArchiveSize = qint64(1) << 30;
const qint64 kPieceSize = 1 << 16;

// Takes the CRC of the data so far and returns it extended by the new bytes. Each call first
// undoes the final inversion of the one before, so pieces can be chained starting from 0, and no
// data at all gives 0.
quint32 crc32Update(quint32 crc, const char* data, qint64 size)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<uchar>(data[i])) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// Reads the entry through; each piece goes to sink (when given). False when
// the data differ from the recorded size or CRC.
bool readEntry(const KZipFileEntry* entry, QIODevice* sink, const std::atomic<bool>& aborted)
{
    std::unique_ptr<QIODevice> in(entry->createDevice());
    if (!in || (!in->isOpen() && !in->open(QIODevice::ReadOnly)))
        return false;
    quint32 crc = 0;
    qint64 total = 0;
    QByteArray piece;
    // One byte more than recorded shows an entry that is longer than it says.
    while (total <= entry->size() && !aborted) {
        // For a recorded size of 70000 this asks for 65536 bytes, then for 4465; if 4464 come, a
        // last read of 1 byte finds the end. An extra byte would make total 70001 and fail the
        // comparison below.
        piece = in->read(std::min(kPieceSize, entry->size() + 1 - total));
        if (piece.isEmpty())
            break;
        total += piece.size();
        crc = crc32Update(crc, piece.constData(), piece.size());
        if (sink && sink->write(piece) != piece.size())
            return false;
    }
    // An abort in the middle also ends as false, since total falls short; the loops over the files
    // look at the flag to tell it from damage.
    return total == entry->size() && crc == static_cast<quint32>(entry->crc32());
}

JobEnd unpackArchive(const QString& archive, const QString& target, const std::atomic<bool>& aborted)
{
    const QFileInfo archiveInfo(archive);
    if (!archiveInfo.isFile())
        return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, archive);
    if (!QFileInfo(target).isDir())
        return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, target);
    if (archiveInfo.size() > kMaxArchiveSize)
        return failure(QoPekAtcGen::ERR_SYNTAX, archive);
    KZip zip(archive);
    if (!zip.open(QIODevice::ReadOnly))
        return failure(QoPekAtcGen::ERR_SYNTAX, archive);
    const KArchiveDirectory* root = zip.directory();
    QList<const KZipFileEntry*> files;
    bool versionOk = false;
    qint64 total = 0;
    for (const QString& name : root->entries()) {
        const KArchiveEntry* entry = root->entry(name);
        // An entry stored as sub/a.txt appears here as the folder sub, so the directory test
        // refuses it. That test also has to precede the cast below, which is valid for files only.
        if (!entry || !isPlainEntryName(name) || entry->isDirectory() || !entry->symLinkTarget().isEmpty())
            return failure(QoPekAtcGen::ERR_SYNTAX, name);
        const auto* file = static_cast<const KZipFileEntry*>(entry);
        total += file->size();
        if (file->size() > kMaxEntrySize || total > kMaxArchiveSize)
            return failure(QoPekAtcGen::ERR_SYNTAX, name);
        if (name == QLatin1String(kMarkerName)) {
            QBuffer marker;
            marker.open(QIODevice::WriteOnly);
            if (!readEntry(file, &marker, aborted))
                return failure(QoPekAtcGen::ERR_SYNTAX, name);
            // packArchive writes the marker as 1 and a line break, hence the trim. Without a
            // marker versionOk stays false and the job ends with ERR_VERSION.
            versionOk = marker.data().trimmed() == kFormat;
        } else {
            files << file;
        }
    }
    if (!versionOk)
        return failure(QoPekAtcGen::ERR_VERSION, archive);
    // A pass over the files without a sink, so that a damaged entry stops the job while the target
    // is still untouched.
    for (const KZipFileEntry* file : qAsConst(files)) {
        if (aborted)
            return failure(QoPekAtcGen::ERR_ABORTED, QString());
        if (!readEntry(file, nullptr, aborted))
            return failure(aborted ? QoPekAtcGen::ERR_ABORTED : QoPekAtcGen::ERR_SYNTAX, file->name());
    }
    const QDir dir(target);
    for (const KZipFileEntry* file : qAsConst(files)) {
        if (aborted)
            return failure(QoPekAtcGen::ERR_ABORTED, QString());
        // A file already in the target is replaced only by commit. Files are committed one by one,
        // so those done before an abort or error stay.
        QSaveFile out(dir.filePath(file->name()));
        if (!out.open(QIODevice::WriteOnly))
            return failure(QoPekAtcGen::ERR_WRITE, out.fileName());
        // Checked again while written: the archive may have changed meanwhile.
        if (!readEntry(file, &out, aborted)) {
            out.cancelWriting();
            return failure(aborted ? QoPekAtcGen::ERR_ABORTED : QoPekAtcGen::ERR_SYNTAX, file->name());
        }
        if (!out.commit())
            return failure(QoPekAtcGen::ERR_WRITE, out.fileName());
    }
    return JobEnd{};
}

} // namespace

class QoPekAtcGenPriv
{
public:
    explicit QoPekAtcGenPriv(QoPekAtcGen* q) : q(q) {}

    // Runs work on a new worker thread; then() runs on the generator's thread.
    void runOnWorker(std::function<JobEnd()> work, std::function<void(const JobEnd&)> then)
    {
        // The end is handed over under a lock the race detector sees; the
        // generator outlives its worker (the destructor joins it).
        QoPekAtcGen* pGen = q;
        m_then = std::move(then);
        // The previous thread must have been joined by now: assigning to a std::thread that is
        // still joinable ends the program.
        m_thread = std::thread([this, pGen, work = std::move(work)]() {
            const JobEnd end = work();
            {
                std::lock_guard<std::mutex> lock(m_endMutex);
                m_end = end;
            }
            // Posted after m_end is set, so the slot finds the result; the queued form moves the
            // call to the generator's thread.
            QMetaObject::invokeMethod(pGen, "onWorkerDone", Qt::QueuedConnection);
        });
    }

    void finish(int iKind, const JobEnd& end)
    {
        joinWorker();
        // Cleared before the signal, so that a slot connected to processReady can start the next
        // job at once instead of getting ERR_BUSY.
        m_iRunning = -1;
        m_lastErrorArg[iKind] = end.arg;
        Q_EMIT q->processReady(iKind, end.code);
    }

    void joinWorker()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    long begin(int iKind)
    {
        if (m_iRunning >= 0)
            return QoPekAtcGen::ERR_BUSY;
        joinWorker();
        m_iRunning = iKind;
        // An abort meant for the previous job must not stop this one.
        m_bAborted = false;
        m_lastErrorArg[iKind].clear();
        return 0;
    }

    QoPekAtcGen* const q;
    std::thread m_thread;
    std::mutex m_endMutex;
    JobEnd m_end;                              // under m_endMutex
    std::function<void(const JobEnd&)> m_then; // the generator's thread only
    // The ProcessType of the running job, or -1; it stays set across both workers of a certificate
    // job.
    int m_iRunning = -1;
    std::atomic<bool> m_bAborted{false};
    QString m_lastErrorArg[3];
};

QString QoPekAtcGen::archiveMarkerName()
{
    return QString::fromLatin1(kMarkerName);
}

QString QoPekAtcGen::archiveFormat()
{
    return QString::fromLatin1(kFormat);
}

QoPekAtcGen::QoPekAtcGen(QObject* pParent) : QObject(pParent), d(new QoPekAtcGenPriv(this)) {}

QoPekAtcGen::~QoPekAtcGen()
{
    // Set before the join so that the worker stops at its next poll; the join is needed because
    // the worker uses d.
    d->m_bAborted = true;
    d->joinWorker();
}

long QoPekAtcGen::generateCertificate(const QString& szCertificateFile, const QString& szSessionFile,
                                      const QString& szTemplateFile, const QString& szFurtherFile,
                                      QoPekCallbackIfc* pCallback)
{
    if (szCertificateFile.isEmpty())
        return ERR_ARGUMENT;
    // Arguments are checked before begin, since begin marks the generator busy and only finish
    // frees it again.
    if (const long lBusy = d->begin(Certificate))
        return lBusy;
    const std::atomic<bool>& aborted = d->m_bAborted;
    // Shared by the closures of both workers and the step between them; these run one after
    // another, so the form needs no lock.
    auto form = std::make_shared<QoPekCertificateForm>();
    // Reading runs on the worker; the texts are resolved here, where the
    // callback lives; writing runs on a worker again.
    d->runOnWorker(
        [=, &aborted]() {
            JobEnd end;
            end.code = form->read(szTemplateFile, szSessionFile, szFurtherFile, &end.arg);
            if (!end.code && aborted)
                end.code = ERR_ABORTED;
            return end;
        },
        [=, &aborted](const JobEnd& read) {
            if (read.code) {
                d->finish(Certificate, read);
                return;
            }
            // textIds returns a list of its own, so setText can change the texts during the loop.
            // Without a callback the id itself becomes the text.
            for (const QString& id : form->textIds()) {
                form->setText(id, pCallback ? pCallback->getTextForId(id, 1, 0, QString()) : id);
            }
            d->joinWorker();
            d->runOnWorker(
                [=, &aborted]() {
                    JobEnd end;
                    // The last poll: an abort up to this point leaves the certificate file
                    // untouched.
                    if (aborted)
                        return failure(ERR_ABORTED, QString());
                    if (!form->write(szCertificateFile))
                        end = failure(ERR_WRITE, szCertificateFile);
                    return end;
                },
                [this](const JobEnd& end) { d->finish(Certificate, end); });
        });
    return 0;
}

long QoPekAtcGen::saveResultsFile(const QStringList& inputFiles, const QString& szArchiveFile,
                                  QoPekCallbackIfc* pCallback)
{
    Q_UNUSED(pCallback)
    if (szArchiveFile.isEmpty() || inputFiles.isEmpty())
        return ERR_ARGUMENT;
    if (const long lBusy = d->begin(SaveResults))
        return lBusy;
    const std::atomic<bool>& aborted = d->m_bAborted;
    d->runOnWorker([=, &aborted]() { return packArchive(inputFiles, szArchiveFile, aborted); },
                   [this](const JobEnd& end) { d->finish(SaveResults, end); });
    return 0;
}

long QoPekAtcGen::loadResultsFile(const QString& szArchiveFile, const QString& szTargetFolder,
                                  QoPekCallbackIfc* pCallback)
{
    Q_UNUSED(pCallback)
    if (szArchiveFile.isEmpty() || szTargetFolder.isEmpty())
        return ERR_ARGUMENT;
    if (const long lBusy = d->begin(LoadResults))
        return lBusy;
    const std::atomic<bool>& aborted = d->m_bAborted;
    d->runOnWorker([=, &aborted]() { return unpackArchive(szArchiveFile, szTargetFolder, aborted); },
                   [this](const JobEnd& end) { d->finish(LoadResults, end); });
    return 0;
}

void QoPekAtcGen::onWorkerDone()
{
    d->joinWorker();
    JobEnd end;
    {
        std::lock_guard<std::mutex> lock(d->m_endMutex);
        end = d->m_end;
    }
    // Moved out first because the continuation of a certificate job calls runOnWorker, which
    // assigns m_then; otherwise the running closure would be replaced beneath itself.
    auto then = std::move(d->m_then);
    d->m_then = nullptr;
    if (then)
        then(end);
}

QString QoPekAtcGen::getLastErrorArg(int iProcessType) const
{
    if (iProcessType < 0 || iProcessType > 2)
        return QString();
    return d->m_lastErrorArg[iProcessType];
}

void QoPekAtcGen::abortProcess()
{
    if (d->m_iRunning >= 0)
        d->m_bAborted = true;
}

bool QoPekAtcGen::isRunning() const
{
    return d->m_iRunning >= 0;
}
