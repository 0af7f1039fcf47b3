// Nation, language and message built-ins: conversions between the
// language's nation constants (1 to 50), language identifiers (a primary
// language in the low 10 bits, a sub-language above) and names; the
// language of the application and of one machine's context; the character
// set; translated messages; the default date and time the application sees.
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "include/IInfoLangue.h"
#include "util/strings/CListeLangue.h"
#include "util/strings/CTString.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/CGetRessourcePile.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CAlphabet.h"

namespace vj {

namespace {

// The language identifier of nations 1 to 50.
constexpr int gtabNationLangue[50] = {
    7,    1033, 9,    3081, 12, 6,    10,   11,   3084, 15,  //  1-10
    16,   19,   20,   22,   1046, 25, 29,   5,    1,    26,  // 11-20
    2,    1028, 4,    18,   26,  37,  8,    13,   14,   6153,  // 21-30
    17,   38,   39,   21,   24,  2074, 27,  36,   30,   31,  // 31-40
    42,   1078, 1093, 1059, 1027, 1057, 1071, 1094, 1113, 1081,  // 41-50
};
constexpr int kMASQUE_LANGUE = 0x3FF;
constexpr int kDECALAGE_SOUS_LANGUE = 10;
constexpr int kMASQUE_SOUS_LANGUE = 0x3F;

unsigned int nIdentifiant(int nLangue, int nSousLangue) {
  return static_cast<unsigned int>((nSousLangue << kDECALAGE_SOUS_LANGUE | nLangue) & 0xFFFF);
}

// A nation constant the machine knows, as its internal language.
bool bLangue(int nNation, eLANGUE& e) {
  e = CListeLangue::s_eKLToLangue(nNation);
  return static_cast<int>(e) != -1;
}

CXYString<wchar_t> sLibelle(int nNation) {
  eLANGUE e{};
  if (!bLangue(nNation, e)) return CXYString<wchar_t>();
  CTString s;
  CListeLangue::RemplitLibelleLangue(&s, e);
  return CXYString<wchar_t>(s.pszGet());
}

}  // namespace

int CComposanteVM::nNationVersLangue(int nNation) {
  return nNation >= 1 && nNation <= 50 ? gtabNationLangue[nNation - 1] : 0;
}

int CComposanteVM::s_nLangueVersNation(int nLangue, int nSousLangue) { return nLangueVersNation(nLangue, nSousLangue); }

i32 CComposanteVM::NationVersLangue(int nNation) { return nNationVersLangue(nNation) & kMASQUE_LANGUE; }

i32 CComposanteVM::NationVersSousLangue(int nNation) {
  return (nNationVersLangue(nNation) >> kDECALAGE_SOUS_LANGUE) & kMASQUE_SOUS_LANGUE;
}

i32 CComposanteVM::LangueVersNation(int nLangue, int nSousLangue) { return s_nLangueVersNation(nLangue, nSousLangue); }

i32 CComposanteVM::LangueVersAlphabet(int nLangue, int nSousLangue) {
  return nGetCharsetFromLanguage(nIdentifiant(nLangue, nSousLangue));
}

CXYString<wchar_t> CComposanteVM::NationVersNom(int nNation) { return sLibelle(nNation); }

CXYString<wchar_t> CComposanteVM::LangueVersNom(int nLangue, int nSousLangue) {
  return sLibelle(s_nLangueVersNation(nLangue, nSousLangue));
}

i32 CComposanteVM::Nation() {
  CVM* pclVM = __pclVMAppel();
  return pclVM != nullptr ? CListeLangue::s_nLangueToKL(pclVM->veGetNationContexte()) : 0;
}

i32 CComposanteVM::Nation(int nNation) {
  eLANGUE e{};
  CVM* pclVM = __pclVMAppel();
  if (!bLangue(nNation, e) || pclVM == nullptr) return Nation();
  pclVM->ChangeNationGlobale(e, pclGetError());
  return nNation;
}

void CComposanteVM::iNationImpression(int nNation) {
  eLANGUE e{};
  CVM* pclVM = __pclVMAppel();
  if (bLangue(nNation, e) && pclVM != nullptr) pclVM->ChangeNationContexte(e, nullptr);
}

void CComposanteVM::iNationImpression(int nNation, int nAlphabet, int nLangue, int nSousLangue, int nExtra) {
  eLANGUE e{};
  CVM* pclVM = __pclVMAppel();
  if (!bLangue(nNation, e) || pclVM == nullptr) return;
  CAlphabet clAlphabet(nAlphabet, static_cast<unsigned int>(nExtra) * 0x10000u + nIdentifiant(nLangue, nSousLangue));
  pclVM->ChangeNationContexte(e, &clAlphabet);
}

bool CComposanteVM::NationDroiteAGauche() {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return false;
  IInfoLangue* pi = pclVM->vpiGetInfoLangueOuNull(pclVM->veGetNationContexte(), 0);
  if (pi == nullptr) return false;
  const bool b = pi->bDroiteAGauche();
  pi->Release();
  return b;
}

i32 CComposanteVM::ChangeAlphabet(int nAlphabet, int nLangue, int nSousLangue, int nExtra) {
  CContexteGlobalClient* pcl = __pclContexteGlobalClient();
  if (pcl == nullptr) return 0;
  int nAncien = 0;
  unsigned int nAncienLangue = 0;
  pcl->vbChangeAlphabet(nAlphabet, static_cast<unsigned int>(nExtra) * 0x10000u + nIdentifiant(nLangue, nSousLangue),
                        nAncien, nAncienLangue, pclGetError());
  return nAncien;
}

i32 CComposanteVM::ChangeAlphabet() {
  const CContexteGlobalClient* pcl = __pclContexteGlobalClient();
  return pcl != nullptr ? pcl->nGetAlphabet() : 0;
}

i32 CComposanteVM::ChangeClavier() { return 0; }

void CComposanteVM::MessTraduit(int nMessage) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  CGetRessourcePile cl(CGetRessourcePile::s_pclResultat(pclVM, pst->nNbParametre), pclVM);
  CXError clErreur(&gstMyModuleInfo0);
  pclVM->bMessTraduit(cl, nMessage, &clErreur);
}

