#pragma once
// The .NET binary object format (MS-NRBF), as far as the save file needs it: one object of a serialisable
// class whose members are all primitives, laid out exactly as the .NET binary serialiser writes it:
//
//   SerializationHeader   0, RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0
//   BinaryLibrary         12, LibraryId 2, LibraryName
//   ClassWithMembersAndTypes
//                         5, ObjectId 1, ClassName, MemberCount, MemberNames...,
//                         BinaryTypeEnum per member (0 = Primitive), PrimitiveTypeEnum per member,
//                         LibraryId 2, then each member's value, little-endian
//   MessageEnd            11
//
// Strings are length-prefixed UTF-8, the length in 7-bit groups (at most 5 bytes).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// The format's PrimitiveTypeEnum. Only the kinds `NrbfValue` can hold are read and written.
enum class NrbfPrimitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// A member's value; the alternative held decides the member's primitive type (int32_t is Int32, float is
/// Single, and so on).
using NrbfValue = std::variant<bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t, std::int32_t,
                               std::uint32_t, std::int64_t, std::uint64_t, float, double>;

/// The primitive type that `value` is written as.
NrbfPrimitive PrimitiveOf(const NrbfValue& value);

struct NrbfMember {
    std::string name;
    NrbfValue value;

    bool operator==(const NrbfMember&) const = default;
};

/// One serialised object: the display name of the library (assembly) its class lives in, the class's
/// full name (a nested class as "Outer+Inner"), and its members in declaration order.
struct NrbfRecord {
    std::string libraryName;
    std::string className;
    std::vector<NrbfMember> members;

    /// The member named `name` when it holds a `T`; null when it is absent or of another type.
    template <class T>
    const T* Get(std::string_view name) const {
        for (const NrbfMember& member : members)
            if (member.name == name) return std::get_if<T>(&member.value);
        return nullptr;
    }

    bool operator==(const NrbfRecord&) const = default;
};

/// The outcome of `DecodeRecord`: the record, or why the bytes are not one.
struct NrbfDecodeResult {
    std::optional<NrbfRecord> record;
    std::string error;

    /// Whether the bytes were one record.
    explicit operator bool() const { return record.has_value(); }
};

/// Why `record` cannot be written (empty or duplicate names, text that is not UTF-8, sizes beyond the
/// format's 32-bit counts); empty when it can. `DecodeRecord` holds what it reads to the same rules.
std::string CheckRecord(const NrbfRecord& record);

/// The bytes of `record` as the .NET binary serialiser writes them. Throws std::invalid_argument with the
/// reason from `CheckRecord` for a record that cannot be written.
std::vector<std::uint8_t> EncodeRecord(const NrbfRecord& record);

/// Reads exactly one record from `bytes`, checking every record type, count and length against the bytes
/// there are; anything else (truncation, other records, non-primitive members, bytes after the end, ...)
/// is an error naming the offset. Never allocates more than the input can account for.
NrbfDecodeResult DecodeRecord(std::span<const std::uint8_t> bytes);

}  // namespace platform
