#include "vm/objects/CRubrique.h"

#include <cstring>
#include <cwchar>

#include "include/CNomStandard.h"
#include "include/IQBItemData.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr i64 kMS_JOUR = 86400000;
constexpr i64 kMS_HEURE = 3600000;
constexpr i64 kMS_MINUTE = 60000;
constexpr i64 kMS_SECONDE = 1000;
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_TEXTE_C = 18;  // 8-bit C string
constexpr u16 kTYPE_DATEW = 24;
constexpr u16 kTYPE_TIMEW = 25;
constexpr u16 kTYPE_DATEA = 128;
constexpr u16 kTYPE_TIMEA = 129;
constexpr int kLONGUEUR_HEURE = 9;
constexpr int kLONGUEUR_DATE = 8;

// Offset, width and limits of each part in the texts; the part number is
// the property less 73.
struct STPartie {
  int nOffset;
  int nLargeur;
  int nMin;
  int nMax;
};
constexpr STPartie kPARTIES[7] = {{0, 4, 1, 9999}, {4, 2, 1, 12}, {6, 2, 1, 31}, {0, 2, 0, 23},
                                  {2, 2, 0, 59},    {4, 2, 0, 59}, {6, 3, 0, 999}};

int nPartie(int nPropriete) { return nPropriete - CRubrique::kPROPRIETE_ANNEE; }

// The 8-bit text of a time or date item (empty when it has none), cut to n
// characters.
std::string sTexte(const CAny& clValeur, std::size_t n) {
  const char* psz = nullptr;
  if (clValeur.nGetType() == 0 || clValeur.pclGetKind()->nGetPCASTR(&psz) != 0 || psz == nullptr) return {};
  std::string s(psz);
  if (s.size() > n) s.resize(n);
  return s;
}

void SetTexte(CAny& clValeur, const std::string& s) {
  clValeur.__SetType(kTYPE_TEXTE_C);
  clValeur.pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size()));
  clValeur.SetFlags(0);
}

void EmpileEntier(CSLevel* pclNiveau, int n) {
  pclNiveau->SetTypeSimple(kTYPE_I4, false);
  pclNiveau->Ecrit<i32>(n);
}

bool bRefuse(CVM* pclVM, CXError* pclErreur, int nPropriete, u16 wType) {
  if (pclVM != nullptr && pclErreur != nullptr) {
    pclVM->ProprieteInterdite(pclErreur, nPartie(nPropriete), wType);
  } else if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INTERDITE, L"", L"");
  }
  return false;
}

bool bHorsLimites(CVM* pclVM, CXError* pclErreur, int nPropriete, int nValeur, int nMin, int nMax) {
  if (pclVM != nullptr && pclErreur != nullptr) {
    pclVM->ValeurPropriete(pclErreur, nPartie(nPropriete), nValeur, nMin, nMax);
  } else if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_PROPRIETE, L"", nValeur, nMin, nMax);
  }
  return false;
}

