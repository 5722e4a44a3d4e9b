#include "foundation/XmlDocument.h"

CXmlDocument::CXmlDocument() { SetDocText(nullptr); }
CXmlDocument::CXmlDocument(const CXmlDocument& other) { *this = other; }
CXmlDocument& CXmlDocument::operator=(const CXmlDocument& other) {
  m_text = other.m_text;
  m_elements = other.m_elements;
  m_nextFree = other.m_nextFree;
  m_parent = other.m_parent;
  m_element = other.m_element;
  m_child = other.m_child;
  m_nodeType = other.m_nodeType;
  m_nodeOffset = other.m_nodeOffset;
  m_nodeLength = other.m_nodeLength;
  return *this;
}
CXmlDocument::~CXmlDocument() = default;
bool CXmlDocument::SetDocText(std::string text) {
  m_text = std::move(text);
  m_elements.assign(8, SElement{});
  m_nextFree = 1;
  return false;
}
bool CXmlDocument::SetDocText(const char* text) { return SetDocText(std::string(text ? text : "")); }
bool CXmlDocument::LoadFromFile(const std::string&) { return false; }
bool CXmlDocument::SaveToFile(const std::string&) const { return false; }
bool CXmlDocument::HasRootElement() const { return false; }
std::string CXmlDocument::GetElementXmlAt(int) const { return {}; }
bool CXmlDocument::InsertElementXml(std::string_view, bool, bool) { return false; }
bool CXmlDocument::FindElement(std::string_view) { return false; }
bool CXmlDocument::FindChildElement(std::string_view) { return false; }
bool CXmlDocument::EnterElement() { return false; }
bool CXmlDocument::LeaveElement() { return false; }
void CXmlDocument::SetPosition(int parent, int element, int child) {
  m_parent = parent;
  m_element = element;
  m_child = child;
}
void CXmlDocument::GetPosition(int& parent, int& element, int& child) const {
  parent = m_parent;
  element = m_element;
  child = m_child;
}
void CXmlDocument::ResetChildPosition() { m_child = 0; }
bool CXmlDocument::SavePosition(const std::string&) { return false; }
bool CXmlDocument::RestorePosition(const std::string&) { return false; }
int CXmlDocument::FindNode(int) { return 0; }
std::string CXmlDocument::GetTagName() const { return {}; }
std::string CXmlDocument::GetCurrentTag() const { return {}; }
std::string CXmlDocument::GetTagNameAt(int) const { return {}; }
std::string CXmlDocument::GetElementText() const { return {}; }
std::string CXmlDocument::GetData() const { return {}; }
std::string CXmlDocument::GetElementDataAt(int) const { return {}; }
std::string CXmlDocument::FindElementData(std::string_view) { return {}; }
std::string CXmlDocument::GetAttributeAt(int, std::string_view) const { return {}; }
std::string CXmlDocument::GetAttribute(std::string_view) const { return {}; }
std::string CXmlDocument::GetNthAttributeName(int) const { return {}; }
bool CXmlDocument::GetElementRange(int&, int&, int*, int*) const { return false; }
bool CXmlDocument::FindAttributeRange(std::string_view, int&, int&, int*, int*) const {
  return false;
}
bool CXmlDocument::AddElement(std::string_view, std::string_view, bool, bool) { return false; }
bool CXmlDocument::SetElementDataAt(int, std::string_view, bool) { return false; }
bool CXmlDocument::FindAndSetElementData(std::string_view, std::string_view, bool) {
  return false;
}
bool CXmlDocument::SetAttributeAt(int, std::string_view, std::string_view) { return false; }
bool CXmlDocument::SetAttributeIntAt(int, std::string_view, int) { return false; }
bool CXmlDocument::RemoveAttributeAt(int, std::string_view) { return false; }
bool CXmlDocument::RemoveElement() { return false; }
bool CXmlDocument::RemoveChildElement() { return false; }
bool CXmlDocument::InsertNode(int, std::string_view, bool) { return false; }
bool CXmlDocument::DeleteNode() { return false; }
std::string CXmlDocument::EscapeText(std::string_view text, bool) { return std::string(text); }
std::string CXmlDocument::UnescapeRange(int, int) const { return {}; }
void CXmlDocument::ReplaceDocRange(int, int, std::string_view) {}
std::string CXmlDocument::EncodeBase64(const void*, std::size_t) { return {}; }
int CXmlDocument::DecodeBase64(std::string_view, unsigned char*, int) { return 0; }
