/*
 * Finds elements, text and script calls in HTML without building a tree. ReadTag reads a single
 * tag, and NextTag moves from tag to tag with it, stepping over comments, declarations and script
 * bodies; FindElements and SectionAfter are loops over NextTag. HtmlText walks the characters
 * itself and uses ReadTag directly, and CallArguments scans script text on its own. Broken markup
 * raises no error: a < that begins no readable tag is passed over or kept as text. The string
 * views returned point into the caller's `html`, which has to outlive them.
 */
#include "sync/html_scan.h"

#include <cctype>
#include <cstdint>

namespace {

// Only A to Z change, whatever the locale, so the bytes of UTF-8 text pass through untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty() || text.size() < needle.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (EqualNoCase(text.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
// A character of a script's identifier: what would make "mydoDownload" another name.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

void AppendUtf8(std::uint32_t code, std::string& out) {
  // Zero, surrogates and values past U+10FFFF become the replacement character U+FFFD, so no
  // invalid UTF-8 and no NUL gets out. In the branches below U+3042, for example, takes three
  // bytes: E3 81 82.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character reference at text[at] == '&' appended to `out`; returns
// where the text goes on. One that is not understood stays as written.
std::size_t DecodeReference(std::string_view text, std::size_t at, std::string& out) {
  const std::size_t semicolon = text.find(';', at);
  // At most 9 characters may stand between & and the semicolon. A longer run, or a bare & as in
  // a=1&b=2, leaves just the & in the output, and reading goes on right after it.
  if (semicolon == std::string_view::npos || semicolon - at > 10) {
    out += '&';
    return at + 1;
  }
  const std::string_view name = text.substr(at + 1, semicolon - at - 1);
  static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  for (const auto& [known, code] : kNamed) {
    if (name == known) {
      AppendUtf8(code, out);
      return semicolon + 1;
    }
  }
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::uint32_t code = 0;
    const std::string_view digits = name.substr(hex ? 2 : 1);
    bool valid = !digits.empty();
    for (const char c : digits) {
      const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(c)) ? Lower(c) - 'a' + 10
                                                                            : -1;
      // Testing `code` before the multiplication keeps it from overflowing: at most 0x10FFFF times
      // 16 plus 15, which fits 32 bits. A number that ends above 0x10FFFF on its last digit still
      // counts as valid and becomes U+FFFD in AppendUtf8.
      if (value < 0 || code > 0x10FFFF) {
        valid = false;
        break;
      }
      code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
    }
    if (valid) {
      AppendUtf8(code, out);
      return semicolon + 1;
    }
  }
  out += '&';
  return at + 1;
}

std::string Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      i = DecodeReference(text, i, out);
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Elements that never have an inside or an end tag.
bool IsVoid(std::string_view name) {
  for (const std::string_view element : {"input", "br", "img", "meta", "link", "hr", "col", "base", "wbr"}) {
    if (name == element) return true;
  }
  return false;
}

struct Tag {
  std::string name;
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t begin = 0, end = 0;  // the '<' and just past the '>'
};

