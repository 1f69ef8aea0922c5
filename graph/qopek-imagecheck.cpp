// qopek-imagecheck SESSION: checks the trace image of every recording the
// session names (its "...Graph" elements of type PNG, in the session's folder):
// a recording with values must have its image, a PNG of the size its panels
// give; an empty recording must have none. Prints one line per image (the
// image's file name first) and exits with 1 when any image is wrong.

#include "qopektracegraph.h"
#include "qopektracegraphrecording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

// The image file names the session gives, in its order.
QStringList sessionImages(const QString& szSession, QString& rszError)
{
    QFile file(szSession);
    if (!file.open(QIODevice::ReadOnly)) {
        rszError = file.errorString();
        return {};
    }
    QStringList images;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name().endsWith(QLatin1String("Graph")) &&
            reader.attributes().value(QLatin1String("type")) == QLatin1String("PNG")) {
            const QString szName = reader.readElementText().trimmed();
            if (!szName.isEmpty())
                images << szName;
        }
    }
    if (reader.hasError())
        rszError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return images;
}

// Empty when the image is right, else what is wrong.
QString checkImage(const QDir& folder, const QString& szImage, QString& rszNote)
{
    QString szRecordingFile = szImage;
    szRecordingFile.replace(QRegExp(QStringLiteral("\\.png$"), Qt::CaseInsensitive), QStringLiteral(".xml"));
    QoPekTraceGraphRecording recording;
    QString szError;
    if (!recording.readFile(folder.filePath(szRecordingFile), &szError))
        return QStringLiteral("recording not readable: %1").arg(szError);
    const bool bExists = QFileInfo::exists(folder.filePath(szImage));
    if (recording.isEmpty()) {
        rszNote = QStringLiteral("empty recording, no image");
        return bExists ? QStringLiteral("an image of an empty recording") : QString();
    }
    if (!bExists)
        return QStringLiteral("missing");
    QImageReader reader(folder.filePath(szImage));
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull() || format != "png")
        return QStringLiteral("not a PNG image (%1)").arg(reader.errorString());
    const QSize expected = QoPekTraceGraph::imageSize(recording.shownSignals().size());
    if (image.size() != expected)
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(image.width())
            .arg(image.height())
            .arg(expected.width())
            .arg(expected.height());
    rszNote =
        QStringLiteral("%1x%2, %3 panels").arg(image.width()).arg(image.height()).arg(recording.shownSignals().size());
    return QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: qopek-imagecheck SESSION" << Qt::endl;
        return 2;
    }
    QString szError;
    const QStringList images = sessionImages(args.at(1), szError);
    if (!szError.isEmpty()) {
        QTextStream(stderr) << args.at(1) << ": " << szError << Qt::endl;
        return 1;
    }
    const QDir folder = QFileInfo(args.at(1)).absoluteDir();
    int iWrong = 0;
    for (const QString& szImage : images) {
        QString szNote;
        const QString szWrong = checkImage(folder, szImage, szNote);
        out << szImage << "  "
            << (szWrong.isEmpty() ? QStringLiteral("ok, ") + szNote : QStringLiteral("WRONG: ") + szWrong) << Qt::endl;
        iWrong += szWrong.isEmpty() ? 0 : 1;
    }
    if (images.isEmpty())
        out << "the session names no image" << Qt::endl;
    return iWrong == 0 ? 0 : 1;
}
