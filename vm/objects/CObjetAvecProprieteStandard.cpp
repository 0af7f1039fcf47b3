/*
 * Lets a value object stand for one of its standard properties, and moves dates, times and
 * durations by a part such as a month or a second. Property creation is steered by m_nPropriete: a
 * request by table or name is first reduced to a number, then handed to the indexed creation. The
 * shifts are static and use no object state; they write into the value or text they are given and
 * answer a code, which _s_bVerifieOperation turns into true or a filled error. In each shift the
 * operand, when it is converted, multiplies nQuantite, so a subtraction is the same call with -1.
 */
#include "vm/objects/CObjetAvecProprieteStandard.h"

#include <cmath>
#include <limits>

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetProprieteStandard.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kLIEU_OPERATION = 93;
// Where the new-feature error of a family beyond the request's table is.
constexpr int kLIEU_FAMILLE_RECENTE = 4;
constexpr u16 kTYPE_DUREE = 27;
// Standard property numbers as parts of a shift.
constexpr int kPARTIE_ANNEE = 0;
constexpr int kPARTIE_MOIS = 1;
constexpr int kPARTIE_JOUR = 2;
// Hour to millisecond must stay consecutive and in the order of kMilliPartie, because the shifts
// index that table with the part minus kPARTIE_HEURE.
constexpr int kPARTIE_HEURE = 3;
constexpr int kPARTIE_MINUTE = 4;
constexpr int kPARTIE_SECONDE = 5;
constexpr int kPARTIE_MILLI = 6;
// Parts 28 to 31 index kMilliPartieDuree by their distance from this one. Part 32 lies outside
// that table and is handled with the whole-number parts.
constexpr int kPARTIE_EN_JOURS = 28;
constexpr int kPARTIE_EN_SECONDES = 31;
constexpr int kPARTIE_EN_MILLI = 32;

// Milliseconds of the day to second parts (3 to 6) and of the "in days" to
// "in seconds" parts (28 to 31).
constexpr i64 kMilliPartie[4] = {kMilliParHeure, kMilliParMinute, kMilliParSeconde, 1};
// Starts at days where kMilliPartie starts at hours, so the same index means a different unit in
// the two tables.
constexpr i64 kMilliPartieDuree[4] = {kMilliParJour, kMilliParHeure, kMilliParMinute, kMilliParSeconde};

// The operand's conversion to a number of the given type; its code.
template <typename T>
int nConvertitOperande(CSLevel* pclOperande, const CTypeCommun& clCible, T& valeur) {
  // The slot's own type drives the conversion. Callers read valeur only when the code is below
  // 100.
  return CVM::s_nConvertirDepassement(pclOperande->pbyGetValeur(), pclOperande->clGetType(), &valeur, clCible, 1,
                                     nullptr, nullptr, nullptr);
}

// A null operand counts as "not a duration", so a true answer also guarantees that the slot can be
// read as a 64-bit count.
bool bDuree(const CSLevel* pclOperande) { return pclOperande != nullptr && pclOperande->wGetTypeMasque() == kTYPE_DUREE; }

// Wrapping 64-bit arithmetic: a shift beyond the range of durations wraps
// as the 64-bit count does, without undefined behaviour.
i64 nProduit(i64 a, i64 b) noexcept {
  return static_cast<i64>(static_cast<u64>(a) * static_cast<u64>(b));
}
i64 nSomme(i64 a, i64 b) noexcept { return static_cast<i64>(static_cast<u64>(a) + static_cast<u64>(b)); }

// A day, month or year shift takes a 32-bit count: a larger one cannot
// land inside the calendar.
bool bVersEntier(i64 n, int& nOut) noexcept {
  // Without this test the cast would keep only the low bits: 4294967297 days would become a shift
  // of 1 day. On refusal nOut is left untouched.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  nOut = static_cast<int>(n);
  return true;
}

}  // namespace

// ---- Selection ------------------------------------------------------------------------------------------

bool CObjetAvecProprieteStandard::vbSetProperty(int nPropriete, CXError* pclErreur) {
  // A selection is never replaced silently: vAnnulePropriete has to run before another property
  // can be selected here.
  if (m_nPropriete != kPROPRIETE_AUCUNE) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_DEJA);
    return false;
  }
  m_nPropriete = nPropriete;
  return true;
}

CGeneriqueObjet* CObjetAvecProprieteStandard::vpclCreeProprieteIndice(int nPropriete, CVM* pclVM,
                                                                       CXError* pclErreur) {
  if (m_nPropriete == kPROPRIETE_AUCUNE) return CObjetBase::vpclCreeProprieteIndice(nPropriete, pclVM, pclErreur);
  // With a property already selected, the new object refers to this one, so that the request
  // applies to the selected property and not to the value underneath.
  return new CObjetProprieteStandard(this, nPropriete);
}

