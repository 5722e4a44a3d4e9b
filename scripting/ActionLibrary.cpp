/*
 * Reads action templates from XML, checks argument values and variable names, and writes the
 * library out as reports. Load empties the library and fills it from a folder's files;
 * ReloadPluginActions replaces just the plug-in entries, so it has to run after a Load for them to
 * come back. Both go through ReadTemplates, which appends, while CActionTemplate and
 * CActionArgument move the XML cursor down and leave each element they entered. The order of the
 * list decides which of two equal names FindTemplate gives. A pointer from it ends with its
 * template, at the next Load or, for a plug-in's, the next reload.
 */
#include "scripting/ActionLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "platform/framework/Prompt.h"

namespace {

// The first child of that name, searched from the first child.
bool ReadChild(CXmlDocument& xml, const char* name, std::string& value) {
  // Without the reset, a child standing before the last one found would be missed. When there is
  // no such child, value is left untouched and keeps what the caller had in it.
  xml.ResetChildPosition();
  if (!xml.FindChildElement(name)) return false;
  value = xml.GetData();
  return true;
}

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  // The added comma flushes the last field. Empty fields are dropped, so "1,,5" gives two fields
  // and ",5" only one.
  for (char c : text + ",") {
    if (c != ',') {
      field += c;
      continue;
    }
    if (!field.empty()) fields.push_back(field);
    field.clear();
  }
  return fields;
}

bool IsNone(const std::string& text) {
  // The whole text must be the word, in any letter case; a blank around it already makes it
  // something else.
  if (text.size() != 4) return false;
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "none";
}

// Digits, at most one point that is not last, and a minus sign only in front.
bool IsPlainDecimal(const std::string& value) {
  // "-2.5" and ".5" pass, while "5.", "+5", "1e3" and a lone "-" do not.
  if (value.empty() || value.back() == '.') return false;
  bool point = false, digit = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(c == '-' && i == 0)) {
      return false;
    }
  }
  return digit;
}

// Real numbers in the C locale whatever the user's: a comma-decimal locale must not turn
// "2.5" into 2.
double ReadReal(const std::string& text) {
  // Reads as far as the number goes and ignores the rest; exponents are not understood. "-2.5x"
  // gives -1 * (2 + 5 * 0.1), and a text without digits gives 0.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  double sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  double value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      value += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  return sign * value;
}

std::string FormatReal(const char* format, double value) {
  // The largest double has 309 digits before the point, so 400 bytes hold it together with the
  // messages used here; snprintf would cut anything longer.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string FormatInt(const char* format, long long value) {
  // The parameter is a long long so that a narrower argument is widened before it meets the "%lld"
  // of the format.
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Plug-in texts land in a browser page: they must not bring markup of their own.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// " (* Default=x * Easy Mode Default=y)" as the reports write it.
std::string DefaultsPart(const CActionArgument& arg, bool html) {
  // The values are escaped here, so callers add the result as it is: a second pass would turn
  // "&lt;" into "&amp;lt;".
  auto text = [html](const std::string& s) { return html ? EscapeHtml(s) : s; };
  // The parentheses are written even when there is no default at all, which gives " ()".
  std::string out = " (";
  if (!arg.Default.empty()) out += "* Default=" + text(arg.Default);
  if (!arg.EasyModeDefault.empty()) out += " * Easy Mode Default=" + text(arg.EasyModeDefault);
  return out + ")";
}

}  // namespace

