#pragma once
// The rename of a design object for its "Name" property: the object takes the new name, the
// scripts' references follow (the Project Explorer is refreshed, the property pane left
// alone) and a primary selection stays on the renamed object.
#include <string>

class CDesignDoc;
class CKivraBaseObject;

// 1 when the name changed; 0, changing nothing, without an object or a current page or when
// the name is the same (case-sensitive).
int RenameObject(CDesignDoc* doc, CKivraBaseObject* object, const std::string& newName);
