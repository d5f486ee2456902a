#pragma once

#include <vector>

#include "win_types.h"

class CWnd;

// The platform's dialog for a file to open or to save as.
class CFileDialog {
 public:
  // lpszFilter: pairs of a name and its patterns, each ended by '|', the
  // whole ended by another '|': "CSV (*.csv)|*.csv|All files (*.*)|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt = nullptr,
                       const char16_t* lpszFileName = nullptr, UINT dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       const char16_t* lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

  // Shows the dialog modally; IDOK once the user chose a file, IDCANCEL when
  // they did not.
  INT_PTR DoModal();
  // The chosen file's full path (the first, where several were chosen).
  CString GetPathName() const;
  // Each chosen file's full path: several with OFN_ALLOWMULTISELECT.
  std::vector<CString> GetPathNames() const;
  // Its name, without the folder.
  CString GetFileName() const;

 private:
  BOOL m_bOpenFileDialog;
  CString m_defaultExtension;
  CString m_fileName;
  UINT m_flags;
  CString m_filter;
  CWnd* m_pParentWnd;
  CString m_pathName;
};

// The name and patterns of each filter of a CFileDialog's filter text.
struct FileFilter {
  CString name;
  CString patterns;
  bool operator==(const FileFilter&) const = default;
};
std::vector<FileFilter> ParseFileFilter(const CString& filter);
