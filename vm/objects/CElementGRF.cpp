/*
 * Reads and writes two kinds of user-interface values for the machine: a graph or one of its
 * series, and one pane of a tab control. Pushing fills the caller's stack slot from the interface
 * object; assigning carries the slot's value, or the pane number, back to it. The series number
 * decides between the graph's properties and a series value, while pane names are checked and
 * turned into objects by s_bNomSpecial and s_pclCree. Each object keeps one reference on its
 * interface object from construction to destruction. Refused operations return false or null.
 */
#include "vm/objects/CElementGRF.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

#include "include/CNomStandard.h"
#include "include/IInterfaceObjetIHM.h"
#include "include/IObjetAPCodeGRF.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_R8 = 12;
constexpr int kLIEU_SERIE = 88;

// The result is false in every case, so a refused operation can report and fail in one return
// statement; a null error object just skips the report.
bool bErreurOnglet(CXError* pclErreur, const wchar_t* pszMessage) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ONGLET);
    pclErreur->AddDebugMessageNoFormat(pszMessage);
  }
  return false;
}

}  // namespace

// ---- Graphs and their series -------------------------------------------------------------

CElementGRF::CElementGRF(IObjetAPCodeGRF* piGraphe, int nSerie, bool bPrend) : m_piGraphe(piGraphe), m_nSerie(nSerie) {
  // The destructor gives back one reference whatever bPrend was, so one must be added here unless
  // the caller hands its own over.
  if (m_piGraphe != nullptr && !bPrend) m_piGraphe->vAddRef();
}

CElementGRF::CElementGRF(const CElementGRF& cl)
    : CObjetAvecProprieteStandard(cl), m_piGraphe(cl.m_piGraphe), m_nSerie(cl.m_nSerie) {
  if (m_piGraphe != nullptr) m_piGraphe->vAddRef();
}

CElementGRF::~CElementGRF() {
  if (m_piGraphe != nullptr) m_piGraphe->vRelease();
}

// Taken from the graph pointer alone, so a graph and its series give the same number.
int CElementGRF::vnGetID() { return static_cast<int>(reinterpret_cast<std::uintptr_t>(m_piGraphe)); }

bool CElementGRF::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_piGraphe == nullptr) return false;
  if (m_nSerie != kSERIE_GRAPHE) {
    if (!m_piGraphe->vbGetValeurSerie(m_nSerie, kPOINT_SERIE, pclNiveau)) return false;
    // The slot must end up holding a double, so a value the graph delivers in another type is
    // converted in place.
    if (pclNiveau->wGetTypeMasque() != kTYPE_R8) return pclNiveau->bConvertit(kTYPE_R8, pclVM, pclErreur);
    return true;
  }
  CINiveauPileBase clAcces(pclVM, pclNiveau, pclErreur);
  return m_piGraphe->vbGetProprieteGRF(m_nPropriete != kPROPRIETE_AUCUNE ? m_nPropriete : kPROPRIETE_DEFAUT, &clAcces);
}

bool CElementGRF::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (m_piGraphe == nullptr) return false;
  if (m_nSerie != kSERIE_GRAPHE) {
    // An object in the slot has to be reduced to its value first, since the conversion below works
    // on raw value bytes and a type code; a result of 0 stops the assignment.
    if (pclNiveau->wGetTypeMasque() == CSLevel::kTYPE_OBJET && pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) {
      return false;
    }
    alignas(8) unsigned char aby[CSLevel::kTAILLE_VALEUR] = {};
    const int n = nConversionDepassementEx(pclNiveau->pbyGetValeur(), pclNiveau->wGetType(), aby, kTYPE_R8, 0);
    // Codes from 100 up count as failure and leave the graph untouched; with lower ones the
    // converted value is used.
    if (n >= 100) {
      CConversionInvalide(pclNiveau, kTYPE_R8).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_SERIE));
      return false;
    }
    double d = 0;
    // Copying the bytes reads the double out of the buffer without breaking the aliasing rules.
    std::memcpy(&d, aby, sizeof d);
    return m_piGraphe->vbSetValeurSerie(m_nSerie, kPOINT_SERIE, d);
  }
  CINiveauPileBase clAcces(pclVM, pclNiveau, pclErreur);
  return m_piGraphe->vbSetProprieteGRF(m_nPropriete != kPROPRIETE_AUCUNE ? m_nPropriete : kPROPRIETE_DEFAUT, &clAcces);
}

