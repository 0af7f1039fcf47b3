// Increments of variables: ++ and -- (one unit), += and -= of a slot's
// value, and the two instructions that add a constant. The unit is the
// type's (one for numbers, a day for a date) or the selected property's (a
// year, a month, an hour of a time, a unit of a duration). The common cases
// are made in place on the variable's memory; what the variable cannot do
// itself goes to the root behaviour (read as a dynamic value or pushed,
// computed, written back).
//
// Every operation holds the variable's own mutex from start to end, the
// root behaviour included. Integer increments wrap silently; a decimal
// increment that overflows is refused (user error 1014 / 1013, the value
// unchanged); date shifts that fail are user error 1104, time shifts 1103.
#include <cstring>

#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CDureeBase.h"
#include "util/values/CMoney.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

template <typename T>
void Ajoute(unsigned char* pby, T n) {
  T v;
  std::memcpy(&v, pby, sizeof v);
  v = static_cast<T>(v + n);  // unsigned arithmetic: wraps
  std::memcpy(pby, &v, sizeof v);
}

// The time shift of a property of a time (3 hour .. 6 millisecond); 0 for
// the others.
i64 nMilliPartie(int P) {
  switch (P) {
    case 3: return kMilliParHeure;
    case 4: return kMilliParMinute;
    case 5: return kMilliParSeconde;
    case 6: return 1;
    default: return 0;
  }
}

// The duration shift of a property (2 / 28 day .. 6 / 32 millisecond); 0
// for the others.
i64 nMilliDuree(int P) {
  switch (P) {
    case 2: case 28: return kMilliParJour;
    case 3: case 29: return kMilliParHeure;
    case 4: case 30: return kMilliParMinute;
    case 5: case 31: return kMilliParSeconde;
    case 6: case 32: return 1;
    default: return 0;
  }
}

bool bErreur(CXError* pclErreur, unsigned int nErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  return false;
}

// 1104 with the date as stored (a text of 8 characters, or a date-time's).
template <typename T>
bool bErreurDate(CXError* pclErreur, const T* psz) {
  if (pclErreur == nullptr) return false;
  wchar_t sz[kLongueurDate + 1] = {};
  for (int i = 0; i < kLongueurDate && psz[i] != 0; ++i) sz[i] = static_cast<wchar_t>(static_cast<unsigned char>(psz[i]));
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, sz);
  return false;
}

}  // namespace

// ---- One unit -----------------------------------------------------------------------------------------

