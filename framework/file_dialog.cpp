/*
 * Gathers the settings for an open or save dialog, shows it through its owner's window or without
 * one, and keeps the answer in m_pathName. That one string holds all chosen paths with a NUL
 * between them, and the getters cut it up on request. It is empty after a cancel and before
 * DoModal.
 */
#include "file_dialog.h"

#include "platform.h"
#include "win_app.h"
#include "wnd.h"

std::vector<FileFilter> ParseFileFilter(const CString& filter) {
  std::vector<CString> parts;
  std::size_t start = 0;
  // "CSV|*.csv||" has bars at 3, 9 and 10: the first two end "CSV" and "*.csv", and the third
  // equals start, which ends the list. Text with no bar after it is dropped.
  for (std::size_t bar = filter.find(u'|'); bar != CString::npos; bar = filter.find(u'|', start)) {
    if (bar == start) break;  // "||" (or a leading '|') ends the list
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  // A last name without patterns has no partner and is left out.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
  return filters;
}

// Null texts become empty strings, since a string must not be built from a null pointer. The texts
// are copied, but the parent is held by pointer and must still exist when DoModal runs.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char16_t* lpszDefExt, const char16_t* lpszFileName, UINT dwFlags,
                         const char16_t* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_defaultExtension(lpszDefExt != nullptr ? lpszDefExt : u""),
      m_fileName(lpszFileName != nullptr ? lpszFileName : u""),
      m_flags(dwFlags),
      m_filter(lpszFilter != nullptr ? lpszFilter : u""),
      m_pParentWnd(pParentWnd) {}

INT_PTR CFileDialog::DoModal() {
  platform::FileDialogRequest request;
  request.open = m_bOpenFileDialog != FALSE;
  request.fileName = m_fileName;
  request.defaultExtension = m_defaultExtension;
  request.flags = m_flags | (request.open ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0);
  for (FileFilter& filter : ParseFileFilter(m_filter)) request.filters.push_back({filter.name, filter.patterns});
  // Owned by the dialog given, else the main window.
  const CWinApp* app = AfxGetApp();
  // A given parent rules out the main window even if it has no live window; the dialog is then
  // shown without an owner.
  const CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd : app != nullptr ? app->m_pMainWnd : nullptr;
  platform::DialogWindow* window = owner != nullptr ? owner->DialogWindow() : nullptr;
  m_pathName = window != nullptr ? window->ShowFileDialog(request) : platform::ShowFileDialog(request);
  return m_pathName.empty() ? IDCANCEL : IDOK;
}

CString CFileDialog::GetPathName() const { return m_pathName.substr(0, m_pathName.find(u'\0')); }

std::vector<CString> CFileDialog::GetPathNames() const {
  std::vector<CString> paths;
  for (std::size_t start = 0; start < m_pathName.size();) {
    std::size_t end = m_pathName.find(u'\0', start);
    // The last path has no NUL after it. For "a\0b", start goes 0, 2, 4, and 4 is past the end,
    // which stops the loop.
    if (end == CString::npos) end = m_pathName.size();
    paths.push_back(m_pathName.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

CString CFileDialog::GetFileName() const {
  const CString path = GetPathName();
  // Either kind of slash counts, whichever comes last.
  const std::size_t folder = path.find_last_of(u"\\/");
  return folder == CString::npos ? path : path.substr(folder + 1);
}
