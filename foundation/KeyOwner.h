#pragma once
// A window that does something of its own with some keys that are also the frame's shortcuts
// (a file list's Delete and Ctrl+C, X, V act on its files): while it or a child of it has the
// focus, the frame leaves those keys to it.
class IKeyOwner {
 public:
  // keyCode: the wx key code; modifiers: wxMOD_* flags.
  virtual bool OwnsKey(int keyCode, int modifiers) const = 0;

 protected:
  ~IKeyOwner() = default;
};
