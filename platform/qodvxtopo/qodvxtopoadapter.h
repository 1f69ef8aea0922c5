#pragma once
// Stand-in of the drive topology adapter: names the hardware component behind
// a drive object, from the topology texts of the simulated control.
//
// Use: getObject, initDvxTopo, any number of questions, exitDvxTopo,
// releaseObject. Codes are 0 or negative 32-bit values (sign-extended);
// injected failures are named "QoDvxTopoAdapter::<call>".

#include <QString>

class QoDvxTopoAdapter
{
public:
    // Language the adapter has no texts in.
    static constexpr long ERR_LANGUAGE = static_cast<long>(static_cast<int>(0x80F10201u));
    // A question before initDvxTopo succeeded, or after exitDvxTopo.
    static constexpr long ERR_NOT_INITIALISED = static_cast<long>(static_cast<int>(0x80F10101u));

    // A new adapter object (null and the code when none can be had).
    static long getObject(QoDvxTopoAdapter*& pAdapter, int argc, char** argv);
    static void releaseObject(QoDvxTopoAdapter*& pAdapter);

    // Opens the topology; 0 when questions may follow.
    long initDvxTopo(long lMode);
    // Closes what initDvxTopo opened; harmless when it failed.
    long exitDvxTopo();

    // Text of a component of the object with the handle (component 1 of a
    // control unit: the unit itself). Languages "deu" and "eng" have texts.
    long getInfoOfObjHdlAndCompId(QString& rszText, unsigned long ulHandle, long lComponent, QString szLanguage,
                                  long lFlags);

private:
    QoDvxTopoAdapter() = default;
    ~QoDvxTopoAdapter() = default;
    bool m_bOpen = false;
};
