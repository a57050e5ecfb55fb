/*
 * Checks the encoding of one record to bytes and its decoding back. The fixed point is a byte
 * sequence built by hand: the encoder must produce exactly it, the decoder must accept it, and the
 * offsets below point into it so that a test can spoil a single field. Round trips then cover
 * value kinds and name lengths which that sequence lacks. The two directions fail differently:
 * decoding returns a result with an error text, while encoding throws.
 */
#include "platform/persist/Nrbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "support/CaseName.h"

namespace platform {
namespace {

// Has to stay 60 bytes long and equal to the text in HandMadePlayerData(), whose length byte and
// later offsets are written for that size.
const std::string kLibrary = "Mumbo, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The members go out in the order given here, so Best must stay before Multiplier for the encoded
// names and values to match the hand-made bytes.
NrbfRecord PlayerData(std::int32_t best, std::int32_t multiplier) {
    return {kLibrary, "GameManager+PlayerData", {{"Best", best}, {"Multiplier", multiplier}}};
}

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& bytes, std::initializer_list<std::uint8_t> more) {
    bytes.insert(bytes.end(), more);
}
// Adds the characters without a length or a terminating zero. The caller puts the length byte in
// front, which works as a single byte for names of up to 127 bytes.
void Append(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The save record for Best 1200 and Multiplier 3, laid out by hand from the format description.
Bytes HandMadePlayerData() {
    Bytes b;
    // SerializationHeaderRecord: RecordTypeEnum 0, RootId 1, HeaderId -1, MajorVersion 1, MinorVersion 0.
    Append(b, {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00});
    // BinaryLibrary: RecordTypeEnum 12, LibraryId 2, LibraryName (60 bytes, length 0x3C).
    Append(b, {0x0C, 0x02, 0x00, 0x00, 0x00, 0x3C});
    Append(b, "Mumbo, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // ClassWithMembersAndTypes: RecordTypeEnum 5, ObjectId 1, Name (22 bytes), MemberCount 2,
    Append(b, {0x05, 0x01, 0x00, 0x00, 0x00, 0x16});
    Append(b, "GameManager+PlayerData");
    Append(b, {0x02, 0x00, 0x00, 0x00});
    // MemberNames "Best" and "Multiplier",
    Append(b, {0x04});
    Append(b, "Best");
    Append(b, {0x0A});
    Append(b, "Multiplier");
    // BinaryTypeEnums Primitive, Primitive; AdditionalInfos Int32, Int32; LibraryId 2;
    Append(b, {0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00});
    // the values 1200 (0x4B0) and 3, little-endian;
    Append(b, {0xB0, 0x04, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00});
    // MessageEnd.
    Append(b, {0x0B});
    return b;
}

// Offsets into the hand-made bytes, for the tests that damage one field.
constexpr std::size_t kLibraryRecordAt = 17;
// The library record starts at 17, after the header; one type byte and four id bytes later comes
// the length, at 22. The name then fills 23 to 82, and the class record starts at 83.
constexpr std::size_t kLibraryNameLengthAt = 22;
constexpr std::size_t kClassRecordAt = 23 + 60;
constexpr std::size_t kClassNameLengthAt = kClassRecordAt + 5;
constexpr std::size_t kMemberCountAt = kClassNameLengthAt + 1 + 22;
// Past the count come the two member names with their length bytes, 5 and 11 bytes, which makes
// 111 + 4 + 16 = 131. The remaining offsets follow as 133, 139 and 147.
constexpr std::size_t kBinaryTypesAt = kMemberCountAt + 4 + 5 + 11;
constexpr std::size_t kPrimitiveTypesAt = kBinaryTypesAt + 2;
constexpr std::size_t kValuesAt = kPrimitiveTypesAt + 2 + 4;
constexpr std::size_t kMessageEndAt = kValuesAt + 8;

TEST(NrbfTest, PlayerDataIsWrittenByteForByteAsTheSerialiserLaysItOut) {
    const Bytes expected = HandMadePlayerData();
    // Ties the offsets to the bytes: 147 + 1 = 148. If the layout is edited without them, this
    // fails before the damage tests start to hit the wrong fields.
    ASSERT_EQ(expected.size(), kMessageEndAt + 1);
    EXPECT_EQ(EncodeRecord(PlayerData(1200, 3)), expected);
}

TEST(NrbfTest, PlayerDataReadsBack) {
    const NrbfDecodeResult read = DecodeRecord(HandMadePlayerData());
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.record, PlayerData(1200, 3));
    // Get returns a pointer, null when the name is absent or the value has another type; nothing
    // is converted, not even an Int32 to an Int64. The ASSERT comes first because the next line
    // follows the pointer.
    ASSERT_NE(read.record->Get<std::int32_t>("Best"), nullptr);
    EXPECT_EQ(*read.record->Get<std::int32_t>("Best"), 1200);
    EXPECT_EQ(*read.record->Get<std::int32_t>("Multiplier"), 3);
    EXPECT_EQ(read.record->Get<std::int64_t>("Best"), nullptr);  // another type
    EXPECT_EQ(read.record->Get<std::int32_t>("Cash"), nullptr);  // absent
}

TEST(NrbfTest, EveryPrimitiveKindRoundTrips) {
    const NrbfRecord record{
        "Lib",
        "Outer+AllKinds",
        {
            {"flag", true},
            {"off", false},
            {"byte", std::uint8_t{0xFE}},
            {"sbyte", std::int8_t{-128}},
            {"int16", std::int16_t{-12345}},
            {"uint16", std::uint16_t{65535}},
            {"int32", std::numeric_limits<std::int32_t>::min()},
            {"uint32", std::uint32_t{0xDEADBEEF}},
            {"int64", std::numeric_limits<std::int64_t>::min()},
            {"uint64", std::numeric_limits<std::uint64_t>::max()},
            {"single", -0.15625f},
            {"double", 6.02214076e23},
            {"ünïcode", std::int32_t{1}},
        },
    };
    const Bytes bytes = EncodeRecord(record);
    const NrbfDecodeResult read = DecodeRecord(bytes);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.record, record);
    // Encoding the decoded record again must give the same bytes, which also catches a difference
    // that the comparison of records might not see.
    EXPECT_EQ(EncodeRecord(*read.record), bytes);
}

TEST(NrbfTest, PrimitiveTypesAreTheFormatsNumbers) {
    EXPECT_EQ(PrimitiveOf(true), NrbfPrimitive::Boolean);
    EXPECT_EQ(PrimitiveOf(std::int32_t{0}), NrbfPrimitive::Int32);
    EXPECT_EQ(PrimitiveOf(std::int64_t{0}), NrbfPrimitive::Int64);
    EXPECT_EQ(PrimitiveOf(0.0f), NrbfPrimitive::Single);
    EXPECT_EQ(PrimitiveOf(0.0), NrbfPrimitive::Double);
    // These numbers are written into the data, as the 0x08 for both members in the hand-made
    // bytes, so renumbering the enum would break existing files.
    EXPECT_EQ(static_cast<int>(NrbfPrimitive::Int32), 8);
    EXPECT_EQ(static_cast<int>(NrbfPrimitive::Single), 11);
}

TEST(NrbfTest, AClassWithNoMembersRoundTrips) {
    const NrbfRecord empty{"Lib", "Empty", {}};
    const NrbfDecodeResult read = DecodeRecord(EncodeRecord(empty));
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.record, empty);
}

