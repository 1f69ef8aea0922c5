#include "qopekatcgen.h"

#include "qopekcertificate_p.h"

#include <qopekcallbackifc.h>

#include <KZip>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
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
    // KZip writes through a QSaveFile: an archive that is not complete never replaces the old one.
    KZip zip(archive);
    if (!zip.open(QIODevice::WriteOnly))
        return failure(QoPekAtcGen::ERR_WRITE, archive);
    bool ok = zip.writeFile(QString::fromLatin1(kMarkerName), QByteArray(kFormat) + '\n');
    QStringList names;
    for (const QString& input : inputs) {
        if (aborted)
            return failure(QoPekAtcGen::ERR_ABORTED, QString()); // the save file is discarded unwritten
        const QString name = QFileInfo(input).fileName();
        if (names.contains(name))
            continue; // the archive is flat: one entry per name
        names << name;
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, input);
        ok = ok && zip.writeFile(name, file.readAll());
    }
    if (!zip.close() || !ok)
        return failure(QoPekAtcGen::ERR_WRITE, archive);
    return JobEnd{};
}

// A results archive is flat: plain files beside the marker. Folders, links
// and names that leave the target ("..", absolute names) are refused whole.
bool isPlainEntryName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

JobEnd unpackArchive(const QString& archive, const QString& target, const std::atomic<bool>& aborted)
{
    if (!QFileInfo(archive).isFile())
        return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, archive);
    if (!QFileInfo(target).isDir())
        return failure(QoPekAtcGen::ERR_FILE_NOT_FOUND, target);
    KZip zip(archive);
    if (!zip.open(QIODevice::ReadOnly))
        return failure(QoPekAtcGen::ERR_SYNTAX, archive);
    const KArchiveDirectory* root = zip.directory();
    QList<const KArchiveFile*> files;
    bool versionOk = false;
    for (const QString& name : root->entries()) {
        const KArchiveEntry* entry = root->entry(name);
        if (!entry || !isPlainEntryName(name) || entry->isDirectory() || !entry->symLinkTarget().isEmpty())
            return failure(QoPekAtcGen::ERR_SYNTAX, name);
        const auto* file = static_cast<const KArchiveFile*>(entry);
        if (name == QLatin1String(kMarkerName))
            versionOk = file->data().trimmed() == kFormat;
        else
            files << file;
    }
    if (!versionOk)
        return failure(QoPekAtcGen::ERR_VERSION, archive);
    const QDir dir(target);
    for (const KArchiveFile* file : files) {
        if (aborted)
            return failure(QoPekAtcGen::ERR_ABORTED, QString());
        QSaveFile out(dir.filePath(file->name()));
        if (!out.open(QIODevice::WriteOnly)) {
            return failure(QoPekAtcGen::ERR_WRITE, out.fileName());
        }
        out.write(file->data());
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
        m_thread = std::thread([this, pGen, work = std::move(work)]() {
            const JobEnd end = work();
            {
                std::lock_guard<std::mutex> lock(m_endMutex);
                m_end = end;
            }
            QMetaObject::invokeMethod(pGen, "onWorkerDone", Qt::QueuedConnection);
        });
    }

    void finish(int iKind, const JobEnd& end)
    {
        joinWorker();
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
        m_bAborted = false;
        m_lastErrorArg[iKind].clear();
        return 0;
    }

    QoPekAtcGen* const q;
    std::thread m_thread;
    std::mutex m_endMutex;
    JobEnd m_end;                              // under m_endMutex
    std::function<void(const JobEnd&)> m_then; // the generator's thread only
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
    d->m_bAborted = true;
    d->joinWorker();
}

long QoPekAtcGen::generateCertificate(const QString& szCertificateFile, const QString& szSessionFile,
                                      const QString& szTemplateFile, const QString& szFurtherFile,
                                      QoPekCallbackIfc* pCallback)
{
    if (szCertificateFile.isEmpty())
        return ERR_ARGUMENT;
    if (const long lBusy = d->begin(Certificate))
        return lBusy;
    const std::atomic<bool>& aborted = d->m_bAborted;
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
            for (const QString& id : form->textIds()) {
                form->setText(id, pCallback ? pCallback->getTextForId(id, 1, 0, QString()) : id);
            }
            d->joinWorker();
            d->runOnWorker(
                [=, &aborted]() {
                    JobEnd end;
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