// 1 done, 0 failed (error filled), -1 the root behaviour.
static int eIncrementeEnPlace(CVariable* pclVariable, int nSens, int P, CVM* pclVM, CXError* pclErreur) {
  const CTypeCommun& clType = pclVariable->clGetType();
  unsigned char* pby = pclVariable->pbyGetMemoire();
  const u16 wBase = static_cast<u16>(clType.wGetType() & 0xFF);
  if (pby == nullptr) return -1;
  if (P == CObjetAvecProprieteStandard::kPROPRIETE_AUCUNE) {
    switch (wBase) {
      case 2: case 6: Ajoute<u8>(pby, static_cast<u8>(nSens)); return 1;
      case 3: case 7: Ajoute<u16>(pby, static_cast<u16>(nSens)); return 1;
      case 4: case 8: Ajoute<u32>(pby, static_cast<u32>(nSens)); return 1;
      // 14 is pointer-wide on this build.
      case 5: case 9: case 14: Ajoute<u64>(pby, static_cast<u64>(static_cast<i64>(nSens))); return 1;
      case 10: {
        CMoney st;
        std::memcpy(&st, pby, sizeof st);
        const bool b = nSens > 0 ? bIncrementeMonetaire(&st) : bDecrementeMonetaire(&st);
        if (b) std::memcpy(pby, &st, sizeof st);
        return b ? 1 : bErreur(pclErreur, nSens > 0 ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE);
      }
      case 11: {
        float f;
        std::memcpy(&f, pby, sizeof f);
        f += static_cast<float>(nSens);
        std::memcpy(pby, &f, sizeof f);
        return 1;
      }
      case 12: {
        double d;
        std::memcpy(&d, pby, sizeof d);
        d += nSens;
        std::memcpy(pby, &d, sizeof d);
        return 1;
      }
      case 13: {
        const u32 nExtra = clType.dwGetExtra();
        const int nPrecision = static_cast<int>((nExtra >> 8) & 0xFF);
        const int nScale = static_cast<int>(nExtra & 0xFF);
        CDecimal cl(CDecimal::kPRECISION_MAX, 0);
        cl.FromMemory(pby, nPrecision, nScale);
        // An overflow of the decimal's own precision is refused: nothing is
        // written.
        CDecimal clEssai(cl);
        if ((nSens > 0 ? clEssai.nIncrement() : clEssai.nDecrement()) >= 2 ||
            (nPrecision != 0 && clEssai.nCastTo(nPrecision, nScale) >= 2)) {
          if (pclErreur != nullptr) {
            pclErreur->SetUserError(&gstMyModuleInfo0, nSens > 0 ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE);
            pclErreur->AddDebugMessagePrintf(L"Decimal overflow (precision %d, scale %d)", nPrecision, nScale);
          }
          return 0;
        }
        clEssai.nToMemory(pby, nPrecision, nScale);
        return 1;
      }
      case 24: case 128: break;  // a day, below
      case 111: {
        // The object must be usable (its own check's error) before its own
        // increment runs.
        auto* pclDINO = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby));
        if (pclDINO == nullptr) {
          CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, pclVariable->vpszGetName());
          return 0;
        }
        if (CObjetDINO::s_eVerifieValidite(pclDINO, pclErreur) != CObjetDINO::kOBJET_VALIDE) return 0;
        CGeneriqueObjet* pclObjet = gpclServicesValeur->vpclCreeObjetMemoire(pby, clType);
        if (pclObjet == nullptr) return -1;
        const bool b = nSens > 0 ? pclObjet->vbIncremente(pclVM, pclErreur) : pclObjet->vbDecremente(pclVM, pclErreur);
        pclObjet->vRelease();
        return b ? 1 : 0;
      }
      default: return -1;
    }
  }
  switch (wBase) {
    case 24: case 128: {
      bool b = false;
      if (P == -1 || P == 2 || P == 0 || P == 1) {
        // The empty date has no day, month or year to move from.
        const bool bVide = wBase == 24 ? CObjetAvecProprieteStandard::_s_bDateVide(reinterpret_cast<const wchar_t*>(pby))
                                       : CObjetAvecProprieteStandard::_s_bDateVide(reinterpret_cast<const char*>(pby));
        if (bVide) {
          b = false;
        } else if (wBase == 24) {
          auto* psz = reinterpret_cast<wchar_t*>(pby);
          b = P == 0 ? CDateTimeBase::bDecaleAnnee(psz, nSens, kLongueurDate)
              : P == 1 ? CDateTimeBase::bDecaleMois(psz, nSens, kLongueurDate)
                       : CDateTimeBase::bDecaleJour(psz, nSens, kLongueurDate);
        } else {
          auto* psz = reinterpret_cast<char*>(pby);
          b = P == 0 ? CDateTimeBase::bDecaleAnnee(psz, nSens, kLongueurDate)
              : P == 1 ? CDateTimeBase::bDecaleMois(psz, nSens, kLongueurDate)
                       : CDateTimeBase::bDecaleJour(psz, nSens, kLongueurDate);
        }
        if (b) return 1;
        return wBase == 24 ? bErreurDate(pclErreur, reinterpret_cast<const wchar_t*>(pby))
                           : bErreurDate(pclErreur, reinterpret_cast<const char*>(pby));
      }
      return -1;
    }
    case 25: case 129: {
      const i64 n = nMilliPartie(P);
      if (n == 0) return -1;
      const bool b = wBase == 25
                         ? CDateTimeBase::bDecaleMilli(reinterpret_cast<wchar_t*>(pby), n * nSens, kLongueurHeure)
                         : CDateTimeBase::bDecaleMilli(reinterpret_cast<char*>(pby), n * nSens, kLongueurHeure);
      return b ? 1 : bErreur(pclErreur, ERR_VM_HEURE_INVALIDE);
    }
    case 26: {
      if (P < 0 || P > 6) return -1;
      CDateTimeBase cl;
      std::memcpy(&cl, pby, sizeof cl);
      const bool b = P == 0   ? cl.bDecaleAnnee(nSens)
                     : P == 1 ? cl.bDecaleMois(nSens)
                     : P == 2 ? cl.bDecaleJour(nSens)
                              : cl.bDecaleMilli(nMilliPartie(P) * nSens);
      if (!b) {
        if (P > 2) return bErreur(pclErreur, ERR_VM_HEURE_INVALIDE);
        wchar_t sz[kLongueurDate + 1];
        cl.nVersDate(sz, kLongueurDate);
        return bErreurDate(pclErreur, sz);
      }
      std::memcpy(pby, &cl, sizeof cl);
      return 1;
    }
    case 27: {
      const i64 n = nMilliDuree(P);
      if (n == 0) return -1;
      Ajoute<u64>(pby, static_cast<u64>(n * nSens));
      return 1;
    }
    default:
      return -1;
  }
}

