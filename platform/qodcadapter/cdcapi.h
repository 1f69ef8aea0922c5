#pragma once
// Stand-in of the drive-configuration API object: identity questions about the
// drive configuration, answered from the simulated control.
//
// Every call answers 0 or a negative 32-bit code (sign-extended): an injected
// failure of "CDcApi::<call>", lost communication, or SIM_ERR_NOT_FOUND for an
// axis or object the configuration does not have. Outputs are left alone on failure.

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

    // Name of a machine axis, at most ulMaxLen characters.
    long CfgAxName(QString& rszName, unsigned long ulMaxLen, unsigned long ulAxis);
    long CfgAxLabel(QString& rszLabel, unsigned long ulAxis);
    long CfgAxType(unsigned long* pType, unsigned long ulAxis);
    // Type of the NC kernel (16000: the K5L control); negative on failure.
    long Btss_N_Y_nckType(unsigned long* pNcType);

    // The control unit a drive object belongs to (a control unit: itself).
    long CfgCuObjHdlObj(unsigned long* pCuHandle, unsigned long ulHandle);
    // Label of a drive (its axis or spindle) and of its drive object (its identifier).
    long CfgDrvLabel(QString& rszLabel, unsigned long ulHandle);
    long CfgDoLabel(QString& rszLabel, unsigned long ulHandle);
    // Tail of the name of the object's text file: file number, view and three
    // further numbers of the file name (0 here).
    long CfgDvxTxtFileNameTail(int& riFileNo, unsigned long& rulView, unsigned long& rulVersion,
                               unsigned long& rulVariant, unsigned long& rulReserved, unsigned long ulHandle);
    // Firmware version of the control unit of a drive object (or of the unit
    // itself), as a decimal number such as 4600000.
    long CfgCuFwVersionObj(unsigned long& rulVersion, unsigned long ulHandle);
};