CGeneriqueObjet* CObjetAvecProprieteStandard::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete,
                                                                          CVM* pclVM, CXError* pclErreur) {
  if (m_nPropriete != kPROPRIETE_AUCUNE) return CObjetBase::vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
  const int nFamille = veGetPropType();
  CGestComposante& clRegistre = CGestComposante::s_clGet();
  int nNumero = -1;
  if (stPropriete.pnTabPropriete != nullptr) {
    // The table is indexed by family, so the bound is tested before reading. A family past its end
    // gets the "new feature" error, not the "no such property" one.
    if (nFamille < 0 || nFamille >= stPropriete.nNbPropriete) {
      CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                       pclVM != nullptr ? static_cast<int>(pclVM->nGetVersionCode()) : 0,
                                       kLIEU_FAMILLE_RECENTE);
      return nullptr;
    }
    // An entry of -1 means that this family lacks the property; it falls through to the errors
    // below, like a name that is not found.
    nNumero = stPropriete.pnTabPropriete[nFamille];
  } else if (stPropriete.pclNom != nullptr) {
    const CCommonProperty* pcl =
        clRegistre.pclGetCommonPropertyFamille(static_cast<eFAMILLEPROP>(nFamille), *stPropriete.pclNom);
    if (pcl != nullptr) nNumero = pcl->nGetPropriete();
  }
  if (nNumero != -1) return vpclCreeProprieteIndice(nNumero, pclVM, pclErreur);
  if (pclErreur != nullptr) {
    if (stPropriete.pszGetNom()[0] != 0) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_NOMMEE, stPropriete.pszGetNom());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    }
  }
  return nullptr;
}

// ---- Types and results ------------------------------------------------------------------------------------

unsigned short CObjetAvecProprieteStandard::_s_wGetTypeProprieteStandard(eFAMILLEPROP eFamille, int nPropriete,
                                                                         CVM* pclVM) {
  // -1 is the whole value, which has no property description to look up.
  if (nPropriete == -1) return 0;
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetPropriete(eFamille, nPropriete);
  if (pcl == nullptr) return 0;
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  switch (pcl->clGetType().wGetTypeMasque()) {
    case 121: case 126: case 130:
      return bAnsi ? 19 : 16;
    case 122: case 127: case 131:
      return bAnsi ? 18 : 110;
    default:
      return 0;
  }
}

bool CObjetAvecProprieteStandard::_s_bVerifieOperation(int nCode, int nErreurNonApplicable,
                                                       const CTypeCommun& clTypeNiveau, unsigned short wTypeCible,
                                                       CXError* pclErreur) {
  // Codes from 1 to 99 pass as success too, and no error is filled for them.
  if (nCode < 100) return true;
  if (pclErreur == nullptr) return false;
  switch (nCode) {
    case kDECALE_NON_APPLICABLE:
      pclErreur->SetUserError(&gstMyModuleInfo0, static_cast<unsigned int>(nErreurNonApplicable));
      break;
    case kDECALE_DATE_INVALIDE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, L"");
      break;
    case kDECALE_HEURE_INVALIDE:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_HEURE_INVALIDE);
      break;
    case 115:
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DUREE_INVALIDE);
      break;
    default:
      // What remains comes from converting the operand, so the message is built from the slot's
      // type and the type that was wanted.
      CConversionInvalide(clTypeNiveau, CTypeCommun(wTypeCible)).RemplitErreur(pclErreur, kLIEU_OPERATION);
      break;
  }
  return false;
}

// ---- Shifts ---------------------------------------------------------------------------------------------

int CObjetAvecProprieteStandard::_s_nDecaleDateHeure(CDateTimeBase* pclValeur, int nPartie, CSLevel* pclOperande,
                                                     long long nQuantite) {
  if (nPartie == kPARTIE_VALEUR) {
    if (!bDuree(pclOperande)) return kDECALE_NON_APPLICABLE;
    const i64 nDuree = pclOperande->Lit<i64>();
    // Only the sign of nQuantite matters for a duration operand: a positive one adds the duration
    // once, otherwise its negation is added.
    const bool b = pclValeur->bDecaleMilli(nQuantite > 0 ? nDuree : nProduit(nDuree, -1));
    return b ? 0 : kDECALE_DATE_INVALIDE;
  }
  // Tested before the operand is converted, so a part outside year to millisecond answers 105
  // whatever the operand holds.
  if (nPartie < kPARTIE_ANNEE || nPartie > kPARTIE_MILLI) return kDECALE_NON_APPLICABLE;
  if (pclOperande != nullptr) {
    i32 nOperande = 0;
    const int nCode = nConvertitOperande(pclOperande, CTypeCommun::TypeI4, nOperande);
    if (nCode >= 100) return nCode;
    nQuantite = nProduit(nQuantite, nOperande);
  }
  if (nPartie <= kPARTIE_JOUR) {
    int n = 0;
    if (!bVersEntier(nQuantite, n)) return kDECALE_DATE_INVALIDE;
    const bool b = nPartie == kPARTIE_ANNEE ? pclValeur->bDecaleAnnee(n)
                   : nPartie == kPARTIE_MOIS ? pclValeur->bDecaleMois(n)
                                             : pclValeur->bDecaleJour(n);
    return b ? 0 : kDECALE_DATE_INVALIDE;
  }
  // Adding 90 to the minutes gives 1 * 90 = 90, then 90 * 60000 = 5400000 milliseconds.
  const i64 nMilli = nProduit(nQuantite, kMilliPartie[nPartie - kPARTIE_HEURE]);
  return pclValeur->bDecaleMilli(nMilli) ? 0 : kDECALE_HEURE_INVALIDE;
}

