#include "qopekcertificate_p.h"

#include "qopekatcgen.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

namespace {

const QRegularExpression& fieldPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[\\[(text:)?([A-Za-z0-9_.\\-]+)\\]\\]"));
    return pattern;
}

const char* const kSessionRoot = "AcceptanceTestResults";

} // namespace

long QoPekCertificateForm::read(const QString& szTemplateFile, const QString& szSessionFile,
                                const QString& szFurtherFile, QString* pArg)
{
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
    m_template = tpl.readAll();
    if (!m_template.startsWith("{\\rtf1") || !m_template.trimmed().endsWith('}')) {
        *pArg = szTemplateFile;
        return QoPekAtcGen::ERR_SYNTAX;
    }

    QFile session(szSessionFile);
    if (!session.open(QIODevice::ReadOnly)) {
        *pArg = szSessionFile;
        return QoPekAtcGen::ERR_FILE_NOT_FOUND;
    }
    QXmlStreamReader xml(&session);
    bool rootSeen = false;
    QString name;
    bool isTextId = false;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (!rootSeen) {
                rootSeen = true;
                if (xml.name() != QLatin1String(kSessionRoot)) {
                    *pArg = szSessionFile;
                    return QoPekAtcGen::ERR_VERSION;
                }
                continue;
            }
            name = xml.name().toString();
            isTextId =
                xml.attributes().value(QLatin1String("textid")).compare(QLatin1String("True"), Qt::CaseInsensitive) ==
                0;
            text.clear();
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            // A leaf ends with its own name; the first one of a name counts.
            if (xml.name() == name && !m_values.contains(name)) {
                m_values.insert(name, text.trimmed());
                m_valueIsTextId.insert(name, isTextId);
            }
            name.clear();
        }
    }
    if (xml.hasError() || !rootSeen) {
        *pArg = szSessionFile;
        return QoPekAtcGen::ERR_SYNTAX;
    }
    return 0;
}

QStringList QoPekCertificateForm::textIds() const
{
    QStringList ids;
    QSet<QString> seen;
    const QString tpl = QString::fromLatin1(m_template);
    auto it = fieldPattern().globalMatch(tpl);
    while (it.hasNext()) {
        const auto match = it.next();
        QString id;
        if (!match.captured(1).isEmpty())
            id = match.captured(2);
        else if (m_valueIsTextId.value(match.captured(2)) && !m_values.value(match.captured(2)).isEmpty())
            id = m_values.value(match.captured(2));
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

void QoPekCertificateForm::setText(const QString& szTextId, const QString& szText)
{
    m_texts.insert(szTextId, szText);
}

QByteArray QoPekCertificateForm::rtfText(const QString& szText)
{
    QByteArray out;
    for (const QChar c : szText) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += static_cast<char>(u);
        } else if (c == QLatin1Char('\n')) {
            out += "\\line ";
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0xa0 && u <= 0xff) {
            // The templates declare code page 1252, which matches Latin-1 here.
            out += "\\'" + QByteArray::number(u, 16);
        } else {
            // RTF's \u takes a signed 16-bit number; "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
    return out;
}

QByteArray QoPekCertificateForm::render() const
{
    // The template is ASCII as RTF requires; Latin-1 keeps every byte as it is.
    const QString tpl = QString::fromLatin1(m_template);
    QByteArray out;
    int last = 0;
    auto it = fieldPattern().globalMatch(tpl);
    while (it.hasNext()) {
        const auto match = it.next();
        out += m_template.mid(last, match.capturedStart() - last);
        const QString key = match.captured(2);
        QString value;
        if (!match.captured(1).isEmpty())
            value = m_texts.value(key, key);
        else if (m_valueIsTextId.value(key) && !m_values.value(key).isEmpty())
            value = m_texts.value(m_values.value(key), m_values.value(key));
        else
            value = m_values.value(key);
        out += rtfText(value);
        last = match.capturedEnd();
    }
    out += m_template.mid(last);
    return out;
}

bool QoPekCertificateForm::write(const QString& szCertificateFile) const
{
    QSaveFile file(szCertificateFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = render();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
