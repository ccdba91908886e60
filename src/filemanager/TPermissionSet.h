/*
 * Keeps a set of enum values as bits of one 32-bit number, so adding, removing, testing and
 * comparing are single bit operations. The two aliases fix the enum and its number of values, and
 * the PermissionFlag functions turn membership into the S or N text.
 */
#pragma once
// Permission sets of the file manager: what a folder offers (edit, delete, create a
// sub-folder, open, upload) and what a file offers (edit, delete, download).

#include <QString>

#include <cstdint>

namespace vardel
{

// An enumerator's position is its bit, so a new one also needs a larger count in the
// TFolderPermissions alias, or all() would leave it out.
enum class TFolderPermission { UPDATE, DELETE, CREATE, OPEN, UPLOAD };
enum class TFilePermission { UPDATE, DELETE, DOWNLOAD };

template <typename E, int N> class TPermissionSet
{
public:
    TPermissionSet() = default;
    TPermissionSet(std::initializer_list<E> membros)
    {
        for (E m : membros)
            insert(m);
    }
    bool contains(E m) const { return (m_bits & bit(m)) != 0; }
    TPermissionSet &insert(E m)
    {
        // For DELETE, with value 1, the bit is 1u << 1 = 2; UPDATE and DELETE together give 3.
        m_bits |= bit(m);
        return *this;
    }
    TPermissionSet &remove(E m)
    {
        m_bits &= ~bit(m);
        return *this;
    }
    void clear() { m_bits = 0; }
    bool isEmpty() const { return m_bits == 0; }
    static TPermissionSet all()
    {
        TPermissionSet s;
        // With N = 5 this is 32 - 1 = 31, bits 0 to 4 set.
        s.m_bits = (1u << N) - 1;
        return s;
    }
    bool operator==(const TPermissionSet &o) const { return m_bits == o.m_bits; }

private:
    static std::uint32_t bit(E m) { return 1u << static_cast<int>(m); }
    std::uint32_t m_bits = 0;
};

using TFolderPermissions = TPermissionSet<TFolderPermission, 5>;
using TFilePermissions = TPermissionSet<TFilePermission, 3>;

// "S" or "N".
inline QString PermissionFlag(bool membro)
{
    return membro ? QStringLiteral("S") : QStringLiteral("N");
}
inline QString PermissionFlag(const TFolderPermissions &s, TFolderPermission p)
{
    return PermissionFlag(s.contains(p));
}
inline QString PermissionFlag(const TFilePermissions &s, TFilePermission p)
{
    return PermissionFlag(s.contains(p));
}
inline TFolderPermissions AllFolderPermissions()
{
    return TFolderPermissions::all();
}
inline TFilePermissions AllFilePermissions()
{
    return TFilePermissions::all();
}

} // namespace vardel
