#pragma once
// The certificate: an RTF certificate template rendered by the template
// engine over the whole session. The template is RTF with the engine's tags
// ("{{ machine.MachineDesignation }}", "{% for test in tests %}",
// "{% if not skip.ModificationCertificateSkip %}", "{{ text.PEK_CERT_TITLE }}");
// every value is written as RTF text (escaped, any character). The context
// the template sees is described in data/README.md.
//
// The texts of text ids come from the caller: read() renders the template
// once to learn which ones it needs (textIds), the caller answers them
// (setText), and write() renders the certificate.

#include "qopekcertificatesession_p.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QoPekCertificateForm
{
public:
    // Reads and checks the inputs; 0 or an end code of the generator, with
    // the file concerned in *pArg.
    long read(const QString& szTemplateFile, const QString& szSessionFile, const QString& szFurtherFile, QString* pArg);
    // Text ids whose texts the certificate needs.
    QStringList textIds() const;
    void setText(const QString& szTextId, const QString& szText);
    // Writes the certificate; false when it could not be written completely.
    bool write(const QString& szCertificateFile) const;

    // The certificate's bytes; empty, with the engine's message in
    // *pError, when the template cannot be rendered.
    QByteArray render(QString* pError = nullptr) const;

private:
    QString m_template;
    QoPekSessionNode m_session;
    QoPekCertificatePage m_page;
    QoPekCertificateTexts m_texts;
};
