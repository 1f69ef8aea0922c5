#include "qopekatcgen.h"

QoPekAtcGen::QoPekAtcGen(QObject* pParent) : QObject(pParent) {}

QoPekAtcGen::~QoPekAtcGen() = default;