// The slot read as a 32-bit integer (8 directly, else prepared and read).
bool bEntierNiveau(CSLevel* pclNiveau, int& n, CVM* pclVM, CXError* pclErreur) {
  if (pclNiveau->wGetTypeMasque() == kTYPE_I4) {
    n = pclNiveau->Lit<i32>();
    return true;
  }
  if (pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  return pclNiveau->bGetIntDirect(n, 0, pclErreur);
}

// The type word of property n of the items, as the registry declares it.
u16 wTypeProprieteQB(int nPropriete) {
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetPropriete(FAMILLEPROP_QB, nPropriete);
  if (pcl == nullptr) return 31;
  return static_cast<u16>(pcl->clGetType().wGetType() & ~CTypeCommun::kFLAG_NULL);
}

bool bSignaleOperation(int nCode, bool bIncremente, CXError* pclErreur) {
  if (nCode < 100) return true;
  CObjetAvecProprieteStandard::_s_bVerifieOperation(nCode, bIncremente ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE,
                                                    CTypeCommun::TypeEMPTY, 0, pclErreur);
  if (pclErreur != nullptr) {
    pclErreur->AddDebugMessageNoFormat(bIncremente ? CRubrique::kMESSAGE_INCREMENTE : CRubrique::kMESSAGE_DECREMENTE);
  }
  return false;
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------------

CRubrique::CRubrique(IQBItemData* piRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                     CContexteQB* pclContexte)
    : m_pclContexte(pclContexte), m_piRubrique(piRubrique) {
  if (m_piRubrique != nullptr) m_piRubrique->ExternalAddRef();
  if (pszFichier != nullptr && *pszFichier != 0) m_sFichier = CXYString<wchar_t>(pszFichier);
  if (pszRubrique != nullptr && *pszRubrique != 0) m_sRubrique = CXYString<wchar_t>(pszRubrique);
}

CRubrique::CRubrique(const CRubrique& cl)
    : CObjetAvecProprieteStandard(cl),
      m_pclContexte(cl.m_pclContexte),
      m_piRubrique(cl.m_piRubrique),
      m_nIndice(cl.m_nIndice),
      m_sFichier(cl.m_sFichier),
      m_sRubrique(cl.m_sRubrique) {
  if (m_piRubrique != nullptr) m_piRubrique->ExternalAddRef();
}

CRubrique::~CRubrique() {
  if (m_piRubrique != nullptr) m_piRubrique->nExternalRelease();
}

CGeneriqueObjet* CRubrique::vpiCopie() { return new CRubrique(*this); }

int CRubrique::vnGetID() { return static_cast<int>(reinterpret_cast<std::uintptr_t>(m_piRubrique)); }

bool CRubrique::bCleComposee() { return m_piRubrique != nullptr && m_piRubrique->bIsComposedKey(); }

int CRubrique::nGetDimension() { return m_piRubrique != nullptr ? m_piRubrique->nGetDimension() : 0; }

int CRubrique::vnGetSize(CVM*, CXError* pclErreur) {
  if (m_piRubrique == nullptr) return 0;
  if (m_nIndice == -1 && m_piRubrique->nGetDimension() >= 2) return m_piRubrique->nGetDimension();
  return m_piRubrique->nGetLogicalSize(m_nIndice, pclErreur);
}

// ---- Fetching again -----------------------------------------------------------------------

bool CRubrique::_bVerifieAccesRubrique(CVM* pclVM, CXError* pclErreur) {
  if (m_piRubrique != nullptr) {
    m_piRubrique->nExternalRelease();
    m_piRubrique = nullptr;
  }
  int e = 1;
  if (m_pclContexte != nullptr) {
    e = m_pclContexte->eGetRubrique(m_sFichier.pszGet(), m_sRubrique.pszGet(), &m_piRubrique, pclVM, pclErreur);
  }
  if (e == 0 && m_piRubrique != nullptr) return true;
  if (e != 2 && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, m_sFichier.pszGet(), m_sRubrique.pszGet());
    pclErreur->AddDebugMessageNoFormat(kMESSAGE_RECUPERATION);
  }
  return false;
}

bool CRubrique::_vbVerifieAcces(CVM* pclVM, CXError* pclErreur) {
  if (m_piRubrique != nullptr && m_piRubrique->bStillAvailable()) return true;
  return _bVerifieAccesRubrique(pclVM, pclErreur);
}

bool CRubrique::bReinitialiseContexteQB(CContexteQB* pclContexte, CVM* pclVM, CXError* pclErreur) {
  if (pclContexte == m_pclContexte) return true;
  m_pclContexte = pclContexte;
  return _bVerifieAccesRubrique(pclVM, pclErreur);
}

// ---- Raw access ---------------------------------------------------------------------------

bool CRubrique::__bLitValeur(CAny& clValeur, CXError* pclErreur) {
  return m_piRubrique != nullptr && m_piRubrique->bGetValue(&clValeur, m_nIndice, pclErreur);
}
bool CRubrique::__bEcritValeur(const CAny& clValeur, CXError* pclErreur) {
  return m_piRubrique != nullptr && m_piRubrique->bSetValue(&clValeur, m_nIndice, pclErreur);
}
bool CRubrique::__bLitValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The database level: the engine hands the item's bytes with its rules.
  CINiveauPileQB cl(pclVM, pclNiveau, pclErreur);
  return m_piRubrique != nullptr && m_piRubrique->bKL_GetValue(&cl, m_nIndice, pclErreur);
}
bool CRubrique::__bEcritValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_piRubrique == nullptr) return false;
  if ((pclNiveau->wGetType() & CTypeCommun::kFLAG_NULL) != 0) return m_piRubrique->bKL_SetValue(nullptr, m_nIndice, pclErreur);
  CINiveauPileQB cl(pclVM, pclNiveau, pclErreur);
  return m_piRubrique->bKL_SetValue(&cl, m_nIndice, pclErreur);
}
bool CRubrique::__bLitPropriete(int nPropriete, CAny& clValeur, CXError* pclErreur) {
  return m_piRubrique != nullptr && m_piRubrique->bGetProperty(m_nIndice, nPropriete, &clValeur, pclErreur);
}
bool CRubrique::__bEcritPropriete(int nPropriete, const CAny& clValeur, CXError* pclErreur) {
  return m_piRubrique != nullptr && m_piRubrique->bSetProperty(m_nIndice, nPropriete, &clValeur, pclErreur);
}

