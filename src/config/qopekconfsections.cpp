#include "qopekconfsections.h"

QoPekCheckSumGlobal::QoPekCheckSumGlobal()
{
    m_sectionName = QStringLiteral("CheckSumGlobal");
}

QoPekCheckSumGlobal::~QoPekCheckSumGlobal() = default;
