// Server addresses read by the engine: plain "qbcs://" ones, local file
// names, and enciphered "cqbcs://" ones. The first byte chooses the form:
// 0 the rest is the text (one character a byte); 1 the rest is the plain
// bytes of an address, enciphered and Base64-encoded after "cqbcs://";
// anything else "qbcs://" followed by the rest. Properties: a refused
// address leaves every result null; a local name is answered whole with
// the file flag 1 and nothing else; a server address always has a user, a
// password and a host, its host holds no ":" or "/", its database no "/",
// and an enciphered address reads as its deciphered text after "qbcs://".
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db/manager/AdresseServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "util/crypto/CCryptRC5.h"
#include "util/strings/TransferEncodings.h"

using namespace vj;
using fuzz::Verifie;

namespace {

struct STLectureFuzz {
  bool bLue = false;
  int bFichier = -1;
  wchar_t* tab[5] = {};  // user, password, host, database, file
  u16 nPort = 0;
  STLectureFuzz(const std::wstring& s, CCrypt* pclChiffre) {
    bLue = ParseURL(s.c_str(), &bFichier, &tab[0], &tab[1], &tab[2], &nPort, &tab[3], &tab[4], pclChiffre);
  }
  ~STLectureFuzz() {
    for (wchar_t*& p : tab) FreeMemory(reinterpret_cast<void**>(&p));
  }
  STLectureFuzz(const STLectureFuzz&) = delete;
  STLectureFuzz& operator=(const STLectureFuzz&) = delete;
  bool bEgale(const STLectureFuzz& o) const {
    if (bLue != o.bLue || bFichier != o.bFichier || nPort != o.nPort) return false;
    for (int i = 0; i < 5; ++i) {
      if ((tab[i] == nullptr) != (o.tab[i] == nullptr)) return false;
      if (tab[i] != nullptr && std::wcscmp(tab[i], o.tab[i]) != 0) return false;
    }
    return true;
  }
};

void VerifieLecture(const STLectureFuzz& st, const std::wstring& sTexte) {
  if (!st.bLue) {
    for (wchar_t* p : st.tab) Verifie(p == nullptr);
    return;
  }
  const bool bServeur = sTexte.rfind(L"qbcs://", 0) == 0 || sTexte.rfind(L"cqbcs://", 0) == 0;
  if (!bServeur) {
    Verifie(st.bFichier == 1);
    Verifie(st.tab[4] != nullptr && sTexte.compare(st.tab[4]) == 0);
    for (int i = 0; i < 4; ++i) Verifie(st.tab[i] == nullptr);
    return;
  }
  Verifie(st.bFichier == 0);
  Verifie(st.tab[0] != nullptr && st.tab[1] != nullptr && st.tab[2] != nullptr);
  Verifie(std::wcschr(st.tab[2], L':') == nullptr && std::wcschr(st.tab[2], L'/') == nullptr);
  Verifie(st.tab[3] == nullptr || std::wcschr(st.tab[3], L'/') == nullptr);
  Verifie(st.tab[4] == nullptr || st.tab[3] != nullptr);
}

CCryptRC5& clChiffreFuzz() {
  static CCryptRC5 s_cl(12);
  static const bool bCle = s_cl.bSetPassword(L"fuzz");
  (void)bCle;
  return s_cl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n == 0) return 0;
  const unsigned char byForme = pData[0];
  ++pData;
  --n;
  std::wstring sTexte;
  if (byForme == 1) {
    std::vector<unsigned char> tab(pData, pData + n);
    if (!tab.empty()) clChiffreFuzz().Crypt(tab.data(), tab.size());
    std::wstring sCode(CUUEncode::nEncode(tab.data(), tab.size(), 100000, nullptr) + 1, L'\0');
    sCode.resize(CUUEncode::nEncode(tab.data(), tab.size(), 100000, sCode.data()));
    sTexte = L"cqbcs://" + sCode;
    // The same address in clear: its whole characters up to the first zero.
    std::wstring sClair(n / sizeof(wchar_t), L'\0');
    if (!sClair.empty()) std::memcpy(sClair.data(), pData, sClair.size() * sizeof(wchar_t));
    sClair.resize(std::wcslen(sClair.c_str()));
    const STLectureFuzz st(sTexte, &clChiffreFuzz());
    VerifieLecture(st, sTexte);
    const STLectureFuzz stClair(L"qbcs://" + sClair, nullptr);
    Verifie(st.bEgale(stClair));
    // Without the cipher it cannot be read.
    Verifie(!STLectureFuzz(sTexte, nullptr).bLue);
    return 0;
  }
  if (byForme != 0) sTexte = L"qbcs://";
  for (size_t i = 0; i < n; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  if (sTexte.find(L'\0') != std::wstring::npos) sTexte.resize(sTexte.find(L'\0'));
  const STLectureFuzz st(sTexte, &clChiffreFuzz());
  VerifieLecture(st, sTexte);
  return 0;
}
