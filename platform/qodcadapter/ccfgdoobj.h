#pragma once
// Stand-in of the drive-configuration objects: one drive object of the
// simulated control, taken by Create and read afterwards.

#include <QString>

class CCfgDoObj
{
public:
    CCfgDoObj();
    virtual ~CCfgDoObj();
    CCfgDoObj(const CCfgDoObj&) = delete;
    CCfgDoObj& operator=(const CCfgDoObj&) = delete;

    // 0, or a negative code (SIM_ERR_NOT_FOUND for a handle the configuration does not have).
    long Create(unsigned long ulHandle);

    // After a successful Create; 0 or the empty text before.
    unsigned long GetObjHdl() const { return m_ulHandle; }
    unsigned long GetDoTypeId() const { return m_ulTypeId; }
    unsigned long GetDoId() const { return m_ulDoId; }
    QString GetDoName() const { return m_szName; }
    // Bus number and bus address of the control unit the object belongs to.
    unsigned long GetCuBusNr() const { return m_ulCuBusNr; }
    unsigned long GetCuBusAddr() const { return m_ulCuBusAddr; }

protected:
    virtual const char* callName() const { return "CCfgDoObj::Create"; }
    virtual void take(unsigned long ulAxisNumber) { (void)ulAxisNumber; }

private:
    unsigned long m_ulHandle = 0;
    unsigned long m_ulTypeId = 0;
    unsigned long m_ulDoId = 0;
    unsigned long m_ulCuBusNr = 0;
    unsigned long m_ulCuBusAddr = 0;
    QString m_szName;
};

// A drive object that drives a machine axis.
class CCfgDrvObj : public CCfgDoObj
{
public:
    CCfgDrvObj();
    ~CCfgDrvObj() override;

    // The machine axis the drive serves; 0 for none.
    unsigned long GetAxNr() const { return m_ulAxisNumber; }

protected:
    const char* callName() const override { return "CCfgDrvObj::Create"; }
    void take(unsigned long ulAxisNumber) override { m_ulAxisNumber = ulAxisNumber; }

private:
    unsigned long m_ulAxisNumber = 0;
};