// ---- Parts ---------------------------------------------------------------------------------

bool CRubrique::s_bGetPartie(const CAny& clValeur, int nPropriete, int nTypeAnalyse, u16 wTypeRubrique,
                             CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const int p = nPartie(nPropriete);
  switch (nTypeAnalyse) {
    case IQBItemData::kTYPE_HEURE: {
      if (p < 3 || p > 6) return bRefuse(pclVM, pclErreur, nPropriete, kTYPE_TIMEW);
      const std::string s = sTexte(clValeur, kLONGUEUR_HEURE);
      const int nOffset = p == 3 ? 0 : p == 4 ? 2 : p == 5 ? 4 : 6;
      EmpileEntier(pclNiveau, CDateTimeBase::nGetPropDateTime(s.c_str(), nOffset, p == 6 ? 3 : 2, false));
      return true;
    }
    case IQBItemData::kTYPE_DATE: {
      if (p > 2) return bRefuse(pclVM, pclErreur, nPropriete, kTYPE_DATEW);
      const std::string s = sTexte(clValeur, kLONGUEUR_DATE);
      EmpileEntier(pclNiveau, CDateTimeBase::nGetPropDateTime(s.c_str(), kPARTIES[p].nOffset, kPARTIES[p].nLargeur, false));
      return true;
    }
    case IQBItemData::kTYPE_DATE_HEURE: {
      CDateTimeBase cl;
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const u32 dwDate = cl.dwGetDate();
      const u32 dwMilli = cl.dwGetMilli();
      const bool bAnsi = pclVM != nullptr && (pclVM->veGetCompatAnsiUnicode() == 1 || pclVM->veGetCompatAnsiUnicode() == 2);
      switch (p) {
        case 0: EmpileEntier(pclNiveau, static_cast<int>(dwDate >> 16)); return true;
        case 1: EmpileEntier(pclNiveau, static_cast<int>((dwDate >> 8) & 0xFF)); return true;
        case 2: EmpileEntier(pclNiveau, static_cast<int>(dwDate & 0xFF)); return true;
        case 3: EmpileEntier(pclNiveau, static_cast<int>(dwMilli / kMS_HEURE)); return true;
        case 4: EmpileEntier(pclNiveau, static_cast<int>(dwMilli % kMS_HEURE / kMS_MINUTE)); return true;
        case 5: EmpileEntier(pclNiveau, static_cast<int>(dwMilli % kMS_MINUTE / kMS_SECONDE)); return true;
        case 6: EmpileEntier(pclNiveau, static_cast<int>(dwMilli % kMS_SECONDE)); return true;
        default: {
          char sz[12];
          if (p == 7) {
            std::snprintf(sz, sizeof sz, "%04u%02u%02u", (dwDate >> 16) % 10000u, (dwDate >> 8) & 0xFFu, dwDate & 0xFFu);
          } else {
            std::snprintf(sz, sizeof sz, "%02u%02u%02u%03u", dwMilli / 3600000u % 100u, dwMilli % 3600000u / 60000u,
                          dwMilli % 60000u / 1000u, dwMilli % 1000u);
          }
          const u16 wType = p == 7 ? (bAnsi ? kTYPE_DATEA : kTYPE_DATEW) : (bAnsi ? kTYPE_TIMEA : kTYPE_TIMEW);
          CAny clTexte;
          clTexte.__SetType(wType);
          clTexte.pclGetKind()->SetValueFromANSI(sz);
          clTexte.SetFlags(0);
          return pclNiveau->bConvertTypeANY(&clTexte, pclErreur);
        }
      }
    }
    case IQBItemData::kTYPE_DUREE: {
      if (p < 2 || p > 6) return bRefuse(pclVM, pclErreur, nPropriete, wTypeRubrique);
      CDureeBase cl(0);
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const i64 ms = cl.llGet();
      const i64 n = p == 2 ? ms / kMS_JOUR
                    : p == 3 ? ms % kMS_JOUR / kMS_HEURE
                    : p == 4 ? ms % kMS_HEURE / kMS_MINUTE
                    : p == 5 ? ms % kMS_MINUTE / kMS_SECONDE
                             : ms % kMS_SECONDE;
      EmpileEntier(pclNiveau, static_cast<int>(n));
      return true;
    }
    default:
      return bRefuse(pclVM, pclErreur, nPropriete, wTypeRubrique);
  }
}