void CComposanteVM::MessTraduit(const wchar_t* pszNom, int nMessage) {
  CVM* pclVM = __pclVMAppel();
  STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return;
  CGetRessourcePile cl(CGetRessourcePile::s_pclResultat(pclVM, pst->nNbParametre), pclVM);
  CXError clErreur(&gstMyModuleInfo0);
  pclVM->bMessTraduit(cl, pszNom != nullptr ? pszNom : L"", nMessage, &clErreur);
}

CXYString<wchar_t> CComposanteVM::MessFramework(int nBibliotheque, int nMessage) {
  CLibShop* pclShop = gpclMainVM != nullptr ? gpclMainVM->m_pclLibShop : nullptr;
  HINSTANCE__* h = pclShop != nullptr ? pclShop->hGetDllInstance(nBibliotheque, pclGetError()) : nullptr;
  if (h == nullptr) return CXYString<wchar_t>();
  // The resource loader extended with the library for the one message.
  DLLRES_SetModulePlus(h, 1);
  CXYString<wchar_t> s;
  if (!DLLRES_bLoadStringPlus(static_cast<unsigned int>(nMessage), &s)) s = CXYString<wchar_t>();
  DLLRES_SetModulePlus(nullptr, 0);
  return s;
}

void CComposanteVM::DateHeureParDefaut(const wchar_t* pszDate, const wchar_t* pszHeure) {
  CContexteGlobalClient* pcl = __pclContexteGlobalClient();
  if (pcl != nullptr) pcl->SetDateHeureDefaut(pszDate != nullptr ? pszDate : L"*", pszHeure != nullptr ? pszHeure : L"*");
}

namespace {

const STMethodeIntegree gtabNation[] = {
    {"NationVersLangue", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().NationVersLangue(cl.nEntier(0))); }},
    {"NationVersSousLangue",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().NationVersSousLangue(cl.nEntier(0))); }},
    {"LangueVersNation",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().LangueVersNation(cl.nEntier(0), cl.nEntier(1))); }},
    {"LangueVersAlphabet",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().LangueVersAlphabet(cl.nEntier(0), cl.nEntier(1))); }},
    {"NationVersNom", [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().NationVersNom(cl.nEntier(0))); }},
    {"LangueVersNom",
     [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().LangueVersNom(cl.nEntier(0), cl.nEntier(1))); }},
    {"Nation",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.Nation() : c.Nation(cl.nEntier(0)));
     }},
    {"iNationImpression",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       if (cl.nNbArgument() <= 1) {
         c.iNationImpression(cl.nEntier(0));
       } else {
         c.iNationImpression(cl.nEntier(0), cl.nEntier(1), cl.nEntier(2), cl.nEntier(3), cl.nEntier(4));
       }
     }},
    {"NationDroiteAGauche",
     [](CAppelIntegre& cl) { cl.SetBooleen(cl.clComposante().NationDroiteAGauche() ? 1 : 0); }},
    {"ChangeAlphabet",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetEntier(cl.nNbArgument() == 0 ? c.ChangeAlphabet()
                                          : c.ChangeAlphabet(cl.nEntier(0), cl.nEntier(1), cl.nEntier(2), cl.nEntier(3)));
     }},
    {"ChangeClavier", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().ChangeClavier()); }},
    {"MessTraduit",
     [](CAppelIntegre& cl) {
       // The message goes straight into the result slot: no result here.
       if (cl.nNbArgument() >= 2) {
         cl.clComposante().MessTraduit(cl.pszTexte(0), cl.nEntier(1));
       } else {
         cl.clComposante().MessTraduit(cl.nEntier(0));
       }
     }},
    {"MessFramework",
     [](CAppelIntegre& cl) { cl.SetChaine(cl.clComposante().MessFramework(cl.nEntier(0), cl.nEntier(1))); }},
    {"DateHeureParDefaut",
     [](CAppelIntegre& cl) {
       // The syntax without values clears both defaults.
       if (cl.pszTexte(0) == nullptr && cl.pszTexte(1) == nullptr) {
         cl.clComposante().DateHeureParDefaut(L"*", L"*");
       } else {
         cl.clComposante().DateHeureParDefaut(cl.pszTexte(0), cl.pszTexte(1));
       }
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesNation() { return gtabNation; }

}  // namespace vj
