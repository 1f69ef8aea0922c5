#pragma once
// Carries the configuration job's reports to the logic. It is a child of the
// configuration singleton, so the reports that the job queued but that were
// not delivered yet go with the singleton when it is replaced: a replaced
// read never reports to the logic afterwards.

#include <QObject>
#include <QString>

class QoPekConfigData;

class QoPekConfReadRelay : public QObject
{
    Q_OBJECT
public:
    // The relay of the singleton, made on first use.
    static QoPekConfReadRelay* of(QoPekConfigData* pConfigData);

Q_SIGNALS:
    void readProgressChanged(const QString& szMessage, int iPercent);
    void jobStarted();
    void jobFinished(long lRet);

private:
    explicit QoPekConfReadRelay(QoPekConfigData* pConfigData);
};