bool CRubrique::s_bSetPartie(CAny& clValeur, int nPropriete, int nTypeAnalyse, u16 wTypeRubrique, CSLevel* pclNiveau,
                             CVM* pclVM, CXError* pclErreur) {
  const int p = nPartie(nPropriete);
  // The parts refused before the slot is read.
  switch (nTypeAnalyse) {
    case IQBItemData::kTYPE_HEURE:
      if (p < 3 || p > 6) return bRefuse(pclVM, pclErreur, nPropriete, kTYPE_TIMEW);
      break;
    case IQBItemData::kTYPE_DATE:
      if (p > 2) return bRefuse(pclVM, pclErreur, nPropriete, kTYPE_DATEW);
      break;
    case IQBItemData::kTYPE_DATE_HEURE:
      break;
    case IQBItemData::kTYPE_DUREE:
      if (p < 2 || p > 6) return bRefuse(pclVM, pclErreur, nPropriete, wTypeRubrique);
      break;
    default:
      return bRefuse(pclVM, pclErreur, nPropriete, wTypeRubrique);
  }
  if (p >= 7) {  // date part or time part of a date-time, from their texts
    if (!pclNiveau->bConvertit(p == 7 ? kTYPE_DATEW : kTYPE_TIMEW, pclVM, pclErreur)) return false;
    CAny clTexte;
    if (!pclNiveau->bGetValeurAny(clTexte, 0, pclVM, pclErreur)) return false;
    CXYString<wchar_t> s;
    clTexte.__nFillString(&s, nullptr);
    CDateTimeBase cl;
    std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
    if (p == 7) {
      const int nAnnee = CDateTimeBase::nGetPropDateTime(s.pszGet(), 0, 4, false);
      const int nMois = CDateTimeBase::nGetPropDateTime(s.pszGet(), 4, 2, false);
      const int nJour = CDateTimeBase::nGetPropDateTime(s.pszGet(), 6, 2, false);
      cl.Set(nAnnee, nMois, nJour, cl.nGetHeure(), cl.nGetMinute(), cl.nGetSeconde(), cl.nGetMilli());
    } else {
      cl.__SetPartieHeure(s.pszGet(), s.nGetLongueur());
    }
    std::memcpy(clValeur.pGetValeur(), static_cast<const void*>(&cl), sizeof cl);
    return true;
  }
  int n = 0;
  if (!bEntierNiveau(pclNiveau, n, pclVM, pclErreur)) return false;
  const STPartie& st = kPARTIES[p];
  switch (nTypeAnalyse) {
    case IQBItemData::kTYPE_HEURE: {
      if (static_cast<unsigned>(n) > static_cast<unsigned>(st.nMax)) {
        return bHorsLimites(pclVM, pclErreur, nPropriete, n, st.nMin, st.nMax);
      }
      std::string s = sTexte(clValeur, kLONGUEUR_HEURE);
      s.resize(kLONGUEUR_HEURE, '0');
      char sz[kLONGUEUR_HEURE + 1];
      std::memcpy(sz, s.c_str(), kLONGUEUR_HEURE + 1);
      const int nOffset = p == 3 ? 0 : p == 4 ? 2 : p == 5 ? 4 : 6;
      CDateTimeBase::SetPropDateTime(sz, nOffset, p == 6 ? 3 : 2, n, kLONGUEUR_HEURE);
      SetTexte(clValeur, std::string(sz, kLONGUEUR_HEURE));
      return true;
    }
    case IQBItemData::kTYPE_DATE: {
      const std::string s = sTexte(clValeur, kLONGUEUR_DATE);
      int nAnnee = CDateTimeBase::nGetPropDateTime(s.c_str(), 0, 4, false);
      int nMois = CDateTimeBase::nGetPropDateTime(s.c_str(), 4, 2, false);
      int nJour = CDateTimeBase::nGetPropDateTime(s.c_str(), 6, 2, false);
      const bool b = p == 0   ? CDateTimeBase::__bModifieAnnee(n, &nJour, &nMois, &nAnnee)
                     : p == 1 ? CDateTimeBase::__bModifieMois(n, &nJour, &nMois, &nAnnee)
                              : CDateTimeBase::__bModifieJour(n, &nJour, &nMois, &nAnnee);
      if (!b) return bHorsLimites(pclVM, pclErreur, nPropriete, n, st.nMin, st.nMax);
      char sz[16];
      std::snprintf(sz, sizeof sz, "%04d%02d%02d", nAnnee % 10000, nMois % 100, nJour % 100);
      SetTexte(clValeur, sz);
      return true;
    }
    case IQBItemData::kTYPE_DATE_HEURE: {
      CDateTimeBase cl;
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const bool b = p == 0   ? cl.bModifieAnnee(n)
                     : p == 1 ? cl.bModifieMois(n)
                     : p == 2 ? cl.bModifieJour(n)
                     : p == 3 ? cl.bModifieHeure(n)
                     : p == 4 ? cl.bModifieMinute(n)
                     : p == 5 ? cl.bModifieSeconde(n)
                              : cl.bModifieMilli(n);
      if (!b) return bHorsLimites(pclVM, pclErreur, nPropriete, n, st.nMin, st.nMax);
      std::memcpy(clValeur.pGetValeur(), static_cast<const void*>(&cl), sizeof cl);
      return true;
    }
    default: {  // duration: in place, no limit
      CDureeBase cl(0);
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const i64 ms = cl.llGet();
      i64 r = ms;
      if (p == 2) r = ms % kMS_JOUR + n * kMS_JOUR;
      if (p == 3) r = ms - ms % kMS_JOUR + n * kMS_HEURE + ms % kMS_HEURE;
      if (p == 4) r = ms - ms % kMS_HEURE + n * kMS_MINUTE + ms % kMS_MINUTE;
      if (p == 5) r = ms - ms % kMS_MINUTE + n * kMS_SECONDE + ms % kMS_SECONDE;
      if (p == 6) r = ms - ms % kMS_SECONDE + n;
      cl.Set(r);
      std::memcpy(clValeur.pGetValeur(), static_cast<const void*>(&cl), sizeof cl);
      return true;
    }
  }
}