int CObjetAvecProprieteStandard::_s_nDecaleDuree(CDureeBase* pclDuree, int nPartie, CSLevel* pclOperande,
                                                 long long nQuantite) {
  // Every branch computes from this starting count and calls Set last, so a failing code leaves
  // the duration unchanged.
  const i64 nAvant = pclDuree->llGet();
  if (nPartie == kPARTIE_VALEUR) {
    if (!bDuree(pclOperande)) return kDECALE_NON_APPLICABLE;
    const i64 nOperande = pclOperande->Lit<i64>();
    pclDuree->Set(nQuantite > 0 ? nSomme(nAvant, nOperande) : nSomme(nAvant, nProduit(nOperande, -1)));
    return 0;
  }
  if ((nPartie >= kPARTIE_JOUR && nPartie <= kPARTIE_MILLI) || nPartie == kPARTIE_EN_MILLI) {
    if (pclOperande != nullptr) {
      i64 nOperande = 0;
      const int nCode = nConvertitOperande(pclOperande, CTypeCommun::TypeI8, nOperande);
      if (nCode >= 100) return nCode;
      nQuantite = nProduit(nQuantite, nOperande);
    }
    // Days and part 32 are picked out first: their distance from kPARTIE_HEURE, -1 and 29, would
    // fall outside kMilliPartie.
    const i64 nUnite = nPartie == kPARTIE_JOUR ? kMilliParJour
                       : nPartie == kPARTIE_EN_MILLI ? 1
                                                     : kMilliPartie[nPartie - kPARTIE_HEURE];
    pclDuree->Set(nSomme(nAvant, nProduit(nQuantite, nUnite)));
    return 0;
  }
  if (nPartie >= kPARTIE_EN_JOURS && nPartie <= kPARTIE_EN_SECONDES) {
    // The "in" parts work in floating point so that a fraction counts: 1.5 in hours is 1.5 *
    // 3600000 = 5400000 milliseconds. Without an operand the factor is 1.
    double dOperande = 1.0;
    if (pclOperande != nullptr) {
      const int nCode = nConvertitOperande(pclOperande, CTypeCommun::TypeR8, dOperande);
      if (nCode >= 100) return nCode;
    }
    const double d = static_cast<double>(nQuantite) * dOperande *
                     static_cast<double>(kMilliPartieDuree[nPartie - kPARTIE_EN_JOURS]);
    // Truncated toward zero; a value beyond the 64-bit range (or not a
    // number) cannot be a duration.
    if (!(std::fabs(d) < 9.2e18)) return kDECALE_NON_APPLICABLE;
    // The bound just tested lies below 2^63, which keeps this cast defined; 2.5 milliseconds adds
    // 2, and -2.5 adds -2.
    pclDuree->Set(nSomme(nAvant, static_cast<i64>(d)));
    return 0;
  }
  return kDECALE_NON_APPLICABLE;
}

template <typename T>
bool CObjetAvecProprieteStandard::_s_bDateVide(const T* pszDate) {
  // Reads YYYY at 0, MM at 4 and DD at 6. All three must be 0: "20240000" is not empty, since its
  // year reads 2024.
  return CDateTimeBase::nGetPropDateTime(pszDate, 0, 4, false) == 0 &&
         CDateTimeBase::nGetPropDateTime(pszDate, 4, 2, false) == 0 &&
         CDateTimeBase::nGetPropDateTime(pszDate, 6, 2, false) == 0;
}

