#pragma once
// The trace service facade through which the logic records a test's trace.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>

#include <memory>

class QoPekTraceSettings;
class QoPekTraceSrvPriv;

class QOPEKLOGIC_EXPORT QoPekTraceSrv : public QObject
{
    Q_OBJECT
public:
    enum ePEKError : int {
        PEK_TRACE_OK = 0,
        PEK_TRACE_NO_TIME_LIMIT = 6,   // the settings file holds no time limit
        PEK_TRACE_FILE_NOT_OPENED = 10 // a file could not be opened
    };

    QoPekTraceSrv();
    ~QoPekTraceSrv() override;

    // The settings file's first timeLimit="..." into m_dTimeLimit (seconds); 0, 6 or 10.
    long parseSettings(const QString& path, QoPekTraceSettings& settings);

private:
    std::unique_ptr<QoPekTraceSrvPriv> const d;
};
