// Resource ids of the test dialog that holds each control of the list
// window's kinds.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_CONTROLS_TEST 900

#define IDC_KIND 901
#define IDC_MATCH 902
#define IDC_PROGRESS 903
#define IDC_LIST 904
#define IDC_START 905
#define IDC_STOP 906
#define IDC_OPEN 907
#define IDC_SAVE 908
#define IDC_STATUS 909
#define IDC_MANUAL 910
#define IDC_NOTE 911