int32_t ReadWholeNumber(const std::string& text) {
  // Reading stops at the first character that does not fit: "2.5" gives 2 and "*" gives 0.
  // Unsigned arithmetic lets an overflow wrap instead of being undefined, so "4294967295" comes
  // out as -1.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;  // wraps as the 32-bit reader does
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// ---- CActionArgument ----

bool CActionArgument::ReadXml(CXmlDocument& xml) {
  // Expects the cursor on the "Arg" child the caller has just found. Once the element is entered,
  // each way out has to leave it, or the caller's loop would go on searching inside this argument.
  if (xml.GetTagNameAt(xml.GetCurrentChildIndex()) != "Arg" || !xml.EnterElement()) return false;
  std::string value;
  if (!ReadChild(xml, "Name", Name)) {
    xml.LeaveElement();
    return false;
  }
  ReadChild(xml, "Description", Description);
  ReadChild(xml, "Type", Type);
  ReadChild(xml, "Default", Default);
  if (ReadChild(xml, "Required", value)) Required = ReadWholeNumber(value);
  // The reads above left the position at the last child found, and "EasyMode" may stand before
  // that one.
  xml.ResetChildPosition();
  if (xml.FindChildElement("EasyMode") && xml.EnterElement()) {
    // Each of the three is searched after the one found before it.
    if (xml.FindChildElement("Default")) EasyModeDefault = xml.GetData();
    if (xml.FindChildElement("DataType")) DataType = xml.GetData();
    if (xml.FindChildElement("Constraints")) Constraints = xml.GetData();
    xml.LeaveElement();
  }
  xml.LeaveElement();
  return true;
}

bool CActionArgument::ValidateValue(const std::string& value, std::string& error) const {
  // The choice goes by DataType, which comes from the "EasyMode" block, not by Type. Any data type
  // but these three is accepted unchecked, and error is written only on a refusal.
  if (DataType == "string" || DataType == "multiline") return CheckLengthConstraint(value, error);
  if (DataType == "number") return CheckNumberConstraint(value, error);
  return true;
}

bool CActionArgument::CheckLengthConstraint(const std::string& value, std::string& error) const {
  if (IsNone(Constraints)) return true;
  const std::vector<std::string> fields = SplitFields(Constraints);
  if (fields.size() != 2) {
    error = "Invalid constraint specified.";
    return false;
  }
  // A "*" in this place reads as 0 and so sets no lower limit.
  const int32_t minimum = ReadWholeNumber(fields[0]);
  // The size is made signed before the comparison; as unsigned, a negative minimum would turn into
  // a huge one and refuse the text. With "3,10", "ab" has size 2 and fails here.
  if (static_cast<long long>(value.size()) < minimum) {
    error = FormatInt("String must be at least %lld characters in length", minimum);
    return false;
  }
  if (fields[1] == "*") return true;
  const int32_t maximum = ReadWholeNumber(fields[1]);
  if (static_cast<long long>(value.size()) > maximum) {
    error = FormatInt("String must not exceed %lld characters in length", maximum);
    return false;
  }
  return true;
}

bool CActionArgument::CheckNumberConstraint(const std::string& value, std::string& error) const {
  if (IsNone(Constraints)) return true;
  const std::vector<std::string> fields = SplitFields(Constraints);
  // Tested before the value is looked at, so a malformed constraint is reported even when the
  // value is a variable.
  if (fields.size() != 2) {
    error = "Invalid constraint specified.";
    return false;
  }
  // Variables and expressions are the script's business at run time.
  if (!IsPlainDecimal(value)) return true;
  const double number = ReadReal(value);
  if (fields[0] != "*") {
    // The lower bound keeps its fraction, unlike the upper one: with "0.5,2.5" a value of 0.4
    // fails here, and 2.2 fails below because it is over 2.
    const double lower = ReadReal(fields[0]);
    if (number < lower) {
      error = FormatReal("Number must be greater than %f.", lower);
      return false;
    }
  }
  if (fields[1] != "*") {
    // A whole number: a fraction in the field is dropped, so "2.5" allows up to 2.
    const double upper = ReadWholeNumber(fields[1]);
    if (number > upper) {
      error = FormatReal("Number must be less than %f.", upper);
      return false;
    }
  }
  return true;
}

// ---- CActionTemplate ----

bool CActionTemplate::ReadXml(CXmlDocument& xml) {
  // Without this, reading into the same template again would add to its old arguments.
  Arguments.clear();
  if (xml.GetTagNameAt(xml.GetCurrentChildIndex()) != "Action" || !xml.EnterElement())
    return false;
  if (!ReadChild(xml, "Name", Name)) {
    xml.LeaveElement();
    return false;
  }
  ReadChild(xml, "Description", Description);
  ReadChild(xml, "ReturnValueType", ReturnValueType);
  xml.ResetChildPosition();
  if (xml.FindChildElement("Arguments") && xml.EnterElement()) {
    // The search goes on from the last "Arg" found, so the position must not be reset inside the
    // loop. An argument without a name is dropped and the next one is read.
    while (xml.FindChildElement("Arg")) {
      auto arg = std::make_unique<CActionArgument>();
      if (arg->ReadXml(xml)) Arguments.push_back(std::move(arg));
    }
    xml.LeaveElement();
  }
  xml.LeaveElement();
  return true;
}

std::string CActionTemplate::GetPrototype() const {
  std::string text;
  if (!ReturnValueType.empty()) text = ReturnValueType + " ";
  text += Name + "(";
  for (const auto& arg : Arguments) {
    text += arg->Type + " " + arg->Name;
    if (!arg->Default.empty()) text += " = " + arg->Default;
    // Each argument brings its own separator and the loop below strips the last one: "Foo(string
    // a, " becomes "Foo(string a". Without arguments the text ends in "(" and stays as it is.
    text += ", ";
  }
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text + ")";
}

// ---- CActionLibrary ----

bool CActionLibrary::ReadTemplates(const std::string& text, ActionTemplateSource source,
                                   const std::string& pluginPath, std::string& reason) {
  CXmlDocument xml;
  if (text.empty() || !xml.SetDocText(text) || !xml.HasRootElement()) {
    // ReloadPluginActions compares against this very text to choose its message, so the two must
    // change together.
    reason = "no XML element";
    return false;
  }
  if (!xml.FindElement("ActionTemplates")) {
    reason = "no \"ActionTemplates\" element";
    return false;
  }
  while (xml.FindChildElement("Action")) {
    auto action = std::make_unique<CActionTemplate>();
    // An action without a name is skipped and no reason is given; the others are still read and
    // the result stays true.
    if (!action->ReadXml(xml)) continue;
    action->Source = source;
    action->PluginPath = pluginPath;
    m_templates.push_back(std::move(action));
  }
  return true;
}

bool CActionLibrary::Load(const std::string& folder) {
  m_templates.clear();
  m_loadErrors.clear();
  namespace fs = std::filesystem;
  const std::string native = RemoveTrailingSeparators(StoredToNativePath(folder));
  std::error_code ec;
  if (native.empty() || !fs::is_directory(native, ec)) {
    m_loadErrors.push_back(folder + ": the folder does not exist");
    return false;
  }
  // In the order the folder lists them: the first of two equal names is the first listed.
  std::vector<fs::path> files;
  for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
    // A code of its own, so that a failed check of one entry does not end the listing, which stops
    // as soon as ec is set.
    std::error_code fileEc;
    const fs::path& path = it->path();
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".xml" && it->is_regular_file(fileEc)) files.push_back(path);
  }
  for (const fs::path& path : files) {
    CXmlDocument xml;
    std::string reason;
    const std::string name = path.filename().string();
    if (!xml.LoadFromFile(path.string())) {
      m_loadErrors.push_back(name + ": " + (xml.GetErrorText().empty() ? "cannot be read"
                                                                       : xml.GetErrorText()));
      continue;
    }
    if (!ReadTemplates(xml.DocText(), FromDataFile, {}, reason))
      m_loadErrors.push_back(name + ": " + reason);
  }
  // False can still leave a partly filled library: a bad file is noted and the templates of the
  // others are kept.
  return m_loadErrors.empty();
}

