// MessageBox under its Windows name.
//
// This layer has no window system: the user-interface component, when one
// is loaded, registers a hook that shows the box (buttons and answers from
// _nBoutonsMessageBox) and returns the Windows code of the button pressed.
// Without a hook "caption: text" goes to standard error as one line and the call
// returns at once with the answer of the type's default button, so that a
// process without a user never blocks on a box.
#pragma once

namespace vj {

struct HWND__;

// Windows answers.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDTRYAGAIN = 10,
  IDCONTINUE = 11,
};

constexpr unsigned kMBIconeStop = 0x10;       // with type & 0xF0: the critical style
constexpr unsigned kMBPremierPlan = 0x40000;  // the box floats above other windows

// Shows the box; the owner is not used. Texts may be null.
int MessageBox(HWND__* owner, const wchar_t* text, const wchar_t* caption, unsigned type);

// A hook shows the box and returns the Windows code of the button pressed.
using PFN_MessageBox = int (*)(const wchar_t* text, const wchar_t* caption, unsigned type);
// Registers the hook (null: none); returns the previous one.
PFN_MessageBox SetMessageBoxHook(PFN_MessageBox pfn);

// The buttons of a type (type & 0xF; 7 to 15 as 0), first button first: their
// labels and answers, at most three. Returns their count. The answer of a
// box closed without a button (Escape) is *pnAutre.
int _nBoutonsMessageBox(unsigned type, const wchar_t* const** ppszLibelles, const int** ppnReponses, int* pnAutre);
// The answer of the button that the type makes the default (bits 0x100 and
// 0x200 choose the second or third when there is one; else the first).
int _nReponseParDefaut(unsigned type);

}  // namespace vj