// Reads the tag at html[at] == '<'; false where none begins there.
bool ReadTag(std::string_view html, std::size_t at, Tag& tag) {
  std::size_t i = at + 1;
  tag = Tag();
  tag.begin = at;
  if (i < html.size() && html[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t name_start = i;
  while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i]))) ++i;
  // A < with no letter or digit after it, as in a < b, begins no tag.
  if (i == name_start) return false;
  for (std::size_t j = name_start; j < i; ++j) tag.name += Lower(html[j]);
  // Attributes are read one by one rather than by searching for the next >, because a quoted value
  // may hold a > itself. A slash between attributes is skipped like a space, so a self-closing tag
  // needs no case of its own.
  for (;;) {
    while (i < html.size() && (IsSpace(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) return false;
    if (html[i] == '>') break;
    const std::size_t attribute_start = i;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
    std::string name;
    for (std::size_t j = attribute_start; j < i; ++j) name += Lower(html[j]);
    while (i < html.size() && IsSpace(html[i])) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && IsSpace(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i];
        const std::size_t close = html.find(quote, i + 1);
        // An unclosed quote makes the whole tag unreadable; NextTag then goes on from the
        // character after its <.
        if (close == std::string_view::npos) return false;
        value = Decoded(html.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        // An unquoted value runs to white space or >, slashes included, so action=/download/ keeps
        // both of them.
        const std::size_t value_start = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
        value = Decoded(html.substr(value_start, i - value_start));
      }
    }
    if (!name.empty()) tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  tag.end = i + 1;
  return true;
}

// The next tag at or after `at`, past comments, declarations and the
// insides of scripts and styles; `at` moves past it.
bool NextTag(std::string_view html, std::size_t& at, Tag& tag) {
  while ((at = html.find('<', at)) != std::string_view::npos) {
    // Tested before the general <! case, because a comment may hold a > and would end too early
    // there. One that is not closed takes the rest of the page.
    if (html.substr(at, 4) == "<!--") {
      const std::size_t end = html.find("-->", at + 4);
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (at + 1 < html.size() && (html[at + 1] == '!' || html[at + 1] == '?')) {
      const std::size_t end = html.find('>', at);
      at = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    if (!ReadTag(html, at, tag)) {
      ++at;
      continue;
    }
    at = tag.end;
    if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
      // Script text may hold strings that look like tags. `at` stops at the end tag, not past it,
      // so the caller still sees it close the element.
      const std::size_t end = FindNoCase(html, "</" + tag.name, at);
      at = end == std::string_view::npos ? html.size() : end;
    }
    return true;
  }
  at = html.size();
  return false;
}

}  // namespace

std::optional<std::string> HtmlElement::Attribute(std::string_view wanted) const {
  for (const auto& [name, value] : attributes) {
    // The first of two attributes with the same name wins. One written without a value gives an
    // empty string, an absent one nullopt.
    if (EqualNoCase(name, wanted)) return value;
  }
  return std::nullopt;
}

std::vector<HtmlElement> FindElements(std::string_view html, std::string_view tag_name,
                                      const std::vector<std::string_view>& ended_by) {
  std::vector<HtmlElement> elements;
  std::size_t at = 0;
  Tag tag;
  while (NextTag(html, at, tag)) {
    if (tag.closing || !EqualNoCase(tag.name, tag_name)) continue;
    HtmlElement element{tag.name, std::move(tag.attributes), {}};
    if (IsVoid(element.name)) {  // no inside and no end tag
      elements.push_back(std::move(element));
      continue;
    }
    const std::size_t inner_start = tag.end;
    // Stays so where no end is found: the element then reaches to the end of `html`.
    std::size_t inner_end = html.size();
    Tag next;
    while (NextTag(html, at, next)) {
      // Nesting is not counted: the first end tag of this name ends the element. A name in
      // `ended_by` ends it by its start tag or its end tag, so with dd given, a dt that is not
      // closed still stops at the dd after it.
      bool ends = next.closing && EqualNoCase(next.name, tag_name);
      for (const std::string_view other : ended_by) ends = ends || EqualNoCase(next.name, other);
      if (ends) {
        inner_end = next.begin;
        // The element's own end tag is consumed. Another tag is left for the outer loop to read
        // again, which matters when `ended_by` holds the element's own name.
        at = next.closing && EqualNoCase(next.name, tag_name) ? next.end : next.begin;
        break;
      }
    }
    element.inner = html.substr(inner_start, inner_end - inner_start);
    elements.push_back(std::move(element));
  }
  return elements;
}

std::optional<std::string_view> SectionAfter(std::string_view html, std::string_view tag_name, std::string_view id) {
  std::size_t at = 0;
  Tag tag;
  while (NextTag(html, at, tag)) {
    if (tag.closing || !EqualNoCase(tag.name, tag_name)) continue;
    bool found = false;
    // ReadTag lowers attribute names but not values, so the id has to match in case.
    for (const auto& [name, value] : tag.attributes) found = found || (name == "id" && value == id);
    if (!found) continue;
    const std::size_t start = tag.end;
    Tag next;
    while (NextTag(html, at, next)) {
      // The section starts inside the heading, so the heading's text is part of it, and ends
      // before the next start tag of that name, whatever its id.
      if (!next.closing && EqualNoCase(next.name, tag_name)) return html.substr(start, next.begin - start);
    }
    return html.substr(start);
  }
  return std::nullopt;
}

std::string HtmlText(std::string_view html) {
  std::string raw;
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '&') {
      // A decoded < goes to `raw` and is not looked at again, so an escaped tag stays text.
      i = DecodeReference(html, i, raw);
    } else if (html[i] != '<') {
      raw += html[i++];
    } else {
      // A tag, comment or declaration counts as a space; a script's or a
      // style's inside is no text.
      raw += ' ';
      Tag tag;
      if (html.substr(i, 4) == "<!--") {
        const std::size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
      } else if (i + 1 < html.size() && (html[i + 1] == '!' || html[i + 1] == '?')) {
        const std::size_t end = html.find('>', i);
        i = end == std::string_view::npos ? html.size() : end + 1;
      } else if (ReadTag(html, i, tag)) {
        i = tag.end;
        if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
          const std::size_t end = FindNoCase(html, "</" + tag.name, i);
          i = end == std::string_view::npos ? html.size() : end;
        }
      } else {
        raw.back() = '<';  // a '<' that begins nothing
        ++i;
      }
    }
  }
  // White space, the ideographic space and no-break space as one space.
  std::string out;
  bool space = true;  // drops leading space
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t width = 0;
    // Collapsing comes after decoding, so a no-break space written as a reference counts too: A,
    // such a reference, a tag and B give "A B". E3 and C2 only start UTF-8 characters, so neither
    // match can begin inside another one.
    if (IsSpace(raw[i])) width = 1;
    else if (raw.compare(i, 3, "\xE3\x80\x80") == 0) width = 3;
    else if (raw.compare(i, 2, "\xC2\xA0") == 0) width = 2;
    if (width != 0) {
      if (!space) out += ' ';
      space = true;
      i += width;
    } else {
      out += raw[i++];
      space = false;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::vector<std::string>> CallArguments(std::string_view script, std::string_view function) {
  std::vector<std::vector<std::string>> calls;
  // For f('12', 3) the arguments are 12 and 3: the quotes are dropped, and so is white space
  // outside them.
  for (std::size_t at = script.find(function); at != std::string_view::npos; at = script.find(function, at + 1)) {
    if (at > 0 && IsNameChar(script[at - 1])) continue;  // part of a longer name
    std::size_t i = at + function.size();
    while (i < script.size() && IsSpace(script[i])) ++i;
    if (i >= script.size() || script[i] != '(') continue;
    ++i;
    std::vector<std::string> arguments;
    std::string current;
    bool closed = false, any = false;
    while (i < script.size()) {
      const char c = script[i];
      if (c == '\'' || c == '"') {
        const std::size_t end = script.find(c, i + 1);
        if (end == std::string_view::npos) break;
        current += script.substr(i + 1, end - i - 1);
        any = true;
        i = end + 1;
      } else if (c == ',' || c == ')') {
        // `any` tells an empty argument from none: f() gives no argument, f('') gives one that is
        // empty.
        if (any || c == ',') arguments.push_back(current);
        current.clear();
        any = false;
        ++i;
        if (c == ')') {
          closed = true;
          break;
        }
      } else {
        if (!IsSpace(c)) {
          current += c;
          any = true;
        }
        ++i;
      }
    }
    // A call whose closing parenthesis or quote is missing is left out.
    if (closed) calls.push_back(std::move(arguments));
  }
  return calls;
}
