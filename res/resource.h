// Resource ids of Pelinor, shared by the resource script, the program and
// both window back ends.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_MAIN_DIALOG 102

#define IDC_BASE_NUMBER 1000
#define IDC_RESULT_LABEL 1001
#define IDC_RESULT 1002
