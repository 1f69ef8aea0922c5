#pragma once
// The drive-based safety parameter list of a drive, as the session records it.

#include "qopeklogic_export.h"
#include "qopekxmltemplatehandler.h"

#include <QString>
#include <QVector>

#include <cstdint>

// One listed parameter of a drive.
struct QOPEKLOGIC_EXPORT QoPekDbGLParameter
{
    QString description;
    QString number; // as listed, e.g. "p9501"
    QString value;  // as displayed; "#" when the drive has no valid value
    QVector<QoPekXmlAttribute> attributes;
};

// The listed parameters of one drive with drive-based safety.
struct QOPEKLOGIC_EXPORT QoPekDbGLParameterList
{
    QString axisSpindle;
    QString cuIdentifier;
    QString driveIdentifier;
    QString mtnFctDriveIdentifier;
    QVector<QoPekDbGLParameter> parameters;
    uint32_t driveHandle = 0;
    int64_t p108 = 0;
};