int CRubrique::__nDecaleRubrique(CAny& clValeur, CSLevel* pclQuantite, i64 nPas) {
  const int p = nPartie(m_nPropriete);
  switch (m_piRubrique != nullptr ? m_piRubrique->eGetAnalysisType() : 0) {
    case IQBItemData::kTYPE_HEURE: {
      std::string s = sTexte(clValeur, kLONGUEUR_HEURE);
      s.resize(kLONGUEUR_HEURE, '0');
      char sz[kLONGUEUR_HEURE + 1];
      std::memcpy(sz, s.c_str(), kLONGUEUR_HEURE + 1);
      const int n = _s_nDecaleHeure<char>(sz, p, pclQuantite, nPas, kLONGUEUR_HEURE);
      if (n < 100) SetTexte(clValeur, std::string(sz, kLONGUEUR_HEURE));
      return n;
    }
    case IQBItemData::kTYPE_DATE: {
      std::string s = sTexte(clValeur, kLONGUEUR_DATE);
      char sz[kLONGUEUR_DATE + 1] = {};
      std::memcpy(sz, s.c_str(), s.size());
      const int n = _s_nDecaleDate<char>(sz, p, pclQuantite, nPas);
      if (n < 100) SetTexte(clValeur, std::string(sz, std::strlen(sz)));
      return n;
    }
    case IQBItemData::kTYPE_DATE_HEURE: {
      CDateTimeBase cl;
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const int n = _s_nDecaleDateHeure(&cl, p, pclQuantite, nPas);
      if (n < 100) std::memcpy(clValeur.pGetValeur(), static_cast<const void*>(&cl), sizeof cl);
      return n;
    }
    case IQBItemData::kTYPE_DUREE: {
      CDureeBase cl(0);
      std::memcpy(static_cast<void*>(&cl), clValeur.pGetValeur(), sizeof cl);
      const int n = _s_nDecaleDuree(&cl, p, pclQuantite, nPas);
      if (n < 100) std::memcpy(clValeur.pGetValeur(), static_cast<const void*>(&cl), sizeof cl);
      return n;
    }
    default:
      return kDECALE_NON_APPLICABLE;
  }
}

