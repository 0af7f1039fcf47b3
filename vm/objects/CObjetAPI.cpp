#include "vm/objects/CObjetAPI.h"

#include <cstdint>
#include <cstdio>

#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "include/CCtxInfo.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAppelAPI.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_BOOL = 1;
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_DSTRA = 19;
constexpr u16 kTYPE_BIN = 28;
constexpr u16 kTYPE_STRUCTURE = 36;
constexpr int kLIEU_OPTION = 97;

bool bTypeAccepte(int n, bool bRetour) {
  switch (n) {
    case 0: case 1: case 8: case 9: case 11: case 12: case 14: case 16: case 17: case 19: case 75: case 80: case 81:
      return true;
    case kTYPE_BIN:
      return !bRetour;
    default:
      return false;
  }
}

bool bRefuse(CXError* pclErreur, const wchar_t* pszTexte) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TYPE_API, pszTexte != nullptr && *pszTexte != 0 ? pszTexte : L"?");
  }
  return false;
}

CAny AnyEntier(i32 n) {
  CAny cl;
  cl.__SetType(kTYPE_I4);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  return cl;
}

// The machine of a call context (none without one).
CVM* pclMachine(CCtxInfo* pclCtx) { return pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr; }

}  // namespace

// ---- Parameters ------------------------------------------------------------------------

bool CObjetAPIParametre::SetType(CCtxInfo* pclCtx, CXError* pclErreur, const CAny& clType) {
  return CObjetAPI::s_bCAnyToCTypeCommun(m_clType, m_sStructure, clType, false, pclMachine(pclCtx), pclErreur);
}

CAny CObjetAPIParametre::GetType(CCtxInfo*, CXError*) const {
  CAny cl;
  CObjetAPI::s_bCTypeCommunToCAny(cl, m_clType, m_sStructure, false);
  return cl;
}

void CObjetAPIParametre::RAZObjet(CCtxInfo*, CXError*) noexcept {
  m_clType.Init();
  m_sStructure = L"";
}

void CObjetAPIParametre::CopieObjet(CCtxInfo*, CXError*, const CObjetAPIParametre* pclSource) {
  if (pclSource == nullptr || pclSource == this) return;
  m_clType.Copy(pclSource->m_clType);
  m_sStructure = pclSource->m_sStructure;
}

void CObjetAPIParametre::vCopie(CCtxInfo*, CXError*, IObjetComposante* piSource) {
  if (piSource == nullptr) return;
  CopieObjet(nullptr, nullptr, static_cast<CObjetAPIParametre*>(piSource->vpGetObjetC()));
}

CTableauAPIParametre& CTableauAPIParametre::operator=(const CTableauAPIParametre& cl) {
  if (&cl == this) return *this;
  std::vector<CObjetAPIParametre*> tab;
  tab.reserve(static_cast<std::size_t>(cl.nGetNbElement()));
  for (int i = 0; i < cl.nGetNbElement(); ++i) {
    CObjetAPIParametre* pclSource = cl.pclGetElement(i);
    auto* pcl = new CObjetAPIParametre();
    pcl->CopieObjet(nullptr, nullptr, pclSource);
    tab.push_back(pcl);
  }
  Vide();
  for (CObjetAPIParametre* pcl : tab) _Ajoute(pcl);
  return *this;
}

CObjetAPIParametre* CTableauAPIParametre::pclAjoute() {
  auto* pcl = new CObjetAPIParametre();
  _Ajoute(pcl);
  return pcl;
}

void CTableauAPIParametre::Ajoute(CObjetAPIParametre* pcl) {
  if (pcl == nullptr) return;
  pcl->AddRef();
  _Ajoute(pcl);
}

// ---- Descriptions ----------------------------------------------------------------------

CObjetAPI::CObjetAPI(int nOption) : m_nOption(nOption), m_pclTabParametre(new CTableauAPIParametre()) {}

CObjetAPI::CObjetAPI(int nOption, void* pAdresse) : CObjetAPI(nOption) { __SetFonction(nullptr, -1, pAdresse); }

