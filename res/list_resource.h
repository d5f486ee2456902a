// Resource ids of Pelinor 一覧チェック (the list window), shared by its
// resource script, the program and both window back ends.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_LIST_DIALOG 110
#define IDD_REGISTER_DIALOG 111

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
// 「閉じる」: apart from Esc (IDCANCEL), which stops a run rather than close.
#define IDC_CLOSE 1114

// Whether 13 digits without T are checked as registration numbers.
#define IDC_AS_REGISTRATION 1150
// Whether blank cells are left unjudged (pelinor-cli's --skip-empty).
#define IDC_SKIP_EMPTY 1151

// The list window's labels, given their texts in the user's language.
#define IDC_INPUT_FILE_LABEL 1160
#define IDC_TASK_LABEL 1161
#define IDC_NUMBER_COLUMN_LABEL 1162
#define IDC_DATE_COLUMN_LABEL 1163
#define IDC_DATE_LABEL 1164
#define IDC_DATE_NOTE 1165
#define IDC_NAME_COLUMN_LABEL 1166
#define IDC_PROBLEMS_LABEL 1167

// 「名前から番号を探す」: the column of the names' addresses, and the
// candidates of a record with several, to pick from.
#define IDC_ADDRESS_COLUMN_LABEL 1190
#define IDC_ADDRESS_COLUMN 1191
#define IDC_CANDIDATES_LABEL 1192
#define IDC_CANDIDATES 1193

// 「登録簿」: the button that opens it, and its own controls.
#define IDC_REGISTERS 1120
#define IDC_CORPORATIONS_STATE 1130
#define IDC_CORPORATIONS_DATE 1131
#define IDC_CORPORATIONS_COUNT 1132
#define IDC_INVOICES_STATE 1133
#define IDC_INVOICES_DATE 1134
#define IDC_INVOICES_COUNT 1135
#define IDC_REGISTER_FOLDER 1136
#define IDC_IMPORT 1137
#define IDC_IMPORT_PROGRESS 1138
#define IDC_IMPORT_STATUS 1139

// 「登録簿」's 「最新にする」 (the registers brought up to date from the NTA's
// sites) and its 中止.
#define IDC_SYNC 1180
#define IDC_SYNC_STOP 1181

// 「登録簿」's labels.
#define IDC_REGISTER_INTRO 1170
#define IDC_REGISTER_INTRO_CHECK 1171
#define IDC_REGISTER_HEADING 1172
#define IDC_STATE_HEADING 1173
#define IDC_DATE_HEADING 1174
#define IDC_COUNT_HEADING 1175
#define IDC_CORPORATIONS_LABEL 1176
#define IDC_INVOICES_LABEL 1177
#define IDC_FOLDER_LABEL 1178
