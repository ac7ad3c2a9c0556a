// The kit window's resources: its two dialogs and their controls, named
// alike by the resource script and the code. (A header both read: no C++.)
#ifndef LAUNCH_KIT_RESOURCES_H
#define LAUNCH_KIT_RESOURCES_H

#define IDD_KIT 100
#define IDD_STAMP 101

// The main window. "Close" is IDCANCEL, which Esc presses too.
#define IDC_FOLDER_LABEL 1001
#define IDC_FOLDER 1002
#define IDC_BROWSE 1003
#define IDC_VERDICT 1004
#define IDC_REPORT 1005
#define IDC_FIX 1006
#define IDC_CHECK 1007
#define IDC_STAMP 1008
#define IDC_UNDO 1009
#define IDC_GUIDE 1010

// "Make the launcher": IDOK writes it, IDCANCEL closes.
#define IDC_ICON_LABEL 1101
#define IDC_ICON_FILE 1102
#define IDC_ICON_BROWSE 1103
#define IDC_ICON_PREVIEW 1104
#define IDC_ICON_NOTE 1105
#define IDC_COMPANY_LABEL 1106
#define IDC_COMPANY 1107
#define IDC_PRODUCT_LABEL 1108
#define IDC_PRODUCT 1109
#define IDC_DESCRIPTION_LABEL 1110
#define IDC_DESCRIPTION 1111
#define IDC_COPYRIGHT_LABEL 1112
#define IDC_COPYRIGHT 1113
#define IDC_VERSION_LABEL 1114
#define IDC_VERSION 1115
#define IDC_NAME_LABEL 1116
#define IDC_NAME 1117
#define IDC_STAMP_STATUS 1118

#endif
