// Resource ids of Fendrel.exe. Each dialog's id is also the id of the skin
// window template it applies.
#pragma once

#define IDD_MAINDLG 106
#define IDI_FENDREL 203
#define IDD_DIAGNOSE 204
#define IDD_ABOUT 205
#define IDD_MESSAGEBOX 206
#define IDD_SETTING 207
#define IDD_RESET 208
#define IDR_CONTEXTMENU 209
#define IDD_NIC 210
#define IDD_PWDCHANGE 212
#define IDD_NETTEST 213
#define IDD_LOCALCONTROL 217
#define IDD_BATCH 218

#define ID_MENU_DIAGNOSIS 32772
#define ID_MENU_SETTING 32773
#define ID_MENU_MANAGER 32774
#define ID_MENU_COPY_IP 32775
#define ID_MENU_COPY_MAC 32776
#define ID_MENU_COPY_ROWS 32777
#define ID_MENU_EXPORT 32778
#define ID_MENU_BATCH 32779
