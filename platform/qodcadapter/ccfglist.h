#pragma once
// Stand-in of the drive-configuration lists: a snapshot of one list of the
// simulated control, taken by Create (or, for the axis list, by the
// constructor) and read by index.

#include <QString>
#include <QVector>

#include <memory>

struct CCfgListDoObjItems;

// What the object lists answer per index; an index outside the list gives 0
// or the empty text.
class CCfgListDoObjIndex
{
public:
    CCfgListDoObjIndex(const CCfgListDoObjIndex&) = delete;
    CCfgListDoObjIndex& operator=(const CCfgListDoObjIndex&) = delete;

    unsigned long GetNumberOfItems() const;
    unsigned long GetObjHdl(unsigned long ulIdx) const;
    unsigned long GetDoTypeId(unsigned long ulIdx) const;
    QString GetDoName(unsigned long ulIdx) const;
    unsigned long GetDoId(unsigned long ulIdx) const;
    unsigned long GetCuBusNr(unsigned long ulIdx) const;
    unsigned long GetCuBusAddr(unsigned long ulIdx) const;

protected:
    CCfgListDoObjIndex();
    ~CCfgListDoObjIndex();

    std::unique_ptr<CCfgListDoObjItems> m_items;
};

class CCfgListDoObj : public CCfgListDoObjIndex
{
public:
    CCfgListDoObj();
    ~CCfgListDoObj();

    // Kind 2: the control units; kind 4: the drive objects. Negative on failure.
    long Create(unsigned long ulKind);
};

// The drive objects of one control unit (its drives and modules).
class CCfgListDoObjCu : public CCfgListDoObjIndex
{
public:
    CCfgListDoObjCu();
    ~CCfgListDoObjCu();

    // Negative on failure; SIM_ERR_NOT_FOUND when the handle is no control unit.
    long Create(unsigned long ulCuHandle);
};

// The machine axes of the drive configuration. The filter selects axes by
// their class bits: 0xffff all axes, 0xfffc the electronic NC axes.
class CCfgListAx
{
public:
    CCfgListAx(unsigned long ulKind, unsigned long ulMask, unsigned long ulFilter);
    ~CCfgListAx();
    CCfgListAx(const CCfgListAx&) = delete;
    CCfgListAx& operator=(const CCfgListAx&) = delete;

    // 0 and the number of axes, or a negative code (the list could not be read).
    long GetLength(unsigned long* pCount) const;
    // The axis number at an index; negative for an index outside the list.
    long GetAxNo(unsigned long* pNumber, unsigned long ulIdx) const;

private:
    long m_lError = 0;
    QVector<unsigned long> m_axisNumbers;
};
