#include "qopekconfdata.h"

#include "qopektestbase.h"
#include "../foundation/qopektrace_p.h"

namespace {

QoPekConfigData* s_pInstance = nullptr;

} // namespace

QoPekConfigData::QoPekConfigData(TestSpecificParameterNames*) : QObject(nullptr)
{
    PEK_TRC0("-->QoPekConfigData::QoPekConfigData");
    PEK_TRC0("<--QoPekConfigData::QoPekConfigData");
}

QoPekConfigData::~QoPekConfigData()
{
    PEK_TRC0("-->QoPekConfigData::~QoPekConfigData");
    PEK_TRC0("<--QoPekConfigData::~QoPekConfigData");
}

QoPekConfigData* QoPekConfigData::getInstance(TestSpecificParameterNames* pNames)
{
    if (s_pInstance && pNames) {
        const QString szLanguage = s_pInstance->m_szLanguage;
        destroyInstance();
        s_pInstance = new QoPekConfigData(pNames);
        s_pInstance->m_szLanguage = szLanguage;
    } else if (!s_pInstance) {
        s_pInstance = new QoPekConfigData(pNames);
    }
    return s_pInstance;
}

QoPekConfigData* QoPekConfigData::getInstance()
{
    return getInstance(nullptr);
}

void QoPekConfigData::destroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

QString QoPekConfigData::getLanguage() const
{
    return m_szLanguage;
}

void QoPekConfigData::setLanguage(const QString& szLanguage)
{
    m_szLanguage = szLanguage;
}