bool CActionLibrary::ReloadPluginActions(CActionPluginSource& source) {
  // The entries from data files survive and stay at the front, so their names win over equal ones
  // that plug-ins add behind them.
  std::erase_if(m_templates, [](const auto& t) { return t->Source != FromDataFile; });
  auto readAll = [this](const std::vector<CActionPluginSource::SPluginXml>& plugins,
                        ActionTemplateSource kind) {
    for (const auto& plugin : plugins) {
      std::string message;
      std::string reason;
      if (!plugin.found) {
        message = "Failed to locate action plugin: " + plugin.pluginPath + "\n";
      } else if (!ReadTemplates(plugin.xml, kind, plugin.pluginPath, reason)) {
        message = (reason == "no XML element" ? "Failed to read XML from plugin: "
                                              : "Failed to find main XML tag from plugin: ") +
                  plugin.pluginName + "\n";
      }
      // A failing plug-in is shown to the user and the next one is read. Neither m_loadErrors nor
      // the result, which is true either way, tells the caller about it.
      if (!message.empty())
        platform::ShowMessageBox(message, platform::MessageButtons::Ok,
                                 platform::MessageIcon::Warning, "Error Reading Plugin Actions");
    }
  };
  // Object plug-ins go in before action plug-ins, which settles equal names between the two.
  readAll(source.GetObjectPluginXml(), FromObjectPlugin);
  readAll(source.GetActionPluginXml(), FromActionPlugin);
  return true;
}

