// The engine sections of the execution parameter file, read from a file
// given as lines "SECTION|KEY=VALUE" (Windows-1252). The first byte picks
// the options (never the creation, which makes folders) and the engine
// call that fails.
// Properties: the result is one of the three answers; every engine call
// names what the sections require (a connection its name and provider, a
// file its logical name); a failed call is the last one made; a declared
// path is a directory of the sections followed by a name alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/ParametresRZEnMemoire.h"
#include "util/crypto/CCryptRC5.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The context of the fuzz target: the test's recording context, whose
// calls are checked as they come.
class CContexteVerifie : public test::CContexteJournal {
 public:
  bool bHDecritConnexion(const wchar_t* a, const wchar_t* u, const wchar_t* p, const wchar_t* s, const wchar_t* b,
                         const wchar_t* f, int n, const wchar_t* i, int o) override {
    Verifie(a != nullptr && *a != 0 && f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHDecritConnexion(a, u, p, s, b, f, n, i, o));
  }
  bool bHOuvreConnexion(const wchar_t* a) override {
    Verifie(a != nullptr && *a != 0);
    return __bSuite(CContexteJournal::bHOuvreConnexion(a));
  }
  bool bHChangeConnexion(const wchar_t* f, const wchar_t* c) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHChangeConnexion(f, c));
  }
  bool bHChangeRep(const wchar_t* f, const wchar_t* r) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHChangeRep(f, r));
  }
  bool bHChangeNom(const wchar_t* f, const wchar_t* n) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHChangeNom(f, n));
  }
  bool bHPasse(const wchar_t* f, const wchar_t* p) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHPasse(f, p));
  }
  bool bHAnnuleDeclaration(const wchar_t* f) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHAnnuleDeclaration(f));
  }
  bool bHDeclareExterne(const wchar_t* c, const wchar_t* f, const wchar_t* x) override {
    Verifie(f != nullptr && *f != 0 && c != nullptr);
    Verifie(__bDansUnRepertoire(c));
    return __bSuite(CContexteJournal::bHDeclareExterne(c, f, x));
  }
  bool bHCreationSiInexistant(const wchar_t* f, int n) override {
    Verifie(f != nullptr && *f != 0);
    return __bSuite(CContexteJournal::bHCreationSiInexistant(f, n));
  }

  bool m_bEchoue = false;
  // The directories the section gives (FILE_n_PATH, a separator added):
  // a declared path is one of them, or none, followed by a name alone.
  std::vector<std::wstring> m_tabRepertoires;

 private:
  bool __bDansUnRepertoire(const std::wstring& sChemin) const {
    const auto bNomSeul = [](const std::wstring& s) { return s.find_first_of(L"/\\") == std::wstring::npos; };
    if (bNomSeul(sChemin)) return true;
    for (const std::wstring& sRep : m_tabRepertoires)
      if (sChemin.size() >= sRep.size() && sChemin.compare(0, sRep.size(), sRep) == 0 &&
          bNomSeul(sChemin.substr(sRep.size())))
        return true;
    return false;
  }
  // No call after one that failed.
  bool __bSuite(bool b) {
    Verifie(!m_bEchoue);
    if (!b) m_bEchoue = true;
    return b;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n < 1) return 0;
  test::CParametresEnMemoire clParametres;
  // Counts of a few hundred: the sections run every entry from the highest.
  clParametres.m_nMaxEntier = 300;
  CContexteVerifie clContexte;
  static const wchar_t* const s_apszEchecs[] = {L"", L"decrit", L"ouvre", L"cnx", L"rep", L"nom",
                                                 L"passe", L"annule", L"declare", L"cree"};
  clContexte.m_sEchec = s_apszEchecs[(pData[0] >> 5) % 10];
  clContexte.m_nFournisseur = (pData[0] & 0x10) != 0 ? 5 : 1;
  // Never the creation: it makes the folders the paths name.
  const unsigned nFlags = pData[0] & 0x1F & ~CParametresRZ::kCREE;
  std::wstring sLigne;
  const auto Prend = [&] {
    const std::size_t nBarre = sLigne.find(L'|');
    const std::size_t nEgal = sLigne.find(L'=', nBarre == std::wstring::npos ? 0 : nBarre);
    if (nBarre != std::wstring::npos && nEgal != std::wstring::npos)
      clParametres.m_tab[sLigne.substr(0, nBarre)][sLigne.substr(nBarre + 1, nEgal - nBarre - 1)] =
          sLigne.substr(nEgal + 1);
    sLigne.clear();
  };
  for (std::size_t i = 1; i < n; ++i) {
    if (pData[i] == '\n')
      Prend();
    else if (pData[i] != 0)  // a profile file's text holds no NUL
      sLigne.push_back(static_cast<wchar_t>(pData[i]));
  }
  Prend();
  for (const auto& [sSection, tabCles] : clParametres.m_tab) {
    for (const auto& [sCle, sValeur] : tabCles) {
      if (sCle.size() < 10 || sCle.compare(0, 5, L"FILE_") != 0 || sCle.compare(sCle.size() - 5, 5, L"_PATH") != 0)
        continue;
      // Read into 260 characters.
      for (std::wstring sRep : {sValeur, sValeur.substr(0, 260)}) {
        if (!sRep.empty() && sRep.back() != L'/' && sRep.back() != L'\\') sRep += L'/';
        clContexte.m_tabRepertoires.push_back(sRep);
      }
    }
  }
  CCryptRC5 clChiffre(12);
  _CXErrorModule7 clErreur;
  const int e = CParametresRZ::eInitQB(&clParametres, &clErreur, &clContexte, nFlags, &clChiffre);
  Verifie(e == CParametresRZ::kECHEC || e == CParametresRZ::kREUSSI || e == CParametresRZ::kCONNEXION_NON_OUVERTE);
  // A failure answers no success.
  if (clContexte.m_bEchoue) Verifie(e != CParametresRZ::kREUSSI);
  return 0;
}
