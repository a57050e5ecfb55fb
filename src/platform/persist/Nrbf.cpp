/*
 * Converts a record of named primitive members to and from a binary stream that holds one object.
 * EncodeRecord validates with CheckRecord and then lays the parts out through a Writer;
 * DecodeRecord runs Decode over a Reader, which accepts only that same order, and applies the same
 * CheckRecord at the end. Both directions rely on kKinds, whose rows follow the alternatives of
 * the NrbfValue variant, to link a value with its type number and size. Malformed input raises
 * DecodeError inside and comes back as a message, while an invalid record given for encoding
 * throws std::invalid_argument.
 */
#include "platform/persist/Nrbf.h"

#include <bit>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace platform {

namespace {

// RecordTypeEnum values we write, and the fixed numbers of the one-object layout.
constexpr std::uint8_t kSerializedStreamHeader = 0;
constexpr std::uint8_t kClassWithMembersAndTypes = 5;
constexpr std::uint8_t kMessageEnd = 11;
constexpr std::uint8_t kBinaryLibrary = 12;
// Appears twice in a stream: the header names the root object by this id, and the class record
// carries it. The two must agree for the object to be found.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
// Ties the class to its library: the library record declares this id, and the class record repeats
// it after its member types.
constexpr std::int32_t kLibraryId = 2;
constexpr std::uint8_t kBinaryTypePrimitive = 0;
constexpr std::size_t kMaxLengthBytes = 5;  // 7 bits each: enough for any 32-bit length
// Lengths and counts are signed 32-bit numbers in the format. Holding to this bound is what makes
// the narrowing casts in EncodeRecord and Writer::String lossless.
constexpr std::uint32_t kMaxCount = std::numeric_limits<std::int32_t>::max();
// The fewest bytes a member can take: a name of one byte with its length, its BinaryTypeEnum, its
// PrimitiveTypeEnum and a one-byte value.
constexpr std::size_t kMinMemberBytes = 5;

// A name's position in the table is its type number, so the order must not change. Numbers without
// a name give null, which a caller must test before building a string from it; ExpectRecord does
// so for the type it found, and its expected type must be one that has a name.
const char* RecordTypeName(std::uint8_t type) {
    static constexpr const char* names[] = {
        "SerializedStreamHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
    };
    if (type < std::size(names)) return names[type];
    if (type == 21) return "MethodCall";
    if (type == 22) return "MethodReturn";
    return nullptr;
}

// Used only to word errors: Decode reads on past type 0, the primitives, and names the others when
// it refuses them.
const char* BinaryTypeName(std::uint8_t type) {
    static constexpr const char* names[] = {"Primitive", "String",      "Object",      "SystemClass",
                                            "Class",     "ObjectArray", "StringArray", "PrimitiveArray"};
    return type < std::size(names) ? names[type] : nullptr;
}

// Each primitive `NrbfValue` can hold, in the variant's order: its type in the format and its size.
struct PrimitiveKind {
    NrbfPrimitive type;
    std::size_t size;
};
// The row number equals the variant's index, and the cases of ValueOf count the same way. Adding
// or moving a kind means changing the variant, this table and ValueOf together.
constexpr PrimitiveKind kKinds[] = {
    {NrbfPrimitive::Boolean, 1}, {NrbfPrimitive::Byte, 1},   {NrbfPrimitive::SByte, 1},
    {NrbfPrimitive::Int16, 2},   {NrbfPrimitive::UInt16, 2}, {NrbfPrimitive::Int32, 4},
    {NrbfPrimitive::UInt32, 4},  {NrbfPrimitive::Int64, 8},  {NrbfPrimitive::UInt64, 8},
    {NrbfPrimitive::Single, 4},  {NrbfPrimitive::Double, 8},
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(kKinds) == std::variant_size_v<NrbfValue>);

// Knows more types than kKinds does, so that a member of type Decimal, for instance, is refused by
// name rather than as unknown. The null entries are numbers without a type.
const char* PrimitiveName(std::uint8_t type) {
    static constexpr const char* names[] = {
        nullptr, "Boolean", "Byte",     "Char",     nullptr,  "Decimal", "Double", "Int16", "Int32",  "Int64",
        "SByte", "Single",  "TimeSpan", "DateTime", "UInt16", "UInt32",  "UInt64", "Null",  "String",
    };
    return type < std::size(names) ? names[type] : nullptr;
}

// The bits of a value, widened to 64 and ready to be laid out little-endian.
std::uint64_t BitsOf(const NrbfValue& value) {
    return std::visit(
        [](auto v) -> std::uint64_t {
            using T = decltype(v);
            // bool needs its own branch because std::make_unsigned is not defined for it.
            // Floating-point values keep their bit pattern instead of being converted. Signed
            // integers pass through the unsigned type of their own width, so an Int16 of -2
            // becomes 0xFFFE without sign bits above it.
            if constexpr (std::is_same_v<T, bool>)
                return v ? 1 : 0;
            else if constexpr (std::is_same_v<T, float>)
                return std::bit_cast<std::uint32_t>(v);
            else if constexpr (std::is_same_v<T, double>)
                return std::bit_cast<std::uint64_t>(v);
            else
                return static_cast<std::make_unsigned_t<T>>(v);
        },
        value);
}

// A value of the kind at `index` in `kKinds`, from its little-endian bits.
NrbfValue ValueOf(std::size_t index, std::uint64_t bits) {
    // Narrows to the unsigned type of the right width before reinterpreting the sign: the bits
    // 0xFFFE become 65534 and then -2 as an Int16. The index must be a row of kKinds; the default
    // case stands for the last one, 10, Double.
    switch (index) {
        case 0:
            return bits != 0;
        case 1:
            return static_cast<std::uint8_t>(bits);
        case 2:
            return static_cast<std::int8_t>(static_cast<std::uint8_t>(bits));
        case 3:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
        case 4:
            return static_cast<std::uint16_t>(bits);
        case 5:
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        case 6:
            return static_cast<std::uint32_t>(bits);
        case 7:
            return static_cast<std::int64_t>(bits);
        case 8:
            return bits;
        case 9:
            return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        default:
            return std::bit_cast<double>(bits);
    }
}

// Decodes each sequence instead of only checking its shape, since overlong forms, surrogates and
// values past the end of Unicode show only in the decoded number. The lead byte gives the count of
// bytes that follow and the top bits of the code. Empty text passes.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // A sequence takes extra + 1 bytes, so with extra 2 and only 2 bytes left it is cut off.
        // Testing this first keeps the loop below inside the text.
        if (text.size() - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that really needs each length, indexed by extra. The bytes C0 80
        // decode to 0, which is below 0x80 and so is refused as an overlong form. Entry 0 is only
        // a filler, because one-byte characters never get here.
        constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// An empty result means that the text is acceptable; otherwise it is the complaint, beginning with
// what was checked.
std::string CheckText(std::string_view text, const std::string& what) {
    if (text.empty()) return what + " is empty";
    if (text.size() > kMaxCount) return what + " is longer than the format allows";
    if (!IsUtf8(text)) return what + " is not valid UTF-8";
    return {};
}

// ---- writing ----

class Writer {
  public:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Lowest byte first. Bits above the given size are dropped, so 0xFFFE with size 2 is written
    // as FE FF.
    void Little(std::uint64_t bits, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Int32(std::int32_t v) { Little(static_cast<std::uint32_t>(v), 4); }
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // Writes the length 7 bits at a time, low group first, with the high bit set while more
        // follow. 300 has the low group 0x2C and the rest 2, so it becomes AC 02. Testing at the
        // end lets a length of 0 still produce its one byte.
        do {
            const auto low = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            Byte(length != 0 ? (low | 0x80) : low);
        } while (length != 0);
        out_.insert(out_.end(), text.begin(), text.end());
    }
    // Moves the buffer out, so this has to be the last call on a Writer.
    std::vector<std::uint8_t> Take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
};

// ---- reading ----

std::string Count(std::size_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Carries a message from deep inside the reading up to DecodeRecord, which catches this type
// alone. Other exceptions, such as running out of memory, pass through to the caller.
struct DecodeError {
    std::string message;
};

// A cursor over bytes it does not own, so they must outlive it. pos_ never passes the end, because
// each advance is checked against Left beforehand; that is also why the subtraction in Left cannot
// wrap.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    std::size_t Offset() const { return pos_; }
    std::size_t Left() const { return in_.size() - pos_; }

    // Takes the position as an argument because pos_ has often moved past the faulty field by the
    // time the fault is known.
    [[noreturn]] void Fail(std::size_t at, const std::string& message) const {
        throw DecodeError{"at byte " + std::to_string(at) + ": " + message};
    }

    void Need(std::size_t count, const char* what) const {
        if (Left() < count)
            Fail(pos_, std::string("the data ends inside ") + what + " (it needs " + Count(count) + ", " +
                           Count(Left()) + " left)");
    }

    std::uint64_t Little(std::size_t size, const char* what) {
        Need(size, what);
        std::uint64_t bits = 0;
        // Each byte is widened to 64 bits before the shift; as a plain int, shifting it by 32 or
        // more would be undefined. Sizes up to 8 fit.
        for (std::size_t i = 0; i < size; ++i) bits |= std::uint64_t{in_[pos_ + i]} << (8 * i);
        pos_ += size;
        return bits;
    }
    std::uint8_t Byte(const char* what) { return static_cast<std::uint8_t>(Little(1, what)); }
    std::int32_t Int32(const char* what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4, what)));
    }

    // An Int32 that must hold `expected`: the ids and versions of the one-object layout.
    void Expect(std::int32_t expected, const char* what) {
        const std::size_t at = pos_;
        const std::int32_t found = Int32(what);
        if (found != expected)
            Fail(at, std::string(what) + " is " + std::to_string(found) + ", expected " +
                         std::to_string(expected));
    }

    void ExpectRecord(std::uint8_t expected) {
        const std::size_t at = pos_;
        const std::uint8_t found = Byte(RecordTypeName(expected));
        if (found == expected) return;
        const char* name = RecordTypeName(found);
        Fail(at, std::string("expected a ") + RecordTypeName(expected) + " record (" +
                     std::to_string(expected) + "), found " +
                     (name ? std::string(name) + " (" + std::to_string(found) + ")"
                           : "unknown record type " + std::to_string(found)));
    }

    // A LengthPrefixedString: the length in 7-bit groups, low group first, at most 5 bytes and below 2^31,
    // in its shortest form; then that many bytes of UTF-8.
    std::string String(const char* what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (std::size_t i = 0;; ++i) {
            const std::uint8_t b = Byte(what);
            if (i == kMaxLengthBytes - 1 && (b & 0x80) != 0)
                Fail(at, std::string("the length of ") + what + " runs over 5 bytes");
            // The fifth byte supplies the bits from 28 up. A value of 7 fills bits 28 to 30 and
            // reaches 2^31 - 1 at most, while 8 would set bit 31.
            if (i == kMaxLengthBytes - 1 && b > 0x07)
                Fail(at, std::string("the length of ") + what + " is beyond 2^31 - 1");
            // A zero group after the first adds nothing to the length: 80 00 would be a second way
            // to write 0. A single zero byte is allowed here and gives an empty string, which
            // CheckRecord refuses later.
            if (i > 0 && b == 0)
                Fail(at, std::string("the length of ") + what + " is not in its shortest form");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Compared before the string is made, so a damaged length cannot ask for a huge
        // allocation.
        if (length > Left())
            Fail(at, std::string(what) + " is " + Count(length) + " long but only " + Count(Left()) +
                         " are left");
        std::string text(reinterpret_cast<const char*>(in_.data() + pos_), length);
        if (!IsUtf8(text)) Fail(pos_, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return text;
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

// Reads the parts in exactly the order EncodeRecord writes them. The class record is laid out by
// column, with all names, then all binary types, all primitive types and all values, so the
// members are walked once for each.
NrbfRecord Decode(Reader& in) {
    NrbfRecord record;
    in.ExpectRecord(kSerializedStreamHeader);
    in.Expect(kRootId, "the root id");
    in.Expect(kHeaderId, "the header id");
    in.Expect(kMajorVersion, "the major version");
    in.Expect(kMinorVersion, "the minor version");

    in.ExpectRecord(kBinaryLibrary);
    in.Expect(kLibraryId, "the library id");
    record.libraryName = in.String("the library name");

    in.ExpectRecord(kClassWithMembersAndTypes);
    in.Expect(kRootId, "the object id");
    record.className = in.String("the class name");
    const std::size_t countAt = in.Offset();
    const std::int32_t count = in.Int32("the member count");
    if (count < 0) in.Fail(countAt, "the member count " + std::to_string(count) + " is negative");
    const auto members = static_cast<std::size_t>(count);
    // Bounds the count before resize allocates for it: with 20 bytes left, at most 20 / 5 = 4
    // members are possible. Dividing, rather than multiplying the count, leaves no room for
    // overflow.
    if (members > in.Left() / kMinMemberBytes)
        in.Fail(countAt, "the member count " + std::to_string(count) + " cannot fit in the " +
                             Count(in.Left()) + " left");
    record.members.resize(members);
    for (NrbfMember& member : record.members) member.name = in.String("a member name");

    for (const NrbfMember& member : record.members) {
        const std::size_t at = in.Offset();
        const std::uint8_t type = in.Byte("the member types");
        if (type == kBinaryTypePrimitive) continue;
        const char* name = BinaryTypeName(type);
        if (name == nullptr)
            in.Fail(at, "member \"" + member.name + "\" has unknown binary type " + std::to_string(type));
        in.Fail(at, "member \"" + member.name + "\" is of binary type " + name +
                        "; only primitive members are read");
    }
    // Remembers each member's row in kKinds. The values carry no type or length of their own, so
    // these rows are all that tells the value loop how many bytes to take.
    std::vector<std::size_t> kinds(members);
    for (std::size_t m = 0; m < members; ++m) {
        const std::size_t at = in.Offset();
        const std::uint8_t type = in.Byte("the member primitive types");
        std::size_t k = 0;
        while (k < std::size(kKinds) && static_cast<std::uint8_t>(kKinds[k].type) != type) ++k;
        if (k == std::size(kKinds)) {
            const char* name = PrimitiveName(type);
            const std::string& member = record.members[m].name;
            if (name == nullptr)
                in.Fail(at, "member \"" + member + "\" has unknown primitive type " + std::to_string(type));
            in.Fail(at, "member \"" + member + "\" is of primitive type " + name + ", which is not read");
        }
        kinds[m] = k;
    }
    in.Expect(kLibraryId, "the class's library id");

    for (std::size_t m = 0; m < members; ++m) {
        const std::size_t at = in.Offset();
        const std::uint64_t bits = in.Little(kKinds[kinds[m]].size, "a member value");
        // ValueOf would turn any non-zero byte into true and so hide a damaged one; only 0 and 1
        // are accepted.
        if (kKinds[kinds[m]].type == NrbfPrimitive::Boolean && bits > 1)
            in.Fail(at, "Boolean member \"" + record.members[m].name + "\" holds " + std::to_string(bits));
        record.members[m].value = ValueOf(kinds[m], bits);
    }

    in.ExpectRecord(kMessageEnd);
    // The record has to fill the input exactly; extra bytes are an error, not ignored.
    if (in.Left() != 0) in.Fail(in.Offset(), Count(in.Left()) + " after the MessageEnd record");
    // Catches what the reading itself lets through, such as empty names and duplicates. A decoded
    // record therefore meets the condition that EncodeRecord sets.
    if (std::string problem = CheckRecord(record); !problem.empty())
        throw DecodeError{"in the record: " + problem};
    return record;
}

}  // namespace

NrbfPrimitive PrimitiveOf(const NrbfValue& value) {
    // Rests on the rows of kKinds standing in the variant's order.
    return kKinds[value.index()].type;
}

// Returns the first problem found, or an empty string for a record that can be written. It looks
// at names and counts only; the values need no check, since each alternative of the variant has a
// row in kKinds.
std::string CheckRecord(const NrbfRecord& record) {
    if (std::string problem = CheckText(record.libraryName, "the library name"); !problem.empty())
        return problem;
    if (std::string problem = CheckText(record.className, "the class name"); !problem.empty()) return problem;
    if (record.members.size() > kMaxCount) return "the class has more members than the format allows";
    // Holds views of the names inside the record, not copies, which is sound because the record
    // outlives the set. Names count as equal only when their bytes match, so case matters.
    std::unordered_set<std::string_view> seen;
    for (const NrbfMember& member : record.members) {
        if (std::string problem = CheckText(member.name, "a member name"); !problem.empty()) return problem;
        if (!seen.insert(member.name).second) return "member \"" + member.name + "\" appears twice";
    }
    return {};
}

std::vector<std::uint8_t> EncodeRecord(const NrbfRecord& record) {
    // Runs before the first byte is written, so the writing below can rely on lengths and counts
    // that fit in 32 bits.
    if (std::string problem = CheckRecord(record); !problem.empty())
        throw std::invalid_argument("cannot write the record: " + problem);
    Writer out;
    out.Byte(kSerializedStreamHeader);
    out.Int32(kRootId);
    out.Int32(kHeaderId);
    out.Int32(kMajorVersion);
    out.Int32(kMinorVersion);

    out.Byte(kBinaryLibrary);
    out.Int32(kLibraryId);
    out.String(record.libraryName);

    out.Byte(kClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(record.className);
    out.Int32(static_cast<std::int32_t>(record.members.size()));
    for (const NrbfMember& member : record.members) out.String(member.name);
    // Every member is marked as primitive here; which primitive it is follows in the next column,
    // again one byte for each member.
    for (std::size_t m = 0; m < record.members.size(); ++m) out.Byte(kBinaryTypePrimitive);
    for (const NrbfMember& member : record.members)
        out.Byte(static_cast<std::uint8_t>(PrimitiveOf(member.value)));
    out.Int32(kLibraryId);
    for (const NrbfMember& member : record.members)
        out.Little(BitsOf(member.value), kKinds[member.value.index()].size);

    out.Byte(kMessageEnd);
    return out.Take();
}

// Returns either the record with an empty message or no record with the reason, so malformed input
// does not reach the caller as an exception.
NrbfDecodeResult DecodeRecord(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    try {
        return {Decode(in), {}};
    } catch (const DecodeError& error) {
        return {std::nullopt, error.message};
    }
}

}  // namespace platform
