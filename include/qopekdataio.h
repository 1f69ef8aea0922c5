#pragma once
// The configuration reader of one configuration read: reads the control into
// reader-side records on the configuration-read thread and reports progress.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>

#include <memory>

struct TestSpecificParameterNames;
class QoPekDataIOPriv;

class QOPEKLOGIC_EXPORT QoPekDataIO : public QObject
{
    Q_OBJECT
public:
    // Copies the name lists (none: empty lists).
    QoPekDataIO(TestSpecificParameterNames* pNames, const QString& szLanguage, bool bLoadAxis);
    ~QoPekDataIO() override;

    // Written by the caller's thread, read by the reading thread at its checks.
    void setReadCanceled(bool bCanceled);
    bool isReadCanceled() const;

    QString getLanguage() const;
    TestSpecificParameterNames getTestSpecificParameterNames() const;

Q_SIGNALS:
    void readProgressChanged(const QString& argProgressText, int argPercent);

private:
    std::unique_ptr<QoPekDataIOPriv> const d;
};
