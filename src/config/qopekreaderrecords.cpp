/*
 * Gives the record classes their starting values, turns a control's type number into a name, and
 * ties a QoMdText object to the lifetime of a description reader.
 */
#include "qopekreaderrecords.h"

#include <qomdtext.h>

namespace {

struct ControlType
{
    unsigned long type;
    const char* name;
};

const ControlType s_controlTypes[] = {
    {10700, "KORVAN Ravn5"},
    {16000, "KORVAN K5L"},
    {21000, "KORVAN Aurum"},
    {30000, "KORVAN Tesk"},
};

} // namespace

QoPekIODrive::QoPekIODrive()
    : m_handle(0)
    , m_cuHandle(0)
    , m_busNo(0)
    , m_busAddr(0)
    , m_doId(0)
    , m_doType(0)
    , m_axisNumber(0)
    , m_typeId(0)
    , m_doView(0)
    , m_isSafetyDrive(false)
{
}

QoPekIODrive::~QoPekIODrive() = default;

QoPekIOAxis::QoPekIOAxis() : m_axisNumber(0), m_channel(0), m_axisType(0), m_isNcGlSafetyAxis(false) {}

QoPekIOAxis::~QoPekIOAxis() = default;

QoPekGeneralMachineDataIO::QoPekGeneralMachineDataIO() = default;

QoPekGeneralMachineDataIO::~QoPekGeneralMachineDataIO() = default;

QoPekSysInfoIO::QoPekSysInfoIO() = default;

QoPekSysInfoIO::~QoPekSysInfoIO() = default;

// The name stays empty until setType runs, which tells an unset type from an unknown one.
QoPekNCK_IO::QoPekNCK_IO() : m_type(0), m_typeName(QLatin1String("")), m_serialNumber(QLatin1String("")) {}

QoPekNCK_IO::~QoPekNCK_IO() = default;

void QoPekNCK_IO::setType(unsigned long ulType)
{
    m_type = ulType;
    m_typeName = QStringLiteral("UNKNOWN");
    // Only an exact number matches: 16000 finds the second entry, while 16001 keeps "UNKNOWN".
    for (const ControlType& entry : s_controlTypes) {
        if (entry.type == ulType) {
            m_typeName = QString::fromLatin1(entry.name);
            break;
        }
    }
}

QoPekParameterDescriptionReader::QoPekParameterDescriptionReader(long lHandle, const QString& szLanguage,
                                                                 long lModificationNumber)
    : m_pText(QoMdText::createObject("QoPekParameterDescriptionReader"))
{
    // createObject may yield no object; the reader then exists without a text, which the
    // destructor allows for as well.
    if (m_pText)
        m_pText->init(lHandle, szLanguage.toLatin1().constData(), lModificationNumber, true, true);
}

// The reader owns the text object and gives it back through deleteObject, the counterpart of
// createObject, not through delete.
QoPekParameterDescriptionReader::~QoPekParameterDescriptionReader()
{
    if (m_pText)
        QoMdText::deleteObject(m_pText);
}
