#include "qopekxmlfiletemplatebase.h"

QoPekXmlFileTemplateBase::QoPekXmlFileTemplateBase(QoPekTest* pTest) : QoPekXmlFileBase(pTest) {}

QoPekXmlFileTemplateBase::QoPekXmlFileTemplateBase(const QoPekXmlFileTemplateBase& other) = default;

QoPekXmlFileTemplateBase& QoPekXmlFileTemplateBase::operator=(const QoPekXmlFileTemplateBase& other) = default;

QoPekXmlFileTemplateBase::~QoPekXmlFileTemplateBase() = default;
