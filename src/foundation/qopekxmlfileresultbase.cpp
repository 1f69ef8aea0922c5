#include "qopekxmlfileresultbase.h"

QoPekXmlFileResultBase::QoPekXmlFileResultBase(QoPekTest* pTest) : QoPekXmlFileBase(pTest) {}

QoPekXmlFileResultBase::QoPekXmlFileResultBase(const QoPekXmlFileResultBase& other) = default;

QoPekXmlFileResultBase& QoPekXmlFileResultBase::operator=(const QoPekXmlFileResultBase& other) = default;

QoPekXmlFileResultBase::~QoPekXmlFileResultBase() = default;
