/*
 * Lets language operations act on dynamic values and on query parameters. One class changes a
 * dynamic value held elsewhere, converting what is assigned to the type that value already has and
 * signalling each successful change. Another carries its own dynamic value, filled once from a
 * stack level, and supplies the XML and binary helpers that both use. The third designates a
 * query, then one of its parameters, and reads or writes it through the query context. Operations
 * on dynamic values that do not apply to the current type go to the base class.
 */
#include "vm/objects/CParametreAny.h"

#include "include/CNomStandard.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_DSTRA = 19;
constexpr u16 kTYPE_BIN = 28;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_CHAMP = 138;
// Always present in the conversion options; the compatibility version is merged into the same
// word.
constexpr u32 kCONVERSION_FORCEE = 0x1;

}  // namespace

// ---- CParametreAny ------------------------------------------------------------------

unsigned short CParametreAny::vwGetFullType(CVM*) { return m_pclValeur->nGetType(); }

bool CParametreAny::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  // An object on the level is first reduced to its value, because the conversion below works on
  // raw value bytes and a type. Here 0 means failure.
  if (pclNiveau->wGetTypeMasque() == CSLevel::kTYPE_OBJET && pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0) {
    return false;
  }
  // The target's type decides the conversion, so assigning changes the content and not the type.
  const u16 wCible = m_pclValeur->nGetTypeCode();
  // The options word of the text compatibility in force, conversion forced.
  u32 nOptions = kCONVERSION_FORCEE;
  // Without a machine the options stay at 1; with one, a version word of 4, for example, gives 5.
  if (pclVM != nullptr) {
    CCompatAnsiUnicode clCompat;
    pclVM->vGetCompatAnsiUnicode(clCompat);
    nOptions |= clCompat.nGetVersion();
  }
  // The conversion writes to this aligned buffer and not to the target, so a failed assignment
  // leaves the old value intact.
  alignas(8) unsigned char abyResultat[CSLevel::kTAILLE_VALEUR] = {};
  const int n = nConversionDepassementEx(pclNiveau->pbyGetValeur(), pclNiveau->wGetType(), abyResultat, wCible,
                                         nOptions);
  // Codes up to 99 are accepted and the result is used, even when not 0; from 100 on, the
  // conversion failed and nothing is stored.
  if (n > 99) {
    CConversionInvalide(pclNiveau, wCible).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_AFFECTE));
    return false;
  }
  // The value keeps its flags other than null.
  const u16 wFlags = static_cast<u16>(m_pclValeur->nGetFlags() & ~CAny::kFLAG_NULL);
  m_pclValeur->__TransfertValeurInterne(wCible, abyResultat);
  // The flags were read before the transfer and are put back after it, so whatever the transfer
  // does to them does not last.
  m_pclValeur->SetFlags(wFlags);
  __Modifie();
  return true;
}

bool CParametreAny::vbEmpile(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) {
  return pclNiveau->bConvertTypeANY(m_pclValeur, pclErreur);
}

bool CParametreAny::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  // Same limit as in the assignment: below 100 the value was changed in place. Otherwise the base
  // class decides the outcome and no change is signalled from here.
  if (m_pclValeur->pclGetKind()->nIncremente() < 100) {
    __Modifie();
    return true;
  }
  return CObjetBase::vbIncremente(pclVM, pclErreur);
}

bool CParametreAny::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  if (m_pclValeur->pclGetKind()->nDecremente() < 100) {
    __Modifie();
    return true;
  }
  return CObjetBase::vbDecremente(pclVM, pclErreur);
}

bool CParametreAny::vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat,
                                    CVM* pclVM, CXError* pclErreur) {
  // The XML helper is tried first and the format text is not passed to it; pszFormat matters only
  // to the base class.
  if (CValeurAny::s_bAffecteXML(*m_pclValeur, pby, nTaille)) {
    __Modifie();
    return true;
  }
  return CObjetBase::vbAffecteFormat(pby, nTaille, pszFormat, pclVM, pclErreur);
}