bool CVariable::vbIncremente(CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const int e = eIncrementeEnPlace(this, 1, m_nPropriete, pclVM, pclErreur);
  if (e >= 0) return e == 1;
  return CObjetAvecProprieteStandard::vbIncremente(pclVM, pclErreur);
}

bool CVariable::vbDecremente(CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const int e = eIncrementeEnPlace(this, -1, m_nPropriete, pclVM, pclErreur);
  if (e >= 0) return e == 1;
  return CObjetAvecProprieteStandard::vbDecremente(pclVM, pclErreur);
}

// ---- By a slot's value ----------------------------------------------------------------------------------

// 1 done, 0 failed, -1 the root behaviour.
static int eOperationValeur(CVariable* pclVariable, int nSens, int P, CSLevel* pclNiveau, CVM* pclVM,
                            CXError* pclErreur) {
  const CTypeCommun& clType = pclVariable->clGetType();
  unsigned char* pby = pclVariable->pbyGetMemoire();
  const u16 wBase = static_cast<u16>(clType.wGetType() & 0xFF);
  const unsigned int nErreur = nSens > 0 ? ERR_VM_INCREMENTE : ERR_VM_DECREMENTE;
  if (pby == nullptr) return -1;
  const int nPartie = P;
  int nCode = 0;
  switch (wBase) {
    case 24:
      nCode = CObjetAvecProprieteStandard::_s_nDecaleDate(reinterpret_cast<wchar_t*>(pby), nPartie, pclNiveau, nSens);
      break;
    case 128:
      nCode = CObjetAvecProprieteStandard::_s_nDecaleDate(reinterpret_cast<char*>(pby), nPartie, pclNiveau, nSens);
      break;
    case 25:
      nCode = CObjetAvecProprieteStandard::_s_nDecaleHeure(reinterpret_cast<wchar_t*>(pby), nPartie, pclNiveau, nSens,
                                                          kLongueurHeure);
      break;
    case 129:
      nCode = CObjetAvecProprieteStandard::_s_nDecaleHeure(reinterpret_cast<char*>(pby), nPartie, pclNiveau, nSens,
                                                          kLongueurHeure);
      break;
    case 26: {
      CDateTimeBase cl;
      std::memcpy(&cl, pby, sizeof cl);
      nCode = CObjetAvecProprieteStandard::_s_nDecaleDateHeure(&cl, nPartie, pclNiveau, nSens);
      if (nCode < 100) std::memcpy(pby, &cl, sizeof cl);
      break;
    }
    case 27: {
      CDureeBase cl;
      std::memcpy(&cl, pby, sizeof cl);
      nCode = CObjetAvecProprieteStandard::_s_nDecaleDuree(&cl, nPartie, pclNiveau, nSens);
      if (nCode < 100) std::memcpy(pby, &cl, sizeof cl);
      break;
    }
    case 61: {
      if (P != -1 && P != 36 && P != 37) return -1;
      return gpclServicesValeur->vbOperationProcedure(
                 CMemoireKL::s_pLitPointeur(pby), P,
                 nSens > 0 ? CServicesValeur::PROCEDURE_AJOUTE : CServicesValeur::PROCEDURE_SUPPRIME, pclNiveau,
                 pclVM, pclErreur)
                 ? 1
                 : 0;
    }
    case 16: case 19: {
      if (nSens < 0 || P != -1) return -1;
      nCode = wBase == 16 ? pclVariable->__nConcateneChaine<wchar_t>(pclNiveau, pclVM, pclErreur)
                          : pclVariable->__nConcateneChaine<char>(pclNiveau, pclVM, pclErreur);
      return CObjetAvecProprieteStandard::_s_bVerifieOperation(nCode, nErreur, pclNiveau->clGetType(), wBase,
                                                               pclErreur)
                 ? 1
                 : 0;
    }
    case 28:
      // A buffer of fixed size stays as it is; a dynamic one takes the root
      // behaviour.
      if (nSens < 0 || P != -1 || clType.dwGetExtra() == 0) return -1;
      return 1;
    default:
      return -1;
  }
  return CObjetAvecProprieteStandard::_s_bVerifieOperation(nCode, nErreur, pclNiveau->clGetType(), 8, pclErreur) ? 1
                                                                                                                  : 0;
}