TEST(NrbfTest, LongNamesUseSeveralLengthBytes) {
    // A length byte carries 7 bits, so 300 takes two bytes and 20000 takes three, since two reach
    // no further than 16383.
    const NrbfRecord record{std::string(300, 'L'), "C", {{std::string(20000, 'm'), std::int32_t{5}}}};
    const Bytes bytes = EncodeRecord(record);
    // 300 = 0b10'0101100: 0xAC 0x02.
    EXPECT_EQ(bytes[kLibraryNameLengthAt], 0xAC);
    // The offset holds for this record too, because everything in front of the library name has a
    // fixed size.
    EXPECT_EQ(bytes[kLibraryNameLengthAt + 1], 0x02);
    const NrbfDecodeResult read = DecodeRecord(bytes);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.record, record);
}

// Each cut is a buffer of its own, ending where the cut does: a read one byte past it is a read past the
// end of a heap block, which the sanitizer build stops at.
TEST(NrbfTest, EveryTruncationIsAnError) {
    const Bytes whole = HandMadePlayerData();
    // Stops one short of the whole, so the last cut lacks nothing but the MessageEnd byte. The
    // first cut is 0 and hands over an empty span.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const auto bytes = std::make_unique<std::uint8_t[]>(cut);
        std::copy_n(whole.begin(), cut, bytes.get());
        const NrbfDecodeResult read = DecodeRecord(std::span(bytes.get(), cut));
        EXPECT_FALSE(read) << "cut at " << cut;
        EXPECT_FALSE(read.error.empty()) << "cut at " << cut;
    }
}

