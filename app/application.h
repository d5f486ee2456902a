#pragma once

#include "framework/framework.h"

// The application: shows the main dialog once and ends when it closes.
class CPelinorApp : public CWinApp {
 public:
  CPelinorApp();
  ~CPelinorApp() override;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

extern CPelinorApp theApp;
