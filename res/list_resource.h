// Resource ids of Pelinor 一覧チェック (the list window), shared by its
// resource script, the program and both window back ends.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_LIST_DIALOG 110

#define IDC_INPUT_FILE 1100
#define IDC_BROWSE 1101
#define IDC_NO_HEADER 1102
#define IDC_TASK 1103
#define IDC_NUMBER_COLUMN 1104
#define IDC_USE_REGISTER 1105
#define IDC_DATE_COLUMN 1106
#define IDC_DATE 1107
#define IDC_NAME_COLUMN 1108
#define IDC_STOP 1109
#define IDC_PROGRESS 1110
#define IDC_SUMMARY 1111
#define IDC_PROBLEMS 1112
#define IDC_SAVE 1113
