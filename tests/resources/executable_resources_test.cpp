// The resources compiled into Pelinor.exe, read back from the executable
// itself: the main dialog's template, its dynamic-layout record and the
// application manifest; the icon and the version details.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The sublanguage sits above the low ten bits: 1 << 10 plus 0x11 gives 1041 for Japanese, and plus
// 0x09 gives 1033 for US English.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 1041
constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// Holds the executable's module handle for one test and frees it at the end. It is loaded as a
// data file, so its resources can be read while none of its code runs. Copying is deleted because
// two owners would free the same handle twice.
class Executable {
 public:
  // A failed load leaves the handle null, so each test asserts Module() before it asks for a
  // resource.
  Executable() : m_module(LoadLibraryExW(PELINOR_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~Executable() {
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  Executable(const Executable&) = delete;
  Executable& operator=(const Executable&) = delete;

  HMODULE Module() const { return m_module; }

  // The bytes of one resource, empty if it does not exist.
  std::vector<unsigned char> Resource(LPCWSTR type, LPCWSTR name, WORD language) const {
    const HRSRC found = FindResourceExW(m_module, type, name, language);
    if (found == nullptr) return {};
    // The pointer leads into the loaded module, so the bytes are copied out and the result does
    // not depend on how long the module stays loaded.
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(m_module, found)));
    return {data, data + SizeofResource(m_module, found)};
  }

  // Lists the languages a resource exists in, in the order Windows reports them; none found gives
  // an empty list. The callback captures nothing, as a Windows callback must, so the list travels
  // through the LONG_PTR argument. Returning TRUE asks for the next language.
  std::vector<WORD> Languages(LPCWSTR type, LPCWSTR name) const {
    std::vector<WORD> languages;
    EnumResourceLanguagesW(
        m_module, type, name,
        [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
          reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&languages));
    return languages;
  }

 private:
  HMODULE m_module;
};

// Reads an extended dialog template field by field.
class TemplateReader {
 public:
  // Keeps a reference and not a copy, so the byte vector must outlive the reader.
  explicit TemplateReader(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

  // Returns the next sizeof(T) bytes and moves past them. The length is checked first, so a
  // template that ends early throws with the position unmoved, which fails the test instead of
  // reading beyond the vector. The bytes are copied with memcpy because a field need not be
  // aligned for its type in the buffer.
  template <typename T>
  T Read() {
    T value{};
    if (m_pos + sizeof(T) > m_bytes.size()) throw std::out_of_range("template ends early");
    std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return value;
  }

  // A string, or 0xFFFF and an ordinal (returned as "#<ordinal>").
  std::wstring StringOrOrdinal() {
    // The first word decides the form: 0xFFFF means one more word with the ordinal, 0 is an empty
    // string, and anything else is already the first character. The terminating zero is consumed,
    // so the next read starts at the following field.
    const WORD first = Read<WORD>();
    if (first == 0xFFFF) return L"#" + std::to_wstring(Read<WORD>());
    std::wstring text;
    for (WORD unit = first; unit != 0; unit = Read<WORD>()) text.push_back(static_cast<wchar_t>(unit));
    return text;
  }

  // Rounds the offset from the template's start up to a multiple of four: 5 becomes 8, and 8 stays
  // 8.
  void AlignToDword() { m_pos = (m_pos + 3) & ~std::size_t{3}; }

 private:
  const std::vector<unsigned char>& m_bytes;
  std::size_t m_pos = 0;
};

// A template may name a system class by its ordinal or by text. Both forms become one lower-case
// name, since window class names do not depend on case: "#128" and "Button" both give "button".
std::wstring ClassName(const std::wstring& classOrAtom) {
  if (classOrAtom == L"#128") return L"button";
  if (classOrAtom == L"#129") return L"edit";
  if (classOrAtom == L"#130") return L"static";
  std::wstring lower = classOrAtom;
  for (auto& ch : lower) ch = static_cast<wchar_t>(towlower(ch));
  return lower;
}

// Reads the template in its stored order, with every read moving the position. A field that is not
// checked must still be read, or all checks after it would look at the wrong bytes.
TEST(ExecutableResources, MainDialogTemplate) {
  const Executable exe;
  ASSERT_NE(exe.Module(), nullptr) << "cannot open " << PELINOR_EXE_PATH;
  // Exactly one language, so a second copy of the dialog in another language fails here.
  EXPECT_EQ(exe.Languages(RT_DIALOG, MAKEINTRESOURCEW(102)), std::vector<WORD>{kJapanese});
  const auto bytes = exe.Resource(RT_DIALOG, MAKEINTRESOURCEW(102), kJapanese);
  ASSERT_FALSE(bytes.empty());

  TemplateReader reader(bytes);
  EXPECT_EQ(reader.Read<WORD>(), 1);       // version
  EXPECT_EQ(reader.Read<WORD>(), 0xFFFF);  // extended template
  reader.Read<DWORD>();                    // help id
  EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(WS_EX_APPWINDOW));
  EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
  // Stored before the size and the strings, so it is kept until the controls are reached.
  const WORD controls = reader.Read<WORD>();
  EXPECT_EQ(reader.Read<short>(), 0);
  EXPECT_EQ(reader.Read<short>(), 0);
  EXPECT_EQ(reader.Read<short>(), 177);
  EXPECT_EQ(reader.Read<short>(), 113);
  EXPECT_EQ(reader.StringOrOrdinal(), L"");  // no menu
  EXPECT_EQ(reader.StringOrOrdinal(), L"");  // no class of its own
  EXPECT_EQ(reader.StringOrOrdinal(), L"Pelinor");
  EXPECT_EQ(reader.Read<WORD>(), 9);  // point size
  EXPECT_EQ(reader.Read<WORD>(), 0);  // weight
  // Italic and character set are one byte each, unlike the words before them; together they keep
  // the face name on a word boundary.
  EXPECT_EQ(reader.Read<BYTE>(), 0);  // italic
  EXPECT_EQ(reader.Read<BYTE>(), 1);  // character set
  EXPECT_EQ(reader.StringOrOrdinal(), L"MS UI Gothic");