const CActionTemplate* CActionLibrary::FindTemplate(const std::string& name) const {
  // The first match in list order wins, and letter case counts. The library keeps ownership of
  // what is returned.
  for (const auto& t : m_templates)
    if (t->Name == name) return t.get();
  return nullptr;
}

std::string CActionLibrary::GetActionNameList() const {
  std::string text;
  // There is no filter on ListedInEditor here, unlike in ActionNamesOf, so names kept out of the
  // editor are listed and counted too.
  for (const auto& t : m_templates) text += t->Name + "\r\n";
  return text + "\r\n\r\nTOTAL: " + FormatInt("%lld\r\n", static_cast<long long>(m_templates.size()));
}

std::string CActionLibrary::GetTextReport() const {
  std::string text;
  for (const auto& t : m_templates) {
    text += "Action: " + t->Name + "\r\n\r\n";
    text += t->GetPrototype() + "\r\n\r\n";
    text += "Description: " + t->Description + "\r\nArguments:\r\n";
    for (const auto& arg : t->Arguments) {
      text += arg->Type + " " + arg->Name;
      if (arg->Required) text += " (Required)";
      text += ": " + arg->Description + DefaultsPart(*arg, false) + "\r\n";
    }
    text.append(66, '-').append("\r\n");
  }
  return text + "\r\n\r\nTOTAL: " + FormatInt("%lld\r\n", static_cast<long long>(m_templates.size()));
}

std::string CActionLibrary::GetHtmlReport() const {
  std::string text =
      "<!doctype html public \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<html>\r\n<head>\r\n"
      "<title>Corvana Corporation - KWS60 Actions Report</title>\r\n</head>\r\n<body>\r\n";
  for (const auto& t : m_templates) {
    text += "<h2>" + EscapeHtml(t->Name) + "</h2>\r\n";
    text += "<code>" + EscapeHtml(t->GetPrototype()) + "</code><br>";
    text += "<b>Description:</b> " + EscapeHtml(t->Description) + "<br>";
    text += "\r\n<b>Arguments:</b>\r\n<br>";
    for (const auto& arg : t->Arguments) {
      text += EscapeHtml(arg->Type) + " <b>" + EscapeHtml(arg->Name) + " </b>";
      if (arg->Required) text += " (Required)";
      // Only the description is escaped at this point; the true makes DefaultsPart escape its own
      // values.
      text += ": " + EscapeHtml(arg->Description) + DefaultsPart(*arg, true) + "<br>";
    }
    text += "<hr>";
  }
  return text + "<br><b>TOTAL: " +
         FormatInt("%lld</b>\r\n", static_cast<long long>(m_templates.size())) +
         "</body></html>\r\n";
}

// ---- Variable names ----

bool ValidateVariableName(const std::string& name, std::string& error) {
  // Returns false itself, so that a check can set the message and refuse in one statement.
  auto positionError = [&error](std::size_t position) {
    error = FormatInt("Only alphanumeric characters and the following characters (. _ [ ]) are "
                      "valid in variables.  The character at position %lld is in error.",
                      static_cast<long long>(position));
    return false;
  };
  // Bytes of multi-byte characters count as letters, as the multibyte classification of a
  // double-byte code page would take them.
  auto isLetter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
  std::size_t position = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // In UTF-8 a byte of the form 10xxxxxx continues a character and must not advance the
    // position: in "é-" the dash is the third byte but is reported at position 2.
    const bool continuation = (c & 0xC0) == 0x80;
    if (!continuation) ++position;
    if (i == 0) {
      // Tested ahead of the letter check to give a digit its own message. Dots and brackets are
      // refused in first place as well, but with the message for position 1.
      if (std::isdigit(c)) {
        error = "The first character in a variable cannot be numeric.";
        return false;
      }
      if (!isLetter(c) && c != '_') return positionError(1);
      continue;
    }
    if (!isLetter(c) && !std::isdigit(c) && c != '.' && c != '_' && c != '[' && c != ']')
      return positionError(position);
  }
  return true;
}