bool CParametreAny::vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat,
                                     CVM* pclVM, CXError* pclErreur) {
  if (CValeurAny::s_bRecupereXML(*m_pclValeur, ppby, pnTaille)) return true;
  return CObjetBase::vbRecupereFormat(ppby, pnTaille, pszFormat, pclVM, pclErreur);
}

bool CParametreAny::vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM, CXError* pclErreur) {
  // Succeeds only for the two byte-holding types, 19 and 28; for other types the helper returns
  // before touching the value.
  if (CValeurAny::s_bAffecteBIN(*m_pclValeur, pby, nTaille)) {
    __Modifie();
    return true;
  }
  return CObjetBase::vbAffecteBIN(pby, nTaille, pclVM, pclErreur);
}

bool CParametreAny::vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM,
                                  CXError* pclErreur) {
  if (CValeurAny::s_bRecupereBIN(*m_pclValeur, ppby, pnTaille)) return true;
  return CObjetBase::vbRecupereBIN(ppby, pnTaille, pclVM, pclErreur);
}

CGeneriqueObjet* CParametreAny::vpiCopie() { return new CParametreAny(*this); }

// ---- CValeurAny ----------------------------------------------------------------------

bool CValeurAny::bAffecteValeurInitiale(CSLevel* pclNiveau, int nMode, CVM* pclVM, CXError* pclErreur) {
  int e = CMemoireKL::ECA_NON_CONVERTI;
  // A control is read through the level, which reports only success or failure; other types are
  // converted directly. Both paths force bit 0 of the mode, so a mode of 6 is passed on as 7.
  if (pclNiveau->wGetTypeMasque() == kTYPE_CHAMP) {
    // 0 success, 1 failure.
    e = pclNiveau->__eGetValeurChamp(m_clValeur, nMode | 1, pclVM, pclErreur) == 0 ? CMemoireKL::ECA_FAIT
                                                                                    : CMemoireKL::ECA_ECHEC;
  } else {
    e = CMemoireKL::eConvToAny(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), m_clValeur, nMode | 1, pclErreur);
  }
  if (e == CMemoireKL::ECA_FAIT) return true;
  // Two failures are kept apart: ECA_ECHEC returns false without adding an error here, while any
  // other code except success raises the not-convertible error with the source's type and value.
  if (e != CMemoireKL::ECA_ECHEC && pclErreur != nullptr) {
    PoseErreurNonConvertible(pclErreur, pclNiveau->clGetType(), pclNiveau->pbyGetValeur());
  }
  return false;
}

unsigned short CValeurAny::vwGetFullType(CVM*) { return m_clValeur.nGetType(); }

bool CValeurAny::vbEmpile(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) {
  return pclNiveau->bConvertTypeANY(&m_clValeur, pclErreur);
}

bool CValeurAny::vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat,
                                  CVM* pclVM, CXError* pclErreur) {
  if (s_bRecupereXML(m_clValeur, ppby, pnTaille)) return true;
  return CObjetBase::vbRecupereFormat(ppby, pnTaille, pszFormat, pclVM, pclErreur);
}

bool CValeurAny::vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) {
  if (s_bRecupereBIN(m_clValeur, ppby, pnTaille)) return true;
  return CObjetBase::vbRecupereBIN(ppby, pnTaille, pclVM, pclErreur);
}

CGeneriqueObjet* CValeurAny::vpiCopie() { return new CValeurAny(*this); }