// One change to the hand-made bytes, and the words the error must contain.
struct Damage {
    const char* name;
    // A plain function pointer, so the lambdas in the table may capture nothing; they work on the
    // bytes and the constants above.
    void (*apply)(Bytes&);
    const char* expectedError;
};

// Overwrites four bytes in place, lowest byte first: 7 becomes 07 00 00 00. All four positions
// must already exist.
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Replaces the class name's one length byte by `length` (its 7-bit groups), keeping the rest.
void SetClassNameLength(Bytes& b, std::initializer_list<std::uint8_t> length) {
    // One byte goes out and several come in, so the offsets behind the class name no longer fit
    // afterwards. Apply no second change by offset after this one.
    b.erase(b.begin() + kClassNameLengthAt);
    b.insert(b.begin() + kClassNameLengthAt, length);
}

// Each entry spoils one thing and leaves what comes before it intact, so the decoder gets as far
// as that field and must complain about it. The expected words are part of the error, short enough
// to allow a change of phrasing but distinct enough to tell which check spoke.
const Damage kDamages[] = {
    {"HeaderRecordType", [](Bytes& b) { b[0] = 1; }, "SerializedStreamHeader"},
    {"UnknownRecordType", [](Bytes& b) { b[0] = 200; }, "unknown record type 200"},
    {"RootId", [](Bytes& b) { Set32(b, 1, 7); }, "root id"},
    {"HeaderId", [](Bytes& b) { Set32(b, 5, 0); }, "header id"},
    {"MajorVersion", [](Bytes& b) { Set32(b, 9, 2); }, "major version"},
    {"MinorVersion", [](Bytes& b) { Set32(b, 13, 1); }, "minor version"},
    {"LibraryRecordType", [](Bytes& b) { b[kLibraryRecordAt] = 5; }, "BinaryLibrary"},
    {"LibraryId", [](Bytes& b) { Set32(b, kLibraryRecordAt + 1, 3); }, "library id"},
    {"ClassRecordType", [](Bytes& b) { b[kClassRecordAt] = 4; }, "ClassWithMembersAndTypes"},
    {"ObjectId", [](Bytes& b) { Set32(b, kClassRecordAt + 1, 2); }, "object id"},
    {"LengthLargerThanTheRest",
     [](Bytes& b) {
         // Decodes to 2^31 - 1, the largest length an Int32 can hold. The length as such is
         // accepted, and what must stop it is the comparison with the bytes that are left.
         SetClassNameLength(b, {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
     },
     "only"},
    {"LengthOverFiveBytes",
     [](Bytes& b) {
         // The value is still 22, as 0x96 carries 0x16 and the other groups are zero. It must be
         // refused for using a sixth byte, not for its size.
         SetClassNameLength(b, {0x96, 0x80, 0x80, 0x80, 0x80, 0x00});
     },
     "over 5 bytes"},
    {"LengthBeyondInt32",
     [](Bytes& b) {
         // Five bytes are allowed, but the 0x08 in the last one adds 2^31, giving 2^31 + 22, which
         // no longer fits an Int32.
         SetClassNameLength(b, {0x96, 0x80, 0x80, 0x80, 0x08});
     },
     "2^31"},
    {"LengthNotShortest",
     [](Bytes& b) {
         // Again 22, spread over two bytes where one is enough. Accepting it would let two
         // different byte sequences stand for the same record.
         SetClassNameLength(b, {0x96, 0x00});
     },
     "shortest"},
    {"NotUtf8", [](Bytes& b) { b[kClassNameLengthAt + 1] = 0xC0; }, "UTF-8"},
    {"NegativeMemberCount", [](Bytes& b) { Set32(b, kMemberCountAt, 0xFFFFFFFF); }, "negative"},
    {"HugeMemberCount", [](Bytes& b) { Set32(b, kMemberCountAt, 0x7FFFFFFF); }, "cannot fit"},
    {"MemberCountTooLargeForTheRest", [](Bytes& b) { Set32(b, kMemberCountAt, 9); }, "cannot fit"},
    {"DuplicateMember",
     [](Bytes& b) {
         // The encoder refuses duplicate names, so the record is encoded with two different ones
         // and the fourth letter of "Besu" is then patched to make a second "Best". Both names
         // have the same length, so nothing else has to change.
         b = EncodeRecord({kLibrary, "C", {{"Best", std::int32_t{1}}, {"Besu", std::int32_t{2}}}});
         const std::string_view name = "Besu";
         std::search(b.begin(), b.end(), name.begin(), name.end())[3] = 't';
     },
     "twice"},
    {"StringMember", [](Bytes& b) { b[kBinaryTypesAt] = 1; }, "String"},
    {"ClassMember", [](Bytes& b) { b[kBinaryTypesAt + 1] = 4; }, "Class"},
    {"UnknownBinaryType", [](Bytes& b) { b[kBinaryTypesAt] = 8; }, "unknown binary type 8"},
    {"DecimalMember", [](Bytes& b) { b[kPrimitiveTypesAt] = 5; }, "Decimal"},
    {"UnusedPrimitiveType", [](Bytes& b) { b[kPrimitiveTypesAt] = 4; }, "unknown primitive type 4"},
    {"PrimitiveTypeBeyondTheEnum", [](Bytes& b) { b[kPrimitiveTypesAt + 1] = 19; },
     "unknown primitive type 19"},
    {"ClassLibraryId", [](Bytes& b) { Set32(b, kPrimitiveTypesAt + 2, 9); }, "library id"},
    {"BooleanNeitherZeroNorOne",
     [](Bytes& b) {
         b[kPrimitiveTypesAt] = 1;  // Best becomes a Boolean: one value byte, 0xB0
         // A Boolean takes one byte where the Int32 took four. Dropping the other three keeps
         // Multiplier and the MessageEnd where the decoder will look for them, so the value 0xB0
         // is the one thing wrong.
         b.erase(b.begin() + kValuesAt + 1, b.begin() + kValuesAt + 4);
     },
     "Boolean"},
    {"MissingMessageEnd", [](Bytes& b) { b.pop_back(); }, "MessageEnd"},
    {"AnotherRecordInsteadOfMessageEnd", [](Bytes& b) { b.back() = 6; }, "BinaryObjectString"},
    {"TrailingGarbage",
     [](Bytes& b) {
         Append(b, {0x00, 0x42});
     },
     "2 bytes after the MessageEnd"},
    {"ASecondMessageEnd", [](Bytes& b) { Append(b, {0x0B}); }, "1 byte after the MessageEnd"},
};

class NrbfDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(NrbfDamageTest, IsRejectedWithAReason) {
    // A fresh copy for each case, so no damage adds to another.
    Bytes bytes = HandMadePlayerData();
    GetParam().apply(bytes);
    const NrbfDecodeResult read = DecodeRecord(bytes);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error.find(GetParam().expectedError), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Bytes, NrbfDamageTest, ::testing::ValuesIn(kDamages), CaseName());

// Records that cannot be written, and that the reader refuses too.
struct BadRecord {
    const char* name;
    NrbfRecord record;
};

class NrbfBadRecordTest : public ::testing::TestWithParam<BadRecord> {};

TEST_P(NrbfBadRecordTest, CannotBeWritten) {
    // CheckRecord describes the problem as text, and EncodeRecord turns such a record away with an
    // exception. Both are tested on the same records because they have to agree on what can be
    // written.
    EXPECT_FALSE(CheckRecord(GetParam().record).empty());
    EXPECT_THROW(EncodeRecord(GetParam().record), std::invalid_argument);
}

// The duplicate pair differs in type, Int32 and Single, to show that the name alone decides. In
// the last record 0xFF is a byte that occurs nowhere in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Records, NrbfBadRecordTest,
    ::testing::Values(BadRecord{"EmptyLibrary", {"", "C", {}}}, BadRecord{"EmptyClass", {"L", "", {}}},
                      BadRecord{"EmptyMemberName", {"L", "C", {{"", std::int32_t{1}}}}},
                      BadRecord{"DuplicateMember", {"L", "C", {{"a", std::int32_t{1}}, {"a", 2.0f}}}},
                      BadRecord{"NotUtf8", {"L", "C\xFF", {}}}),
    CaseName());

}  // namespace
}  // namespace platform
