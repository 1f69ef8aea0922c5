/*
 * Turns an RTF template and a session file into a certificate in steps that must keep their order:
 * read loads both and renders once, textIds names the texts found missing, setText supplies them,
 * and write renders again and saves. Both renderings build their context from the same session,
 * texts and page members, so the texts set in between are what changes the result. An empty byte
 * array is how render tells its callers that it failed.
 */
#include "qopekcertificate_p.h"

#include "qopekatcgen.h"
#include "qopekrtf_p.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/template.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// The text width the template's page leaves, from its paper width and
// margins (RTF's defaults where the template sets none).
int textWidthTwips(const QString& szTemplate)
{
    auto number = [&szTemplate](const char* szWord, int iDefault) {
        const QRegularExpression pattern(QStringLiteral("\\\\%1(\\d+)").arg(QLatin1String(szWord)));
        const auto match = pattern.match(szTemplate);
        return match.hasMatch() ? match.captured(1).toInt() : iDefault;
    };
    // With the defaults this is 12240 - 1800 - 1800 = 8640 twips, or six inches; margins that
    // leave less than one inch give 1440.
    const int width = number("paperw", 12240) - number("margl", 1800) - number("margr", 1800);
    return width > 1440 ? width : 1440;
}

} // namespace

long QoPekCertificateForm::read(const QString& szTemplateFile, const QString& szSessionFile,
                                const QString& szFurtherFile, QString* pArg)
{
    // The order decides which file is named when several are missing; pArg is written on failure
    // only and must not be null.
    QStringList inputs{szTemplateFile, szSessionFile};
    if (!szFurtherFile.isEmpty())
        inputs << szFurtherFile;
    for (const QString& file : qAsConst(inputs)) {
        if (!QFileInfo(file).isFile()) {
            *pArg = file;
            return QoPekAtcGen::ERR_FILE_NOT_FOUND;
        }
    }
    QFile tpl(szTemplateFile);
    if (!tpl.open(QIODevice::ReadOnly)) {
        *pArg = szTemplateFile;
        return QoPekAtcGen::ERR_FILE_NOT_FOUND;
    }
    const QByteArray bytes = tpl.readAll();
    // White space may follow the closing brace, but nothing may precede the opening one.
    if (!bytes.startsWith("{\\rtf1") || !bytes.trimmed().endsWith('}')) {
        *pArg = szTemplateFile;
        return QoPekAtcGen::ERR_SYNTAX;
    }
    m_template = QString::fromUtf8(bytes);

    if (const long lRead = QoPekCertificateSession::read(szSessionFile, &m_session)) {
        *pArg = szSessionFile;
        return lRead;
    }
    m_page.szImageFolder = QFileInfo(szSessionFile).absolutePath();
    m_page.iTextWidthTwips = textWidthTwips(m_template);

    // A first rendering checks the template and notes the texts it needs.
    QString error;
    if (render(&error).isEmpty()) {
        *pArg = szTemplateFile;
        return QoPekAtcGen::ERR_SYNTAX;
    }
    return 0;
}

QStringList QoPekCertificateForm::textIds() const
{
    return m_texts.missing();
}

void QoPekCertificateForm::setText(const QString& szTextId, const QString& szText)
{
    m_texts.set(szTextId, szText);
}

QByteArray QoPekCertificateForm::render(QString* pError) const
{
    // One engine per rendering: the job's parts run on different threads.
    Grantlee::Engine engine;
    engine.setSmartTrimEnabled(true);
    const Grantlee::Template tpl = engine.newTemplate(m_template, QStringLiteral("certificate"));
    if (tpl->error() != Grantlee::NoError) {
        if (pError)
            *pError = tpl->errorString();
        return QByteArray();
    }
    Grantlee::Context context(QoPekCertificateSession::context(m_session, m_texts, m_page));
    QString document;
    QTextStream stream(&document);
    QoPekRtf::OutputStream out(&stream);
    tpl->render(&out, &context);
    // QTextStream buffers its output, so document could lack its end without the flush.
    stream.flush();
    // Errors that arise only while rendering are known now, so the template is asked a second
    // time.
    if (tpl->error() != Grantlee::NoError) {
        if (pError)
            *pError = tpl->errorString();
        return QByteArray();
    }
    return QoPekRtf::documentBytes(document);
}

bool QoPekCertificateForm::write(const QString& szCertificateFile) const
{
    const QByteArray bytes = render();
    if (bytes.isEmpty())
        return false;
    // An existing certificate stays as it was unless commit succeeds.
    QSaveFile file(szCertificateFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
