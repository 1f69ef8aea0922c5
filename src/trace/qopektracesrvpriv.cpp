#include "qopektracesrvpriv_p.h"

#include "../foundation/qopektrace_p.h"
#include "qopektracesettings.h"
#include "qopektracesrv.h"

#include <QFile>
#include <QRegularExpression>

QoPekTraceSrvPriv::QoPekTraceSrvPriv() = default;

QoPekTraceSrvPriv::~QoPekTraceSrvPriv() = default;

long QoPekTraceSrvPriv::parseSettings(const QString& path, QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrvPriv::parseSettings, path=%s", PEK_CZ(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, lError=0x%lX", long(QoPekTraceSrv::PEK_TRACE_FILE_NOT_OPENED));
        return QoPekTraceSrv::PEK_TRACE_FILE_NOT_OPENED;
    }
    const QString szText = QString::fromUtf8(file.readAll());
    static const QRegularExpression s_timeLimit(QStringLiteral("timeLimit=\"(\\d+(?:\\.\\d+)?)\""));
    const QRegularExpressionMatch match = s_timeLimit.match(szText);
    if (!match.hasMatch()) {
        PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, lError=0x%lX", long(QoPekTraceSrv::PEK_TRACE_NO_TIME_LIMIT));
        return QoPekTraceSrv::PEK_TRACE_NO_TIME_LIMIT;
    }
    settings.m_dTimeLimit = match.captured(1).toDouble();
    PEK_TRC1("<-QoPekTraceSrvPriv::parseSettings, m_dTimeLimit=%f, lError=0x%lX", settings.m_dTimeLimit, 0L);
    return QoPekTraceSrv::PEK_TRACE_OK;
}
