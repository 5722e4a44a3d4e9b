#pragma once
// Creating design objects by kind code, and the table of kinds.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class CKivraBaseObject;
class CQXFont;

struct SDesignObjectKind {
  int32_t Code;
  std::string_view ClassName;
  // What the name of a new object is made of (with a number).
  std::string_view NameBase;
  int32_t DefaultWidth;
  int32_t DefaultHeight;
};

// The fourteen kinds in code order.
std::span<const SDesignObjectKind> DesignObjectKinds();
// Null for a code that names no kind.
const SDesignObjectKind* FindDesignObjectKind(int32_t code);

// A new object of the kind with its defaults and default events, or null for a code that
// names no kind. It is neither named nor added to a page; the caller owns it.
std::unique_ptr<CKivraBaseObject> CreateObjectOfType(int32_t code);

// Objects may be made and read on another thread (a project read ahead) once the main thread
// has called this: it keeps the toolkit's values that their defaults come from, which only the
// main thread may ask for.
void KeepToolkitDefaultsForOtherThreads();
// The font an object draws its text with, or null for a kind that draws none.
const CQXFont* DrawnFontOf(const CKivraBaseObject& object);
// On the main thread, for an object read on another thread: does what its read left to the
// main thread (a plug-in object's instance).
void FinishObjectReadOffMainThread(CKivraBaseObject& object);

// Makes sure every kind class is registered for re-creation by class name, also in programs
// that never name the classes themselves.
void RegisterDesignObjectClasses();
