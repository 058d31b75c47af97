/* Identifiers shared by the Windows resource scripts and the Win32 front-end (plain C macros,
   so that the resource compiler reads them too). */
#pragma once

#define IDI_GLYPHERY 1
#define IDR_FORM1_MENU 100
#define IDR_ABOUT_BACKGROUND 200

/* Form1's menu items. */
#define IDM_MNUFILEABOUT 101
#define IDM_MNUFILEEXIT 102

/* Form1's controls. */
#define IDC_TEXT1 1001
#define IDC_LIST1 1002

/* frmAbout's controls; cmdOK is IDOK (1), so that Enter and the dialog manager find it. */
#define IDC_CMDSYSINFO 2001
#define IDC_LBLDESCRIPTION0 2002
#define IDC_LBLTITLE 2003
#define IDC_LBLVERSION 2004
#define IDC_LBLDESCRIPTION1 2005
#define IDC_LBLDESCRIPTION2 2006
