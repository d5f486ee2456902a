/*
 * Gives the driver's runner a main dialog that is built afresh on the stack for each run.
 */
#include "main_dialog_runner.h"

#include "app/main_dialog.h"
#include "dialog_driver.h"

std::intptr_t DoModalMainDialog() {
  CPelinorDlg dialog;
  return dialog.DoModal();
}

DialogRun RunMainDialog(const std::function<void(DialogDriver&)>& scenario) {
  return RunDialog(DoModalMainDialog, u"Pelinor", scenario);
}