bool CValeurAny::s_bRecupereBIN(const CAny& clValeur, const unsigned char** ppby, unsigned long* pnTaille) {
  const u16 wType = clValeur.nGetTypeCode();
  // This test also protects the casts below, which pick the storage class from the type code
  // alone.
  if (wType != kTYPE_DSTRA && wType != kTYPE_BIN) return false;
  // Static, so that a null string can give a non-null pointer that stays valid after the return. A
  // null binary gives a null pointer; both give size 0.
  static const unsigned char s_byVide = 0;
  if (clValeur.bEstNull()) {
    *ppby = wType == kTYPE_BIN ? nullptr : &s_byVide;
    *pnTaille = 0;
    return true;
  }
  // No bytes are copied here: the caller gets the pointer supplied by the stored string or binary
  // and must not free it, nor rely on it once the value changes.
  if (wType == kTYPE_DSTRA) {
    const auto* pcl = static_cast<const CXYString<char>*>(clValeur.pGetValeur());
    *ppby = reinterpret_cast<const unsigned char*>(pcl->pszGet());
    *pnTaille = pcl->dwGetTailleOctets();
  } else {
    // An empty binary gives a null pointer like a null one, so callers must test the size before
    // reading.
    const auto* pcl = static_cast<const CKLBIN*>(clValeur.pGetValeur());
    *pnTaille = static_cast<unsigned long>(pcl->nGetTaille());
    *ppby = *pnTaille != 0 ? pcl->pbyGet() : nullptr;
  }
  return true;
}

bool CValeurAny::s_bAffecteBIN(CAny& clValeur, const unsigned char* pby, unsigned long nTaille) {
  const u16 wType = clValeur.nGetType();
  if (wType != kTYPE_DSTRA && wType != kTYPE_BIN) return false;
  clValeur.__SetType(wType);
  clValeur.pclGetKind()->SetValue(pby, nTaille);
  // The null flag must go, since reading back tests for null first and would report size 0 despite
  // the new bytes. The other flags, apart from the simple form, are kept.
  clValeur.SetFlags(static_cast<u16>(clValeur.nGetFlags() & ~(CAny::kFLAG_NULL | CAny::kFLAG_FORME_SIMPLE)));
  return true;
}

// ---- CParametreRequete ---------------------------------------------------------------

CGeneriqueObjet* CParametreRequete::vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError*) {
  // Only one name can be selected: the first is stored as the parameter, and a second returns null
  // without setting an error.
  if (!m_sParametre.bEstVide()) return nullptr;
  m_sParametre = clNom.pszGetNom();
  // The object returns itself instead of a new one, so it adds the reference that the caller will
  // own. The selection therefore changes every holder's view of this object.
  vAddRef();
  return this;
}

bool CParametreRequete::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CAny clValeur;
  if (!pclNiveau->bGetObjetOuValeurAny(clValeur, 0, pclVM, pclErreur)) return false;
  // Without a context the assignment returns false and sets no error here.
  return m_pclContexte != nullptr &&
         m_pclContexte->vbSetValeurParametre(m_sRequete.pszGet(), m_sParametre.pszGet(), clValeur, pclErreur);
}

bool CParametreRequete::vbEmpile(CSLevel* pclNiveau, CVM*, CXError* pclErreur, int) {
  // With no parameter selected, reading gives the query's name as text.
  if (m_sParametre.bEstVide()) {
    const CXYString<wchar_t> s(m_sRequete.bEstVide() ? nullptr : m_sRequete.pszGet());
    CAny cl;
    cl.__SetType(kTYPE_DSTRW);
    cl.pclGetKind()->SetValue(&s);
    // An empty name is pushed as a null text, not as a plain empty one.
    cl.SetFlags(s.nGetLongueur() == 0 ? CAny::kFLAG_NULL : 0);
    return pclNiveau->bConvertTypeANY(&cl, pclErreur);
  }
  CAny clValeur;
  // The value is fetched into a local first, so a missing context or a failed read leaves the
  // level unconverted.
  if (m_pclContexte == nullptr ||
      !m_pclContexte->vbGetValeurParametre(m_sRequete.pszGet(), m_sParametre.pszGet(), clValeur, pclErreur)) {
    return false;
  }
  return pclNiveau->bConvertTypeANY(&clValeur, pclErreur);
}

CGeneriqueObjet* CParametreRequete::vpiCopie() { return new CParametreRequete(*this); }

}  // namespace vj