// ---- Value operations -----------------------------------------------------------------------

unsigned short CRubrique::vwGetFullType(CVM* pclVM) {
  if (m_nPropriete == kPROPRIETE_AUCUNE) {
    return m_piRubrique != nullptr ? static_cast<u16>(m_piRubrique->nKLType() & 0xFFFF) : 0;
  }
  if (m_nPropriete == kPROPRIETE_PARTIE_DATE) return kTYPE_DATEW;
  if (m_nPropriete == kPROPRIETE_PARTIE_HEURE) return kTYPE_TIMEW;
  if (s_bEstPartie(m_nPropriete)) return kTYPE_I4;
  const u16 w = _s_wGetTypeProprieteStandard(FAMILLEPROP_QB, m_nPropriete, pclVM);
  if (w != 0) return w;
  CAny cl;
  CXError clErreur(&gstMyModuleInfo0);
  if (!__bLitPropriete(m_nPropriete, cl, &clErreur)) return 0;
  return cl.nGetTypeCode();
}

bool CRubrique::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (!_vbVerifieAcces(pclVM, pclErreur)) return false;
  if (m_nPropriete == kPROPRIETE_AUCUNE) return __bLitValeur(pclNiveau, pclVM, pclErreur);
  CAny cl;
  if (s_bEstPartie(m_nPropriete)) {
    if (!__bLitValeur(cl, pclErreur)) return false;
    return s_bGetPartie(cl, m_nPropriete, m_piRubrique->eGetAnalysisType(), static_cast<u16>(m_piRubrique->nKLType()),
                        pclNiveau, pclVM, pclErreur);
  }
  if (!__bLitPropriete(m_nPropriete, cl, pclErreur)) return false;
  return pclNiveau->bSetValeurProprieteAny(cl, wTypeProprieteQB(m_nPropriete), pclVM, pclErreur);
}

bool CRubrique::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (!_vbVerifieAcces(pclVM, pclErreur)) return false;
  if (m_nPropriete == kPROPRIETE_AUCUNE) return __bEcritValeur(pclNiveau, pclVM, pclErreur);
  CAny cl;
  if (s_bEstPartie(m_nPropriete)) {
    if (!__bLitValeur(cl, pclErreur)) return false;
    if (!s_bSetPartie(cl, m_nPropriete, m_piRubrique->eGetAnalysisType(), static_cast<u16>(m_piRubrique->nKLType()),
                      pclNiveau, pclVM, pclErreur)) {
      return false;
    }
    return __bEcritValeur(cl, pclErreur);
  }
  if (!pclNiveau->bGetValeurProprieteAny(cl, wTypeProprieteQB(m_nPropriete), pclVM, pclErreur)) return false;
  return __bEcritPropriete(m_nPropriete, cl, pclErreur);
}

