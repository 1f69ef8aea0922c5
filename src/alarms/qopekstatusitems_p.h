#pragma once
// The concrete live status items. Not exported: the library hands them out
// as QoPekStatusItemBase pointers, made by QoStatusItemFactory.

#include "qopekstatusitembase.h"

#include <QVector>

// One row of the factory's key table.
struct QoPekStatusItemCreator
{
    const QString* pKey;
    QoPekStatusItemBase* (*create)(const QoPekStatusItemBase* pRef);
};

// The factory's table in the order keys are compared.
const QVector<QoPekStatusItemCreator>& qopekStatusItemCreators();

// "SHOW_ACTIVE_GL_FUNCTION": shows whether every item of the test is fulfilled.
class QoPekStatusActiveGlFunc : public QoPekStatusItemBase
{
public:
    explicit QoPekStatusActiveGlFunc(const QoPekStatusItemBase* pRef);
    ~QoPekStatusActiveGlFunc() override;
    bool updateStatus(QoPekTestBase* pTestBase) override;
    const QString& getType() const override;
    QStringList getHotlinkVariables() override;
    virtual void setStatusCheckResult(bool bCheckOK);

    static const QString& key();
};
