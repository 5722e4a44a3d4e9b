#pragma once
#include <string>

// A shared library loaded at run time (dlopen): plug-ins are found and bound through this.
namespace platform {

class Library {
 public:
  Library() = default;
  ~Library() { Unload(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;

  // False, with the loader's reason in GetErrorText(), when the file is missing or is no
  // library of this platform (a Windows DLL, say). Unloads whatever was held before.
  [[nodiscard]] bool Load(const std::string& nativePath);
  void Unload();
  bool IsLoaded() const { return m_handle != nullptr; }
  // Null without a library or when it does not export the name.
  void* GetSymbol(const char* name) const;
  template <class Fn>
  Fn GetFunction(const char* name) const {
    return reinterpret_cast<Fn>(GetSymbol(name));
  }
  const std::string& GetErrorText() const { return m_error; }

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

}  // namespace platform
