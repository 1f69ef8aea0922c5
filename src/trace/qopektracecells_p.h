#pragma once
// How the evaluation reads a recorded cell, and the typed copy of the recorded
// columns that its passes walk instead of the QVariant rows.

#include <QVariant>
#include <QVector>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace QoPekTraceCells {

// QVariant::toDouble of a cell, read directly for the types a trace's numbers
// come in (double, int, uint): the conversion machinery costs several times
// the read. Other types take the conversion.
inline double cellNumber(const QVariant& v, int iType, bool* pbOk)
{
    switch (iType) {
    case QMetaType::Double:
        *pbOk = true;
        return *static_cast<const double*>(v.constData());
    case QMetaType::UInt:
        *pbOk = true;
        return double(*static_cast<const uint*>(v.constData()));
    case QMetaType::Int:
        *pbOk = true;
        return double(*static_cast<const int*>(v.constData()));
    default:
        return v.toDouble(pbOk);
    }
}

// QVariant::toDouble, except that a value that is not finite does not
// convert: a NaN or an infinity is no measurement. 0.0 when it does not convert.
inline double toNumber(const QVariant& v, bool* pbOk)
{
    bool bOk = false;
    double d = v.toDouble(&bOk);
    bOk = bOk && std::isfinite(d);
    if (pbOk)
        *pbOk = bOk;
    return bOk ? d : 0.0;
}

// Qt rounds a double to a whole number with an unchecked cast; a value that is
// not finite or lies far outside 64 bits is refused before it gets there. A
// cell that is no number is no whole number either.
inline bool integerConvertible(double dNumber)
{
    return std::isfinite(dNumber) && std::fabs(dNumber) < 9.0e18;
}

inline bool integerConvertible(const QVariant& v)
{
    bool bOk = false;
    const double d = v.toDouble(&bOk);
    return bOk && integerConvertible(d);
}

inline int toInteger(const QVariant& v, bool* pbOk)
{
    if (!integerConvertible(v)) {
        if (pbOk)
            *pbOk = false;
        return 0;
    }
    return v.toInt(pbOk);
}

inline uint toUnsigned(const QVariant& v, bool* pbOk)
{
    if (!integerConvertible(v)) {
        if (pbOk)
            *pbOk = false;
        return 0;
    }
    return v.toUInt(pbOk);
}

// A number read without its conversion test: NaN (no value) counts as 0.0.
inline double orZero(double d)
{
    return d == d ? d : 0.0;
}

const double s_noValue = std::numeric_limits<double>::quiet_NaN();

// The store's columns as typed arrays, made while the fetched portions arrive
// (their rows are still in the cache then) and kept beside the rows: the
// number of each cell (NaN where it does not convert) and whether the column's
// numbers are all of one whole-number type, so that its integers follow from
// them. The columns describe the rows only as long as nobody rewrote the rows
// around the store's own writes: they hold a shallow copy of the rows, so that
// any write to the rows elsewhere detaches them and shows as a different buffer.
class KeptColumns
{
public:
    // The kinds of the cells of a column that hold a number.
    enum class Kind { None, Int, UInt, Other };

    // Empty, describing no rows (an empty row list included).
    void clear();
    // The rows just appended to `rows`: numbers and kinds of their cells. On
    // false (no memory) the columns describe nothing any more.
    bool append(const QVector<QVector<QVariant>>& portion, const QVector<QVector<QVariant>>& rows);
    // Whether these are the columns of exactly `rows`.
    bool describes(const QVector<QVector<QVariant>>& rows) const;
    // Drops the shallow copy before the store writes its rows itself; share()
    // takes it again when the columns were written along.
    void unshare() { m_rows = QVector<QVector<QVariant>>(); }
    void share(const QVector<QVector<QVariant>>& rows) { m_rows = rows; }

    int rows() const { return m_iRows; }
    int width() const { return int(m_numbers.size()); }
    double* numbers(int iCol) { return m_numbers[size_t(iCol)].get(); }
    Kind kind(int iCol) const { return m_kinds[size_t(iCol)]; }
    // A column rewritten with doubles: its integers come from the cells again.
    void setOther(int iCol) { m_kinds[size_t(iCol)] = Kind::Other; }

private:
    struct Free
    {
        void operator()(double* p) const;
    };
    // Grown with realloc, which moves large blocks without copying or touching
    // their pages again.
    bool grow(size_t rows);
    QVector<QVector<QVariant>> m_rows; // shallow copy of the described rows
    bool m_bValid = true;
    int m_iRows = 0;
    size_t m_capacity = 0;                                // rows every column has room for
    std::vector<std::unique_ptr<double, Free>> m_numbers; // by data column
    std::vector<Kind> m_kinds;
};

