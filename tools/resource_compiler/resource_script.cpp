#include "resource_script.h"

#include <cctype>
#include <optional>

#include "framework/dynamic_layout.h"
#include "framework/win_constants.h"

namespace resource_script {

ScriptError::ScriptError(Source source, int line, const std::string& message)
    : std::runtime_error(std::string(source == Source::Script ? "resource script" : "resource header") +
                         (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + message),
      m_source(source),
      m_line(line),
      m_message(message) {}

namespace {

using resources::ControlKind;
using resources::ControlTemplate;
using resources::DialogUnitRect;

// A default Token is an End token. For numbers, text keeps the spelling for error messages while
// value holds the result; punctuation is one character long.
struct Token {
  enum class Kind { Word, Number, String, Punct, End } kind = Kind::End;
  std::string text;        // word, punctuation, or the string's UTF-8 bytes
  std::int64_t value = 0;  // numbers
  int line = 0;
};

// Being noreturn lets functions such as Symbol, Term and KindOfClass end in a call to it without a
// return value. It blames the script; ReadDefines catches what its Parsers throw and blames the
// header instead.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw ScriptError(ScriptError::Source::Script, line, what);
}

Text Utf8ToUtf16(const std::string& bytes, int line) {
  Text out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The number of bytes that follow the lead byte, from its high bits: 110xxxxx has 1, 1110xxxx
    // has 2, 11110xxx has 3. A stray continuation byte or any other pattern gives -1 and is
    // refused.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    // The sign is tested first, because i + extra is unsigned arithmetic. The sum is the index of
    // the sequence's last byte, so text cut off in the middle of a character fails here and the
    // loop below stays inside the string.
    if (extra < 0 || i + extra >= bytes.size()) Fail(line, "text is not valid UTF-8");
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following
    // bytes. For E2 82 AC the lead gives 2, the next byte makes it 0x82 and the last 0x20AC, the
    // euro sign.
    char32_t cp = extra == 0 ? lead : (lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) Fail(line, "text is not valid UTF-8");
      cp = (cp << 6) | (cont & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      // Above U+FFFF a character takes a surrogate pair, ten bits in each half. U+1F600 leaves
      // 0xF600, whose upper bits 0x3D give D83D and whose lower bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// Splits a script into tokens; preprocessor lines are handed to onDirective.
class Lexer {
 public:
  // Holds only a view, so the source text must outlive the Lexer. The tokens own their strings and
  // may outlive both.
  explicit Lexer(std::string_view source) : m_src(source) {}

  // Runs once per Lexer, since the position is not wound back. Blanks and comments leave lineStart
  // as it is, so a # still opens a directive after them, while one that follows a token on its
  // line goes to Next and is refused there.
  template <typename OnDirective>
  std::vector<Token> Tokenize(OnDirective onDirective) {
    std::vector<Token> tokens;
    bool lineStart = true;
    while (m_pos < m_src.size()) {
      const char ch = m_src[m_pos];
      if (ch == '\n') {
        ++m_line;
        ++m_pos;
        lineStart = true;
      } else if (std::isspace(static_cast<unsigned char>(ch))) {
        ++m_pos;
      } else if (m_src.substr(m_pos, 2) == "//") {
        SkipTo('\n');
      } else if (m_src.substr(m_pos, 2) == "/*") {
        const auto end = m_src.find("*/", m_pos + 2);
        if (end == std::string_view::npos) Fail(m_line, "unterminated comment");
        // The comment is skipped in one jump, so its newlines are counted here; without this, the
        // lines in later errors would be too low.
        for (auto i = m_pos; i < end; ++i) m_line += m_src[i] == '\n';
        m_pos = end + 2;
      } else if (ch == '#' && lineStart) {
        const auto begin = m_pos;
        // Stops before the newline, which the main loop then counts, so m_line is still the
        // directive's own line when the callback gets it.
        SkipTo('\n');
        onDirective(std::string(m_src.substr(begin, m_pos - begin)), m_line);
      } else {
        lineStart = false;
        tokens.push_back(Next());
      }
    }
    // The Parser relies on this closing token: its list is never empty, and Peek has something to
    // look at once the script is used up. The text is worded to read well in messages such as
    // "expected 'END', found 'end of script'".
    tokens.push_back(Token{Token::Kind::End, "end of script", 0, m_line});
    return tokens;
  }

 private:
  void SkipTo(char ch) {
    while (m_pos < m_src.size() && m_src[m_pos] != ch) ++m_pos;
  }

  // Reads one token. The caller has made sure that m_pos is inside the source and on a character
  // that is neither blank nor the start of a comment.
  Token Next() {
    Token token;
    token.line = m_line;
    const char ch = m_src[m_pos];
    if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
      token.kind = Token::Kind::Word;
      while (m_pos < m_src.size() && (std::isalnum(static_cast<unsigned char>(m_src[m_pos])) || m_src[m_pos] == '_')) {
        token.text += m_src[m_pos++];
      }
    } else if (std::isdigit(static_cast<unsigned char>(ch))) {
      token.kind = Token::Kind::Number;
      const auto begin = m_pos;
      const bool hex = m_src.substr(m_pos, 2) == "0x" || m_src.substr(m_pos, 2) == "0X";
      m_pos += hex ? 2 : 0;
      while (m_pos < m_src.size() && std::isxdigit(static_cast<unsigned char>(m_src[m_pos]))) ++m_pos;
      token.text = std::string(m_src.substr(begin, m_pos - begin));
      // The digits were taken greedily, so it is the conversion that reports a value too large for
      // 64 bits; its exception becomes a ScriptError with the line.
      try {
        token.value = std::stoll(token.text, nullptr, hex ? 16 : 10);
      } catch (const std::exception&) {
        Fail(m_line, "bad number '" + token.text + "'");
      }
      // The long suffix is stepped over after text was taken, so it is no part of the value or of
      // its spelling.
      if (m_pos < m_src.size() && (m_src[m_pos] == 'L' || m_src[m_pos] == 'l')) ++m_pos;
    } else if (ch == '"') {
      token.kind = Token::Kind::String;
      ++m_pos;
      for (;;) {
        // Checked before each character is read, which keeps the read below in range and makes a
        // string end on the line where it began.
        if (m_pos >= m_src.size() || m_src[m_pos] == '\n') Fail(m_line, "unterminated string");
        const char c = m_src[m_pos++];
        if (c == '"') {
          // One character of lookahead tells a doubled quote from the closing one: "a""b" gives
          // a"b, and "" alone gives an empty text because no third quote follows.
          if (m_pos < m_src.size() && m_src[m_pos] == '"') {
            token.text += '"';  // "" stands for one quote
            ++m_pos;
            continue;
          }
          break;
        }
        if (c == '\\') Fail(m_line, "escape sequences are not supported in strings; write the character itself");
        token.text += c;
      }
    } else if (std::string_view(",|()-").find(ch) != std::string_view::npos) {
      token.kind = Token::Kind::Punct;
      token.text = std::string(1, ch);
      ++m_pos;
    } else {
      Fail(m_line, std::string("unexpected character '") + ch + "'");
    }
    return token;
  }

  std::string_view m_src;
  std::size_t m_pos = 0;
  int m_line = 1;
};

// Names a script may use beyond its own header's: the platform's command ids,
// languages and styles, from the one list of their values.
const std::map<std::string, std::int64_t>& BuiltInSymbols() {
  // Built on the first call and shared afterwards. The macro makes one entry from each constant,
  // with the constant's name turned into the key.
  static const std::map<std::string, std::int64_t> symbols = {
#define PELINOR_NAMED_CONSTANT(name, value) {#name, value},
      PELINOR_WIN_CONSTANTS(PELINOR_NAMED_CONSTANT)
#undef PELINOR_NAMED_CONSTANT
  };
  return symbols;
}

// The token list does not change after construction, so the Token references that Peek and Take
// return stay good while the position moves on. Methods use this to name an earlier token's line
// in a later error.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::map<std::string, std::int64_t> symbols)
      : m_tokens(std::move(tokens)), m_symbols(std::move(symbols)) {}

  // A whole token list that is one constant expression.
  std::int64_t Constant() {
    const std::int64_t value = Expression();
    // Left-over tokens are an error, so a value such as "1 2" is refused rather than cut down to
    // 1.
    if (!AtEnd()) Fail(Peek().line, "unexpected '" + Peek().text + "'");
    return value;
  }

  std::map<int, ParsedDialog> Dialogs() {
    std::map<int, ParsedDialog> dialogs;
    struct LayoutRecord {
      int line;
      std::vector<std::uint16_t> words;
    };
    // Layouts are collected first and applied after the loop: one may stand before its dialog in
    // the script, and checking it needs the dialog's number of controls.
    std::map<int, LayoutRecord> layouts;
    unsigned language = 0;
    while (!AtEnd()) {
      if (Accept("LANGUAGE")) {
        const auto primary = Expression();
        Expect(",");
        const auto sub = Expression();
        // A language id has the primary language in its low ten bits and the sublanguage above
        // them: LANGUAGE 9, 1 gives (1 << 10) | 9 = 1033. It holds for the dialogs that follow,
        // until the next LANGUAGE; before the first one it is 0.
        language = static_cast<unsigned>((sub << 10) | primary);
        continue;
      }
      const Token& name = Take();
      if (name.kind != Token::Kind::Word && name.kind != Token::Kind::Number) Fail(name.line, "a resource name was expected, not '" + name.text + "'");
      // The name is resolved before the type is known, so a name without a value stops the run
      // even where the resource would only be skipped.
      const std::int64_t id = name.kind == Token::Kind::Number ? name.value : Symbol(name);
      if (Accept("DIALOGEX")) {
        ParsedDialog parsed = Dialog();
        parsed.dialog.id = static_cast<int>(id);
        parsed.dialog.language = language;
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // noticed.
        if (!dialogs.emplace(parsed.dialog.id, std::move(parsed)).second) {
          Fail(name.line, "dialog " + std::to_string(id) + " is defined twice");
        }
      } else if (Peek().text == "DIALOG") {
        Fail(Peek().line, "only DIALOGEX templates are supported");
      } else if (Accept("AFX_DIALOG_LAYOUT")) {
        layouts[static_cast<int>(id)] = {name.line, LayoutWords()};
      } else {
        SkipResource();
      }
    }
    for (auto& [id, record] : layouts) {
      const auto dialog = dialogs.find(id);
      if (dialog == dialogs.end()) continue;  // as the dialog manager, which never asks for it
      if (record.words == std::vector<std::uint16_t>{0}) continue;  // the version alone: no layout
      std::vector<resources::ControlTemplate>& controls = dialog->second.controls;
      const auto read = layout::ReadLayoutRecord(record.words, controls.size());
      if (!read) {
        Fail(record.line, "the layout of dialog " + std::to_string(id) + " must be version 0 and four values for each of its " +
                              std::to_string(controls.size()) + " controls, each 0 to 100");
      }
      // Changes the controls in place. The dialog's own view of them was set in Dialog, so the
      // vector must not grow or shrink here.
      for (std::size_t i = 0; i < controls.size(); ++i) controls[i].layout = (*read)[i];
    }
    return dialogs;
  }

  // BEGIN value, value ... END: an AFX_DIALOG_LAYOUT record's words.
  std::vector<std::uint16_t> LayoutWords() {
    Expect("BEGIN");
    std::vector<std::uint16_t> words;
    while (!Accept("END")) {
      if (AtEnd()) Fail(Peek().line, "BEGIN without END");
      const int line = Peek().line;
      // An item has to begin with a number. If END is missing, the next resource's name is
      // therefore reported at its line and not read as a symbol's value.
      if (Peek().kind != Token::Kind::Number) Fail(line, "BEGIN without END, '" + Peek().text + "' in a layout");
      const std::int64_t value = Expression();
      // The limit covers the leading version word as well as the percentages, and it means that
      // the cast to 16 bits below loses nothing.
      if (value < 0 || value > 100) Fail(line, "a layout value must be 0 to 100, not " + std::to_string(value));
      words.push_back(static_cast<std::uint16_t>(value));
      // The comma is optional, so values parted only by blanks or line ends are read too.
      Accept(",");
    }
    return words;
  }

 private:
  bool AtEnd() const { return m_tokens[m_pos].kind == Token::Kind::End; }
  const Token& Peek() const { return m_tokens[m_pos]; }
  const Token& Take() {
    const Token& token = m_tokens[m_pos];
    // Taking at the end gives the End token again without moving, so the position cannot run off
    // the list; loops that call Take must test for the end or fail on that token.
    if (token.kind != Token::Kind::End) ++m_pos;
    return token;
  }
  bool Accept(std::string_view text) {
    // A quoted text never counts as a keyword or punctuation: a caption "END" does not close a
    // block. A refused token stays in place, so callers can try one alternative after another.
    if (Peek().kind == Token::Kind::String || Peek().text != text) return false;
    ++m_pos;
    return true;
  }
  void Expect(std::string_view text) {
    if (!Accept(text)) Fail(Peek().line, "expected '" + std::string(text) + "', found '" + Peek().text + "'");
  }

  std::int64_t Symbol(const Token& token) const {
    // The header's names are looked up first, so a definition there wins over a built-in constant
    // of the same name.
    if (const auto it = m_symbols.find(token.text); it != m_symbols.end()) return it->second;
    if (const auto it = BuiltInSymbols().find(token.text); it != BuiltInSymbols().end()) return it->second;
    Fail(token.line, "unknown symbol '" + token.text + "'");
  }

  // One operand: an expression in parentheses, a negated operand, a number or a symbol. The minus
  // binds tighter than the bar, so -1 | 2 is (-1) | 2.
  std::int64_t Term() {
    if (Accept("(")) {
      const auto value = Expression();
      Expect(")");
      return value;
    }
    if (Accept("-")) return -Term();
    if (Accept("NOT")) Fail(Peek().line, "NOT in a style is not supported");
    const Token& token = Take();
    if (token.kind == Token::Kind::Number) return token.value;
    if (token.kind == Token::Kind::Word) return Symbol(token);
    Fail(token.line, "a number or symbol was expected, not '" + token.text + "'");
  }

  // Operands joined by |, the one binary operator there is. With 0x10 | 0x4 | 0x1 the value grows
  // from 0x10 to 0x14 to 0x15.
  std::int64_t Expression() {
    std::int64_t value = Term();
    while (Accept("|")) value |= Term();
    return value;
  }

  int Int() { return static_cast<int>(Expression()); }
  // Symbols and numbers are 64 bits wide, so a style with its top bit set, such as 0x80000000,
  // arrives as a positive value and keeps its bits in this cast.
  std::uint32_t Style() { return static_cast<std::uint32_t>(Expression()); }

  // A quoted text, kept in `texts`, which the template points into.
  std::u16string_view String(std::deque<Text>& texts) {
    const Token& token = Take();
    if (token.kind != Token::Kind::String) Fail(token.line, "a quoted text was expected, not '" + token.text + "'");
    // Appending to a deque leaves its earlier elements where they are, so views handed out before
    // stay valid. A vector could move the strings, and with them any short text stored inside the
    // string object.
    return texts.emplace_back(Utf8ToUtf16(token.text, token.line));
  }

  DialogUnitRect Rect() {
    // Read in separate statements because each call moves the shared position; the order of the
    // statements is the order in the script.
    DialogUnitRect rect;
    rect.x = Int();
    Expect(",");
    rect.y = Int();
    Expect(",");
    rect.width = Int();
    Expect(",");
    rect.height = Int();
    return rect;
  }

  // Starts after the name and DIALOGEX, which Dialogs has consumed, and leaves id, language and
  // the controls' layouts for Dialogs to fill in.
  ParsedDialog Dialog() {
    ParsedDialog parsed;
    resources::DialogTemplate& dialog = parsed.dialog;
    dialog.rect = Rect();
    if (Accept(",")) Int();  // help id
    // The statements before BEGIN may come in any order. A script that ends here does not loop:
    // its End token matches none of them and fails as an unsupported statement.
    while (!Accept("BEGIN")) {
      const Token& statement = Take();
      if (statement.text == "STYLE") {
        dialog.style = Style();
      } else if (statement.text == "EXSTYLE") {
        dialog.exStyle = Style();
      } else if (statement.text == "CAPTION") {
        dialog.caption = String(parsed.texts);
      } else if (statement.text == "FONT") {
        dialog.font.pointSize = Int();
        Expect(",");
        dialog.font.face = String(parsed.texts);
        // Weight, italic and charset go by position and may be left off from the right. At the
        // first missing comma the later tests see the same token and fail as well, so those fields
        // keep their defaults.
        if (Accept(",")) dialog.font.weight = Int();
        if (Accept(",")) dialog.font.italic = Int() != 0;
        if (Accept(",")) dialog.font.charset = Int();
      } else {
        Fail(statement.line, "unsupported dialog statement '" + statement.text + "'");
      }
    }
    while (!Accept("END")) parsed.controls.push_back(Control(parsed.texts));
    // push_back can move the controls to a new block, so a view taken earlier would point at freed
    // memory.
    dialog.controls = parsed.controls;  // now that the list is complete
    return parsed;
  }

  ControlTemplate Control(std::deque<Text>& texts) {
    const Token& statement = Take();
    if (statement.text == "CONTROL") return GenericControl(texts);
    // Beside WS_CHILD | WS_VISIBLE, a statement without a style has its
    // defaults; one with a style has that over the statement's base, which
    // can lack some of the defaults (windres builds them so: an LTEXT given a
    // style loses WS_GROUP, a COMBOBOX its WS_TABSTOP).
    struct Statement {
      const char* name;
      ControlKind kind;
      std::uint32_t defaults;
      std::uint32_t base;
      bool hasText;
    };
    constexpr std::uint32_t kTab = win::kWS_TABSTOP;
    constexpr std::uint32_t kEdit = win::kES_LEFT | win::kWS_BORDER | kTab;
    static const Statement statements[] = {
        {"LTEXT", ControlKind::Label, win::kSS_LEFT | win::kWS_GROUP, win::kSS_LEFT, true},
        {"EDITTEXT", ControlKind::Edit, kEdit, kEdit, false},
        {"PUSHBUTTON", ControlKind::PushButton, win::kBS_PUSHBUTTON | kTab, win::kBS_PUSHBUTTON | kTab, true},
        {"DEFPUSHBUTTON", ControlKind::PushButton, win::kBS_DEFPUSHBUTTON | kTab, win::kBS_DEFPUSHBUTTON | kTab, true},
        {"CHECKBOX", ControlKind::CheckBox, win::kBS_CHECKBOX | kTab, win::kBS_CHECKBOX | kTab, true},
        {"AUTOCHECKBOX", ControlKind::CheckBox, win::kBS_AUTOCHECKBOX | kTab, win::kBS_AUTOCHECKBOX | kTab, true},
        {"GROUPBOX", ControlKind::GroupBox, win::kBS_GROUPBOX, win::kBS_GROUPBOX, true},
        {"COMBOBOX", ControlKind::ComboBox, win::kCBS_SIMPLE | kTab, 0, false},
    };
    const Statement* known = nullptr;
    for (const Statement& candidate : statements) {
      // Only a bare word can match; a quoted "LTEXT" is refused below like an unknown statement.
      if (statement.kind == Token::Kind::Word && statement.text == candidate.name) known = &candidate;
    }
    if (known == nullptr) Fail(statement.line, "unsupported control statement '" + statement.text + "'");
    ControlTemplate control;
    control.kind = known->kind;
    if (known->hasText) {
      control.text = String(texts);
      Expect(",");
    }
    control.id = Int();
    Expect(",");
    control.rect = Rect();
    // The comma decides between the two columns: with one, the style that follows is added to
    // base; without one, defaults is used. A COMBOBOX without a style thus gets CBS_SIMPLE, which
    // CheckBuildable refuses.
    control.style = win::kWS_CHILD | win::kWS_VISIBLE | (Accept(",") ? known->base | Style() : known->defaults);
    // Reached by a second comma only, as the first one announces the style: an extended style
    // cannot be given without a style before it.
    if (Accept(",")) control.exStyle = Style();
    CheckBuildable(control, statement.line);
    return control;
  }

  // CONTROL "text", id, "class", style, x, y, width, height [, exstyle]:
  // the window class and the style say which kind of control it is.
  ControlTemplate GenericControl(std::deque<Text>& texts) {
    ControlTemplate control;
    control.text = String(texts);
    Expect(",");
    control.id = Int();
    Expect(",");
    const Token& windowClass = Take();
    if (windowClass.kind != Token::Kind::String) {
      Fail(windowClass.line, "a quoted window class was expected, not '" + windowClass.text + "'");
    }
    Expect(",");
    control.style = win::kWS_CHILD | win::kWS_VISIBLE | Style();
    Expect(",");
    control.rect = Rect();
    if (Accept(",")) control.exStyle = Style();
    // Must come after the style is read, since for a button the class alone does not tell a push
    // button from a check box or a group box. The error line is the one with the class name.
    control.kind = KindOfClass(windowClass, control.style);
    CheckBuildable(control, windowClass.line);
    return control;
  }

  static ControlKind KindOfClass(const Token& windowClass, std::uint32_t style) {
    std::string name;
    // Window class names do not depend on case, so "Button" and "BUTTON" are one class. The cast
    // to unsigned char is needed because tolower is undefined for negative values, which bytes
    // above 0x7F can be.
    for (const char ch : windowClass.text) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name == "button") {
      // The button type is a number in the low bits, not a set of flags, so it is masked out and
      // compared whole. Every case returns or throws, so a button does not reach the tests below.
      switch (style & win::kBS_TYPEMASK) {
        case win::kBS_PUSHBUTTON: case win::kBS_DEFPUSHBUTTON: return ControlKind::PushButton;
        case win::kBS_CHECKBOX: case win::kBS_AUTOCHECKBOX: return ControlKind::CheckBox;
        case win::kBS_GROUPBOX: return ControlKind::GroupBox;
        default:
          Fail(windowClass.line, "button type " + std::to_string(style & win::kBS_TYPEMASK) + " is not supported");
      }
    }
    if (name == "static") return ControlKind::Label;
    if (name == "edit") return ControlKind::Edit;
    if (name == "combobox") return ControlKind::ComboBox;
    if (name == "msctls_progress32") return ControlKind::ProgressBar;
    if (name == "syslistview32") return ControlKind::ListView;
    Fail(windowClass.line, "unsupported window class '" + windowClass.text + "'");
  }

  // Kinds whose every style the Qt back end cannot build are refused rather
  // than built as something else.
  static void CheckBuildable(const ControlTemplate& control, int line) {
    // The two low style bits hold the combo box type: 1 is simple, 2 drop-down, 3 drop-down list.
    // Masking with 3 and comparing with 1 is needed, because testing the bit of CBS_SIMPLE alone
    // would also catch the drop-down list.
    if (control.kind == ControlKind::ComboBox && (control.style & win::kCBS_DROPDOWNLIST) == win::kCBS_SIMPLE) {
      Fail(line, "a simple combo box (its list always open) is not supported; give CBS_DROPDOWNLIST or CBS_DROPDOWN");
    }
    if (control.kind == ControlKind::ListView && (control.style & win::kLVS_TYPEMASK) != win::kLVS_REPORT) {
      Fail(line, "a list view must be a report view (LVS_REPORT)");
    }
  }

  // Any other resource: "name type file" or "name type BEGIN ... END".
  void SkipResource() {
    Take();  // type
    // A quoted file name is the whole resource, as in 1 ICON "app.ico"; anything else must open a
    // block.
    if (Peek().kind == Token::Kind::String) {
      Take();
      return;
    }
    Expect("BEGIN");
    // Counts nested blocks, as a menu with a popup has them: BEGIN BEGIN END END takes the depth
    // from 1 to 2, 1 and 0. Quoted texts do not count.
    for (int depth = 1; depth > 0;) {
      if (AtEnd()) Fail(Peek().line, "BEGIN without END");
      const Token& token = Take();
      if (token.kind == Token::Kind::Word && token.text == "BEGIN") ++depth;
      if (token.kind == Token::Kind::Word && token.text == "END") --depth;
    }
  }

  std::vector<Token> m_tokens;
  std::map<std::string, std::int64_t> m_symbols;
  std::size_t m_pos = 0;
};

// The "#define NAME value" lines of the resource-id header; each value is a
// constant expression of numbers and names defined before it.
std::map<std::string, std::int64_t> ReadDefines(std::string_view header) {
  std::vector<std::pair<std::string, int>> defines;
  // The first pass wants only the directives; the header's other tokens are thrown away. Going
  // through the Lexer keeps a #define inside a block comment from being collected.
  Lexer(header).Tokenize([&](const std::string& line, int lineNo) {
    if (line.rfind("#define", 0) == 0) defines.emplace_back(line.substr(7), lineNo);
  });
  std::map<std::string, std::int64_t> symbols;
  for (const auto& [define, lineNo] : defines) {
    // The rest of the line is cut into tokens again, which also drops a comment after the value.
    std::vector<Token> tokens = Lexer(define).Tokenize([](const std::string&, int) {});
    if (tokens.front().kind != Token::Kind::Word) {
      throw ScriptError(ScriptError::Source::Header, lineNo, "#define without a name");
    }
    const std::string name = tokens.front().text;
    tokens.erase(tokens.begin());
    try {
      // The Parser gets a copy of the symbols so far, hence the rule that names come first: after
      // A as 1000, B as (A | 1) gives 1001. A #define without a value fails here, and a repeated
      // name takes its latest value.
      symbols[name] = Parser(std::move(tokens), symbols).Constant();
    } catch (const ScriptError& error) {
      // The inner error counts lines within the single #define, so its line is dropped and the one
      // noted in the first pass is used.
      throw ScriptError(ScriptError::Source::Header, lineNo, "#define " + name + ": " + error.message());
    }
  }
  return symbols;
}

}  // namespace

