#pragma once

#include <QStringList>
#include <QTextStream>

#include <memory>

class QFileDevice;
class QoPekXmlTemplateHandler;
class QoPekXmlTestTypeHandler;

class QoPekXmlUtilsPriv
{
public:
    enum FileMode { NoFile, ReadMode, ReplaceMode, AppendMode };

    QoPekXmlUtilsPriv();
    virtual ~QoPekXmlUtilsPriv();

    QoPekXmlUtilsPriv(const QoPekXmlUtilsPriv&) = delete;
    QoPekXmlUtilsPriv& operator=(const QoPekXmlUtilsPriv&) = delete;

    void attachFile(QFileDevice* pFile, FileMode mode, const QString& fileName);
    // Drops the stream and the file; a replacing write that was not committed
    // is discarded.
    void dropFile();

    int m_iIndentLevel;
    QStringList m_typeAttributes;
    // A stream of its own for each file: after a failed write Qt keeps the
    // unwritten text in the stream and would put it into the next file.
    std::unique_ptr<QTextStream> m_pTextStream;
    QFileDevice* m_pFile; // QSaveFile for ReplaceMode, QFile otherwise; owned
    FileMode m_fileMode;
    QString m_szFileName;
    // First error met while writing the current file; sticky until it is closed.
    QString m_szWriteError;
    // The last open failed: the close that follows reports it, since callers
    // that write without looking at the open would otherwise see success.
    bool m_bOpenFailed;
    QString m_szLine; // composition buffer of the element writers
    std::unique_ptr<QoPekXmlTemplateHandler> m_pTemplateHandler;
    std::unique_ptr<QoPekXmlTestTypeHandler> m_pTestTypeHandler;
};
