/*
 * Resolves message boxes through one constant table, indexed by the low four bits of the type.
 * MessageBox passes the call to the registered hook if there is one; otherwise it flattens the
 * text, prints it and takes its answer from the same table that a hook can read for its buttons.
 * The atomic hook pointer is the only state that changes between calls.
 */
#include "util/platform/WinMessageBox.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace vj {

namespace {

// Only the first nBoutons entries of both arrays count; the rest are null and 0.
struct STTypeBoite {
  int nBoutons;
  const wchar_t* apszLibelles[3];
  int anReponses[3];
  int nAutre;  // closed without a button
};

const STTypeBoite gstTypesBoite[7] = {
    {1, {L"Ok"}, {IDOK}, IDOK},
    {2, {L"Ok", L"Cancel"}, {IDOK, IDCANCEL}, IDCANCEL},
    {3, {L"Abort", L"Retry", L"Ignore"}, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
    {3, {L"Yes", L"No", L"Cancel"}, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {2, {L"Oui", L"Non"}, {IDYES, IDNO}, IDNO},
    {2, {L"Retry", L"Cancel"}, {IDRETRY, IDCANCEL}, IDCANCEL},
    {3, {L"Cancel", L"Try Again", L"Continue"}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE},
};

std::atomic<PFN_MessageBox> gpfnMessageBox{nullptr};

const STTypeBoite& __Type(unsigned type) {
  const unsigned n = type & 0xF;
  return gstTypesBoite[n < 7 ? n : 0];
}

}  // namespace

// The pointers handed out lead into the static table: they stay valid and must not be freed.
int _nBoutonsMessageBox(unsigned type, const wchar_t* const** ppszLibelles, const int** ppnReponses, int* pnAutre) {
  const STTypeBoite& st = __Type(type);
  if (ppszLibelles != nullptr) *ppszLibelles = st.apszLibelles;
  if (ppnReponses != nullptr) *ppnReponses = st.anReponses;
  if (pnAutre != nullptr) *pnAutre = st.nAutre;
  return st.nBoutons;
}

// With 0x104 the index is 1 and the answer IDNO; with 0x204 index 2 is past the two buttons, so
// IDYES.
int _nReponseParDefaut(unsigned type) {
  const STTypeBoite& st = __Type(type);
  const int n = static_cast<int>((type >> 8) & 0xF);
  return st.anReponses[n < st.nBoutons ? n : 0];
}

PFN_MessageBox SetMessageBoxHook(PFN_MessageBox pfn) { return gpfnMessageBox.exchange(pfn); }

int MessageBox(HWND__* /*owner*/, const wchar_t* text, const wchar_t* caption, unsigned type) {
  // A single load, so that a hook removed meanwhile cannot turn the tested pointer into null
  // before the call.
  if (PFN_MessageBox pfn = gpfnMessageBox.load()) return pfn(text, caption, type);
  // One line: "caption: text", or the text alone without a caption; the
  // text's line breaks become single blanks (empty lines dropped).
  std::wstring sLigne;
  for (const wchar_t* p = text != nullptr ? text : L""; *p != L'\0'; ++p) {
    if (*p == L'\r' || *p == L'\n') {
      // "a\r\n\r\nb" gives "a b"; breaks before any text add nothing.
      if (!sLigne.empty() && sLigne.back() != L' ') sLigne += L' ';
      continue;
    }
    sLigne += *p;
  }
  while (!sLigne.empty() && sLigne.back() == L' ') sLigne.pop_back();
  if (caption != nullptr && caption[0] != 0) std::fprintf(stderr, "%ls: ", caption);
  std::fprintf(stderr, "%ls\n", sLigne.c_str());
  std::fflush(stderr);
  return _nReponseParDefaut(type);
}

}  // namespace vj
