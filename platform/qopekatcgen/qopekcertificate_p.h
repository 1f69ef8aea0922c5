#pragma once
// The certificate: an RTF certificate template whose fields are replaced by
// the values of a session file. A field is written in the template as
// [[ElementName]] (the value of the session's first element of that name;
// a value the session marks textid="True" is a text id and is shown as its
// text) or [[text:TEXT_ID]] (the text of a text id). Unknown elements give
// an empty value. Values are written as RTF text (escaped, any character).

#include <QByteArray>
#include <QHash>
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

    // The template with its fields replaced.
    QByteArray render() const;
    static QByteArray rtfText(const QString& szText);

private:
    QByteArray m_template;
    QHash<QString, QString> m_values; // element name -> value
    QHash<QString, bool> m_valueIsTextId;
    QHash<QString, QString> m_texts; // text id -> text
};