CObjetAPI::CObjetAPI(int nOption, const wchar_t* pszDLL, const wchar_t* pszFonction) : CObjetAPI(nOption) {
  m_sDLL = CXYString<wchar_t>(pszDLL);
  __SetFonction(pszFonction, -1, nullptr);
}

CObjetAPI::CObjetAPI(int nOption, const wchar_t* pszDLL, int nOrdinal) : CObjetAPI(nOption) {
  m_sDLL = CXYString<wchar_t>(pszDLL);
  __SetFonction(nullptr, nOrdinal, nullptr);
}

CObjetAPI::~CObjetAPI() {
  // The parameters go with the description, even while the language
  // still holds the (then empty) collection.
  m_pclTabParametre->Vide();
  m_pclTabParametre->vRelease();
  m_clTypeRetour.Init();
}

CObjetAPI& CObjetAPI::operator=(const CObjetAPI& cl) {
  if (&cl == this) return *this;
  m_sFonction = cl.m_sFonction;
  m_sDLL = cl.m_sDLL;
  m_pAdresse = cl.m_pAdresse;
  m_nOrdinal = cl.m_nOrdinal;
  m_nConvention = cl.m_nConvention;
  m_clTypeRetour.Copy(cl.m_clTypeRetour);
  m_sStructureRetour = cl.m_sStructureRetour;
  m_nOption = cl.m_nOption;
  *m_pclTabParametre = *cl.m_pclTabParametre;
  return *this;
}

void CObjetAPI::vCopie(CCtxInfo*, CXError*, IObjetComposante* piSource) {
  if (piSource == nullptr) return;
  CopieObjet(nullptr, nullptr, static_cast<CObjetAPI*>(piSource->vpGetObjetC()));
}

CAny CObjetAPI::Foncteur(CCtxInfo* pclCtx, CXError* pclErreur) {
  CVM* pclVM = pclCtx != nullptr ? static_cast<CVM*>(pclCtx->piGetVM()) : nullptr;
  const int nNbArgument = pclCtx != nullptr ? pclCtx->m_nNbArgument : 0;
  CAppelAPI clAppel(*this, nullptr, 1, nNbArgument, pclVM, nullptr, pclErreur);
  CAny clResultat;
  if (clAppel.bAppelleAPI(0)) clResultat = clAppel.clGetResultat();
  return clResultat;
}

void CObjetAPI::__SetFonction(const wchar_t* pszNom, int nOrdinal, void* pAdresse) {
  m_sFonction = CXYString<wchar_t>();
  m_nOrdinal = -1;
  m_pAdresse = nullptr;
  if (pszNom != nullptr) m_sFonction = CXYString<wchar_t>(pszNom);
  if (nOrdinal != -1) {
    m_nOrdinal = nOrdinal;
    m_sFonction.printf(L"%d", nOrdinal);
  }
  if (pAdresse != nullptr) {
    m_pAdresse = pAdresse;
    m_sFonction.printf(L"%p", pAdresse);
  }
}

const wchar_t* CObjetAPI::pszGetNomFonctionExport() const {
  if (m_nOrdinal != -1) {
    return reinterpret_cast<const wchar_t*>(static_cast<std::uintptr_t>(static_cast<u16>(m_nOrdinal)));
  }
  return m_sFonction.pszGet();
}

void CObjetAPI::SetNomDLL(const wchar_t* psz) {
  m_sDLL = CXYString<wchar_t>(psz);
  m_pAdresse = nullptr;
}

bool CObjetAPI::SetTypeRetour(CCtxInfo* pclCtx, CXError* pclErreur, const CAny& clType) {
  return s_bCAnyToCTypeCommun(m_clTypeRetour, m_sStructureRetour, clType, true, pclMachine(pclCtx), pclErreur);
}

CAny CObjetAPI::GetTypeRetour(CCtxInfo*, CXError*) const {
  CAny cl;
  s_bCTypeCommunToCAny(cl, m_clTypeRetour, m_sStructureRetour, true);
  return cl;
}