bool CRubrique::__bIncrementeDecremente(bool bIncremente, CSLevel* pclQuantite, CVM* pclVM, CXError* pclErreur) {
  if (!_vbVerifieAcces(pclVM, pclErreur)) return false;
  CAny cl;
  int nCode = 0;
  if (s_bEstPartie(m_nPropriete)) {
    if (!__bLitValeur(cl, pclErreur)) return false;
    nCode = __nDecaleRubrique(cl, pclQuantite, bIncremente ? 1 : -1);
    if (!bSignaleOperation(nCode, bIncremente, pclErreur)) return false;
    return __bEcritValeur(cl, pclErreur);
  }
  const bool bValeur = m_nPropriete == kPROPRIETE_AUCUNE;
  if (!(bValeur ? __bLitValeur(cl, pclErreur) : __bLitPropriete(m_nPropriete, cl, pclErreur))) return false;
  nCode = bIncremente ? cl.pclGetKind()->nIncremente() : cl.pclGetKind()->nDecremente();
  if (!bSignaleOperation(nCode, bIncremente, pclErreur)) return false;
  return bValeur ? __bEcritValeur(cl, pclErreur) : __bEcritPropriete(m_nPropriete, cl, pclErreur);
}

bool CRubrique::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  return __bIncrementeDecremente(true, nullptr, pclVM, pclErreur);
}
bool CRubrique::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  return __bIncrementeDecremente(false, nullptr, pclVM, pclErreur);
}
bool CRubrique::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (s_bEstPartie(m_nPropriete)) return __bIncrementeDecremente(true, pclNiveau, pclVM, pclErreur);
  return CObjetAvecProprieteStandard::vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
}
bool CRubrique::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (s_bEstPartie(m_nPropriete)) return __bIncrementeDecremente(false, pclNiveau, pclVM, pclErreur);
  return CObjetAvecProprieteStandard::vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
}

// ---- Indexes and names ----------------------------------------------------------------------

bool CRubrique::s_bIndiceUnique(CIndiceSubElem& clIndices, int& n, CVM* pclVM, CXError* pclErreur) {
  if (clIndices.nGetNb() != 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INDICE);
    return false;
  }
  return clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur);
}

CGeneriqueObjet* CRubrique::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  }
  int n = 0;
  if (!s_bIndiceUnique(clIndices, n, pclVM, pclErreur)) return nullptr;
  auto* pcl = new CRubrique(*this);
  pcl->m_nIndice = n;
  return pcl;
}

bool CRubrique::vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!s_bIndiceUnique(clIndices, n, pclVM, pclErreur)) return false;
  const i32 nAvant = m_nIndice;
  m_nIndice = n;
  const bool b = vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  m_nIndice = nAvant;
  return b;
}

bool CRubrique::vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!s_bIndiceUnique(clIndices, n, pclVM, pclErreur)) return false;
  const i32 nAvant = m_nIndice;
  m_nIndice = n;
  const bool b = vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  m_nIndice = nAvant;
  return b;
}

CGeneriqueObjet* CRubrique::vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT_NOMME, clNom.pszGetNom());
  return nullptr;
}

// ---- Items of data source variables ---------------------------------------------------------

CRubriqueSDD::CRubriqueSDD(IQBItemData* piRubrique, CVariable* pclVariable, const wchar_t* pszFichier,
                           const wchar_t* pszRubrique, CContexteQB* pclContexte)
    : CRubrique(piRubrique, pszFichier, pszRubrique, pclContexte),
      m_pclVariable(pclVariable),
      m_nEstampille(pclVariable != nullptr ? pclVariable->nGetIndiceElement() : -1) {}