CGeneriqueObjet* CElementGRF::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  }
  // With no property selected, one index on a graph gives a series: index 2 yields an object on
  // the same graph with m_nSerie 2 and its own reference. A series, or a number of indices other
  // than one, gives null with no error set.
  if (m_nSerie != kSERIE_GRAPHE || clIndices.nGetNb() != 1) return nullptr;
  int n = 0;
  if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
  auto* pcl = new CElementGRF(m_piGraphe, n);
  pcl->SetPropriete(m_nPropriete);
  return pcl;
}

CGeneriqueObjet* CElementGRF::vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT_NOMME, clNom.pszGetNom());
  return nullptr;
}

// Refused for the whole graph as well as for a series, whatever property is selected.
bool CElementGRF::vbIncremente(CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INCREMENTE);
    pclErreur->AddDebugMessageNoFormat(kMESSAGE_INCREMENTE);
  }
  return false;
}

bool CElementGRF::vbDecremente(CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DECREMENTE);
    pclErreur->AddDebugMessageNoFormat(kMESSAGE_DECREMENTE);
  }
  return false;
}

// ---- Tab panes of the old form ----------------------------------------------------------------

COngletPourCompat55::COngletPourCompat55(IObjetAPCodeOBJ* piOnglet, int nVolet) : m_piOnglet(piOnglet), m_nVolet(nVolet) {
  if (m_piOnglet != nullptr) m_piOnglet->vAddRef();
}

COngletPourCompat55::COngletPourCompat55(const COngletPourCompat55& cl)
    : CObjetAvecProprieteStandard(cl), m_piOnglet(cl.m_piOnglet), m_nVolet(cl.m_nVolet) {
  if (m_piOnglet != nullptr) m_piOnglet->vAddRef();
}

COngletPourCompat55::~COngletPourCompat55() {
  if (m_piOnglet != nullptr) m_piOnglet->vRelease();
}

// nVolet is written only on success: "_Onglet12" gives 12, "_Onglet" alone fails the length test,
// and "_Onglet1a" is refused at the letter.
bool COngletPourCompat55::s_bNomSpecial(const wchar_t* pszNom, int& nVolet) {
  constexpr int kLONGUEUR_PREFIXE = 7;
  if (pszNom == nullptr || std::wcslen(pszNom) <= kLONGUEUR_PREFIXE) return false;
  // The buffer has room for four characters per source character, should the mapping lengthen the
  // prefix; a result that is not exactly 7 long cannot match.
  wchar_t sz[kLONGUEUR_PREFIXE * 4 + 1] = {};
  const int n = STR_nMapStringEx(STRMAP_STANDARD, sz, kLONGUEUR_PREFIXE * 4, pszNom, kLONGUEUR_PREFIXE);
  if (n != kLONGUEUR_PREFIXE || std::wcsncmp(sz, L"_ONGLET", kLONGUEUR_PREFIXE) != 0) return false;
  long long nValeur = 0;
  for (const wchar_t* p = pszNom + kLONGUEUR_PREFIXE; *p != 0; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    nValeur = nValeur * 10 + (*p - L'0');
    // Tested after each digit, so the 64-bit total cannot overflow however long the name is:
    // 2147483647 passes, 2147483648 is refused.
    if (nValeur > 0x7FFFFFFF) return false;
  }
  nVolet = static_cast<int>(nValeur);
  return true;
}

