#pragma once
// The binary archive of the application framework: the little-endian record format that the
// build's data stream ("_proj.dat"), "_fonts.dat", "_detect.dat" and version 3 projects use.
//
// An archive either stores into a growing memory buffer or loads from a buffer it holds. Loading
// never trusts the stream: counts and lengths are checked against the bytes that remain before
// anything is allocated, class names must be registered, and any damage puts the archive into a
// failed state. Once failed, every read returns zero, an empty string or null, so Serialize code
// needs no checks of its own between fields: the caller that opened the archive checks IsOk()
// when the record has been read (or after each list element, to keep what was read until then).
//
// Counted strings: a 1-byte length below 255; else 0xFF and a 2-byte length below 0xFFFE; else
// 0xFF, 0xFFFF and a 4-byte length; then the bytes, no terminator.
// Counts: 2 bytes, or 0xFFFF and 4 bytes from 0xFFFF on.
// Object references: 0 null; a new class 0xFFFF, its 2-byte schema, its name with a 2-byte
// length, then the object's record; a class seen before 0x8000|index, then the record; an object
// seen before its index. Classes and objects take indexes from one counter that starts at 1.
// Indexes from 0x7FFF on are written as 0x7FFF and a 4-byte value (0x80000000|index for a class).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/framework/RuntimeClass.h"

namespace platform {

enum class ArchiveError {
  None,
  EndOfData,       // the stream ends inside a value
  BadLength,       // a count or length larger than what remains of the stream
  BadIndex,        // a class or object reference to an index that was never assigned
  UnknownClass,    // a class name that is not registered (or cannot be created)
  WrongClass,      // an object whose class is not the kind the reader expects
  TooDeep,         // objects nested deeper than any record of this system goes
  TooLarge,        // a value too large for the format
  WrongMode,       // a store call on a loading archive or the other way round
  Damaged,         // a record's own check failed (set by Serialize code through SetError)
};

class Archive {
 public:
  enum class Mode { Store, Load };
  // Converts every counted string on its way into (storing) or out of (loading) the stream,
  // for example UTF-8 to the runtime engine's code page. Unset: bytes pass unchanged.
  using TextConverter = std::function<std::string(std::string_view)>;

  static constexpr uint16_t kNullTag = 0x0000;
  static constexpr uint16_t kNewClassTag = 0xFFFF;
  static constexpr uint16_t kClassTag = 0x8000;
  static constexpr uint16_t kBigObjectTag = 0x7FFF;
  static constexpr uint32_t kBigClassTag = 0x80000000u;
  static constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
  static constexpr int kMaxObjectDepth = 256;
  static constexpr size_t kMaxClassNameLength = 255;

  // A storing archive writing into its own buffer.
  Archive();
  // A loading archive reading a copy of the data; classes are created through the registry.
  explicit Archive(std::span<const uint8_t> data,
                   const RuntimeClassRegistry& registry = RuntimeClassRegistry::Global());
  explicit Archive(std::vector<uint8_t> data,
                   const RuntimeClassRegistry& registry = RuntimeClassRegistry::Global());
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive();

  bool IsStoring() const { return m_mode == Mode::Store; }
  bool IsLoading() const { return m_mode == Mode::Load; }

  bool IsOk() const { return m_error == ArchiveError::None; }
  ArchiveError GetError() const { return m_error; }
  // An English description of the first failure, with the stream offset; empty while ok.
  const std::string& GetErrorText() const { return m_errorText; }
  // Marks the archive failed (the first failure is kept). For records whose own checks fail.
  void SetError(ArchiveError error, std::string_view what = {});

  void SetTextConverter(TextConverter converter) { m_converter = std::move(converter); }

  // Storing: the bytes written so far. Loading: the whole input.
  const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }
  std::vector<uint8_t> TakeBuffer();
  // Loading: the read position and the bytes after it.
  size_t GetPosition() const { return m_pos; }
  size_t GetRemaining() const { return m_buffer.size() - m_pos; }
  bool IsAtEnd() const { return m_pos >= m_buffer.size(); }