bool CRubriqueSDD::_vbVerifieAcces(CVM* pclVM, CXError* pclErreur) {
  const i32 n = m_pclVariable != nullptr ? m_pclVariable->nGetIndiceElement() : m_nEstampille;
  if (n == m_nEstampille && m_piRubrique != nullptr && m_piRubrique->bStillAvailable()) return true;
  if (n != m_nEstampille) {
    m_nEstampille = n;
    // The source's name is the variable's value.
    CSLevel cl;
    if (m_pclVariable->vbEmpile(&cl, pclVM, pclErreur, 0)) {
      CXYString<wchar_t> s;
      if (cl.eGetStringAU(s, pclErreur) == 0) m_sFichier = s;
    }
    cl.PurgeEtVide(pclVM);
  }
  return _bVerifieAccesRubrique(pclVM, pclErreur);
}

int CRubriqueSDD::veVerifieDisponibilite(CVM* pclVM, CXError* pclErreur) {
  const i32 n = m_pclVariable != nullptr ? m_pclVariable->nGetIndiceElement() : m_nEstampille;
  if (n == m_nEstampille && m_piRubrique != nullptr && m_piRubrique->bStillAvailable()) return 0;
  if (pclVM == nullptr) return 1;
  return _vbVerifieAcces(pclVM, pclErreur) ? 0 : 2;
}

// ---- Items handed to procedures -------------------------------------------------------------

bool CRubriqueProcedure::bInitialise(int nIndice, CXError* pclErreur) {
  m_nIndice = nIndice;
  return __bLitValeur(m_clValeur, pclErreur);
}

bool CRubriqueProcedure::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_nPropriete == kPROPRIETE_AUCUNE) return pclNiveau->bConvertTypeANY(&m_clValeur, pclErreur);
  if (s_bEstPartie(m_nPropriete)) {
    const int nType = m_piRubrique != nullptr ? m_piRubrique->eGetAnalysisType() : 0;
    const u16 w = static_cast<u16>(m_piRubrique != nullptr ? m_piRubrique->nKLType() : 0);
    return s_bGetPartie(m_clValeur, m_nPropriete, nType, w, pclNiveau, pclVM, pclErreur);
  }
  CAny cl;
  if (!__bLitPropriete(m_nPropriete, cl, pclErreur)) return false;
  return pclNiveau->bConvertTypeANY(&cl, pclErreur);
}

bool CRubriqueProcedure::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_nPropriete == kPROPRIETE_AUCUNE) return pclNiveau->bGetObjetOuValeurAny(m_clValeur, 0, pclVM, pclErreur);
  if (!s_bEstPartie(m_nPropriete)) return true;  // other properties: nothing changes
  const int nType = m_piRubrique != nullptr ? m_piRubrique->eGetAnalysisType() : 0;
  const u16 w = static_cast<u16>(m_piRubrique != nullptr ? m_piRubrique->nKLType() : 0);
  return s_bSetPartie(m_clValeur, m_nPropriete, nType, w, pclNiveau, pclVM, pclErreur);
}

bool CRubriqueProcedure::__bModifieLocal(bool bIncremente, CSLevel* pclQuantite, CXError* pclErreur) {
  int nCode = 0;
  if (s_bEstPartie(m_nPropriete)) {
    nCode = __nDecaleRubrique(m_clValeur, pclQuantite, bIncremente ? 1 : -1);
  } else if (m_nPropriete == kPROPRIETE_AUCUNE) {
    nCode = bIncremente ? m_clValeur.pclGetKind()->nIncremente() : m_clValeur.pclGetKind()->nDecremente();
  }
  return bSignaleOperation(nCode, bIncremente, pclErreur);
}

bool CRubriqueProcedure::vbIncremente(CVM*, CXError* pclErreur) { return __bModifieLocal(true, nullptr, pclErreur); }
bool CRubriqueProcedure::vbDecremente(CVM*, CXError* pclErreur) { return __bModifieLocal(false, nullptr, pclErreur); }

bool CRubriqueProcedure::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (s_bEstPartie(m_nPropriete)) return __bModifieLocal(true, pclNiveau, pclErreur);
  return CObjetAvecProprieteStandard::vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
}

bool CRubriqueProcedure::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (s_bEstPartie(m_nPropriete)) return __bModifieLocal(false, pclNiveau, pclErreur);
  return CObjetAvecProprieteStandard::vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
}

}  // namespace vj
