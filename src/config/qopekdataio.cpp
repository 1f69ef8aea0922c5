#include "qopekdataio.h"

#include "../foundation/qopektrace_p.h"
#include "qopektestbase.h"

#include <atomic>

class QoPekDataIOPriv
{
public:
    TestSpecificParameterNames m_testSpecificNames;
    QString m_szLanguage;
    std::atomic<bool> m_bReadCanceled{false};
};

QoPekDataIO::QoPekDataIO(TestSpecificParameterNames* pNames, const QString& szLanguage, bool bLoadAxis)
    : QObject(nullptr), d(new QoPekDataIOPriv)
{
    PEK_TRC1("->QoPekDataIO::QoPekDataIO, bLoadAxis=%d", bLoadAxis);
    if (pNames)
        d->m_testSpecificNames = *pNames;
    d->m_szLanguage = szLanguage;
    PEK_TRC1("<-QoPekDataIO::QoPekDataIO");
}

QoPekDataIO::~QoPekDataIO()
{
    PEK_TRC1("->QoPekDataIO::~QoPekDataIO");
    PEK_TRC1("<-QoPekDataIO::~QoPekDataIO");
}

void QoPekDataIO::setReadCanceled(bool bCanceled)
{
    d->m_bReadCanceled.store(bCanceled);
}

bool QoPekDataIO::isReadCanceled() const
{
    return d->m_bReadCanceled.load();
}

QString QoPekDataIO::getLanguage() const
{
    return d->m_szLanguage;
}

TestSpecificParameterNames QoPekDataIO::getTestSpecificParameterNames() const
{
    return d->m_testSpecificNames;
}