  const DWORD child = WS_CHILD | WS_VISIBLE;
  const DWORD edit = child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  // In the order of the template, since the controls can only be read one after another.
  const struct {
    DWORD id;
    const wchar_t* className;
    const wchar_t* text;
    short x, y, width, height;
    DWORD style;
  } expected[] = {
      {0xFFFFFFFF, L"static", L"法人番号(12桁の入力)", 7, 7, 111, 8, child | WS_GROUP | SS_LEFT},
      {1000, L"edit", L"", 7, 18, 101, 14, edit},
      {1001, L"static", L"計算結果（13桁）", 7, 47, 57, 8, child | WS_GROUP | SS_LEFT},
      {1002, L"edit", L"", 7, 60, 101, 14, edit},
      {1, L"button", L"チェックディジット計算", 7, 92, 100, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {2, L"button", L"閉じる", 123, 7, 47, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
  };
  // A different count would make the loop read beyond the last control or leave some unread.
  ASSERT_EQ(controls, std::size(expected));
  for (const auto& control : expected) {
    SCOPED_TRACE(control.id);
    // Each control starts on a four-byte boundary, but the strings before it end at any even
    // offset, so the padding has to be skipped before the first field.
    reader.AlignToDword();
    reader.Read<DWORD>();  // help id
    EXPECT_EQ(reader.Read<DWORD>(), 0u);  // extended style
    EXPECT_EQ(reader.Read<DWORD>(), control.style);
    EXPECT_EQ(reader.Read<short>(), control.x);
    EXPECT_EQ(reader.Read<short>(), control.y);
    EXPECT_EQ(reader.Read<short>(), control.width);
    EXPECT_EQ(reader.Read<short>(), control.height);
    EXPECT_EQ(reader.Read<DWORD>(), control.id);
    EXPECT_EQ(ClassName(reader.StringOrOrdinal()), control.className);
    EXPECT_EQ(reader.StringOrOrdinal(), control.text);
    // With a size of 0 no creation data follows, so the next control begins after the alignment
    // alone.
    EXPECT_EQ(reader.Read<WORD>(), 0);  // no creation data
  }
}

TEST(ExecutableResources, EmptyDynamicLayoutRecord) {
  const Executable exe;
  ASSERT_NE(exe.Module(), nullptr);
  const auto layout = exe.Resource(L"AFX_DIALOG_LAYOUT", MAKEINTRESOURCEW(102), kJapanese);
  // A resource that does not exist comes back as an empty vector, so this comparison fails for a
  // missing record as well.
  EXPECT_EQ(layout, (std::vector<unsigned char>{0, 0}));  // version 0, no items
}

TEST(ExecutableResources, ManifestAsInvokerAndDpiAwareOnly) {
  const Executable exe;
  ASSERT_NE(exe.Module(), nullptr);
  EXPECT_EQ(exe.Languages(RT_MANIFEST, MAKEINTRESOURCEW(1)), std::vector<WORD>{kEnglishUs});
  const auto bytes = exe.Resource(RT_MANIFEST, MAKEINTRESOURCEW(1), kEnglishUs);
  // Needed for the three-byte steps below, which would otherwise run past the end of a missing or
  // tiny manifest.
  ASSERT_GE(bytes.size(), 3u);
  // The manifest starts with the UTF-8 byte order mark, which is cut off before the text is
  // searched.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 3), (std::vector<unsigned char>{0xEF, 0xBB, 0xBF}));
  const std::string xml(bytes.begin() + 3, bytes.end());
  const auto has = [&](const char* text) { return xml.find(text) != std::string::npos; };
  EXPECT_TRUE(has("encoding=\"UTF-8\" standalone=\"yes\""));
  EXPECT_TRUE(has("manifestVersion=\"1.0\""));
  EXPECT_TRUE(has("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
  EXPECT_TRUE(has(">true</dpiAware>"));
  EXPECT_FALSE(has("dependency")) << "no common-controls dependency";
  EXPECT_FALSE(has("dpiAwareness"));
  EXPECT_FALSE(has("compatibility"));
  // Exactly two entries under the root: trustInfo and application.
  std::size_t elements = 0;
  // Starts at the root's own tag, so neither the XML declaration nor the root is counted. Each
  // later "<" counts as one unless it opens a closing tag, and a self-closing element therefore
  // counts once. An XML comment would count as well.
  for (std::size_t at = xml.find("<assembly"); (at = xml.find('<', at + 1)) != std::string::npos;) {
    if (xml.compare(at, 2, "</") == 0) continue;
    ++elements;
  }
  EXPECT_EQ(elements, 7u) << "assembly's descendants: trustInfo security requestedPrivileges "
                             "requestedExecutionLevel application windowsSettings dpiAware, and no other";
}

// Explorer and the taskbar show the first icon group: the program's icon in
// five sizes, the largest stored as PNG.
TEST(ExecutableResources, FirstIconGroupHoldsTheIconInFiveSizes) {
  const Executable exe;
  ASSERT_NE(exe.Module(), nullptr);
  // A numeric resource name is passed as a pointer whose value is the number, so it is kept as an
  // integer and never followed.
  std::vector<ULONG_PTR> groups;
  EnumResourceNamesW(
      exe.Module(), RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
        reinterpret_cast<std::vector<ULONG_PTR>*>(list)->push_back(reinterpret_cast<ULONG_PTR>(name));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&groups));
  ASSERT_EQ(groups, std::vector<ULONG_PTR>{1}) << "one icon group, id 1";
  const auto group = exe.Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  ASSERT_GE(group.size(), 6u);
  // Reads two bytes, lowest first. It does not check the range, so the size assertions must come
  // before the offsets they cover.
  const auto word = [&](std::size_t at) { return static_cast<unsigned>(group[at] | group[at + 1] << 8); };
  EXPECT_EQ(word(2), 1u) << "an icon, not a cursor";
  ASSERT_EQ(word(4), 5u);
  // Three header words and then 14 bytes for each image: 6 + 5 * 14 = 76 bytes, with nothing after
  // them.
  ASSERT_EQ(group.size(), 6u + 5 * 14);
  std::vector<unsigned> sizes;
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t entry = 6 + 14 * i;
    const unsigned width = group[entry] == 0 ? 256 : group[entry];  // 0 stands for 256
    sizes.push_back(width);
    // The last word of an entry, at offset 12, is the id of the RT_ICON resource that holds this
    // image.
    const auto image = exe.Resource(RT_ICON, MAKEINTRESOURCEW(word(entry + 12)), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_FALSE(image.empty()) << width;
    // The size is tested first, so memcmp does not read beyond a very short image. The check works
    // both ways: the 256-pixel image must be PNG and the smaller ones must not.
    const bool png = image.size() > 8 && std::memcmp(image.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
    EXPECT_EQ(png, width == 256) << width << "-pixel image";
  }
  EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 48, 256}));
}

// Properties, Details: the version from the project's one version number,
// the names, a description in Japanese and English, the publisher and the
// licence.
TEST(ExecutableResources, VersionDetails) {
  const Executable exe;
  ASSERT_NE(exe.Module(), nullptr);
  // The pointers that VerQueryValueW hands out below lead into this buffer, so it must stay alive
  // and unchanged until the last check.
  auto info = exe.Resource(RT_VERSION, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  ASSERT_FALSE(info.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half holds two 16-bit parts. Version 1.2.3 gives 0x00010002 here and 0x00030000 in the
  // low half, whose last part is zero.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(PELINOR_VERSION_MAJOR << 16 | PELINOR_VERSION_MINOR));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(PELINOR_VERSION_PATCH << 16));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  EXPECT_EQ(translation->language, 1041);
  EXPECT_EQ(translation->codePage, 1200) << "Unicode";

  // Looks up one string of the version details. A missing one gives an empty string, so the check
  // on it fails with a readable message and no null pointer is followed.
  const auto value = [&](const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT size = 0;
    // The block's name is the language and code page from above in hex: 0411 is 1041 and 04B0 is
    // 1200. If either changes, this path must change with it.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &size) || text == nullptr) return std::wstring();
    return std::wstring(text);
  };
  EXPECT_EQ(value(L"FileVersion"), PELINOR_VERSION_TEXT);
  EXPECT_EQ(value(L"ProductVersion"), PELINOR_VERSION_TEXT);
  EXPECT_EQ(value(L"ProductName"), L"Pelinor");
  EXPECT_EQ(value(L"InternalName"), L"Pelinor");
  EXPECT_EQ(value(L"OriginalFilename"), L"Pelinor.exe");
  EXPECT_EQ(value(L"CompanyName"), L"The Pelinor developers");
  EXPECT_NE(value(L"FileDescription").find(L"法人番号"), std::wstring::npos) << "Japanese";
  EXPECT_NE(value(L"FileDescription").find(L"Corporate Numbers"), std::wstring::npos) << "English";
  EXPECT_NE(value(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
}

}  // namespace
