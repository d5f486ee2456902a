#include "main_dialog_runner.h"

#include "app/main_dialog.h"

std::intptr_t DoModalMainDialog() {
  CPelinorDlg dialog;
  return dialog.DoModal();
}
