#pragma once
// The names an author types for a new project or a template, and the project folder a name
// becomes below its parent folder. Every dialog that creates, replaces or deletes a project
// folder checks here first, so that no typed name can reach the parent folder itself, a folder
// above it or a folder that holds the project being copied.
#include <functional>
#include <string>
#include <string_view>

inline constexpr const char* kProjectNameCharsMessage =
    "Project names cannot contain the following characters: \\ / : * ? \" < > |";
inline constexpr const char* kTemplateNameCharsMessage =
    "Template names cannot contain the following characters: \\ / : * ? \" < > |";
inline constexpr const char* kDotsOrBlanksMessage =
    "A project name cannot be made only of dots or spaces.";

enum class NameCheck {
  Ok,
  Empty,
  ReservedCharacter,  // one of \ / : * ? " < > |
  DotsOrBlanks,       // ".", "..", "   ", ". ." would name the parent folder or vanish
};

// True when the name holds none of the nine characters \ / : * ? " < > |.
bool IsValidProjectName(std::string_view name);
NameCheck CheckProjectName(std::string_view name);

// The project folder for a name: the parent folder (either separator, trailing ones removed)
// + "/" + name, native. False when the name does not pass CheckProjectName or the folder would
// not be a direct child of the parent once links are resolved.
bool ProjectFolderBelow(const std::string& parentFolder, const std::string& name,
                        std::string& folder);

// True when both name the same folder or one lies inside the other (links resolved; the
// folders need not exist).
bool FoldersOverlap(const std::string& first, const std::string& second);

// Replaces the folder `target` by a new one that `fill` writes. fill receives a fresh temporary
// parent folder beside the target (same file system) and must create <that folder>/<target's
// name> in it. Only when fill returns true and that folder exists is the old target moved aside
// and the new one renamed into its place; the old one is then deleted. On any failure the old
// target is left exactly as it was and the temporary folder is removed.
[[nodiscard]] bool ReplaceFolderWith(
    const std::string& target, const std::function<bool(const std::string& tempParent)>& fill);
