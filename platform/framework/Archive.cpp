/*
 * Stores values as little-endian bytes into a buffer or loads them back from one, with objects
 * written as indexed references. Fixed-width calls go through PutLE and GetLE, which check
 * direction, error state and remaining bytes, so after the first failure writes do nothing and
 * reads give zeros. WriteObject and ReadObject call the object's Serialize, which calls back into
 * the archive for its fields and nested objects. Both sides number classes and objects through
 * NextMapIndex, so a reader must make the same sequence of calls as the writer.
 */
#include "platform/framework/Archive.h"

#include <cstring>
#include <limits>

namespace platform {

namespace {

const char* ErrorName(ArchiveError error) {
  switch (error) {
    case ArchiveError::None: return "no error";
    case ArchiveError::EndOfData: return "unexpected end of data";
    case ArchiveError::BadLength: return "length beyond the end of data";
    case ArchiveError::BadIndex: return "bad object reference";
    case ArchiveError::UnknownClass: return "unknown class";
    case ArchiveError::WrongClass: return "unexpected class";
    case ArchiveError::TooDeep: return "objects nested too deeply";
    case ArchiveError::TooLarge: return "value too large";
    case ArchiveError::WrongMode: return "wrong archive direction";
    case ArchiveError::Damaged: return "damaged record";
  }
  return "error";
}

}  // namespace

Archive::Archive() : m_mode(Mode::Store) { m_buffer.reserve(4096); }

Archive::Archive(std::span<const uint8_t> data, const RuntimeClassRegistry& registry)
    : Archive(std::vector<uint8_t>(data.begin(), data.end()), registry) {}

Archive::Archive(std::vector<uint8_t> data, const RuntimeClassRegistry& registry)
    : m_mode(Mode::Load), m_buffer(std::move(data)), m_registry(&registry) {
  // Fills index 0, which stands for null, so that the first class read lands at index 1.
  m_loadArray.emplace_back();
}

Archive::~Archive() = default;

void Archive::SetError(ArchiveError error, std::string_view what) {
  if (m_error != ArchiveError::None || error == ArchiveError::None) return;
  m_error = error;
  m_errorText = std::string("Archive error at offset ") + std::to_string(m_pos) + ": " +
                ErrorName(error);
  if (!what.empty()) {
    m_errorText += " (";
    m_errorText += what;
    m_errorText += ")";
  }
  m_errorText += ".";
}

std::vector<uint8_t> Archive::TakeBuffer() {
  std::vector<uint8_t> out;
  out.swap(m_buffer);
  m_pos = 0;
  return out;
}

bool Archive::CheckStoring() {
  if (m_mode == Mode::Store) return IsOk();
  SetError(ArchiveError::WrongMode, "write on a loading archive");
  return false;
}

bool Archive::CheckLoading() {
  if (m_mode == Mode::Load) return IsOk();
  SetError(ArchiveError::WrongMode, "read on a storing archive");
  return false;
}

// Compares against what remains instead of adding size to the position, which could overflow for a
// huge size.
bool Archive::Need(size_t size) {
  if (!CheckLoading()) return false;
  if (size <= GetRemaining()) return true;
  SetError(ArchiveError::EndOfData);
  return false;
}

void Archive::Put(const void* data, size_t size) {
  if (!CheckStoring() || size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

// Emits the lowest byte first: 0x1234 with size 2 becomes 34 12. The size may be at most 8, the
// length of the local array.
void Archive::PutLE(uint64_t v, size_t size) {
  uint8_t bytes[8];
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
  Put(bytes, size);
}

uint64_t Archive::GetLE(size_t size) {
  if (!Need(size)) return 0;
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= static_cast<uint64_t>(m_buffer[m_pos + i]) << (8 * i);
  m_pos += size;
  return v;
}

void Archive::WriteInt8(int8_t v) { PutLE(static_cast<uint8_t>(v), 1); }
void Archive::WriteUInt8(uint8_t v) { PutLE(v, 1); }
void Archive::WriteInt16(int16_t v) { PutLE(static_cast<uint16_t>(v), 2); }
void Archive::WriteUInt16(uint16_t v) { PutLE(v, 2); }
void Archive::WriteInt32(int32_t v) { PutLE(static_cast<uint32_t>(v), 4); }
void Archive::WriteUInt32(uint32_t v) { PutLE(v, 4); }
void Archive::WriteBool(bool v) { PutLE(v ? 1 : 0, 4); }

void Archive::WriteFloat(float v) {
  static_assert(sizeof(float) == 4);
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutLE(bits, 4);
}

void Archive::WriteDouble(double v) {
  static_assert(sizeof(double) == 8);
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutLE(bits, 8);
}

void Archive::WriteBytes(const void* data, size_t size) { Put(data, size); }

int8_t Archive::ReadInt8() { return static_cast<int8_t>(GetLE(1)); }
uint8_t Archive::ReadUInt8() { return static_cast<uint8_t>(GetLE(1)); }
int16_t Archive::ReadInt16() { return static_cast<int16_t>(GetLE(2)); }
uint16_t Archive::ReadUInt16() { return static_cast<uint16_t>(GetLE(2)); }
int32_t Archive::ReadInt32() { return static_cast<int32_t>(GetLE(4)); }
uint32_t Archive::ReadUInt32() { return static_cast<uint32_t>(GetLE(4)); }
bool Archive::ReadBool() { return GetLE(4) != 0; }

float Archive::ReadFloat() {
  const auto bits = static_cast<uint32_t>(GetLE(4));
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

double Archive::ReadDouble() {
  const uint64_t bits = GetLE(8);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void Archive::ReadBytes(void* data, size_t size) {
  if (size == 0) return;
  if (!Need(size)) {
    std::memset(data, 0, size);
    return;
  }
  std::memcpy(data, m_buffer.data() + m_pos, size);
  m_pos += size;
}

void Archive::WriteString(std::string_view s) {
  std::string converted;
  // The conversion comes first because the length prefix counts converted bytes. The local string
  // lives to the end of the function, as s then points into it.
  if (m_converter) {
    converted = m_converter(s);
    s = converted;
  }
  if (s.size() >= 0xFFFFFFFFu) {
    SetError(ArchiveError::TooLarge, "string");
    return;
  }
  const auto length = static_cast<uint32_t>(s.size());
  if (length < 0xFF) {
    WriteUInt8(static_cast<uint8_t>(length));
  } else {
    WriteUInt8(0xFF);
    // 300 bytes give the prefix FF 2C 01. A length of 0xFFFE already takes the 4-byte form, since
    // ReadString refuses that value in the 2-byte field as a marker.
    if (length < 0xFFFE) {
      WriteUInt16(static_cast<uint16_t>(length));
    } else {
      WriteUInt16(0xFFFF);
      WriteUInt32(length);
    }
  }
  Put(s.data(), s.size());
}

std::string Archive::ReadString() {
  uint32_t length = ReadUInt8();
  if (length == 0xFF) {
    length = ReadUInt16();
    if (length == 0xFFFE) {
      // The framework's marker of a wide-character string; this system never writes one.
      SetError(ArchiveError::Damaged, "wide-character string");
      return {};
    }
    if (length == 0xFFFF) {
      length = ReadUInt32();
      if (length == 0xFFFFFFFFu) {
        SetError(ArchiveError::TooLarge, "string length");
        return {};
      }
    }
  }
  if (!IsOk()) return {};
  if (length > GetRemaining()) {
    SetError(ArchiveError::BadLength, "string of " + std::to_string(length) + " bytes");
    return {};
  }
  std::string s(reinterpret_cast<const char*>(m_buffer.data() + m_pos), length);
  m_pos += length;
  if (m_converter) return m_converter(s);
  return s;
}

void Archive::WriteCount(uint32_t count) {
  if (count < 0xFFFF) {
    WriteUInt16(static_cast<uint16_t>(count));
  } else {
    WriteUInt16(0xFFFF);
    WriteUInt32(count);
  }
}

uint32_t Archive::ReadCount(size_t minElementBytes) {
  uint32_t count = ReadUInt16();
  if (count == 0xFFFF) count = ReadUInt32();
  if (!IsOk()) return 0;
  // Dividing avoids the overflow that count * minElementBytes could have: with 10 bytes left and 2
  // per element, a count of 5 passes and 6 fails. A minimum of 0 turns the check off.
  if (minElementBytes > 0 && count > GetRemaining() / minElementBytes) {
    SetError(ArchiveError::BadLength, "count " + std::to_string(count));
    return 0;
  }
  return count;
}

void Archive::WriteStringList(const std::vector<std::string>& list) {
  if (list.size() > std::numeric_limits<uint32_t>::max()) {
    SetError(ArchiveError::TooLarge, "string list");
    return;
  }
  WriteCount(static_cast<uint32_t>(list.size()));
  for (const std::string& s : list) WriteString(s);
}

void Archive::ReadStringList(std::vector<std::string>& list) {
  const uint32_t count = ReadCount(1);
  for (uint32_t i = 0; i < count && IsOk(); ++i) {
    std::string s = ReadString();
    // A string cut short comes back empty and is left out; the ones before it stay in the list.
    if (IsOk()) list.push_back(std::move(s));
  }
}

uint32_t Archive::NextMapIndex() {
  // Index 0 is never given to a class or object; here it goes with a failed archive. The limit
  // keeps indexes clear of bit 31, which marks classes in the 4-byte form.
  if (m_mapCount > kMaxMapCount) {
    SetError(ArchiveError::TooLarge, "too many objects");
    return 0;
  }
  return m_mapCount++;
}

void Archive::WriteIndexTag(uint32_t index, bool isClass) {
  // Index 0x7FFF cannot use the short form: it equals the escape tag, and with the class bit it
  // would read as 0xFFFF, the new-class tag. Class 0x7FFF is written as 0x7FFF, then 0x80007FFF.
  if (index < kBigObjectTag) {
    WriteUInt16(static_cast<uint16_t>(isClass ? (kClassTag | index) : index));
  } else {
    WriteUInt16(kBigObjectTag);
    WriteUInt32(isClass ? (kBigClassTag | index) : index);
  }
}

// Objects are recognised by address, so one must not be freed or moved while the same archive is
// still storing. In a fresh archive the first object takes index 1 for its class and 2 for itself;
// a second object of that class writes 0x8001 and takes index 3.
void Archive::WriteObject(const Object* object) {
  if (!CheckStoring()) return;
  if (!object) {
    WriteUInt16(kNullTag);
    return;
  }
  if (auto seen = m_storeMap.find(object); seen != m_storeMap.end()) {
    WriteIndexTag(seen->second, false);
    return;
  }
  const RuntimeClass* cls = object->GetRuntimeClass();
  if (!cls) {
    SetError(ArchiveError::UnknownClass, "object without a runtime class");
    return;
  }
  if (auto seen = m_storeMap.find(cls); seen != m_storeMap.end()) {
    WriteIndexTag(seen->second, true);
  } else {
    if (cls->Name().size() > kMaxClassNameLength) {
      SetError(ArchiveError::TooLarge, "class name");
      return;
    }
    WriteUInt16(kNewClassTag);
    WriteUInt16(cls->Schema());
    WriteUInt16(static_cast<uint16_t>(cls->Name().size()));
    Put(cls->Name().data(), cls->Name().size());
    m_storeMap[cls] = NextMapIndex();
  }
  // The object takes its index before its record, so that the record may refer to it.
  m_storeMap[object] = NextMapIndex();
  // Counts nested WriteObject calls: depth 256 still passes, 257 fails. The decrement below runs
  // on either path, so the depth balances.
  if (++m_depth > kMaxObjectDepth) {
    SetError(ArchiveError::TooDeep);
  } else if (IsOk()) {
    const_cast<Object*>(object)->Serialize(*this);
  }
  --m_depth;
}

// Returns null both for a null reference and on failure; IsOk() tells them apart. On success
// schema holds the number stored with the class, for a class seen before as well as a new one.
const RuntimeClass* Archive::ReadClassForObject(uint16_t& schema) {
  const uint16_t tag = ReadUInt16();
  if (!IsOk()) return nullptr;
  uint32_t objTag;
  if (tag == kBigObjectTag) {
    objTag = ReadUInt32();
    if (!IsOk()) return nullptr;
  } else {
    // Moves the class bit from bit 15 to bit 31, so both forms are decoded alike below: 0x8003
    // becomes 0x80000003, class index 3.
    objTag = (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }

  // Tested on the raw tag, since 0xFFFF also decodes to a class reference, with index 0x7FFF.
  if (tag == kNewClassTag) {
    schema = ReadUInt16();
    const uint16_t nameLength = ReadUInt16();
    if (!IsOk()) return nullptr;
    if (nameLength == 0 || nameLength > kMaxClassNameLength || nameLength > GetRemaining()) {
      SetError(ArchiveError::BadLength, "class name of " + std::to_string(nameLength) + " bytes");
      return nullptr;
    }
    std::string name(reinterpret_cast<const char*>(m_buffer.data() + m_pos), nameLength);
    m_pos += nameLength;
    const RuntimeClass* cls = m_registry->Find(name);
    if (!cls || !cls->IsCreatable()) {
      SetError(ArchiveError::UnknownClass, name);
      return nullptr;
    }
    // The class takes its index before ReadObject takes one for the object, matching the order in
    // WriteObject.
    const uint32_t index = NextMapIndex();
    if (!IsOk()) return nullptr;
    m_loadArray.resize(index + 1);
    m_loadArray[index] = LoadEntry{cls, schema, false};
    return cls;
  }

  if (!(objTag & kBigClassTag)) {
    if (objTag == kNullTag) return nullptr;  // a null reference; schema stays unset
    // Either an index never assigned or an object already owned elsewhere.
    SetError(ArchiveError::BadIndex, "object index " + std::to_string(objTag));
    return nullptr;
  }

  const uint32_t classIndex = objTag & ~kBigClassTag;
  // Entries of objects have no cls, so a class reference to an object's index fails here too.
  if (classIndex == 0 || classIndex >= m_loadArray.size() || !m_loadArray[classIndex].cls) {
    SetError(ArchiveError::BadIndex, "class index " + std::to_string(classIndex));
    return nullptr;
  }
  schema = m_loadArray[classIndex].schema;
  return m_loadArray[classIndex].cls;
}

std::unique_ptr<Object> Archive::ReadObject() {
  if (!CheckLoading()) return nullptr;
  uint16_t schema = 0;
  const RuntimeClass* cls = ReadClassForObject(schema);
  if (!cls || !IsOk()) return nullptr;

  std::unique_ptr<Object> object = cls->CreateObject();
  if (!object) {
    SetError(ArchiveError::UnknownClass, cls->Name());
    return nullptr;
  }
  // Takes the index before loading the record, as the writer did; nested objects would otherwise
  // shift the numbering.
  const uint32_t index = NextMapIndex();
  if (!IsOk()) return nullptr;
  m_loadArray.resize(index + 1);
  m_loadArray[index].isObject = true;

  if (++m_depth > kMaxObjectDepth) {
    SetError(ArchiveError::TooDeep);
  } else {
    // Nested ReadObject calls replace the schema, so the outer one is put back for the fields that
    // follow.
    const uint16_t savedSchema = m_objectSchema;
    m_objectSchema = schema;
    object->Serialize(*this);
    m_objectSchema = savedSchema;
  }
  --m_depth;
  if (!IsOk()) return nullptr;
  return object;
}

// Shares m_depth with ReadObject and WriteObject, so mixed nesting counts against one limit. An
// archive that had already failed also makes Ok() false.
Archive::NestingGuard::NestingGuard(Archive& ar) : m_ar(ar), m_ok(true) {
  if (++m_ar.m_depth > kMaxObjectDepth) {
    m_ar.SetError(ArchiveError::TooDeep);
    m_ok = false;
  }
  if (!m_ar.IsOk()) m_ok = false;
}

// Balances the constructor, which counts up even when it fails.
Archive::NestingGuard::~NestingGuard() { --m_ar.m_depth; }

}  // namespace platform