bool CVariable::vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const int e = eOperationValeur(this, 1, m_nPropriete, pclNiveau, pclVM, pclErreur);
  if (e >= 0) return e == 1;
  return CObjetAvecProprieteStandard::vbIncrementeValeur(pclNiveau, pclVM, pclErreur);
}

bool CVariable::vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const int e = eOperationValeur(this, -1, m_nPropriete, pclNiveau, pclVM, pclErreur);
  if (e >= 0) return e == 1;
  return CObjetAvecProprieteStandard::vbDecrementeValeur(pclNiveau, pclVM, pclErreur);
}

// ---- Constants ------------------------------------------------------------------------------------------

namespace {

// 1163 with "+=" and the name of the selected property or of the type.
bool bAddRefuse(CVariable* pcl, int P, CXError* pclErreur) {
  if (pclErreur == nullptr) return false;
  CTString clNom;
  if (P != CObjetAvecProprieteStandard::kPROPRIETE_AUCUNE) {
    CVM::s_RemplitNomPropriete(&clNom, P);
  } else {
    RemplitNomTypeKL(&clNom, pcl->clGetType(), pcl->pbyGetMemoire(), LANGUE_AUCUNE, NCAU_AUCUN);
  }
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPERATION_UNAIRE, L"+=", clNom.pszGet());
  return false;
}

}  // namespace

bool CVariable::bAdd(double x, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wBase = static_cast<u16>(m_clType.wGetType() & 0xFF);
  if (__bSansPropriete() && m_pbyMemoire != nullptr) {
    if (wBase == 11) {
      float f;
      std::memcpy(&f, m_pbyMemoire, sizeof f);
      f += static_cast<float>(x);
      std::memcpy(m_pbyMemoire, &f, sizeof f);
      return true;
    }
    if (wBase == 12) {
      double d;
      std::memcpy(&d, m_pbyMemoire, sizeof d);
      d += x;
      std::memcpy(m_pbyMemoire, &d, sizeof d);
      return true;
    }
  }
  return bAddRefuse(this, m_nPropriete, pclErreur);
}

bool CVariable::bAdd(int n, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wBase = static_cast<u16>(m_clType.wGetType() & 0xFF);
  if (__bSansPropriete() && m_pbyMemoire != nullptr) {
    switch (wBase) {
      case 2: case 6: Ajoute<u8>(m_pbyMemoire, static_cast<u8>(n)); return true;
      case 3: case 7: Ajoute<u16>(m_pbyMemoire, static_cast<u16>(n)); return true;
      case 4: case 8: Ajoute<u32>(m_pbyMemoire, static_cast<u32>(n)); return true;
      // 14 is pointer-wide on this build.
      case 5: case 9: case 14: Ajoute<u64>(m_pbyMemoire, static_cast<u64>(static_cast<i64>(n))); return true;
      case 11: case 12: {
        // The constant as a real of the variable's width.
        if (wBase == 11) {
          float f;
          std::memcpy(&f, m_pbyMemoire, sizeof f);
          f += static_cast<float>(n);
          std::memcpy(m_pbyMemoire, &f, sizeof f);
        } else {
          double d;
          std::memcpy(&d, m_pbyMemoire, sizeof d);
          d += n;
          std::memcpy(m_pbyMemoire, &d, sizeof d);
        }
        return true;
      }
      default: break;
    }
  }
  return bAddRefuse(this, m_nPropriete, pclErreur);
}

}  // namespace vj
