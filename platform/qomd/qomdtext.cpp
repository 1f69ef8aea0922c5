/*
 * Answers queries for units and texts from the simulated control's text store, using the text set,
 * area and language that the last successful init put into the members. Each kind of init chooses
 * a mode, and the unit and parameter queries look at that mode first, answering with the no-unit
 * number or an empty text when it does not suit them. The init calls and the PLC error lookup also
 * pass through one helper that logs them and lets an injected fault end them.
 */
#include "qomdtext.h"

#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qosimtexts.h>

QoMdText* QoMdText::createObject(const char* clientName)
{
    const QString name = QString::fromLatin1(clientName ? clientName : "");
    QoSim::control().logCall(QStringLiteral("QoMdText::createObject"), name);
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoMdText::createObject"), &code))
        return nullptr;
    return new QoMdText(name);
}

void QoMdText::deleteObject(QoMdText*& pText)
{
    // Logged before the delete because the entry reads the object's own name; a null pointer
    // leaves no entry.
    if (pText)
        QoSim::control().logCall(QStringLiteral("QoMdText::deleteObject"), pText->m_szClientName);
    delete pText;
    pText = nullptr;
}

// Answers 0 to go on. An injected fault with code 0 becomes SIM_ERR_GENERAL, so that a fault can't
// be taken for success.
long QoMdText::enter(const char* call, const QString& detail) const
{
    const QString name = QString::fromLatin1(call);
    QoSim::control().logCall(name, detail);
    long code = 0;
    if (QoSim::control().takeFault(name, &code))
        return code ? code : QoSim::SIM_ERR_GENERAL;
    return 0;
}

long QoMdText::init(long handle, const char* language, long p108)
{
    const QString szLanguage = QString::fromLatin1(language ? language : "");
    if (enter("QoMdText::init", QStringLiteral("%1 %2 %3").arg(handle).arg(szLanguage).arg(p108)))
        return 0;
    // The texts come from the drive object itself.
    if (!QoSim::control().isCommunicationOk() || !QoSim::machineData().handleAddress(handle, nullptr, nullptr) ||
        szLanguage.isEmpty())
        return 0;
    // The members change only after the last check, which is what lets a failed init leave the
    // earlier preparation usable.
    m_mode = Mode::Drive;
    m_szTextSet = QoSim::texts().textSet(handle);
    m_szLanguage = szLanguage;
    return 1;
}

long QoMdText::init(QOACX_AREA area, QOLIST_ENUM list, long unit, const char* language, long, bool)
{
    const QString szLanguage = QString::fromLatin1(language ? language : "");
    if (enter("QoMdText::init", QStringLiteral("area %1 list %2 %3 %4").arg(area).arg(list).arg(unit).arg(szLanguage)))
        return 0;
    if (list != QOLIST_MD || szLanguage.isEmpty())
        return 0;
    m_mode = Mode::MachineData;
    m_lAcxArea = area;
    m_szLanguage = szLanguage;
    return 1;
}

long QoMdText::init(long handle, const char* language, long p108, bool, bool)
{
    return init(handle, language, p108);
}

long QoMdText::GetUnitNr(long number)
{
    if (m_mode == Mode::Drive)
        return QoSim::texts().unitNr(m_szTextSet, number);
    if (m_mode == Mode::MachineData)
        return QoSim::texts().mdUnitNr(m_lAcxArea, number);
    return QoSim::SIM_NO_UNIT;
}

QString QoMdText::GetTextEnum(long number, long value)
{
    if (m_mode != Mode::Drive)
        return QString();
    return QoSim::texts().enumText(m_szTextSet, m_szLanguage, number, value);
}

QString QoMdText::GetTextParam(long number)
{
    if (m_mode != Mode::Drive)
        return QString();
    return QoSim::texts().paramText(m_szTextSet, m_szLanguage, number);
}

QString QoMdText::GetTextArray(long number, long index)
{
    if (m_mode != Mode::Drive)
        return QString();
    return QoSim::texts().arrayText(m_szTextSet, m_szLanguage, number, index);
}

long QoMdText::GetLumoErrorText(long lErrNo, QString& rText, QString& rDetail)
{
    // Cleared first, so that a failed lookup leaves no texts of an earlier one.
    rText.clear();
    rDetail.clear();
    // The cast keeps the logged code at 32 bits: -1 is written as 0xffffffff also where long has
    // 64 bits.
    const long lError =
        enter("QoMdText::GetLumoErrorText", QStringLiteral("0x%1").arg(static_cast<quint32>(lErrNo), 0, 16));
    if (lError)
        return lError;
    const QString szLanguage = m_szLanguage.isEmpty() ? QoSim::texts().defaultLanguage() : m_szLanguage;
    if (!QoSim::texts().plcErrorText(szLanguage, lErrNo, &rText, &rDetail))
        return QoSim::SIM_ERR_NOT_FOUND;
    return 0;
}
