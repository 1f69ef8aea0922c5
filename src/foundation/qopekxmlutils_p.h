#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class QByteArray;
class QFileDevice;
class QoPekXmlDiskWriter;
class QoPekXmlTemplateHandler;
class QoPekXmlTestTypeHandler;

// Deepest element nesting any reader of the library accepts; a deeper file
// is refused as not well-formed before the parser's recursion can exhaust the
// stack.
constexpr int g_iPekXmlMaxDepth = 256;
// The reason given for such a file.
QString pekXmlTooDeepText();
// "" when no element of the bytes lies deeper than g_iPekXmlMaxDepth,
// otherwise "Line <n>: " and the reason. Only the nesting is looked at.
QString pekXmlDepthError(const QByteArray& data);

class QoPekXmlUtilsPriv
{
public:
    enum FileMode { NoFile, ReadMode, ReplaceMode, AppendMode };

    QoPekXmlUtilsPriv();
    virtual ~QoPekXmlUtilsPriv();

    QoPekXmlUtilsPriv(const QoPekXmlUtilsPriv&) = delete;
    QoPekXmlUtilsPriv& operator=(const QoPekXmlUtilsPriv&) = delete;

    void attachFile(QFileDevice* pFile, FileMode mode, const QString& fileName);
    // Drops the output and the file; a replacing write that was not committed
    // is discarded.
    void dropFile();

    // Space for at least iBytes more bytes of output at the end of the
    // buffer, which grows for it; setEnd() takes what was written there.
    char* room(int iBytes)
    {
        if (m_out.size() - m_uOutSize < std::size_t(iBytes))
            grow(iBytes);
        return m_out.data() + m_uOutSize;
    }
    void setEnd(const char* pEnd) { m_uOutSize = std::size_t(pEnd - m_out.data()); }
    // Hands the buffer to the file once it is full enough; called between
    // lines, so that a line stays in one piece for its trace.
    void flushIfFull();
    // Hands the buffered output to the file; after a failed write the rest
    // of the file's output is dropped.
    void flushOut();
    // Waits until a replacing write's blocks are written; one that failed
    // is the file's write error.
    void finishDisk();

    int m_iIndentLevel;
    QStringList m_typeAttributes;
    // The file's UTF-8, composed in place: m_out is kept at its full size,
    // m_uOutSize bytes of it are in use.
    std::vector<char> m_out;
    std::size_t m_uOutSize;
    // A high surrogate whose low half may come with the next text; 0 when none.
    ushort m_uPendingHigh;
    QFileDevice* m_pFile; // QSaveFile for ReplaceMode, QFile otherwise; owned
    FileMode m_fileMode;
    QString m_szFileName;
    // First error met while writing the current file; sticky until it is closed.
    QString m_szWriteError;
    // The last open failed: the close that follows reports it, since callers
    // that write without looking at the open would otherwise see success.
    bool m_bOpenFailed;
    std::unique_ptr<QoPekXmlTemplateHandler> m_pTemplateHandler;
    std::unique_ptr<QoPekXmlTestTypeHandler> m_pTestTypeHandler;
    // A replacing write's blocks go to the file on a thread of their own;
    // the buffers they were composed in serve the next file.
    std::unique_ptr<QoPekXmlDiskWriter> m_pDisk;
    std::vector<std::vector<char>> m_spareBlocks;

private:
    void grow(int iBytes);
};