// Column copies of the rows, one per data column the evaluation reads: the
// number of each cell (NaN where it does not convert), and on demand its
// unsigned and signed integer value (kNoInteger where that does not convert).
class Columns
{
public:
    static constexpr std::int64_t kNoInteger = std::numeric_limits<std::int64_t>::min();

    // Copies the numbers of every column of `columns`, and the unsigned or
    // signed integers of those of `unsignedColumns` and `signedColumns`, in one
    // walk over the rows.
    Columns(const QVector<QVector<QVariant>>& rows, const std::vector<int>& columns,
            const std::vector<int>& unsignedColumns = {}, const std::vector<int>& signedColumns = {});
    // The numbers of `kept`, which describe `rows`, without a copy: writes to
    // numbers() go into the kept columns.
    Columns(const QVector<QVector<QVariant>>& rows, KeptColumns& kept, const std::vector<int>& columns);

    // The kept columns borrowed, else null.
    KeptColumns* kept() const { return m_pKept; }

    int rows() const { return m_iRows; }
    // Null when the column was not copied.
    const double* numbers(int iCol) const;
    double* numbers(int iCol);
    // Unsigned (bit masks) or signed (status words) integers, copied at first use.
    const std::int64_t* integers(int iCol, bool bUnsigned) const;
    // A column's integers are copied again after its numbers were rewritten.
    void dropIntegers(int iCol);

private:
    struct Column
    {
        double* numbers = nullptr; // in m_block; null: not copied
        mutable std::int64_t* unsignedValues = nullptr;
        mutable std::int64_t* signedValues = nullptr;
        mutable std::unique_ptr<std::int64_t[]> laterValues[2]; // integers asked for after the copy
        mutable bool bUnsigned = false;
        mutable bool bSigned = false;
    };
    struct FreeBlock
    {
        void operator()(void* p) const;
    };
    const QVector<QVector<QVariant>>& m_rows;
    KeptColumns* m_pKept = nullptr;
    int m_iRows = 0;
    std::vector<Column> m_columns;            // by data column
    std::unique_ptr<void, FreeBlock> m_block; // every array of the copy, written whole: never zeroed
};

// One column's numbers, borrowed from the evaluation's copy or read from the
// rows when there is none (a step called on its own).
class NumberColumn
{
public:
    NumberColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol);
    NumberColumn(const NumberColumn&) = delete;
    NumberColumn& operator=(const NumberColumn&) = delete;
    NumberColumn(NumberColumn&&) = default; // the vector's buffer moves with it
    int size() const { return m_iRows; }
    // The numbers of rows 0 to size() - 1, for the passes that stay inside them.
    const double* data() const { return m_pData; }
    // NaN outside the rows and where the cell does not convert.
    double operator[](int r) const { return (r >= 0 && r < m_iRows) ? m_pData[r] : s_noValue; }
    double at(int r, bool* pbOk) const
    {
        const double d = (*this)[r];
        if (pbOk)
            *pbOk = d == d;
        return orZero(d);
    }

private:
    std::vector<double> m_own;
    const double* m_pData = nullptr;
    int m_iRows = 0;
};

class IntegerColumn
{
public:
    IntegerColumn(const Columns* pColumns, const QVector<QVector<QVariant>>& rows, int iCol, bool bUnsigned);
    IntegerColumn(const IntegerColumn&) = delete;
    IntegerColumn& operator=(const IntegerColumn&) = delete;
    int size() const { return m_iRows; }
    // Columns::kNoInteger outside the rows and where the cell does not convert.
    std::int64_t operator[](int r) const { return (r >= 0 && r < m_iRows) ? m_pData[r] : Columns::kNoInteger; }

private:
    std::vector<std::int64_t> m_own;
    const std::int64_t* m_pData = nullptr;
    int m_iRows = 0;
};

} // namespace QoPekTraceCells
