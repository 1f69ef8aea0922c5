/*
 * Start page values begin with the procedure text not marked as template text, and are copied
 * member by member.
 */
#include "qopekpagestartdata.h"

QoPekPageStartData::QoPekPageStartData() : m_bTextProcedureFromTemplate(false) {}

QoPekPageStartData::QoPekPageStartData(const QoPekPageStartData& other) = default;

QoPekPageStartData& QoPekPageStartData::operator=(const QoPekPageStartData& other) = default;

QoPekPageStartData::~QoPekPageStartData() = default;
