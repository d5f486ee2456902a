#pragma once

#include "win_types.h"

// What the program was started with: the one file it was given to open.
class CCommandLineInfo {
 public:
  virtual ~CCommandLineInfo() = default;

  // Called for each argument after the program's name, bFlag TRUE for one
  // starting with '-' (or, on Windows, '/'; without that character); the first plain
  // argument is the file to open.
  virtual void ParseParam(const CString& pszParam, BOOL bFlag, BOOL bLast);

  CString m_strFileName;
};

// Hands each of the process's arguments to rCmdInfo.ParseParam, as the
// application's ParseCommandLine does.
void AfxParseCommandLine(CCommandLineInfo& rCmdInfo);