template <typename T>
int CObjetAvecProprieteStandard::_s_nDecaleDate(T* pszDate, int nPartie, CSLevel* pclOperande, long long nQuantite) {
  if (nPartie == kPARTIE_VALEUR) {
    // With no operand, nQuantite is itself the number of days.
    if (pclOperande == nullptr) {
      int n = 0;
      if (!bVersEntier(nQuantite, n) || _s_bDateVide(pszDate)) return kDECALE_DATE_INVALIDE;
      return CDateTimeBase::bDecaleJour(pszDate, n, kLongueurDate) ? 0 : kDECALE_DATE_INVALIDE;
    }
    if (bDuree(pclOperande)) {
      int n = 0;
      // The duration is cut to whole days before it is multiplied: 36 hours gives 1 day, and with
      // nQuantite at -1 the date moves back 1 day, not 2.
      if (!bVersEntier(nProduit(nQuantite, pclOperande->Lit<i64>() / kMilliParJour), n)) return kDECALE_DATE_INVALIDE;
      if (_s_bDateVide(pszDate)) return kDECALE_DATE_INVALIDE;
      return CDateTimeBase::bDecaleJour(pszDate, n, kLongueurDate) ? 0 : kDECALE_DATE_INVALIDE;
    }
    // A plain number combined with a whole date counts as days, whereas the date-time shift
    // refuses it with 105.
    nPartie = kPARTIE_JOUR;
  }
  if (pclOperande != nullptr) {
    i32 nOperande = 0;
    // Conversion comes before the range test on the part here, so an operand that cannot be
    // converted reports its own code even for a part that a date lacks.
    const int nCode = nConvertitOperande(pclOperande, CTypeCommun::TypeI4, nOperande);
    if (nCode >= 100) return nCode;
    nQuantite = nProduit(nQuantite, nOperande);
  }
  if (nPartie < kPARTIE_ANNEE || nPartie > kPARTIE_JOUR) return kDECALE_NON_APPLICABLE;
  int n = 0;
  // The emptiness test must precede the shift, which would otherwise start from year 0.
  if (!bVersEntier(nQuantite, n) || _s_bDateVide(pszDate)) return kDECALE_DATE_INVALIDE;
  const bool b = nPartie == kPARTIE_ANNEE ? CDateTimeBase::bDecaleAnnee(pszDate, n, kLongueurDate)
                 : nPartie == kPARTIE_MOIS ? CDateTimeBase::bDecaleMois(pszDate, n, kLongueurDate)
                                           : CDateTimeBase::bDecaleJour(pszDate, n, kLongueurDate);
  return b ? 0 : kDECALE_DATE_INVALIDE;
}

template <typename T>
int CObjetAvecProprieteStandard::_s_nDecaleHeure(T* pszHeure, int nPartie, CSLevel* pclOperande, long long nQuantite,
                                                 int nLongueur) {
  i64 nMilli = 0;
  int nLongueurMin = 0;
  if (nPartie == kPARTIE_VALEUR) {
    if (!bDuree(pclOperande)) return kDECALE_NON_APPLICABLE;
    nMilli = nProduit(nQuantite, pclOperande->Lit<i64>());
    nLongueurMin = 7;
  } else {
    if (nPartie < kPARTIE_HEURE || nPartie > kPARTIE_MILLI) return kDECALE_NON_APPLICABLE;
    if (pclOperande != nullptr) {
      i32 nOperande = 0;
      const int nCode = nConvertitOperande(pclOperande, CTypeCommun::TypeI4, nOperande);
      if (nCode >= 100) return nCode;
      nQuantite = nProduit(nQuantite, nOperande);
    }
    nMilli = nProduit(nQuantite, kMilliPartie[nPartie - kPARTIE_HEURE]);
    // The minimum reaches the first digit of the part in HHMMSSmmm: minutes begin at the 3rd
    // character, seconds at the 5th. Hours ask for no minimum.
    nLongueurMin = nPartie == kPARTIE_MINUTE ? 3 : nPartie == kPARTIE_SECONDE ? 5 : nPartie == kPARTIE_MILLI ? 7 : 0;
  }
  // Comes after the operand checks, so a bad operand is still reported for a short text. "1230"
  // has 4 characters: a shift of seconds leaves it alone and answers 0, while a shift of minutes
  // goes ahead.
  if (nLongueur < nLongueurMin) return 0;
  return CDateTimeBase::bDecaleMilli(pszHeure, nMilli, nLongueur) ? 0 : kDECALE_HEURE_INVALIDE;
}

// The template bodies live in this source, so other sources can link only against the character
// types instantiated here; a new one needs its own lines.
template int CObjetAvecProprieteStandard::_s_nDecaleDate<char>(char*, int, CSLevel*, long long);
template int CObjetAvecProprieteStandard::_s_nDecaleDate<wchar_t>(wchar_t*, int, CSLevel*, long long);
template bool CObjetAvecProprieteStandard::_s_bDateVide<char>(const char*);
template bool CObjetAvecProprieteStandard::_s_bDateVide<wchar_t>(const wchar_t*);
template int CObjetAvecProprieteStandard::_s_nDecaleHeure<char>(char*, int, CSLevel*, long long, int);
template int CObjetAvecProprieteStandard::_s_nDecaleHeure<wchar_t>(wchar_t*, int, CSLevel*, long long, int);

}  // namespace vj
