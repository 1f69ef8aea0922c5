#pragma once
// Stand-in of the drive-configuration API object: identity questions about the
// drive configuration, answered from the simulated control.

#include <QString>

// Which configuration change counter CfgChgCnt reads.
enum tag_E_CFG_CHG_CNT : unsigned long {
    E_CFG_CHG_CNT_GLOBAL = 4, // the global counter of the whole drive configuration
};

class CDcApi
{
public:
    CDcApi();
    ~CDcApi();

    // Reads a configuration change counter; negative on failure.
    long CfgChgCnt(unsigned long* pCount, tag_E_CFG_CHG_CNT kind, unsigned long ulReserved);
    // Type of the NC kernel (16000: the K5L control); negative on failure.
    long Btss_N_Y_nckType(unsigned long* pNcType);
};
