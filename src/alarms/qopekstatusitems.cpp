#include "alarms/qopekstatusitems_p.h"

#include "foundation/qopektrace_p.h"

namespace {

const QString s_keyActiveGlFunc = QStringLiteral("SHOW_ACTIVE_GL_FUNCTION");

template <class Item>
QoPekStatusItemBase* createItem(const QoPekStatusItemBase* pRef)
{
    return new Item(pRef);
}

} // namespace

const QVector<QoPekStatusItemCreator>& qopekStatusItemCreators()
{
    static const QVector<QoPekStatusItemCreator> s_creators{
        {&s_keyActiveGlFunc, &createItem<QoPekStatusActiveGlFunc>},
    };
    return s_creators;
}

// ---------------------------------------------------------------- QoPekStatusActiveGlFunc

QoPekStatusActiveGlFunc::QoPekStatusActiveGlFunc(const QoPekStatusItemBase* pRef)
{
    m_StatusItemInfo.m_szTextID = QStringLiteral("PEK_STATE_REQUIRE_STATE");
    m_StatusItemInfo.m_eDisplayType = QOPEK_STATUS_DISPLAY_ICON;
    m_StatusItemInfo.m_bDetailsOnly = false;
    m_StatusItemInfo.m_bShowAlways = false;
    copyValuesFromReference(pRef);
}

QoPekStatusActiveGlFunc::~QoPekStatusActiveGlFunc() = default;

const QString& QoPekStatusActiveGlFunc::key()
{
    return s_keyActiveGlFunc;
}

bool QoPekStatusActiveGlFunc::updateStatus(QoPekTestBase*)
{
    m_bStatusEnabled = true;
    m_bVisible = true;
    PEK_TRC2("<-QoPekStatusActiveGlFunc::updateStatus, bRet=%d", true);
    return true;
}

const QString& QoPekStatusActiveGlFunc::getType() const
{
    return s_keyActiveGlFunc;
}

QStringList QoPekStatusActiveGlFunc::getHotlinkVariables()
{
    return QStringList();
}

void QoPekStatusActiveGlFunc::setStatusCheckResult(bool bCheckOK)
{
    m_bStatusEnabled = bCheckOK;
    m_StatusItemInfo.m_vValue = bCheckOK ? m_StatusItemInfo.m_szOkIconPath : m_StatusItemInfo.m_szFailedIconPath;
}
