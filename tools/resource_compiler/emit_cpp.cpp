#include "emit_cpp.h"

#include <cstdio>
#include <string>

// Printable ASCII as it is (quote, backslash and question mark escaped),
// other characters as universal character names, and what those cannot name
// (control characters, a lone surrogate) as a \x escape that ends its piece
// of the literal, since a hex digit after it would join it.
std::string Utf16Literal(std::u16string_view text) {
  std::string literal = "u\"";
  char escaped[16];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (unit == u'"' || unit == u'\\' || unit == u'?') {
      literal += '\\';
      literal += static_cast<char>(unit);
      continue;
    }
    if (unit >= 0x20 && unit < 0x7F) {
      literal += static_cast<char>(unit);
      continue;
    }
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const unsigned cp = 0x10000u + ((unit - 0xD800u) << 10) + (text[++i] - 0xDC00u);
      std::snprintf(escaped, sizeof escaped, "\\U%08X", cp);
    } else if (unit >= 0xA0 && (unit < 0xD800 || unit > 0xDFFF)) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%04X\" u\"", static_cast<unsigned>(unit));
    }
    literal += escaped;
  }
  return literal + "\"";
}

namespace {

std::string Rect(const resources::DialogUnitRect& rect) {
  return "{" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
         std::to_string(rect.height) + "}";
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08Xu", static_cast<unsigned>(value));
  return text;
}

const char* KindName(resources::ControlKind kind) {
  switch (kind) {
    case resources::ControlKind::Label: return "ControlKind::Label";
    case resources::ControlKind::Edit: return "ControlKind::Edit";
    case resources::ControlKind::PushButton: return "ControlKind::PushButton";
    case resources::ControlKind::CheckBox: return "ControlKind::CheckBox";
    case resources::ControlKind::GroupBox: return "ControlKind::GroupBox";
    case resources::ControlKind::ComboBox: return "ControlKind::ComboBox";
    case resources::ControlKind::ProgressBar: return "ControlKind::ProgressBar";
    case resources::ControlKind::ListView: return "ControlKind::ListView";
  }
  return "";
}

}  // namespace

void EmitDialogTemplates(const std::map<int, resource_script::ParsedDialog>& dialogs, std::string_view source_name,
                         std::string_view function_name, std::ostream& out) {
  out << "// Generated from " << source_name << " by the resource compiler (tools/resource_compiler); do not edit.\n"
      << "#include \"framework/dialog_template.h\"\n\nnamespace resources {\nnamespace {\n\n";
  for (const auto& [id, parsed] : dialogs) {
    out << "constexpr ControlTemplate kControls" << id << "[] = {\n";
    for (const resources::ControlTemplate& control : parsed.dialog.controls) {
      out << "    {" << KindName(control.kind) << ", " << control.id << ", " << Utf16Literal(control.text) << ", "
          << Rect(control.rect) << ", " << Hex(control.style) << ", " << Hex(control.exStyle) << ", {"
          << control.layout.moveX << ", " << control.layout.moveY << ", " << control.layout.sizeX << ", "
          << control.layout.sizeY << "}},\n";
    }
    out << "};\n\n";
  }
  out << "constexpr DialogTemplate kDialogs[] = {\n";
  for (const auto& [id, parsed] : dialogs) {
    const resources::DialogTemplate& d = parsed.dialog;
    out << "    {" << d.id << ", " << d.language << ", " << Rect(d.rect) << ", " << Hex(d.style) << ", " << Hex(d.exStyle)
        << ", " << Utf16Literal(d.caption) << ",\n     {" << d.font.pointSize << ", " << Utf16Literal(d.font.face) << ", "
        << d.font.weight << ", " << (d.font.italic ? "true" : "false") << ", " << d.font.charset << "},\n     kControls"
        << id << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const DialogTemplate> " << function_name << "() { return kDialogs; }\n\n"
      << "}  // namespace resources\n";
}
