#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CXmlDocument;

// Typed values stored as child elements of the document's current element. Writers add the
// value as the current child (true on success, false without a current element); readers look
// the first child of that name up, convert its text and return true, or return false and leave
// the variable unchanged when there is none. Numbers use the C locale whatever the user's locale
// and read in 32-bit wrap-around arithmetic; non-numeric text reads as 0.

bool XmlWriteDword(CXmlDocument& doc, std::string_view name, uint32_t value);
bool XmlReadDword(CXmlDocument& doc, std::string_view name, uint32_t& value);
bool XmlWriteInt(CXmlDocument& doc, std::string_view name, int value);
bool XmlReadInt(CXmlDocument& doc, std::string_view name, int& value);
bool XmlWriteLong(CXmlDocument& doc, std::string_view name, int32_t value);
bool XmlReadLong(CXmlDocument& doc, std::string_view name, int32_t& value);
bool XmlWriteUInt(CXmlDocument& doc, std::string_view name, unsigned int value);
bool XmlReadUInt(CXmlDocument& doc, std::string_view name, unsigned int& value);
bool XmlWriteFloat(CXmlDocument& doc, std::string_view name, float value);
bool XmlReadFloat(CXmlDocument& doc, std::string_view name, float& value);
bool XmlWriteByte(CXmlDocument& doc, std::string_view name, uint8_t value);
bool XmlWriteBool(CXmlDocument& doc, std::string_view name, bool value);
bool XmlReadByte(CXmlDocument& doc, std::string_view name, uint8_t& value);
bool XmlReadBool(CXmlDocument& doc, std::string_view name, bool& value);
bool XmlReadShort(CXmlDocument& doc, std::string_view name, int16_t& value);
bool XmlReadULong(CXmlDocument& doc, std::string_view name, uint32_t& value);
bool XmlWriteString(CXmlDocument& doc, std::string_view name, std::string_view value);
bool XmlReadString(CXmlDocument& doc, std::string_view name, std::string& value);

// A colour is a Windows colour value: red in the low byte, then green, then blue. Format 'h'
// writes six hex digits red first with format="hex"; any other letter the value as "%u" with
// format="dec".
bool XmlWriteColor(CXmlDocument& doc, std::string_view name, uint32_t colour, char format = 'h');
bool XmlReadColor(CXmlDocument& doc, std::string_view name, uint32_t& colour);

// The bytes of the string in base64; reading stops at the first zero byte.
bool XmlWriteBase64String(CXmlDocument& doc, std::string_view name, std::string_view value);
bool XmlReadBase64String(CXmlDocument& doc, std::string_view name, std::string& value);

// A list element holding one item element per string; false when no list is given.
bool XmlWriteStringList(CXmlDocument& doc, const std::vector<std::string>* list,
                        std::string_view listName, std::string_view itemName);
bool XmlReadStringList(CXmlDocument& doc, std::vector<std::string>* list,
                       std::string_view listName, std::string_view itemName);

// Makes the named child current, keeping the current child when it already has that tag.
bool XmlSeekChildElement(CXmlDocument& doc, std::string_view name);

// The number forms used in XML, for code that formats values outside an element.
std::string XmlFormatFloat(double value);
uint32_t XmlParseUInt32(std::string_view text);
double XmlParseDouble(std::string_view text);
