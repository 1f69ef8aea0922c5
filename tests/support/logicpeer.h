#pragma once
// Reaches the entry object's private part, for states that otherwise need a
// loaded session or template (template mode, read-only mode, folders).

#include "qopeklogic.h"
#include "sequence/qopeklogicpriv_p.h"

class QoPekLogicTestPeer
{
public:
    static QoPekLogicPriv* priv(QoPekLogic& logic) { return QoPekLogicPriv::of(logic); }
};