void CObjetAPI::RAZObjet(CCtxInfo*, CXError*) {
  m_sFonction = CXYString<wchar_t>();
  m_sDLL = CXYString<wchar_t>();
  m_pAdresse = nullptr;
  m_nOrdinal = -1;
  m_nConvention = 0;
  m_clTypeRetour.Init();
  m_sStructureRetour = L"";
  m_nOption = ms_nOptionGlobal;
  m_pclTabParametre->Vide();
}

bool CObjetAPI::s_bCAnyToCTypeCommun(CTypeCommun& clType, CTString& sStructure, const CAny& clDesignateur,
                                     bool bRetour, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = clDesignateur.nGetTypeCode();
  if (wType == kTYPE_I4) {
    int n = 0;
    clDesignateur.nGetINT(&n);
    if (!bTypeAccepte(n, bRetour)) {
      CTString sNom;
      RemplitNomTypeKL(&sNom, static_cast<u16>(n), NCAU_UNICODE);
      return bRefuse(pclErreur, sNom.pszGet());
    }
    clType.Init();
    clType.SetType(static_cast<u16>(n));
    sStructure = L"";
    return true;
  }
  if (wType == kTYPE_DSTRW || wType == kTYPE_DSTRA) {
    CXYString<wchar_t> sNom;
    clDesignateur.__nFillString(&sNom, nullptr);
    CGestPOO* pclGestPOO = nullptr;
    if (pclVM != nullptr) {
      if (CContexteExecution* pclContexte = pclVM->pclGetContexteExecution()) pclGestPOO = pclContexte->pclGetGestPOO();
    }
    CBaseTypeStructure* pclStructure = pclGestPOO != nullptr ? pclGestPOO->pclChargeStructure(sNom.pszGet()) : nullptr;
    if (pclStructure == nullptr) return bRefuse(pclErreur, sNom.pszGet());
    clType.Init();
    clType.SetType(kTYPE_STRUCTURE);
    clType.SetTypeStructure(pclStructure);
    sStructure = sNom.pszGet();
    return true;
  }
  CXYString<wchar_t> sTexte;
  if (clDesignateur.nGetType() != 0) clDesignateur.__nFillString(&sTexte, nullptr);
  return bRefuse(pclErreur, sTexte.pszGet());
}

bool CObjetAPI::s_bCTypeCommunToCAny(CAny& clValeur, const CTypeCommun& clType, const CTString& sStructure,
                                     bool bRetour) {
  const u16 w = static_cast<u16>(clType.wGetType() & ~CTypeCommun::kFLAG_NULL);
  if (w == kTYPE_BIN) {
    clValeur = AnyEntier(bRetour ? 0 : kTYPE_BIN);
  } else if (w != kTYPE_BIN && bTypeAccepte(w, true)) {
    clValeur = AnyEntier(w);
  } else if (w == kTYPE_STRUCTURE) {
    if (clType.pclGetTypeStructure() != nullptr) {
      const CXYString<wchar_t> s(sStructure.pszGet());
      clValeur.__SetType(kTYPE_DSTRW);
      clValeur.pclGetKind()->SetValue(&s);
      clValeur.SetFlags(0);
    }
  } else {
    clValeur = AnyEntier(0);
  }
  return true;
}

bool CObjetAPI::s_bSetOptionGlobal(int nMasque, const CAny& clValeur, CXError* pclErreur) {
  CAny cl(clValeur);
  if (cl.nGetTypeCode() != kTYPE_BOOL && cl.__nCastTo(kTYPE_BOOL, nullptr, 0) >= 100) {
    CConversionInvalide(clValeur.nGetType(), kTYPE_BOOL).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_OPTION));
    return false;
  }
  int n = 0;
  cl.nGetINT(&n);
  if (n != 0) {
    ms_nOptionGlobal |= nMasque;
  } else {
    ms_nOptionGlobal &= ~nMasque;
  }
  return true;
}

}  // namespace vj