  // Fixed-width values, little-endian.
  void WriteInt8(int8_t v);
  void WriteUInt8(uint8_t v);
  void WriteInt16(int16_t v);
  void WriteUInt16(uint16_t v);
  void WriteInt32(int32_t v);
  void WriteUInt32(uint32_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // A BOOL: 4 bytes, 1 or 0.
  void WriteBool(bool v);
  void WriteBytes(const void* data, size_t size);

  int8_t ReadInt8();
  uint8_t ReadUInt8();
  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  float ReadFloat();
  double ReadDouble();
  // A BOOL: 4 bytes, any non-zero value is true.
  bool ReadBool();
  // Fills size bytes (zeros when the stream is too short, which fails the archive).
  void ReadBytes(void* data, size_t size);

  void WriteString(std::string_view s);
  std::string ReadString();

  // Element counts of lists.
  void WriteCount(uint32_t count);
  // Fails with BadLength when count * minElementBytes exceeds what remains.
  uint32_t ReadCount(size_t minElementBytes = 1);

  // A string list: its count, then each string.
  void WriteStringList(const std::vector<std::string>& list);
  // Appends to the list.
  void ReadStringList(std::vector<std::string>& list);

  // An object reference followed, the first time an object is written, by its record.
  void WriteObject(const Object* object);
  // A new object created through the registry and loaded, or null for a null reference and on
  // failure. A reference to an object read before is refused (BadIndex): every list of this
  // system owns its elements, so a second owner would delete the object twice.
  std::unique_ptr<Object> ReadObject();
  // As ReadObject, but the object must be a T (WrongClass otherwise).
  template <class T>
  std::unique_ptr<T> ReadObjectAs();

  // An object list: its count, then each element as an object reference. Elements are raw
  // pointers or smart pointers to Object-derived classes.
  template <class Range>
  void WriteObjectList(const Range& list);
  // Appends the objects read to the list (a container of std::unique_ptr<T>). Stops at the first
  // failure; what was read until then stays in the list. Null references are skipped.
  template <class Container>
  void ReadObjectList(Container& list);

  // The schema number stored with the class of the object whose record is being loaded.
  uint16_t GetObjectSchema() const { return m_objectSchema; }

  // Bounds recursion of records that nest themselves without object references (tree nodes).
  class NestingGuard {
   public:
    explicit NestingGuard(Archive& ar);
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    // False (and the archive failed with TooDeep) when the nesting is too deep.
    bool Ok() const { return m_ok; }

   private:
    Archive& m_ar;
    bool m_ok;
  };

 private:
  struct LoadEntry {
    const RuntimeClass* cls = nullptr;  // set for a class entry
    uint16_t schema = 0;
    bool isObject = false;
  };

  bool CheckStoring();
  bool CheckLoading();
  bool Need(size_t size);
  void Put(const void* data, size_t size);
  uint64_t GetLE(size_t size);
  void PutLE(uint64_t v, size_t size);
  void WriteIndexTag(uint32_t index, bool isClass);
  const RuntimeClass* ReadClassForObject(uint16_t& schema);
  uint32_t NextMapIndex();

  Mode m_mode;
  std::vector<uint8_t> m_buffer;
  size_t m_pos = 0;
  ArchiveError m_error = ArchiveError::None;
  std::string m_errorText;
  TextConverter m_converter;
  const RuntimeClassRegistry* m_registry = nullptr;
  uint32_t m_mapCount = 1;
  std::unordered_map<const void*, uint32_t> m_storeMap;
  std::vector<LoadEntry> m_loadArray;  // index 0 stands for null
  uint16_t m_objectSchema = 0;
  int m_depth = 0;
};

template <class T>
std::unique_ptr<T> Archive::ReadObjectAs() {
  std::unique_ptr<Object> object = ReadObject();
  if (!object) return nullptr;
  if (T* typed = dynamic_cast<T*>(object.get())) {
    object.release();
    return std::unique_ptr<T>(typed);
  }
  SetError(ArchiveError::WrongClass, object->GetRuntimeClass()->Name());
  return nullptr;
}

namespace archive_detail {
template <class T>
const Object* ToObject(T* p) {
  return p;
}
template <class P>
const Object* ToObject(const P& p) {
  return p.get();
}
}  // namespace archive_detail

template <class Range>
void Archive::WriteObjectList(const Range& list) {
  WriteCount(static_cast<uint32_t>(std::size(list)));
  for (const auto& element : list) WriteObject(archive_detail::ToObject(element));
}

template <class Container>
void Archive::ReadObjectList(Container& list) {
  using Pointer = typename Container::value_type;
  using T = typename Pointer::element_type;
  // Every element takes at least its 2-byte reference tag.
  const uint32_t count = ReadCount(2);
  for (uint32_t i = 0; i < count && IsOk(); ++i) {
    std::unique_ptr<T> object = ReadObjectAs<T>();
    if (object) list.push_back(Pointer(std::move(object)));
  }
}

}  // namespace platform
