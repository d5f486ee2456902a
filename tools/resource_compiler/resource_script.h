#pragma once

// Reads the dialog templates of a Windows resource script (the subset the
// program's script uses), for the resource compiler that turns them into the
// Qt back end's constant data at build time.

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "framework/dialog_template.h"

namespace resource_script {

// A dialog as read: the template, and the texts and controls it points
// into. Moving it keeps them where they are; copying would not, so it is
// not copyable.
struct ParsedDialog {
  resources::DialogTemplate dialog;
  std::deque<Text> texts;
  std::vector<resources::ControlTemplate> controls;

  ParsedDialog() = default;
  ParsedDialog(ParsedDialog&&) = default;
  ParsedDialog& operator=(ParsedDialog&&) = default;
  ParsedDialog(const ParsedDialog&) = delete;
  ParsedDialog& operator=(const ParsedDialog&) = delete;
};

// A script that cannot be read as intended: which file, which line (0 where
// no one line is at fault) and what.
class ScriptError : public std::runtime_error {
 public:
  enum class Source { Script, Header };
  ScriptError(Source source, int line, const std::string& message);

  Source source() const { return m_source; }
  int line() const { return m_line; }
  const std::string& message() const { return m_message; }

 private:
  Source m_source;
  int m_line;
  std::string m_message;
};

// Every DIALOGEX of a UTF-8 resource script, by id; header is the text of
// the resource-id header that the script includes. Throws ScriptError for
// anything it does not understand rather than guess.
std::map<int, ParsedDialog> ParseDialogTemplates(std::string_view script, std::string_view header);

// Dialog dialogId alone; ScriptError where the script lacks it.
ParsedDialog ParseDialogTemplate(std::string_view script, std::string_view header, int dialogId);

}  // namespace resource_script
