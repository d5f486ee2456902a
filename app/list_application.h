#pragma once

#include "framework/framework.h"

// Pelinor 一覧チェック: shows the list window once, with the file the
// command line names, and ends when it closes.
class CListCheckApp : public CWinApp {
 public:
  CListCheckApp();
  ~CListCheckApp() override;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CListCheckApp theApp;