COngletPourCompat55* COngletPourCompat55::s_pclCree(const wchar_t* pszNom, CVM* pclVM) {
  int nVolet = 0;
  if (pclVM == nullptr || !s_bNomSpecial(pszNom, nVolet)) return nullptr;
  IObjetAPCode* piObjet = pclVM->piGetObjetElement();
  if (piObjet == nullptr) return nullptr;
  IObjetAPCodeOBJ* piFenetre = piObjet->vpiGetObjetOBJ();
  if (piFenetre == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOnglet = piFenetre->vpiGetOnglet();
  // The pane object takes its reference on the tab control before the window's reference is given
  // back below. That release is reached with or without a tab control.
  COngletPourCompat55* pcl = piOnglet != nullptr ? new COngletPourCompat55(piOnglet, nVolet) : nullptr;
  piFenetre->vRelease();
  return pcl;
}

bool COngletPourCompat55::vbEmpile(CSLevel* pclNiveau, CVM*, CXError*, int) {
  IInterfaceObjetIHM* pi = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
  if (pi == nullptr || m_piOnglet == nullptr) return false;
  CAny cl;
  if (!pi->vbGetProprieteChamp(m_piOnglet->vpGetHandle(), kPROPRIETE_VOLET_ACTIF, cl)) return false;
  int n = 0;
  // A property that does not read directly as an integer is cast to type 8 on a copy; a failed
  // cast fails the push and leaves the slot as it was.
  if (cl.nGetINT(&n) >= 100) {
    CAny clEntier(cl);
    if (clEntier.__nCastTo(8, nullptr, 0) >= 100) return false;
    clEntier.nGetINT(&n);
  }
  pclNiveau->SetTypeSimple(1, false);
  // Eight bytes are cleared before the four-byte result is written, so nothing old stays beside
  // it. For pane 2, an active pane of 2 gives 1 and an active pane of 3 gives 0.
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(n == m_nVolet ? 1 : 0);
  return true;
}

bool COngletPourCompat55::vbAffecte(CSLevel*, CVM*, CXError*, int) {
  IInterfaceObjetIHM* pi = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
  if (pi == nullptr || m_piOnglet == nullptr) return false;
  CAny cl;
  // The type is set before the value, because the value is stored through the kind object that
  // goes with the type. The assigned slot is not read, so assigning 0 activates the pane too.
  cl.__SetType(8);
  const i32 n = m_nVolet;
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  return pi->vbSetProprieteChamp(m_piOnglet->vpGetHandle(), kPROPRIETE_VOLET_ACTIF, cl);
}

IObjetAPCode* COngletPourCompat55::vpiGetObjetAPCode(CVM*, CXError*) {
  if (m_nPropriete != kPROPRIETE_AUCUNE || m_piOnglet == nullptr) return nullptr;
  // The caller gets a reference of its own, separate from the one the destructor gives back.
  m_piOnglet->vAddRef();
  return m_piOnglet;
}

bool COngletPourCompat55::vbGetAdresse(unsigned char*&, CVM*, CXError* pclErreur) {
  return bErreurOnglet(pclErreur, L"Acces a l'adresse d'un _OngletX");
}

CGeneriqueObjet* COngletPourCompat55::vpclGetSousElementIndice(CIndiceSubElem&, CVM*, CXError* pclErreur) {
  bErreurOnglet(pclErreur, L"Acces a un sous-element d'un _OngletX");
  return nullptr;
}

CGeneriqueObjet* COngletPourCompat55::vpclGetSousElementNom(const CNomStandard&, CVM*, CXError* pclErreur) {
  bErreurOnglet(pclErreur, L"Acces a un sous-element d'un _OngletX");
  return nullptr;
}

bool COngletPourCompat55::vbIncremente(CVM*, CXError* pclErreur) {
  return bErreurOnglet(pclErreur, L"Incrementation d'une propriete d'un _OngletX");
}

bool COngletPourCompat55::vbDecremente(CVM*, CXError* pclErreur) {
  return bErreurOnglet(pclErreur, L"Decrementation d'une propriete d'un _OngletX");
}

}  // namespace vj
