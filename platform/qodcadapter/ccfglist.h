#pragma once
// Stand-in of the drive-configuration lists: a snapshot of one list of the
// simulated control, taken by Create and read by index.

#include <QString>
#include <QVector>

#include <memory>

struct CCfgListDoObjItems;

class CCfgListDoObj
{
public:
    CCfgListDoObj();
    ~CCfgListDoObj();
    CCfgListDoObj(const CCfgListDoObj&) = delete;
    CCfgListDoObj& operator=(const CCfgListDoObj&) = delete;

    // Kind 2: the control units; kind 4: the drive objects. Negative on failure.
    long Create(unsigned long ulKind);

    unsigned long GetNumberOfItems() const;
    // Per index; an index outside the list gives 0 or the empty text.
    unsigned long GetObjHdl(unsigned long ulIdx) const;
    unsigned long GetDoTypeId(unsigned long ulIdx) const;
    QString GetDoName(unsigned long ulIdx) const;
    unsigned long GetDoId(unsigned long ulIdx) const;
    unsigned long GetCuBusNr(unsigned long ulIdx) const;
    unsigned long GetCuBusAddr(unsigned long ulIdx) const;

private:
    std::unique_ptr<CCfgListDoObjItems> m_items;
};
