#pragma once
// Stand-in of the certificate generator: runs the certificate and results
// archive jobs and reports the end of each started job by processReady.

#include <QObject>

class QoPekAtcGen : public QObject
{
    Q_OBJECT
public:
    explicit QoPekAtcGen(QObject* pParent = nullptr);
    ~QoPekAtcGen() override;

Q_SIGNALS:
    // iProcessType: 0 certificate, 1 load results, 2 save results.
    void processReady(int iProcessType, long lError);
};