std::map<int, ParsedDialog> ParseDialogTemplates(std::string_view script, std::string_view header) {
  bool utf8 = false;
  std::vector<Token> tokens = Lexer(script).Tokenize([&](const std::string& line, int lineNo) {
    if (line.rfind("#pragma", 0) == 0) {
      if (line.find("code_page(65001)") == std::string::npos) Fail(lineNo, "the script must be UTF-8: #pragma code_page(65001)");
      utf8 = true;
    } else if (line.rfind("#include", 0) != 0) {
      Fail(lineNo, "unsupported directive '" + line + "'");
    }
  });
  if (!utf8) Fail(0, "#pragma code_page(65001) is missing, so its texts would not be read as UTF-8");
  return Parser(std::move(tokens), ReadDefines(header)).Dialogs();
}

ParsedDialog ParseDialogTemplate(std::string_view script, std::string_view header, int dialogId) {
  // The whole script is read for the one dialog, so an error anywhere in it throws, even in a
  // dialog that was not asked for.
  std::map<int, ParsedDialog> dialogs = ParseDialogTemplates(script, header);
  const auto found = dialogs.find(dialogId);
  if (found == dialogs.end()) Fail(0, "dialog " + std::to_string(dialogId) + " is not defined");
  // The move is spelled out because a map element is not moved on return by itself, and
  // ParsedDialog cannot be copied.
  return std::move(found->second);
}

}  // namespace resource_script
